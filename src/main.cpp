// tintwell: the game. Opens a portrait window, or runs headless; a script drives either with
// simulated time. See --help.
#include "app/App.h"
#include "app/AppDelegate.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/ScriptDriver.h"
#include "game/Screens.h"
#include "platform/DesktopPlugins.h"
#include "platform/PlatformBridge.h"

// Angle brackets: only a build that links the SDL back end has its headers on the include path
// (quotes would find them beside this file whatever the build links).
#if __has_include(<engine/sdl/SdlHost.h>)
#include <engine/sdl/SdlHost.h>
#define TINTWELL_HAVE_SDL_HOST 1
#else
#define TINTWELL_HAVE_SDL_HOST 0
#endif

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>

namespace {

constexpr const char* kUsage =
    "usage: tintwell [options]\n"
    "  --data-dir DIR     where settings.json lives (default: $XDG_DATA_HOME/tintwell)\n"
    "  --size WxH         frame size in pixels, which also picks the screen class (default "
    "540x960)\n"
    "  --seed N           seed of the random source (default: 1 with a script, else random)\n"
    "  --ads ok|none|fail how the desktop video stand-in behaves (default ok)\n"
    "  --headless         no window and no sound device (reads the script from standard input\n"
    "                     when no --script is given)\n"
    "  --script FILE|-    run the commands of FILE (or standard input) with simulated time:\n"
    "                     wait S, tap X Y, back, shot FILE.png, dump [FILE], quit\n"
    "  --log FILE         the debug log (default: standard error)\n"
    "  --assets DIR       the asset folder (default: the installed or the build's)\n";

struct Options {
    std::string dataDir;
    int width = 540, height = 960;
    std::optional<uint64_t> seed;
    AdsMode ads = AdsMode::Ok;
    bool headless = false;
    std::optional<std::string> script;
    std::string logFile;
    std::string assets = defaultAssets();

    // An installed game (bin/tintwell) finds its assets in share/tintwell/assets beside bin/;
    // a game run from its build folder uses the build's.
    static std::string defaultAssets() {
        std::error_code ec;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            auto installed = exe.parent_path().parent_path() / "share" / "tintwell" / "assets";
            if (std::filesystem::is_directory(installed, ec)) return installed.string();
        }
        return TINTWELL_DEFAULT_ASSET_DIR;
    }
};

template <class T> bool parseNumber(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool parseSize(const std::string& text, int& w, int& h) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    int pw = 0, ph = 0;
    if (!parseNumber(text.substr(0, x), pw) || !parseNumber(text.substr(x + 1), ph)) return false;
    // A real window; the upper bound keeps a typo from asking for gigabytes of frame.
    if (pw < 1 || ph < 1 || pw > 16384 || ph > 16384) return false;
    w = pw, h = ph;
    return true;
}

// Returns an error message, or nothing when the options are good.
std::optional<std::string> parse(int argc, char** argv, Options& o, bool& help) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--data-dir" || arg == "--size" || arg == "--seed" || arg == "--ads" ||
                   arg == "--script" || arg == "--log" || arg == "--assets") {
            auto v = value();
            if (!v) return arg + " needs a value";
            if (arg == "--data-dir") {
                if (v->empty()) return std::string("--data-dir needs a folder");
                o.dataDir = *v;
            } else if (arg == "--size") {
                if (!parseSize(*v, o.width, o.height)) return "bad --size '" + *v + "' (WxH)";
            } else if (arg == "--seed") {
                uint64_t seed = 0;
                if (!parseNumber(*v, seed)) return "bad --seed '" + *v + "'";
                o.seed = seed;
            } else if (arg == "--ads") {
                auto mode = parseAdsMode(*v);
                if (!mode) return "bad --ads '" + *v + "' (ok, none or fail)";
                o.ads = *mode;
            } else if (arg == "--script") {
                o.script = *v;
            } else if (arg == "--log") {
                o.logFile = *v;
            } else {
                o.assets = *v;
            }
        } else {
            return "unknown option '" + arg + "'";
        }
    }
    return std::nullopt;
}

#if !TINTWELL_HAVE_SDL_HOST
// Without a window back end: web addresses are only logged.
struct LogDevice : tw::Device {
    void vibrate(float) override {}
    bool openURL(const std::string& url) override {
        if (!tw::isWebAddress(url)) return false;
        tw::log("open URL %s", url.c_str());
        return true;
    }
};
#endif

#if TINTWELL_HAVE_SDL_HOST
// Message boxes do not wrap their text: each line is given.
std::string saveFailedText(const std::filesystem::path& folder, const std::string& reason) {
    return "Your progress is not being saved.\n\nFolder: " + folder.string() +
           "\nReason: " + reason +
           "\n\nYou can go on playing, but what you win from now on\n"
           "may be lost when the game closes.";
}
#endif

// A game is already running on the folder: said on standard error, in the log and, to a player
// at the window, in a message box.
void refuseSecondGame(const std::filesystem::path& folder, const std::string& holder,
                      bool logToFile, bool tellInWindow) {
    tw::log("settings: %s is in use by another game (%s): this game does not start, so as not "
            "to save over that game's progress",
            folder.c_str(), holder.c_str());
    if (logToFile)
        std::fprintf(stderr,
                     "tintwell: Tintwell is already running with the data folder %s (%s). Only "
                     "one game at a time can keep its progress there: go on in that game, or "
                     "close it and start again.\n",
                     folder.c_str(), holder.c_str());
#if TINTWELL_HAVE_SDL_HOST
    if (tellInWindow)
        tw::sdl::SdlHost::showMessageBox(
            "Tintwell", "Tintwell is already running with the data folder\n" + folder.string() +
                            "\n(" + holder +
                            ").\n\nOnly one game at a time can keep its progress there.\n"
                            "Go on in that game, or close it and start again.");
#else
    (void)tellInWindow;
#endif
}

} // namespace

int main(int argc, char** argv) {
    Options opt;
    bool help = false;
    if (auto error = parse(argc, argv, opt, help)) {
        std::fprintf(stderr, "tintwell: %s\n%s", error->c_str(), kUsage);
        return 2;
    }
    if (help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Headless without a script reads its commands from standard input.
    if (opt.headless && !opt.script) opt.script = "-";

    if (!opt.logFile.empty() && !tw::setLogFile(opt.logFile)) {
        std::fprintf(stderr, "tintwell: cannot open log file %s\n", opt.logFile.c_str());
        return 2;
    }

    // A script is repeatable: the same seed gives the same run.
    tw::seedRandom(opt.seed ? *opt.seed : opt.script ? 1 : std::random_device{}());

    std::ifstream scriptFile;
    std::istream* scriptIn = nullptr;
    if (opt.script) {
        if (*opt.script == "-") {
            scriptIn = &std::cin;
        } else {
            // A folder opens, then fails to read: refused here with a word rather than later.
            std::error_code ec;
            if (std::filesystem::is_directory(*opt.script, ec)) {
                std::fprintf(stderr, "tintwell: cannot read script %s: it is a folder\n",
                             opt.script->c_str());
                return 2;
            }
            scriptFile.open(*opt.script);
            if (!scriptFile) {
                std::fprintf(stderr, "tintwell: cannot read script %s\n", opt.script->c_str());
                return 2;
            }
            scriptIn = &scriptFile;
        }
    }

    std::filesystem::path dataDir =
        opt.dataDir.empty() ? tw::defaultDataDir() : std::filesystem::path(opt.dataDir);
    // Only a player at the window is asked to read a message box; headless and scripted runs
    // have the log.
    const bool tellInWindow = !opt.headless && !opt.script;

    // One game per data folder: each game saves what it holds, so a second one would put the
    // first one's progress back to what it read at its start.
    tw::FolderLock folderLock(dataDir);
    if (folderLock.state() == tw::FolderLock::State::InUse) {
        refuseSecondGame(dataDir, folderLock.detail(), !opt.logFile.empty(), tellInWindow);
        return 1;
    }
    if (folderLock.state() == tw::FolderLock::State::Unavailable)
        tw::log("settings: no lock taken on %s (%s); a second game started on it would not be "
                "stopped",
                dataDir.c_str(), folderLock.detail().c_str());

    tw::Engine::Services services;
    auto settings = std::make_unique<tw::FileSettings>(dataDir);
    tw::FileSettings& store = *settings;
    services.settings = std::move(settings);

#if TINTWELL_HAVE_SDL_HOST
    tw::sdl::SdlHost host(tw::sdl::HostOptions{opt.width, opt.height, opt.headless, "Tintwell"});
    if (!host.ok()) {
        std::fprintf(stderr, "tintwell: cannot open the %s\n",
                     opt.headless ? "off-screen frame" : "window (try --headless)");
        return 1;
    }
    services.resources = host.makeResources(opt.assets);
    services.audio = host.makeAudio();
    services.device = host.makeDevice();
    if (tellInWindow) {
        store.onSaveFailed = [&host](const std::filesystem::path& folder,
                                     const std::string& reason) {
            host.tellPlayer(saveFailedText(folder, reason));
        };
    }
#else
    (void)store;
    if (!opt.headless) {
        std::fprintf(stderr, "tintwell: built without a window back end; use --headless\n");
        return 1;
    }
    services.resources = std::make_unique<tw::Resources>(opt.assets);
    services.audio = std::make_unique<tw::SilentAudio>();
    services.device = std::make_unique<LogDevice>();
#endif

    App game; // the game's state; it outlives the engine, whose last scenes may still write to it
    installScreens(game);
    tw::Engine engine(std::move(services));
    engine.director().setFrameSize({float(opt.width), float(opt.height)});
#if TINTWELL_HAVE_SDL_HOST
    host.attach(engine);
    if (!engine.capture)
        engine.capture = [&](const std::string& path) { return host.saveScreenshot(engine, path); };
#endif

    DesktopPlugins desktop(opt.ads);
    installPlugins(desktop.set());
    registerDesktopHost(engine.host(), AppActivityClassName);

    int status = 0;
    {
        AppDelegate app; // destroyed before the engine: it shuts the audio down
        app.applicationDidFinishLaunching();

        bool interactive = !opt.headless;
        if (scriptIn) {
            tw::ScriptDriver driver(engine, std::cout);
#if TINTWELL_HAVE_SDL_HOST
            if (!opt.headless) {
                driver.afterFrame = [&] {
                    host.pollEvents(engine, app);
                    host.render(engine);
                };
            }
#endif
            driver.run(*scriptIn);
            if (driver.failed()) {
                status = 1;
                if (!opt.logFile.empty())
                    std::fprintf(stderr, "tintwell: the script failed; see %s\n",
                                 opt.logFile.c_str());
            }
            // A windowed run goes on interactively after a script that did not quit.
            interactive = interactive && !driver.quitRequested();
        }
        if (interactive && !engine.director().hasEnded()) {
#if TINTWELL_HAVE_SDL_HOST
            host.runLoop(engine, app);
#endif
        }
    }
    PlatformBridge::shutdown();
    installPlugins({});
    std::cout << std::flush;
    return status;
}
