// tintwell in a browser: the same game on the SDL back end, stepped once per animation frame of
// the page (the browser owns the loop), with its settings kept in the browser's storage and links
// opened in a new tab. The page (index.html) sizes the canvas, fetches the files and starts this.
//
// Page address options: ads=ok|none|fail (the video stand-in, as --ads), seed=N (the random
// source, for repeatable test runs).
#include "app/App.h"
#include "app/AppDelegate.h"
#include "app/GameState.h"
#include "app/SplaceScreen.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/ScriptDriver.h"
#include "engine/sdl/SdlHost.h"
#include "game/Screens.h"
#include "menus/LMBallSort.h"
#include "platform/DesktopPlugins.h"
#include "platform/PlatformBridge.h"
#include "web/WebAudio.h"
#include "web/WebDevice.h"
#include "web/WebPage.h"
#include "web/WebStorage.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr const char* kDataDir = "/data";
constexpr const char* kAssetDir = "/assets";

struct WebGame {
    std::unique_ptr<tw::sdl::SdlHost> host;
    std::unique_ptr<App> state; // the game's state; made before the engine and outliving it
    std::unique_ptr<tw::Engine> engine;
    std::unique_ptr<DesktopPlugins> plugins;
    std::unique_ptr<AppDelegate> app;
    tw::web::WebAudio* audio = nullptr;
    double lastFrame = 0;
    int surroundSkin = -1;
    std::string dump; // the last scene dump handed to the page
    bool menuTold = false;
    bool shown = false; // a frame past the splash has been drawn
};

WebGame* game = nullptr;

void followSkin() {
    int32_t skin = gameState().flgSkin;
    if (skin == game->surroundSkin) return;
    game->surroundSkin = skin;
    tw::web::setSurround("bg_" + std::to_string(std::clamp(skin, 0, 8) + 1) + ".png");
}

// The game mode menu is up, its entrance is over and it answers taps.
bool menuTakesTaps() {
    const tw::Scene* running = game->engine->director().runningScene();
    if (!running || running->childCount() == 0) return false;
    return dynamic_cast<const LMBallSort*>(running->children().front()) != nullptr &&
           game->engine->events().isEnabled() && !gameState().isPushScene();
}

void finish() {
    emscripten_cancel_main_loop();
    game->app.reset(); // shuts the audio down
    PlatformBridge::shutdown();
    installPlugins({});
    tw::web::pageQuit();
}

// The page shows the splash's pictures itself, from its first paint while the program was still
// on its way, so the canvas stays hidden under them and nothing is drawn until the splash is over
// (its pictures are never downloaded at the frame's density).
bool splashRunning() {
    const tw::Scene* running = game->engine->director().runningScene();
    return running && running->childCount() > 0 &&
           dynamic_cast<const SplaceScreen*>(running->children().front()) != nullptr;
}

void step() {
    double now = emscripten_get_now();
    double dt = std::clamp((now - game->lastFrame) / 1000.0, 0.0, 0.1);
    game->lastFrame = now;
    tw::Director& director = game->engine->director();
    game->host->pollEvents(*game->engine, *game->app);
    if (!director.hasEnded() && director.isAnimating()) director.frame(dt);
    if (director.hasEnded()) {
        finish();
        return;
    }
    if (!splashRunning()) {
        game->host->render(*game->engine);
        if (!game->shown) {
            game->shown = true;
            tw::web::gameShown();
        }
    }
    followSkin();
    // Until the menu takes taps the link is the first screens' alone; the page fetches the
    // rest of the game after that.
    if (!game->menuTold && menuTakesTaps()) {
        game->menuTold = true;
        tw::web::menuTakesTaps();
    }
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (!game || !game->app) return EM_FALSE;
    game->host->setBackground(*game->engine, *game->app, e->hidden != 0);
    // The frame after a hidden stretch measures from now, not from when the tab was left.
    game->lastFrame = emscripten_get_now();
    return EM_FALSE;
}

AdsMode adsFromPage() {
    std::string text = tw::web::queryValue("ads");
    if (text.empty()) return AdsMode::Ok;
    if (auto mode = parseAdsMode(text)) return *mode;
    tw::log("bad ads '%s' in the page address (ok, none or fail); using ok", text.c_str());
    return AdsMode::Ok;
}

uint64_t seedFromPage() {
    std::string text = tw::web::queryValue("seed");
    uint64_t seed = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (!text.empty() && ec == std::errc() && ptr == text.data() + text.size()) return seed;
    return (uint64_t(std::random_device{}()) << 32) ^ std::random_device{}();
}

} // namespace

extern "C" {

// Back from the page: the browser's history Back.
EMSCRIPTEN_KEEPALIVE void tw_back() {
    if (!game || !game->engine) return;
    game->engine->events().keyPressed(tw::KeyCode::Back);
    game->engine->events().keyReleased(tw::KeyCode::Back);
}

// The page has finished fetching an asset in the background.
EMSCRIPTEN_KEEPALIVE void tw_asset_arrived(const char* file) {
    if (game && game->audio && file) game->audio->arrived(file);
}

// The page has resized its canvas's backing store (device pixels).
EMSCRIPTEN_KEEPALIVE void tw_set_frame(int width, int height) {
    if (game && game->host) game->host->setFrameSize(width, height);
}

// The running scene as JSON (the script driver's dump), for tests and debugging in the page.
EMSCRIPTEN_KEEPALIVE const char* tw_dump() {
    if (!game || !game->engine) return "{}";
    game->dump = tw::dumpScene(game->engine->director()).dump();
    return game->dump.c_str();
}

} // extern "C"

int main() {
    game = new WebGame; // lives for the page's life: the browser calls back into it
    tw::seedRandom(seedFromPage());

    tw::sdl::HostOptions options;
    tw::web::pageFrame(options.width, options.height);
    if (options.width <= 0 || options.height <= 0) {
        // A page that chose no frame: the canvas's own backing store.
        emscripten_get_canvas_element_size("#canvas", &options.width, &options.height);
    }
    options.browser = true;
    game->host = std::make_unique<tw::sdl::SdlHost>(options);
    if (!game->host->ok()) {
        tw::log("cannot draw on this page: no canvas");
        return 1;
    }

    tw::Engine::Services services;
    services.settings = std::make_unique<tw::web::WebSettings>(kDataDir);
    services.resources = game->host->makeResources(kAssetDir);
    services.resources->beforeUse = [](const std::string& name) {
        // Music waits for its file (see WebAudio); every other file is fetched on the spot.
        if (tw::web::pending(name) && name != "Backstory.mp3") tw::web::fetchNow(name);
    };
    auto audio = std::make_unique<tw::web::WebAudio>(game->host->makeAudio());
    game->audio = audio.get();
    services.audio = std::move(audio);
    services.device = std::make_unique<tw::web::WebDevice>();

    game->state = std::make_unique<App>();
    game->state->splashShownBefore = static_cast<float>(tw::web::splashShownFor());
    installScreens(*game->state);
    game->engine = std::make_unique<tw::Engine>(std::move(services));
    game->host->attach(*game->engine);

    game->plugins = std::make_unique<DesktopPlugins>(adsFromPage());
    installPlugins(game->plugins->set());
    registerDesktopHost(game->engine->host(), AppActivityClassName);

    game->app = std::make_unique<AppDelegate>();
    game->app->applicationDidFinishLaunching();
    followSkin();

    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    game->lastFrame = emscripten_get_now();
    // The browser calls step once per animation frame; main returns and the page lives on.
    emscripten_set_main_loop(step, 0, 0);
    return 0;
}
