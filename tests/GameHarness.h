// The harness with a game scene: the game state start-up would set, the scripted plug-in fakes
// and the bridge's listener, and a level of a chosen pack opened directly.
#pragma once

#include "AppHarness.h"
#include "app/ScreenFit.h"
#include "app/StoredKeys.h"
#include "puzzle/BallSortMix.h"
#include "puzzle/model/Catalogue.h"

#include <functional>
#include <utility>

struct GameHarness : AppHarness {
    explicit GameHarness(tw::Size frame = {1080, 1920}) : AppHarness(frame) {
        chooseScreenClass(frame);
        for (int p = 0; p < kPackCount; ++p) gameState().maxLvlBallSort[p] = kPackSizes[p];
        gameState().SFX = gameState().MUSIC = gameState().VIBRATE = true;
        PlatformBridge::ShowBannerAds();
        fakes.calls.clear();
    }

    // Sets the game state, runs a new game scene and waits out its entrance (input comes on after
    // half a second).
    BallSortMix* open(int pack, int level, bool waitForInput = true) {
        gameState().whichLevel = pack;
        gameState().whichSubLevel = level;
        if (scene())
            director().replaceScene(BallSortMix::scene());
        else
            director().runWithScene(BallSortMix::scene());
        frames(1);
        if (waitForInput) advance(0.5);
        return game();
    }
    BallSortMix* game() { return findType<BallSortMix>(); }

    void tapStand(int s) { tap(game()->stand(s)); }
    // Taps `from` then `to` and lets every animation run out.
    void move(int from, int to) {
        tapStand(from);
        advance(0.1);
        tapStand(to);
        advance(0.4);
    }
    // The first tap of a level anywhere off the board: starts the game without touching a stand.
    void start() {
        tap(tw::Vec2{384, 990});
        advance(0.6);
    }
    // A video the ad plug-in has ready and that the player watches to the end.
    void videoWatched() {
        fakes.ad.available.insert("rewarded");
        fakes.ad.afterShow["rewarded"] = FakeAdPlugin::watched("rewarded");
    }
    void videoClosedEarly() {
        fakes.ad.available.insert("rewarded");
        fakes.ad.afterShow["rewarded"] = FakeAdPlugin::closedEarly("rewarded");
    }
};

// The first level of the catalogue (pack, level from 0) whose fields satisfy `pred`.
inline std::pair<int, int> findLevel(const std::function<bool(const LevelFields&, int, int)>& pred,
                                     int fromPack = 0) {
    for (int p = fromPack; p < kPackCount; ++p)
        for (int l = 0; l < kPackSizes[p]; ++l) {
            const LevelEntry& e = levelEntry(p, l);
            if (pred(decodeLevel(e.tubes, e.extraStand), p, l)) return {p, l};
        }
    return {-1, -1};
}
