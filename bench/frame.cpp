// Frame cost drawn off screen, one iteration = one frame (update and draw), at a frame size and
// with the 1x or the 3x image set (the third argument); "p99_ms" is the processor time of the
// slowest 1 % of frames, "drawn" the share of the frame's pixels drawn (SDL's software renderer
// draws only where a frame differs from the last; FRAME_WHOLE=1 in the environment draws every
// frame whole):
// - BM_Frame: a made-up board busier than any level: a full-screen background, 16 stands of
//   capacity 4 holding 13 colours × 4 balls with their ring backs above everything, labels with
//   outlines, and four star bursts in flight;
// - BM_GameScene: the real game scene at the catalogue's level with the most stands and balls,
//   after the real start-up, with every stand's burst going.
#include "app/App.h"
#include "app/AppDelegate.h"
#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Particles.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"
#include "engine/sdl/SdlHost.h"
#include "game/Screens.h"
#include "platform/DesktopPlugins.h"
#include "platform/Plugins.h"
#include "puzzle/BallSortMix.h"
#include "puzzle/model/Catalogue.h"
#include "puzzle/model/LevelDecode.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <time.h>
#include <vector>

namespace {

void buildBoard(tw::Scene* scene, std::vector<tw::ParticleSystem*>& bursts) {
    auto* layer = scene->addChild(std::make_unique<tw::Layer>());
    auto* bg = layer->addChild(tw::Sprite::create("bg_3.png"), -1);
    bg->setPosition({384, 512});
    bg->setScaleY(1.35f);
    layer->setScaleY(0.76f);

    char name[64];
    int ball = 0;
    for (int s = 0; s < 16; ++s) {
        const int column = s % 4, row = s / 4;
        float x = 96 + 192 * column, y = 150 + 230 * row;
        auto* stand = layer->addChild(tw::Sprite::create("stand_4_new.png"));
        stand->setAnchorPoint({0.5f, 0.13f});
        stand->setPosition({x, y});
        for (int slot = 0; slot < 4 && ball < 52; ++slot, ++ball) {
            int colour = ball / 4 + 1;
            std::snprintf(name, sizeof name, "ring_%d_full_%d.png", 2, colour);
            auto* full = layer->addChild(tw::Sprite::create(name), 1, colour);
            full->setPosition({x, y + 20 + 40.0f * slot});
            std::snprintf(name, sizeof name, "ring_%d_back_%d.png", 2, colour);
            auto* back = layer->addChild(tw::Sprite::create(name), 1, colour);
            back->setPosition(full->position());
            back->setGlobalZOrder(1);
        }
    }
    const char* texts[] = {"LVL 349", "1250", "UNDO 3", "SORT THE COLOURS"};
    const tw::Vec2 places[] = {{120, 1060}, {384, 1060}, {650, 1060}, {384, 1010}};
    for (int i = 0; i < 4; ++i) {
        auto* label = layer->addChild(tw::Label::create(texts[i], "calibrib.ttf", 36 + 6 * i));
        label->setPosition(places[i]);
        label->enableOutline({40, 30, 20, 255}, 2);
    }
    for (int i = 0; i < 4; ++i) {
        auto* burst = layer->addChild(tw::ParticleSystem::create("particle_texture.plist"), 5);
        burst->setPosition({96 + 192.0f * i, 600});
        burst->setGlobalZOrder(1);
        bursts.push_back(burst);
    }
}

// Processor time of this thread, so that other work on the machine does not count.
double threadMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One frame timed: the update and the drawing. A function of its own, so that an instruction
// counter can count the timed frames alone (valgrind --tool=callgrind
// --toggle-collect='*timedFrame*').
[[gnu::noinline]] void timedFrame(tw::sdl::SdlHost& host, tw::Engine& engine) {
    engine.director().frame(1.0 / 60);
    host.render(engine);
}

// Warms up (textures loaded, bursts in full flight), then times one frame per iteration, firing
// the bursts again now and then so that they keep going.
void timeFrames(benchmark::State& state, tw::sdl::SdlHost& host, tw::Engine& engine,
                const std::vector<tw::ParticleSystem*>& bursts) {
    for (auto* b : bursts) b->resetSystem();
    for (int i = 0; i < 12; ++i) {
        engine.director().frame(1.0 / 60);
        host.render(engine);
    }
    long frame = 0;
    double drawn = 0;
    std::vector<double> times;
    times.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        double start = threadMilliseconds();
        if (++frame % 40 == 0)
            for (auto* b : bursts) b->resetSystem();
        timedFrame(host, engine);
        times.push_back(threadMilliseconds() - start);
        drawn += host.drawnShare();
    }
    state.counters["drawn"] = frame > 0 ? drawn / double(frame) : 0;
    if (!times.empty()) {
        auto p99 = times.begin() + static_cast<long>(times.size() * 99 / 100);
        std::nth_element(times.begin(), p99, times.end());
        state.counters["p99_ms"] = *p99;
    }
}

// The frame size and image set of a run, as its label begins.
std::string runName(const benchmark::State& state) {
    return std::to_string(state.range(0)) + "x" + std::to_string(state.range(1)) + " " +
           std::to_string(state.range(2)) + "x set";
}

void BM_Frame(benchmark::State& state) {
    std::filesystem::path assets = TINTWELL_DEFAULT_ASSET_DIR;
    if (!std::filesystem::exists(assets / "stand_4_new.png")) {
        state.SkipWithError("assets not built");
        return;
    }
    tw::sdl::SdlHost host(
        {static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true, "bench"});
    if (!host.ok()) {
        state.SkipWithError("SDL cannot start");
        return;
    }
    host.setImageDensity(static_cast<int>(state.range(2)));
    if (std::getenv("FRAME_WHOLE")) host.setRedrawChangesOnly(false);
    tw::Engine::Services services;
    services.resources = host.makeResources(assets);
    tw::Engine engine(std::move(services));
    host.attach(engine);
    auto scene = std::make_unique<tw::Scene>();
    std::vector<tw::ParticleSystem*> bursts;
    buildBoard(scene.get(), bursts);
    engine.director().runWithScene(std::move(scene));

    timeFrames(state, host, engine, bursts);
    size_t particles = 0;
    for (auto* b : bursts) particles += b->particleCount();
    state.counters["particles"] = static_cast<double>(particles);
    std::string size = std::to_string(state.range(0)) + "x" + std::to_string(state.range(1));
    if (const char* shot = std::getenv("FRAME_SHOT")) // to look at the scene measured
        host.saveScreenshot(engine, shot + size + "_" + std::to_string(state.range(2)) + "x.png");
    state.SetLabel(runName(state));
}

// The level with the most stands, then the most balls.
std::pair<int, int> busiestLevel() {
    std::pair<int, int> best{0, 0};
    int bestStands = -1, bestBalls = -1;
    for (int p = 0; p < kPackCount; ++p)
        for (int l = 0; l < packSize(p); ++l) {
            const LevelEntry& e = levelEntry(p, l);
            LevelFields f = decodeLevel(e.tubes, e.extraStand);
            int stands = standCount(f.indexBall, f.extraStand, f.maxStack), balls = 0;
            for (int n : f.tubeLength) balls += n;
            if (stands > bestStands || (stands == bestStands && balls > bestBalls))
                best = {p, l}, bestStands = stands, bestBalls = balls;
        }
    return best;
}

void collect(tw::Node* node, std::vector<tw::ParticleSystem*>& out) {
    if (auto* ps = dynamic_cast<tw::ParticleSystem*>(node)) out.push_back(ps);
    for (tw::Node* child : node->children()) collect(child, out);
}

void BM_GameScene(benchmark::State& state) {
    std::filesystem::path assets = TINTWELL_DEFAULT_ASSET_DIR;
    if (!std::filesystem::exists(assets / "stand_4_new.png")) {
        state.SkipWithError("assets not built");
        return;
    }
    int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    tw::sdl::SdlHost host({w, h, true, "bench"});
    if (!host.ok()) {
        state.SkipWithError("SDL cannot start");
        return;
    }
    host.setImageDensity(static_cast<int>(state.range(2)));
    if (std::getenv("FRAME_WHOLE")) host.setRedrawChangesOnly(false);
    App game; // each size starts up afresh; it outlives the engine's last scene
    installScreens(game);
    tw::Engine::Services services;
    services.settings = std::make_unique<tw::MemorySettings>();
    services.resources = host.makeResources(assets);
    tw::Engine engine(std::move(services));
    engine.director().setFrameSize({static_cast<float>(w), static_cast<float>(h)});
    host.attach(engine);
    DesktopPlugins desktop(AdsMode::None);
    installPlugins(desktop.set());
    {
        AppDelegate app;
        app.applicationDidFinishLaunching();
        auto [pack, level] = busiestLevel();
        gameState().whichLevel = pack;
        gameState().whichSubLevel = level;
        engine.director().replaceScene(BallSortMix::scene());
        for (int i = 0; i < 90; ++i) engine.director().frame(1.0 / 60); // entrance done
        std::vector<tw::ParticleSystem*> bursts;
        collect(engine.director().runningScene(), bursts);
        timeFrames(state, host, engine, bursts);
        std::string size = std::to_string(w) + "x" + std::to_string(h);
        if (const char* shot = std::getenv("FRAME_SHOT"))
            host.saveScreenshot(engine, shot + std::string("game_") + size + "_" +
                                            std::to_string(state.range(2)) + "x.png");
        state.counters["bursts"] = static_cast<double>(bursts.size());
        state.SetLabel(runName(state) + ", pack " + std::to_string(pack) + " level " +
                       std::to_string(level + 1));
    }
    installPlugins({});
}

} // namespace

// Phone and tall-phone frames, each with the 1x and the 3x image set. FRAME_ITERATIONS=N in the
// environment times exactly N frames a run, so that runs under an instruction counter (valgrind's
// callgrind) draw the same frames and compare.
void frameSizes(benchmark::internal::Benchmark* b) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 2340}})
        for (int density : {1, 3}) b->Args({w, h, density});
    if (const char* n = std::getenv("FRAME_ITERATIONS"))
        if (long frames = std::strtol(n, nullptr, 10); frames > 0) b->Iterations(frames);
}

BENCHMARK(BM_GameScene)
    ->Apply(frameSizes)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK(BM_Frame)
    ->Apply(frameSizes)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
