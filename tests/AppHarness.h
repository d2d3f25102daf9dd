// The harness with the app on top: the scripted plug-in fakes installed and the real start-up
// (AppDelegate) run on the in-memory store with a chosen frame size.
#pragma once

#include "Harness.h"
#include "app/AppDelegate.h"
#include "platform/FakePlugins.h"

#include <memory>

struct AppHarness : Harness {
    // Installs the fakes; start-up runs only when startUp() is called, so a test can prepare the
    // store (an older data set, the player's choices) first.
    explicit AppHarness(tw::Size frame = {1080, 1920}) : Harness(frame) { fakes.install(); }
    ~AppHarness() { app.reset(); }

    void startUp() {
        app = std::make_unique<AppDelegate>();
        app->applicationDidFinishLaunching();
    }
    // Takes over every stored value of another run (the same data folder on the next start).
    void copyStoreFrom(const tw::SettingsStore& other) {
        for (auto& [key, value] : other.values()) {
            if (auto b = std::get_if<bool>(&value))
                store->setBool(key, *b);
            else
                store->setInt(key, std::get<int32_t>(value));
        }
    }

    FakePlugins fakes;
    std::unique_ptr<AppDelegate> app;
};
