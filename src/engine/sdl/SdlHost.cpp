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
#include <vector>

namespace tw::sdl {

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
    std::vector<std::string> toTell; // messages for the player, shown between frames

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
        painter->begin(engine.resources(), engine.director().designResolution(), w, h,
                       softwareFrame());
        engine.director().draw(*painter);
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
            m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_ACCELERATED);
            if (!m.renderer) m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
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

std::unique_ptr<tw::Resources> SdlHost::makeResources(std::filesystem::path assetDir) {
    impl_->assetDir = assetDir;
    if (!impl_->fonts) impl_->fonts = std::make_shared<FontCache>();
    return std::make_unique<SdlResources>(std::move(assetDir), impl_->fonts);
}

std::unique_ptr<tw::Audio> SdlHost::makeAudio() {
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
    engine.capture = [this, e](const std::string& path) { return saveScreenshot(*e, path); };
}

void SdlHost::pollEvents(tw::Engine& engine, tw::Application& app) {
    Impl& m = *impl_;
    if (!m.window) return;
    tw::Director& director = engine.director();
    auto toDesign = [&](int x, int y) { return director.frameToDesign(m.toFrame(x, y)); };
    auto dropTouch = [&] { m.dropTouch(engine); };
    auto goBackground = [&] { setBackground(engine, app, true); };
    auto goForeground = [&] { setBackground(engine, app, false); };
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
                dropTouch();
                m.mouseDown = true;
                engine.events().touchBegan(toDesign(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (m.mouseDown) engine.events().touchMoved(toDesign(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && m.mouseDown) {
                m.mouseDown = false;
                engine.events().touchEnded(toDesign(e.button.x, e.button.y));
            }
            break;
        case SDL_KEYDOWN:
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

void SdlHost::setBackground(tw::Engine& engine, tw::Application& app, bool background) {
    Impl& m = *impl_;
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
    if (director.hasEnded()) return;
    if (director.isAnimating()) director.frame(dt);
    if (director.hasEnded()) return;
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
    m.painter->end();
}

bool SdlHost::saveScreenshot(tw::Engine& engine, const std::string& pngPath) {
    Impl& m = *impl_;
    if (!m.ok) return false;
    m.drawFrame(engine);
    int w = 0, h = 0;
    m.outputSize(w, h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    bool saved = false;
    if (shot) {
        if (SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                 shot->pitch) == 0) {
            // The frame is opaque; no stray alpha reaches the file.
            SDL_SetSurfaceBlendMode(shot, SDL_BLENDMODE_NONE);
            auto* px = static_cast<Uint32*>(shot->pixels);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) px[y * (shot->pitch / 4) + x] |= 0xff000000u;
            // Closed by hand: a full disk often shows only when the file is closed, which
            // IMG_SavePNG would not report.
            if (SDL_RWops* out = SDL_RWFromFile(pngPath.c_str(), "wb")) {
                saved = IMG_SavePNG_RW(shot, out, 0) == 0;
                saved = SDL_RWclose(out) == 0 && saved;
            }
        }
        SDL_FreeSurface(shot);
    }
    if (!saved) tw::log("cannot save \"%s\": %s", pngPath.c_str(), SDL_GetError());
    // A window shows the frame that was saved.
    if (m.window) SDL_RenderPresent(m.renderer);
    m.painter->end();
    return saved;
}

double SdlHost::drawnShare() const {
    return impl_->painter ? impl_->painter->drawnShare() : 1;
}

void SdlHost::setRedrawChangesOnly(bool on) {
    if (impl_->painter) impl_->painter->setRedrawChangesOnly(on);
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
