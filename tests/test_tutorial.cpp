// The tutorial level: the board it builds, the two taps it accepts, what it ignores, and the
// hand-over to the first real level.
#include "ScreenHarness.h"
#include "puzzle/BallSortDemo.h"
#include "puzzle/BallSortMix.h"

#include <gtest/gtest.h>

namespace {

// Plays the demo scene through taps on its two stands and checks what each tap changes: the chosen
// source, the ball, the stands' opacity, the hand, the sounds and the vibrations. Tests on the
// fixture set ball style, skin and vibration first and then call open(), since the scene is built
// from them; the helpers need the demo that open() finds. Tests that need another frame size or a
// new harness for each case make their own. A full run waits 0.5 s for input, lifts from stand 1,
// drops on stand 0 and, after the move, leads into BallSortMix.
struct Tutorial : ::testing::Test {
    void open() {
        h.start(BallSortDemo::scene());
        demo = h.findType<BallSortDemo>();
    }
    // The right stand holds three balls, the left one the ball to move.
    tw::Sprite* right() const { return demo->stand(0); }
    // The indices run against the screen: stand 0 is at x 534 and stand 1 at x 234.
    tw::Sprite* left() const { return demo->stand(1); }
    // Balls 0 to 2 start on the right stand, so the single one on the left is number 3.
    tw::Sprite* movingBall() const { return demo->ball(3); }

    ScreenHarness h;
    // Borrowed from the running scene, so it is not for use after the hand-over to BallSortMix.
    BallSortDemo* demo = nullptr;
};

} // namespace

TEST_F(Tutorial, BuildsTwoStandsWithThePlayersBallStyleAndSkin) {
    // Stored choices count from 0 and picture names from 1: style 2 shows ring_3 and skin 4 shows
    // bg_5.
    gameState().flgBall = 2;
    gameState().flgSkin = 4;
    open();
    EXPECT_NE(h.byImage("bg_5.png"), nullptr);
    EXPECT_NE(h.byText("DEMO"), nullptr);
    EXPECT_EQ(right()->position(), (tw::Vec2{534, 450}));
    EXPECT_EQ(left()->position(), (tw::Vec2{234, 450}));
    // A stand's opacity carries its ball count as 255 minus the number of balls, so 252 means
    // three.
    EXPECT_EQ(right()->opacity(), 252); // three balls
    EXPECT_EQ(left()->opacity(), 254);  // one
    for (int j = 0; j < 4; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(demo->ball(j)->image(), "ring_3_full_1.png");
        EXPECT_EQ(demo->ball(j)->tag(), 0);
        ASSERT_EQ(demo->ball(j)->childCount(), 1u);
        EXPECT_EQ(demo->ball(j)->children()[0]->describe(), "ring_3_back_1.png");
        EXPECT_EQ(demo->ball(j)->children()[0]->globalZOrder(), 1);
    }
    // The lowest place is at y 495 and places are 35 apart, so the third ball sits at 495 + 2 × 35
    // = 565.
    EXPECT_EQ(demo->ball(2)->position(), (tw::Vec2{534, 565}));
    EXPECT_EQ(movingBall()->position(), (tw::Vec2{234, 495}));
    EXPECT_EQ(demo->hand()->position(), movingBall()->position());
    EXPECT_EQ(demo->hand()->numberOfRunningActions(), 1);
}

TEST(TutorialChoices, AStoredChoiceOutOfRangeShowsTheFirstSkinAndBallStyle) {
    struct Case {
        int ball, skin;
        const char *ballImage, *background;
    };
    // Valid choices are 0 to 8. The first case is the last valid one and keeps its own pictures; 9
    // and the negative ones fall back to 0.
    const Case cases[] = {
        {8, 8, "ring_9_full_1.png", "bg_9.png"},
        {9, 9, "ring_1_full_1.png", "bg_1.png"},
        {-1, -5, "ring_1_full_1.png", "bg_1.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ball << " " << c.skin);
        ScreenHarness h;
        gameState().flgBall = c.ball;
        gameState().flgSkin = c.skin;
        h.start(BallSortDemo::scene());
        auto* demo = h.findType<BallSortDemo>();
        EXPECT_EQ(demo->ball(0)->image(), c.ballImage);
        // The name alone would not show that the picture has a size.
        EXPECT_GT(demo->ball(0)->contentSize().width, 0);
        EXPECT_NE(h.byImage(c.background), nullptr);
    }
}

TEST_F(Tutorial, TheTwoTapsMoveTheBallAndStartTheFirstLevelOfPackZero) {
    // Any pack but 0 will do here: the end of the test expects the hand-over to have set it to 0.
    gameState().whichLevel = 3; // the pack browsed in the level select
    gameState().whichSubLevel = 0;
    open();
    h.advance(0.5);
    ASSERT_TRUE(h.engine->events().isEnabled());

    // Right stand first: the hand is not there.
    h.tap(right());
    EXPECT_EQ(h.sound->effectNames(), std::vector<std::string>{});
    EXPECT_EQ(demo->source(), -1);

    h.tap(left());
    EXPECT_EQ(h.sound->count("pop.mp3"), 1);
    EXPECT_EQ(h.phone->vibrations, std::vector<float>{0.03f});
    EXPECT_TRUE(demo->isBusy());
    // The hand moves to the right stand at the tap itself, not when the lift ends.
    EXPECT_EQ(demo->hand()->position(), demo->ball(0)->position());
    // Busy during the lift: even the stand under the hand is ignored.
    h.tap(right());
    // One action is the lift alone; an accepted second tap would have started the move too.
    EXPECT_EQ(movingBall()->numberOfRunningActions(), 1);
    h.advance(0.2);
    EXPECT_FALSE(demo->isBusy());
    EXPECT_EQ(movingBall()->position(), demo->slot(1, BallSortDemo::kLift));
    EXPECT_EQ(movingBall()->localZOrder(), 5);

    // The left stand again: the hand has moved on.
    h.tap(left());
    EXPECT_EQ(h.sound->count("pop.mp3"), 1);

    h.tap(right());
    EXPECT_TRUE(demo->isBusy());
    // The counts change at the tap, before the ball lands: 255 - 0 on the left and 255 - 4 on the
    // right.
    EXPECT_EQ(left()->opacity(), 255);
    EXPECT_EQ(right()->opacity(), 251);
    // The hand is parked far off the screen, as no further tap is wanted.
    EXPECT_EQ(demo->hand()->position(), (tw::Vec2{10000, 10000}));
    h.advance(0.35);
    EXPECT_EQ(h.sound->count("put.mp3"), 1);
    EXPECT_EQ(h.phone->vibrations.size(), 2u);
    h.advance(0.4);
    // The ball lands in the fourth place of the right stand, counted from 0.
    EXPECT_EQ(movingBall()->position(), demo->slot(0, 3));
    EXPECT_EQ(movingBall()->localZOrder(), 5);
    // The tutorial is not yet marked as done 0.75 s after the tap; one more second covers that and
    // the choice of level.
    EXPECT_FALSE(h.store->getBool(keys::isBallSortDemo));

    h.advance(1);
    EXPECT_TRUE(h.store->getBool(keys::isBallSortDemo));
    EXPECT_EQ(gameState().whichLevel, 0);
    EXPECT_EQ(gameState().whichSubLevel, 0);
    h.advance(1.1);
    EXPECT_TRUE(h.showing<BallSortMix>());
}

TEST(TutorialChoices, ALevelChosenBeyondPackZeroStartsPackZeroWithinItsLevels) {
    // A damaged store can show a new player a long pack's later levels; the tutorial then still
    // leads into pack 0, at its next level rather than at a number it does not have.
    struct Case {
        int chosen, stored0, expected;
    };
    // Pack 0 has levels 0 to 249. 344 is beyond it, so the stored progress is used: 0 or 17. With
    // 250 solved there is no next level, so 260 ends at 249. 12 exists in the pack and is kept,
    // although only 3 are solved.
    for (Case c : {Case{344, 0, 0}, Case{344, 17, 17}, Case{260, 250, 249}, Case{12, 3, 12}}) {
        SCOPED_TRACE(c.chosen);
        ScreenHarness h;
        h.setProgress(0, c.stored0);
        gameState().whichLevel = 2;
        gameState().whichSubLevel = c.chosen;
        h.start(BallSortDemo::scene());
        auto* demo = h.findType<BallSortDemo>();
        h.advance(0.5);
        h.tap(demo->stand(1));
        h.advance(0.2);
        h.tap(demo->stand(0));
        h.advance(2.0);
        EXPECT_EQ(gameState().whichLevel, 0);
        EXPECT_EQ(gameState().whichSubLevel, c.expected);
    }
}

TEST_F(Tutorial, IgnoresTapsBeforeItIsReadyAndDuringTheMove) {
    open();
    h.tap(left()); // input is off for 0.5 s
    EXPECT_EQ(demo->source(), -1);
    h.advance(0.5);
    h.tap(left());
    h.advance(0.2);
    h.tap(right());
    // The put sound comes by 0.35 s, so at 0.2 s the ball is still on its way.
    h.advance(0.2);
    // Mid-move: neither stand reacts.
    h.tap(left());
    h.tap(right());
    EXPECT_EQ(h.sound->count("pop.mp3"), 1);
    // The counts are those of one move, so the extra taps counted no ball twice.
    EXPECT_EQ(left()->opacity(), 255);
    EXPECT_EQ(right()->opacity(), 251);
}

TEST_F(Tutorial, BackKeyAndARateUsPopupChangeNothing) {
    open();
    h.advance(0.5);
    h.back();
    h.frames(2);
    EXPECT_TRUE(h.showing<BallSortDemo>());
    gameState().isRateUsPopup = true;
    // Input is on by now and this stand would otherwise lift its ball, so only the popup can hold
    // the tap back.
    h.tap(left());
    EXPECT_EQ(demo->source(), -1);
}

TEST_F(Tutorial, NoVibrationWhenSwitchedOff) {
    // Switched off before the scene opens; the pop sound below shows that the tap itself was still
    // accepted.
    gameState().VIBRATE = false;
    open();
    h.advance(0.5);
    h.tap(left());
    EXPECT_EQ(h.sound->count("pop.mp3"), 1);
    EXPECT_TRUE(h.phone->vibrations.empty());
}

TEST(TutorialTallPhone, TitleAndPanelSitHigherOnTheTallClass) {
    ScreenHarness h({1440, 3200});
    h.start(BallSortDemo::scene());
    auto* demo = h.findType<BallSortDemo>();
    EXPECT_FLOAT_EQ(demo->scaleY(), 0.63f);
    EXPECT_EQ(h.byText("DEMO")->position(), (tw::Vec2{384, 1200}));
    tw::Node* panel = h.byImage("bg_up_panel.png");
    EXPECT_EQ(panel->position(), (tw::Vec2{384, 1230}));
    EXPECT_FLOAT_EQ(panel->scaleY(), 1.7f);
    // Both positions lie above the design height of 1024, but the layer is squeezed to 0.63. The
    // panel's lower edge must still come down to the top of the screen or below it.
    tw::Rect r = panel->worldBoundingBox();
    EXPECT_LE(r.minY(), 1024);
}
