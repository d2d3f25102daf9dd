// The harness set up the way start-up leaves the game for a screen: pack sizes, switches and
// screen class, the scripted plug-in fakes, and the store of a player who has just installed.
// A test prepares the store further and then starts the screen it looks at.
#pragma once

#include "Harness.h"
#include "app/ScreenFit.h"
#include "app/StoredKeys.h"
#include "platform/FakePlugins.h"
#include "puzzle/model/Catalogue.h"

#include <memory>

struct ScreenHarness : Harness {
    // 1080 × 1920 is the phone class, 1080 × 2340 the tall-phone class.
    explicit ScreenHarness(tw::Size frame = {1080, 1920}) : Harness(frame) {
        fakes.install();
        for (int p = 0; p < kPackCount; ++p) gameState().maxLvlBallSort[p] = kPackSizes[p];
        gameState().SFX = gameState().MUSIC = gameState().VIBRATE = true;
        chooseScreenClass(frame);
        store->setBool(keys::gTWisLvlOpen(0), true);
        store->setBool(keys::gTWisLvlOpen(1), true);
    }
    ~ScreenHarness() { PlatformBridge::shutdown(); }

    // Runs the scene and its first frame.
    void start(std::unique_ptr<tw::Scene> scene) {
        director().runWithScene(std::move(scene));
        frames(1);
    }
    // The layer type now on screen, once any fade has ended.
    template <class T> bool showing() {
        return !director().isInTransition() && findType<T>() != nullptr;
    }
    void setProgress(int pack, int solved) { store->setInt(keys::gTWCrntLvl(pack), solved); }

    FakePlugins fakes;
};
