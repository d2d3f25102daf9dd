// Whole levels played by taps on the stands, with the moves the solver finds, and the ending:
// which panel opens after which level, and when.
#include "GameHarness.h"
#include "menus/LBallSort.h"
#include "popups/RateUsPopup.h"
#include "popups/Setting.h"
#include "puzzle/model/Solver.h"
#include "rewards/LCBallSort.h"
#include "rewards/LCBallSortGift.h"

#include <gtest/gtest.h>

namespace {

// Solves the board as the scene shows it and plays every move by two taps, waiting out each
// ball's flight. Stops at the first move the scene did not carry out as the model says.
void playToTheEnd(GameHarness& h, BallSortMix* g) {
    const Solution sol = solve(g->board());
    ASSERT_EQ(sol.status, SolveStatus::Solved);
    Board expected = g->board();
    for (const Move& m : sol.moves) {
        SCOPED_TRACE(m.toString());
        h.tapStand(m.from);
        h.advance(0.1);
        h.tapStand(m.to);
        h.advance(0.25);
        ASSERT_TRUE(expected.apply(m));
        ASSERT_EQ(g->board().stands(), expected.stands());
        ASSERT_EQ(g->sourceStand(), -1);
    }
}

struct Ending {
    bool complete, gift, rateUs;
};
Ending ending(GameHarness& h) {
    return {h.findType<LCBallSort>() != nullptr, h.findType<LCBallSortGift>() != nullptr,
            h.findType<RateUsPopup>() != nullptr};
}

} // namespace

TEST(Completion, WholeLevelsOfEveryCapacityPlayByTapsToTheEnd) {
    struct Case {
        const char* what;
        std::function<bool(const LevelFields&, int, int)> pick;
    };
    const Case cases[] = {
        {"capacity 3", [](const LevelFields& f, int, int) { return f.maxStack == 3; }},
        {"capacity 4", [](const LevelFields& f, int, int) { return f.maxStack == 4; }},
        {"capacity 5", [](const LevelFields& f, int, int) { return f.maxStack == 5; }},
        {"capacity 6", [](const LevelFields& f, int, int) { return f.maxStack == 6; }},
        {"13 colours", [](const LevelFields& f, int, int) { return f.colourCount == 13; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Away from the levels that end with a gift or the rate-us popup.
        auto [pack, level] = findLevel([&](const LevelFields& f, int p, int l) {
            return c.pick(f, p, l) && l % 4 != 3 && p > 0;
        });
        ASSERT_GE(pack, 0);
        GameHarness h;
        BallSortMix* g = h.open(pack, level);
        const int colours = g->level().colourCount;
        h.start();
        h.sound->effects.clear();
        playToTheEnd(h, g);
        EXPECT_EQ(g->complete(), 0);
        EXPECT_EQ(h.sound->count("particle.mp3"), colours);
        EXPECT_EQ(h.loggedCount("complete=0"), 1);
        for (int s = 0; s < g->index(); ++s)
            EXPECT_TRUE(g->standBalls(s).empty() || g->isCompleted(s)) << s;
        EXPECT_FALSE(ending(h).complete);
        h.advance(1.0);
        EXPECT_TRUE(ending(h).complete);
        EXPECT_EQ(h.findType<LCBallSort>()->localZOrder(), 1000);
    }
}

TEST(Completion, TheLevelDecidesWhichPanelFollowsAndWhen) {
    struct Case {
        int level; // from 0
        bool rated;
        double firstAfter;
        Ending first, then;
    };
    const Case cases[] = {
        // Level 5 before the player has rated: the panel, then the rate-us popup above it.
        {4, false, 1.5, {true, false, false}, {true, false, true}},
        {4, true, 1.0, {true, false, false}, {true, false, false}},
        {7, false, 1.0, {false, true, false}, {false, true, false}},  // level 8: the gift
        {9, false, 1.0, {true, false, false}, {true, false, false}},  // level 10
        {19, false, 1.0, {true, false, false}, {true, false, false}}, // level 20: no gift
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level + 1 << " rated " << c.rated);
        GameHarness h;
        h.store->setBool(keys::FirstTimeRateUs, c.rated);
        BallSortMix* g = h.open(0, c.level);
        h.start();
        playToTheEnd(h, g);
        // The last ball landed 0.18 s after its tap; the wait above took 0.25 s.
        h.advance(c.firstAfter - 0.15);
        const Ending none = ending(h);
        EXPECT_FALSE(none.complete || none.gift || none.rateUs);
        h.advance(0.1);
        const Ending first = ending(h);
        EXPECT_EQ(first.complete, c.first.complete);
        EXPECT_EQ(first.gift, c.first.gift);
        EXPECT_EQ(first.rateUs, c.first.rateUs);
        h.advance(1.1);
        const Ending then = ending(h);
        EXPECT_EQ(then.complete, c.then.complete);
        EXPECT_EQ(then.gift, c.then.gift);
        EXPECT_EQ(then.rateUs, c.then.rateUs);
        if (then.rateUs) {
            EXPECT_EQ(h.findType<RateUsPopup>()->localZOrder(), 2000);
        }
        if (then.gift) {
            EXPECT_EQ(h.findType<LCBallSortGift>()->localZOrder(), 1000);
        }
    }
}

TEST(Completion, AStandFinishedWhileOtherColoursRemainOpensNoPanel) {
    GameHarness h;
    BallSortMix* g = h.open(0, 0);
    h.start();
    h.move(0, 3);
    h.move(1, 0); // stand 0 now 0 0 0
    ASSERT_TRUE(g->isCompleted(0));
    EXPECT_EQ(g->complete(), 2);
    h.advance(3);
    EXPECT_FALSE(ending(h).complete || ending(h).gift);
}

TEST(Completion, BetweenTheLastBallAndThePanelTheSettingsPopupStaysShut) {
    // Both ways to open it; with the popup under the panel, leaving by Back switched the next
    // screen's input off for good.
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Back key" : "settings button");
        GameHarness h;
        BallSortMix* g = h.open(1, 0);
        h.start();
        playToTheEnd(h, g);
        if (byKey)
            h.back();
        else
            h.tap(g->settingsButton());
        h.advance(1.0);
        EXPECT_EQ(h.findType<Setting>(), nullptr);
        ASSERT_NE(h.findType<LCBallSort>(), nullptr);
        h.advance(2.0); // the panel's input lock is over
        h.back();       // the panel leaves for the level select
        h.advance(2.0);
        EXPECT_NE(h.findType<LBallSort>(), nullptr);
        EXPECT_TRUE(h.engine->events().isEnabled());
    }
}
