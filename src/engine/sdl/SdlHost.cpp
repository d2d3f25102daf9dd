#include "engine/sdl/SdlHost.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/sdl/DesktopDevice.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlText.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace tw::sdl {
namespace {
// Whether OpenGL here runs on a graphics card. On a machine without one (no device node of a
// GPU), or with Mesa told to draw in software, SDL's GL renderer runs on the processor: every
// frame is then drawn whole through software GL, and presenting it costs several times what
// drawing it with SDL's software renderer does, which also needs far less memory. The browser
// and other systems are left to SDL.
bool hasGpu() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    if (const char* soft = std::getenv("LIBGL_ALWAYS_SOFTWARE"); soft && *soft && *soft != '0')
        return false;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("renderD") || name.starts_with("card")) return true;
    }
    return std::filesystem::exists("/dev/nvidia0", ec);
#else
    return true;
#endif
}
} // namespace

struct SdlHost::Impl {
    HostOptions options;
    bool ok = false;
    Uint32 subsystems = 0;
    SDL_Window* window = nullptr;
    SDL_Surface* target = nullptr; // headless frame
    SDL_Renderer* renderer = nullptr;
    std::shared_ptr<FontCache> fonts;
    std::unique_ptr<SdlRenderer> painter;
    std::filesystem::path assetDir = TINTWELL_DEFAULT_ASSET_DIR;
    bool background = false, minimised = false, mouseDown = false;
    unsigned long long sceneChanges = ~0ull; // the director's count when images were last sorted
    unsigned long long drawnFrame = ~0ull;   // the director's frame drawn last
    std::vector<std::string> toTell;         // messages for the player, shown between frames

    // The frame in pixels (the window's drawable size, or the off-screen target's).
    void outputSize(int& w, int& h) const {
        w = options.width, h = options.height;
        if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
    }
    // A point of the window (in window coordinates) in pixels of the frame.
    tw::Vec2 toFrame(int x, int y) const {
        int ww = 1, wh = 1, pw = 1, ph = 1;
        if (window) SDL_GetWindowSize(window, &ww, &wh);
        outputSize(pw, ph);
        return {static_cast<float>(x) * pw / std::max(ww, 1),
                static_cast<float>(y) * ph / std::max(wh, 1)};
    }
    // The surface SDL's software renderer draws into: the off-screen frame, or the window's
    // own surface when the window has no GPU renderer; null otherwise.
    SDL_Surface* softwareFrame() const {
        if (target) return target;
        SDL_RendererInfo info;
        if (window && SDL_GetRendererInfo(renderer, &info) == 0 &&
            (info.flags & SDL_RENDERER_SOFTWARE))
            return SDL_GetWindowSurface(window);
        return nullptr;
    }
    // A press whose release the window will never see (the window went away under the finger,
    // or the release was lost) is cancelled, so that the next press starts a touch of its own.
    void dropTouch(tw::Engine& engine) {
        if (!mouseDown) return;
        mouseDown = false;
        engine.events().touchCancelled();
    }
    void drawFrame(tw::Engine& engine) {
        int w = 0, h = 0;
        outputSize(w, h);
        tw::Director& director = engine.director();
        const bool follows = director.frames() - drawnFrame <= 1;
        drawnFrame = director.frames();
        painter->begin(engine.resources(), director.designResolution(), w, h, softwareFrame(),
                       follows);
        if (director.sceneChanges() != sceneChanges) {
            // A scene came or went: the images its nodes name are the ones to hold.
            sceneChanges = director.sceneChanges();
            tw::Director::ImagesInUse images = director.imagesInUse();
            painter->useImages(images.named, images.shown);
        }
        director.draw(*painter);
        painter->finish();
    }
};

SdlHost::SdlHost(HostOptions options) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.options = std::move(options);
    m.options.width = std::clamp(m.options.width, 16, 8192);
    m.options.height = std::clamp(m.options.height, 16, 8192);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Touch screens already send mouse events; fingers are not handled twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");

    if (m.options.headless) {
        // No window and no video driver: the software renderer draws into a surface of the
        // frame's size, with exactly the code a window uses.
        m.target = SDL_CreateRGBSurfaceWithFormat(0, m.options.width, m.options.height, 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
        if (m.target) m.renderer = SDL_CreateSoftwareRenderer(m.target);
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            tw::log("SDL: %s", SDL_GetError());
            return;
        }
        m.subsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
        // A page's canvas is sized in device pixels by the page, one canvas pixel to a screen
        // pixel, which SDL's own sizing from the canvas's CSS size would round off.
        Uint32 flags = SDL_WINDOW_SHOWN | (m.options.browser ? 0u : Uint32{SDL_WINDOW_RESIZABLE});
        m.window =
            SDL_CreateWindow(m.options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                             SDL_WINDOWPOS_CENTERED, m.options.width, m.options.height, flags);
        if (m.window) {
            SDL_SetWindowMinimumSize(m.window, 90, 160);
            // Drawn in software, the frame goes to the window as it is (X11's shared memory
            // image), not through the texture of a GL renderer SDL would make for it, which
            // without a GPU is software GL again.
            const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
            const bool gpu = m.options.browser || hasGpu();
            if (!gpu || (chosen && SDL_strcasecmp(chosen, "software") == 0))
                SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            if (gpu) m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_ACCELERATED);
            if (!m.renderer) {
                SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
                m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
            }
        }
    }
    if (!m.renderer) {
        tw::log("SDL: cannot create the %s: %s", m.options.headless ? "off-screen frame" : "window",
                SDL_GetError());
        return;
    }
    IMG_Init(IMG_INIT_PNG);
    m.fonts = std::make_shared<FontCache>();
    m.painter = std::make_unique<SdlRenderer>(m.renderer, m.fonts);
    m.ok = true;
}

// Runs after a partial set-up too, hence the null checks. The renderer goes before the surface or
// window it draws into, and the subsystems go last.
SdlHost::~SdlHost() {
    Impl& m = *impl_;
    m.painter.reset(); // textures go before their renderer
    if (m.renderer) SDL_DestroyRenderer(m.renderer);
    if (m.target) SDL_FreeSurface(m.target);
    if (m.window) SDL_DestroyWindow(m.window);
    if (m.subsystems) SDL_QuitSubSystem(m.subsystems);
}

bool SdlHost::ok() const {
    return impl_->ok;
}
bool SdlHost::headless() const {
    return impl_->options.headless;
}

// Remembers the directory for makeAudio(), so it has to be called first if sounds are to fall back
// to the same place. The font cache is shared with the painter; it is created here only when the
// constructor gave up before making one.
std::unique_ptr<tw::Resources> SdlHost::makeResources(std::filesystem::path assetDir) {
    impl_->assetDir = assetDir;
    if (!impl_->fonts) impl_->fonts = std::make_shared<FontCache>();
    return std::make_unique<SdlResources>(std::move(assetDir), impl_->fonts);
}

std::unique_ptr<tw::Audio> SdlHost::makeAudio() {
    // Headless runs, and machines where no device opens, get silent audio, so the caller never
    // receives null.
    if (!impl_->options.headless)
        if (auto audio = SdlAudio::open(impl_->assetDir)) return audio;
    return std::make_unique<tw::SilentAudio>();
}

std::unique_ptr<tw::Device> SdlHost::makeDevice() {
    return std::make_unique<DesktopDevice>(!impl_->options.headless);
}

void SdlHost::attach(tw::Engine& engine) {
    int w = 0, h = 0;
    impl_->outputSize(w, h);
    engine.director().setFrameSize({static_cast<float>(w), static_cast<float>(h)});
    tw::Engine* e = &engine;
    // The lambda keeps plain pointers to this host and the engine, so both must be alive whenever
    // capture is called.
    engine.capture = [this, e](const std::string& path) { return saveScreenshot(*e, path); };
}

void SdlHost::pollEvents(tw::Engine& engine, tw::Application& app) {
    Impl& m = *impl_;
    // A headless host has no window and takes no input.
    if (!m.window) return;
    tw::Director& director = engine.director();
    auto toDesign = [&](int x, int y) { return director.frameToDesign(m.toFrame(x, y)); };
    auto dropTouch = [&] { m.dropTouch(engine); };
    auto goBackground = [&] { setBackground(engine, app, true); };
    auto goForeground = [&] { setBackground(engine, app, false); };
    // In a browser, losing focus does not mean the game is hidden, so there only minimising and
    // the app events pause it.
    const bool focusCounts = !m.options.browser;
    auto isBack = [](SDL_Keycode k) {
        return k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK;
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            director.end();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) {
                // If a release was lost, the flag is still set from the earlier press. Cancelling
                // first keeps began and ended calls paired.
                dropTouch();
                m.mouseDown = true;
                engine.events().touchBegan(toDesign(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            // Relies on the host's own flag, not on the button state in the event, so plain
            // hovering is not passed on.
            if (m.mouseDown) engine.events().touchMoved(toDesign(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            // A release without a known press is ignored, for example after the touch was
            // cancelled by losing focus.
            if (e.button.button == SDL_BUTTON_LEFT && m.mouseDown) {
                m.mouseDown = false;
                engine.events().touchEnded(toDesign(e.button.x, e.button.y));
            }
            break;
        case SDL_KEYDOWN:
            // Auto-repeat is skipped, so holding the key gives one press.
            if (isBack(e.key.keysym.sym) && !e.key.repeat)
                engine.events().keyPressed(tw::KeyCode::Back);
            break;
        case SDL_KEYUP:
            if (isBack(e.key.keysym.sym)) engine.events().keyReleased(tw::KeyCode::Back);
            break;
        case SDL_APP_DIDENTERBACKGROUND:
            goBackground();
            break;
        case SDL_APP_WILLENTERFOREGROUND:
            goForeground();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
                // Recorded apart from the background state: it also stops frame() from drawing,
                // and keeps a later focus gain from waking the app while the window is still
                // minimised.
                m.minimised = true;
                goBackground();
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                if (focusCounts) goBackground();
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                m.minimised = false;
                goForeground();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                if (focusCounts && !m.minimised) goForeground();
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED: {
                int w = 0, h = 0;
                // The size is asked of the renderer instead of taken from the event, which carries
                // window coordinates, not pixels.
                m.outputSize(w, h);
                director.setFrameSize({static_cast<float>(w), static_cast<float>(h)});
                break;
            }
            case SDL_WINDOWEVENT_CLOSE:
                director.end();
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
    }
}

// Makes sure the application hears of each change once. Losing focus and then being minimised
// gives two requests but one applicationDidEnterBackground call.
void SdlHost::setBackground(tw::Engine& engine, tw::Application& app, bool background) {
    Impl& m = *impl_;
    // Done before the early return, so a press that arrived while already in the background is
    // cancelled as well.
    if (background) m.dropTouch(engine);
    if (m.background == background) return;
    m.background = background;
    if (background)
        app.applicationDidEnterBackground();
    else
        app.applicationWillEnterForeground();
}

void SdlHost::frame(tw::Engine& engine, tw::Application& app, double dt) {
    Impl& m = *impl_;
    if (!m.ok) return;
    tw::Director& director = engine.director();
    pollEvents(engine, app);
    // Checked after polling and again after the director's step, since either can end the game;
    // nothing is advanced or drawn past that point.
    if (director.hasEnded()) return;
    if (director.isAnimating()) director.frame(dt);
    if (director.hasEnded()) return;
    // The director still advances while minimised; only the drawing is saved. A director that is
    // not animating is still drawn.
    if (!m.minimised) render(engine);
}

void SdlHost::setFrameSize(int width, int height) {
    Impl& m = *impl_;
    if (!m.window) return;
    m.options.width = std::clamp(width, 16, 8192);
    m.options.height = std::clamp(height, 16, 8192);
    SDL_SetWindowSize(m.window, m.options.width, m.options.height);
}

void SdlHost::render(tw::Engine& engine) {
    Impl& m = *impl_;
    if (!m.ok) return;
    m.drawFrame(engine);
    SDL_RenderPresent(m.renderer);
    // Comes after the present, and saveScreenshot() keeps the same order.
    m.painter->end();
}

bool SdlHost::saveScreenshot(tw::Engine& engine, const std::string& pngPath) {
    Impl& m = *impl_;
    if (!m.ok) return false;
    m.drawFrame(engine);
    int w = 0, h = 0;
    m.outputSize(w, h);
    bool saved = false;
    // In the byte order of PNG's rows (RGBA), which SDL_image writes without a copy of its own.
    auto write = [&](SDL_Surface* rgba) {
        // The frame is opaque; no stray alpha reaches the file.
        SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_NONE);
        for (int y = 0; y < rgba->h; ++y) {
            auto* row = pixelRow(rgba, y);
            for (int x = 0; x < rgba->w; ++x) row[x] |= rgba->format->Amask;
        }
        // Closed by hand: a full disk often shows only when the file is closed, which
        // IMG_SavePNG would not report.
        if (SDL_RWops* out = SDL_RWFromFile(pngPath.c_str(), "wb")) {
            saved = IMG_SavePNG_RW(rgba, out, 0) == 0;
            saved = SDL_RWclose(out) == 0 && saved;
        }
    };
    SDL_Surface* frame = m.target;
    if (frame && frame->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(frame) &&
        SDL_PIXELFORMAT_RGBA32 == SDL_PIXELFORMAT_ABGR8888) {
        // Off screen the frame is ours: it is saved where it is, its red and blue traded for
        // the file and back (the alpha it is left with plays no part in what is drawn over it),
        // instead of copied.
        SDL_RenderFlush(m.renderer);
        swapRedAndBlue(frame);
        if (SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormatFrom(
                frame->pixels, frame->w, frame->h, 32, frame->pitch, SDL_PIXELFORMAT_RGBA32)) {
            write(rgba);
            SDL_FreeSurface(rgba);
        }
        swapRedAndBlue(frame);
    } else if (SDL_Surface* shot =
                   SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)) {
        if (SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                 shot->pitch) == 0)
            write(shot);
        SDL_FreeSurface(shot);
    }
    if (!saved) tw::log("cannot save \"%s\": %s", pngPath.c_str(), SDL_GetError());
    // A window shows the frame that was saved.
    if (m.window) SDL_RenderPresent(m.renderer);
    m.painter->end();
    return saved;
}

// Without a painter the whole frame counts as drawn; the other painter settings and counters are
// likewise harmless after a failed set-up.
double SdlHost::drawnShare() const {
    return impl_->painter ? impl_->painter->drawnShare() : 1;
}

void SdlHost::setRedrawChangesOnly(bool on) {
    if (impl_->painter) impl_->painter->setRedrawChangesOnly(on);
}

bool SdlHost::drawsInSoftware() const {
    return impl_->painter && impl_->painter->software();
}

bool SdlHost::usesGl() const {
    return SDL_GL_GetCurrentContext() != nullptr;
}

tw::ImageCounts SdlHost::imageCounts() const {
    return impl_->painter ? impl_->painter->imageCounts() : tw::ImageCounts{};
}

void SdlHost::setRecentImageLimits(size_t images, size_t bytes) {
    if (impl_->painter) impl_->painter->setRecentLimits(images, bytes);
}

size_t SdlHost::scaledCopies() const {
    return impl_->painter ? impl_->painter->scaledCopies() : 0;
}

void SdlHost::setImageDensity(int density) {
    if (impl_->painter) impl_->painter->setDensity(density);
}

void SdlHost::tellPlayer(std::string text) {
    if (!impl_->options.headless) impl_->toTell.push_back(std::move(text));
}

bool SdlHost::showMessageBox(const std::string& title, const std::string& text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), text.c_str(), nullptr) ==
           0;
}

void SdlHost::runLoop(tw::Engine& engine, tw::Application& app) {
    Impl& m = *impl_;
    if (!m.ok) return;
    tw::Director& director = engine.director();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    while (!director.hasEnded()) {
        Uint64 start = SDL_GetPerformanceCounter();
        double dt = std::min(static_cast<double>(start - last) / freq, 0.1);
        last = start;
        frame(engine, app, dt);
        if (director.hasEnded()) break;
        if (!m.toTell.empty()) {
            std::vector<std::string> messages;
            messages.swap(m.toTell);
            for (const std::string& text : messages)
                SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, m.options.title.c_str(),
                                         text.c_str(), m.window);
            // The time the player spent reading is no frame time.
            last = SDL_GetPerformanceCounter();
            continue;
        }
        double interval = std::clamp(director.animationInterval(), 1.0 / 240, 1.0);
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / freq;
        if (spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000));
    }
}

} // namespace tw::sdl
