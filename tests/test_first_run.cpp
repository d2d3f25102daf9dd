// A new player from start-up to the first real level, through the real start-up and every screen
// on the way, and what the next start does with the stored result.
#include "AppHarness.h"
#include "app/StoredKeys.h"
#include "menus/LBallSort.h"
#include "menus/LMBallSort.h"
#include "puzzle/BallSortDemo.h"
#include "puzzle/BallSortMix.h"

#include <gtest/gtest.h>

namespace {

// Splash 1.5 s, then the menu's entrance: pack 1 settles 2.5 s after the menu appears.
constexpr double kMenuSettled = 1.5 + 2.6;

// The screen of type T once it is on screen and any fade has ended (at most 10 s).
template <class T> T* waitFor(AppHarness& h) {
    for (int i = 0; i < 600 && (h.director().isInTransition() || !h.findType<T>()); ++i)
        h.frames(1);
    return h.director().isInTransition() ? nullptr : h.findType<T>();
}

} // namespace

TEST(FirstRun, SplashMenuLevelSelectTutorialThenTheFirstLevel) {
    AppHarness h;
    h.startUp();
    h.advance(kMenuSettled);
    auto* menu = h.findType<LMBallSort>();
    ASSERT_NE(menu, nullptr);
    gameState().whichSubLevel = 42; // whatever an earlier screen left behind

    // Tutorial not done: even an untouched pack shows its list first.
    h.tap(menu->packButton(0));
    auto* list = waitFor<LBallSort>(h);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->current(), 0);
    h.advance(1.6);
    h.tap(list->levelButton(0));
    EXPECT_EQ(gameState().whichSubLevel, 0);

    auto* demo = waitFor<BallSortDemo>(h);
    ASSERT_NE(demo, nullptr);
    h.advance(0.6);
    h.tap(demo->stand(1)); // lift on the left
    h.advance(0.3);
    h.tap(demo->stand(0)); // drop on the right
    auto* game = waitFor<BallSortMix>(h);
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(h.store->getBool(keys::isBallSortDemo));
    EXPECT_EQ(gameState().whichLevel, 0);
    EXPECT_EQ(gameState().whichSubLevel, 0);
}

TEST(FirstRun, OnceTheTutorialIsDoneAPackContinuesAtItsNextLevel) {
    AppHarness h;
    h.store->setBool(keys::isBallSortDemo, true);
    h.store->setInt(keys::gTWCrntLvl(1), 17);
    h.startUp();
    h.advance(kMenuSettled);
    auto* menu = h.findType<LMBallSort>();
    ASSERT_NE(menu, nullptr);
    h.tap(menu->packButton(1));
    ASSERT_NE(waitFor<BallSortMix>(h), nullptr);
    EXPECT_EQ(gameState().whichLevel, 1);
    EXPECT_EQ(gameState().whichSubLevel, 17);
}
