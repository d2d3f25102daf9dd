// The headless harness: a fresh engine on an in-memory store with recording fakes, a simulated
// clock of exactly 1/60 s frames, taps and the Back key through the real dispatcher, and helpers
// to look at the scene graph, the log and what was played.
#pragma once

#include "app/App.h"
#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "game/Screens.h"
#include "platform/PlatformBridge.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct Harness {
    // `assets`: the asset folder; tests of engine widgets point it at files they wrote themselves.
    explicit Harness(tw::Size frame = {1080, 1920},
                     std::filesystem::path assets = TINTWELL_TEST_ASSET_DIR) {
        installScreens(gameApp);
        tw::seedRandom(1);
        auto settings = std::make_unique<tw::MemorySettings>();
        auto audio = std::make_unique<tw::RecordingAudio>();
        auto device = std::make_unique<tw::RecordingDevice>();
        store = settings.get();
        sound = audio.get();
        phone = device.get();
        tw::Engine::Services s;
        s.settings = std::move(settings);
        s.audio = std::move(audio);
        s.device = std::move(device);
        s.resources = std::make_unique<tw::Resources>(std::move(assets));
        engine = std::make_unique<tw::Engine>(std::move(s));
        engine->director().setFrameSize(frame);
        previousSink = tw::setLogSink([this](const std::string& line) { logs.push_back(line); });
    }
    ~Harness() {
        // The bridge's listener outlives scenes in the product; each test drops its own.
        PlatformBridge::shutdown();
        engine.reset();
        tw::setLogSink(previousSink);
    }

    tw::Director& director() { return engine->director(); }

    // Advances the clock by whole frames of 1/60 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) director().frame(1.0 / 60);
    }
    void advance(double seconds) { frames(static_cast<int>(std::lround(seconds * 60))); }

    // A finger down and up at a point of the visible design space (768 × 1024, origin bottom left).
    void tap(tw::Vec2 at) {
        engine->events().touchBegan(at);
        engine->events().touchEnded(at);
    }
    // Taps the centre of a node's on-screen bounds: tests ask the node where it is.
    void tap(const tw::Node* node) {
        tw::Rect r = node->worldBoundingBox();
        tap({r.midX(), r.midY()});
    }
    void drag(tw::Vec2 from, tw::Vec2 to, int steps = 10) {
        engine->events().touchBegan(from);
        for (int i = 1; i <= steps; ++i) {
            float t = float(i) / steps;
            engine->events().touchMoved(
                {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            frames(1);
        }
        engine->events().touchEnded(to);
    }
    void back() {
        engine->events().keyPressed(tw::KeyCode::Back);
        engine->events().keyReleased(tw::KeyCode::Back);
    }
    // A tap and a Back press as if input had come back on although a lock is still held: they go
    // to the listeners front-most first as the dispatcher would, past every input lock.
    void tapPastLocks(const tw::Node* node) {
        tw::Rect r = node->worldBoundingBox();
        const tw::Vec2 at{r.midX(), r.midY()};
        const tw::Touch touch{0, at, at, at};
        auto nodes = director().nodesInDrawOrder();
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
            for (auto& l : (*it)->touchListeners())
                if (l->enabled && l->onBegan && l->onBegan(touch)) {
                    if (l->onEnded) l->onEnded(touch);
                    if (l->swallow) return;
                }
    }
    void backPastLocks() {
        auto nodes = director().nodesInDrawOrder();
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
            for (auto& l : (*it)->keyListeners())
                if (l->enabled && l->onReleased) l->onReleased(tw::KeyCode::Back);
    }

    tw::Node* scene() { return director().runningScene(); }

    // Every node of the running scene(s) for which pred holds, in drawing order.
    std::vector<tw::Node*> findAll(const std::function<bool(tw::Node*)>& pred) {
        std::vector<tw::Node*> out;
        for (tw::Node* n : director().nodesInDrawOrder())
            if (pred(n)) out.push_back(n);
        return out;
    }
    tw::Node* find(const std::function<bool(tw::Node*)>& pred) {
        auto all = findAll(pred);
        return all.empty() ? nullptr : all.front();
    }
    template <class T> T* findType() {
        return dynamic_cast<T*>(find([](tw::Node* n) { return dynamic_cast<T*>(n) != nullptr; }));
    }
    // The first node showing this image (sprites, menu items, buttons) or this text (labels).
    tw::Node* byImage(const std::string& image) {
        return find([&](tw::Node* n) { return n->describe() == image; });
    }
    tw::Label* byText(const std::string& text) {
        return dynamic_cast<tw::Label*>(find(
            [&](tw::Node* n) { return dynamic_cast<tw::Label*>(n) && n->describe() == text; }));
    }

    bool logged(const std::string& line) const {
        return std::find(logs.begin(), logs.end(), line) != logs.end();
    }
    int loggedCount(const std::string& line) const {
        return static_cast<int>(std::count(logs.begin(), logs.end(), line));
    }

    // The game's state, fresh for each test; it outlives the engine, whose last scenes may still
    // write to it as they go.
    App gameApp;
    std::unique_ptr<tw::Engine> engine;
    tw::MemorySettings* store = nullptr;
    tw::RecordingAudio* sound = nullptr;
    tw::RecordingDevice* phone = nullptr;
    std::vector<std::string> logs;
    tw::LogSink previousSink;
};
