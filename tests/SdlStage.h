// An engine on an SDL host (headless by default) whose asset folder holds fixture images, and
// helpers to look at the frames it shoots. Tests skip with NEED_SDL when SDL cannot start here.
#pragma once

#include "TempDir.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/sdl/PngFile.h"
#include "engine/sdl/SdlHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace sdlstage {

namespace fs = std::filesystem;
using tw::sdl::Pixels;

inline constexpr tw::Color4B kRedPx{255, 0, 0, 255}, kBluePx{0, 0, 255, 255},
    kWhitePx{255, 255, 255, 255};

inline fs::path freshDir(const std::string& name) {
    fs::path dir = uniqueTempPath("tintwell_sdl_" + name + "_");
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Fixture images: a white square, and a 16 × 8 image red on the left half and blue on the right.
inline void writeFixtures(const fs::path& dir) {
    tw::sdl::writePng(dir / "white.png", Pixels(16, 16, kWhitePx));
    Pixels lr(16, 8, kRedPx);
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x) lr.set(x, y, kBluePx);
    tw::sdl::writePng(dir / "lr.png", lr);
}

inline void useDummyDrivers(bool realDisplay = false) {
    if (realDisplay) {
        // The window system a player has (X11 here), with whatever renderer it offers.
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        ::unsetenv("SDL_RENDER_DRIVER");
        return;
    }
    // The dummy video driver: windows without a display, and without the offscreen driver's
    // EGL start-up (whose libraries' own allocations would read as leaks).
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Windows draw with SDL's software renderer here too, so a window's frame can be compared
    // with the headless one.
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
}

// An engine on an SDL host (headless by default) with the fixture images as its assets.
struct Stage {
    explicit Stage(int w = 540, int h = 960, bool headless = true,
                   const std::string& name = "stage", bool realDisplay = false)
        : dir(freshDir(name)) {
        useDummyDrivers(realDisplay);
        writeFixtures(dir);
        previousSink = tw::setLogSink([this](const std::string& line) { logs.push_back(line); });
        host = std::make_unique<tw::sdl::SdlHost>(tw::sdl::HostOptions{w, h, headless, "test"});
        if (!host->ok()) return;
        tw::Engine::Services s;
        s.resources = host->makeResources(dir);
        s.audio = host->makeAudio();
        s.device = host->makeDevice();
        engine = std::make_unique<tw::Engine>(std::move(s));
        host->attach(*engine);
        auto scene = std::make_unique<tw::Scene>();
        root = scene.get();
        engine->director().runWithScene(std::move(scene));
    }
    ~Stage() {
        engine.reset();
        host.reset();
        tw::setLogSink(previousSink);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    bool ok() const { return engine != nullptr; }

    Pixels shot() {
        fs::path file = dir / "shot.png";
        fs::remove(file);
        EXPECT_TRUE(engine->capture(file.string()));
        return tw::sdl::readPng(file);
    }
    tw::Sprite* sprite(const std::string& image, tw::Vec2 at, tw::Size size, tw::Color3B color,
                       tw::Node* parent = nullptr, int z = 0) {
        auto* s = (parent ? parent : root)->addChild(tw::Sprite::create(image), z);
        s->setPosition(at);
        s->setScale(size.width / s->contentSize().width, size.height / s->contentSize().height);
        s->setColor(color);
        return s;
    }
    // The frame pixel of a design point.
    std::pair<int, int> px(tw::Vec2 design) const {
        tw::Vec2 p = engine->director().designToFrame(design);
        return {static_cast<int>(p.x), static_cast<int>(p.y)};
    }
    tw::Color4B at(const Pixels& img, tw::Vec2 design) const {
        auto [x, y] = px(design);
        return img.at(x, y);
    }

    fs::path dir;
    std::unique_ptr<tw::sdl::SdlHost> host;
    std::unique_ptr<tw::Engine> engine;
    tw::Scene* root = nullptr;
    std::vector<std::string> logs;
    tw::LogSink previousSink;
};

#define NEED_SDL(stage)                                                                            \
    if (!(stage).ok()) GTEST_SKIP() << "SDL cannot start here"

inline bool near(tw::Color4B c, tw::Color4B want, int tolerance = 10) {
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
           std::abs(c.b - want.b) <= tolerance;
}

inline ::testing::AssertionResult looksLike(tw::Color4B c, tw::Color4B want, int tolerance = 10) {
    if (near(c, want, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ") is not ("
           << int(want.r) << ", " << int(want.g) << ", " << int(want.b) << ")";
}

inline constexpr tw::Color4B kBlackPx{0, 0, 0, 255};

} // namespace sdlstage
