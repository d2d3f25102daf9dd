// Moves on the board, by taps on the stands: lift, put back, swap, move, drop into an empty
// stand, drop back onto a full stand, locked stands, and the taps that must change nothing.
//
// Pack 0 level 1 (capacity 3): stand 0 holds 0 0 1, stand 1 holds 2 1 0, stand 2 holds 2 1 2
// (bottom first); stands 3 and 4 are empty and free, stand 5 is locked.
#include "GameHarness.h"
#include "engine/Particles.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

struct Moves : ::testing::Test {
    Moves() {
        g = h.open(0, 0);
        h.start();
        h.sound->effects.clear();
    }
    tw::Sprite* held() { return g->ball(g->liftedCell()); }
    GameHarness h;
    BallSortMix* g = nullptr;
};

} // namespace

TEST_F(Moves, ALiftRaisesTheTopBallAndATapOnItsStandPutsItBack) {
    h.tapStand(0);
    tw::Sprite* b = held();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(g->liftedCell(), (BallSortMix::Cell{0, 2}));
    EXPECT_EQ(b->localZOrder(), 5);
    EXPECT_TRUE(g->isBusy());
    EXPECT_EQ(h.sound->effectNames(), Names{"pop.mp3"});
    EXPECT_EQ(h.phone->vibrations, std::vector<float>{0.03f});
    h.advance(0.05);
    EXPECT_FALSE(g->isBusy());
    EXPECT_EQ(b->position(), g->slotPosition(0, 3));
    // The lifted ball still counts on its stand.
    EXPECT_EQ(g->stand(0)->opacity(), 252);

    h.tapStand(0);
    EXPECT_EQ(h.sound->effectNames(), (Names{"pop.mp3", "put.mp3"}));
    EXPECT_EQ(h.phone->vibrations.size(), 2u);
    h.advance(0.1);
    EXPECT_EQ(b->position(), g->slotPosition(0, 2));
    EXPECT_EQ(b->localZOrder(), 3);
    EXPECT_EQ(g->sourceStand(), -1);
    EXPECT_EQ(g->valUndo(), 0);
}

TEST_F(Moves, NoVibrationWhenItIsSwitchedOff) {
    gameState().VIBRATE = false;
    h.move(0, 3);
    EXPECT_TRUE(h.phone->vibrations.empty());
}

TEST_F(Moves, ATapOnAnotherColourPutsTheBallBackAndLiftsThatStandsTop) {
    h.move(0, 3); // stand 0 holds 0 0: room for one more
    h.sound->effects.clear();
    h.tapStand(2);
    h.advance(0.1);
    tw::Sprite* first = held();
    h.tapStand(0); // its top is colour 0, the ball in hand colour 2
    h.advance(0.15);
    EXPECT_EQ(first->position(), g->slotPosition(2, 2));
    ASSERT_EQ(g->sourceStand(), 0);
    EXPECT_EQ(g->liftedCell(), (BallSortMix::Cell{0, 1}));
    EXPECT_EQ(held()->position(), g->slotPosition(0, 3));
    EXPECT_EQ(h.sound->effectNames(), (Names{"pop.mp3", "put.mp3", "pop.mp3"}));
    EXPECT_EQ(g->valUndo(), 1);
    EXPECT_EQ(g->stand(0)->opacity(), 253);
    EXPECT_EQ(g->stand(2)->opacity(), 252);
}

TEST_F(Moves, ADropIntoAnEmptyStandGoesToItsBottomAndIsRecorded) {
    h.tapStand(0);
    h.advance(0.1);
    tw::Sprite* b = held();
    h.tapStand(3);
    EXPECT_EQ(g->stand(0)->opacity(), 253);
    EXPECT_EQ(g->stand(3)->opacity(), 254);
    EXPECT_EQ(g->valUndo(), 1);
    EXPECT_TRUE(g->isBusy());
    EXPECT_EQ(h.sound->effectNames(), (Names{"pop.mp3", "pop.mp3"}));
    h.advance(0.05);
    EXPECT_EQ(h.sound->effectNames(), (Names{"pop.mp3", "pop.mp3", "put.mp3"}));
    h.advance(0.1);
    EXPECT_EQ(b->position(), g->slotPosition(3, 0));
    EXPECT_EQ(b->localZOrder(), 1);
    EXPECT_FALSE(g->isBusy());
    EXPECT_EQ(g->sourceStand(), -1);
}

TEST_F(Moves, AMoveOntoItsColourFinishesTheStand) {
    h.move(0, 3); // the 1 off stand 0
    h.sound->effects.clear();
    h.tapStand(1);
    h.advance(0.1);
    tw::Sprite* b = held();
    h.tapStand(0); // 0 onto 0 0
    EXPECT_EQ(g->stand(1)->opacity(), 253);
    EXPECT_EQ(g->valUndo(), 2);
    // Over its own stand, over the target, then down: put.mp3 as it arrives over the target.
    h.advance(0.05);
    EXPECT_EQ(b->position(), g->slotPosition(1, 3));
    h.advance(0.05);
    EXPECT_EQ(b->position(), g->slotPosition(0, 3));
    EXPECT_EQ(h.sound->count("put.mp3"), 1);
    h.advance(0.1);
    EXPECT_EQ(b->position(), g->slotPosition(0, 2));
    EXPECT_EQ(b->localZOrder(), 3);
    // Finished: one burst, one colour less, the history cleared, the stand closed.
    EXPECT_TRUE(g->isCompleted(0));
    EXPECT_EQ(g->stand(0)->opacity(), 254 - 3);
    EXPECT_EQ(g->complete(), 2);
    EXPECT_TRUE(h.logged("complete=2"));
    EXPECT_EQ(g->valUndo(), 0);
    EXPECT_EQ(h.sound->count("particle.mp3"), 1);
    EXPECT_TRUE(g->emitter(0)->isActive());
    EXPECT_FALSE(g->emitter(1)->isActive());
}

TEST_F(Moves, AFullStandTakesNoBallButGivesUpItsTop) {
    h.move(0, 3);
    h.tapStand(3);
    h.advance(0.1);
    tw::Sprite* first = held();
    h.tapStand(2); // full: 2 1 2
    h.advance(0.1);
    EXPECT_EQ(first->position(), g->slotPosition(3, 0));
    EXPECT_EQ(g->sourceStand(), 2);
    EXPECT_EQ(g->liftedCell(), (BallSortMix::Cell{2, 2}));
    EXPECT_EQ(g->stand(2)->opacity(), 252);
    EXPECT_EQ(g->stand(3)->opacity(), 254);
    EXPECT_EQ(g->valUndo(), 1);
    h.advance(0.2);
    EXPECT_FALSE(g->isCompleted(2)); // checked, but of mixed colours
    EXPECT_EQ(g->complete(), 3);
}

// The check that follows a drop back comes 0.1 s later; a move tapped in between must not finish
// its stand while the ball is still in the air.
TEST_F(Moves, AStandIsFinishedOnlyOnceItsLastBallHasLanded) {
    h.move(0, 3); // stand 0 holds 0 0
    h.tapStand(3);
    h.advance(0.1);
    h.tapStand(1); // full: the 1 goes back, the 0 on top of stand 1 comes up
    h.advance(0.14);
    ASSERT_EQ(g->sourceStand(), 1);
    ASSERT_FALSE(g->isBusy());
    h.sound->effects.clear();
    tw::Sprite* b = held();
    h.tapStand(0);  // 0 onto 0 0
    h.advance(0.1); // the drop back's check has run; the ball is not down yet
    ASSERT_NE(b->position(), g->slotPosition(0, 2));
    EXPECT_FALSE(g->isCompleted(0));
    EXPECT_EQ(h.sound->count("particle.mp3"), 0);
    EXPECT_FALSE(g->emitter(0)->isActive());
    h.advance(0.1);
    EXPECT_EQ(b->position(), g->slotPosition(0, 2));
    EXPECT_TRUE(g->isCompleted(0));
    EXPECT_EQ(h.sound->count("particle.mp3"), 1);
    EXPECT_EQ(g->complete(), 2);
}

TEST_F(Moves, TapsWhileABallIsMovingChangeNothing) {
    h.tapStand(0);
    h.tapStand(3); // during the lift
    EXPECT_EQ(g->stand(3)->opacity(), 255);
    h.advance(0.1);
    h.tapStand(3);
    h.advance(0.1); // 0.1 s of the 0.13 s drop
    h.tapStand(1);
    h.advance(0.2);
    EXPECT_EQ(g->sourceStand(), -1);
    EXPECT_EQ(g->stand(1)->opacity(), 252);
    EXPECT_EQ(g->valUndo(), 1);
}

TEST_F(Moves, TapsUnderAPopupOrTheShopChangeNothing) {
    {
        tw::InputLock popup = gameState().pushScene.acquire();
        h.tapStand(0);
        h.advance(0.1);
        EXPECT_EQ(g->sourceStand(), -1);
    }
    for (bool* flag : {&gameState().isTheme, &gameState().isRateUsPopup}) {
        *flag = true;
        h.tapStand(0);
        h.advance(0.1);
        EXPECT_EQ(g->sourceStand(), -1);
        *flag = false;
    }
    EXPECT_TRUE(h.sound->effects.empty());
}

TEST_F(Moves, AFinishedStandIgnoresTaps) {
    h.move(0, 3);
    h.move(1, 0);
    ASSERT_TRUE(g->isCompleted(0));
    h.sound->effects.clear();
    h.tapStand(0);
    h.advance(0.1);
    EXPECT_EQ(g->sourceStand(), -1);
    h.tapStand(3);
    h.advance(0.1);
    h.tapStand(0); // with a ball in hand
    h.advance(0.2);
    EXPECT_EQ(g->sourceStand(), 3);
    EXPECT_EQ(g->stand(0)->opacity(), 251);
    EXPECT_EQ(h.sound->effectNames(), Names{"pop.mp3"});
}

TEST_F(Moves, ALockedStandOffersItsUnlockInsteadOfTakingTheBall) {
    h.tapStand(0);
    h.advance(0.1);
    h.tapStand(5);
    EXPECT_NE(g->offerPanel(), nullptr);
    EXPECT_EQ(g->unlockTarget(), 5);
    EXPECT_EQ(g->lockIcon(1)->numberOfRunningActions(), 1);
    EXPECT_EQ(h.sound->effectNames(), (Names{"pop.mp3", "tap wood level.mp3"}));
    EXPECT_EQ(g->stand(5)->opacity(), 255);
    EXPECT_EQ(g->sourceStand(), 0); // still in hand
    EXPECT_FALSE(g->backKey()->enabled);
}

TEST(MovesLocked, WithAnEmptyHandTheOfferOpensOnlyWhileTheIconIsUntouched) {
    for (bool owed : {false, true}) {
        GameHarness h;
        h.store->setBool(keys::BallSortLvl10, owed);
        BallSortMix* g = h.open(0, 10);
        h.start();
        const int locked = g->index() - 1;
        SCOPED_TRACE(owed);
        if (owed && g->level().maxStack >= 5) {
            // The earned stand is the second-to-last; the last one still offers.
            h.tapStand(locked - 1);
            EXPECT_EQ(g->offerPanel(), nullptr);
            continue;
        }
        h.tapStand(locked);
        EXPECT_EQ(g->offerPanel() != nullptr, !owed);
    }
}

TEST(MovesHistory, OnlyTheLatestFiftyMovesAreKept) {
    // Pack 0 level 2: stand 1 holds a lone 3, stand 3 holds 4 3 and stand 6 is empty. Sixty
    // moves carry the lone ball round 1, 6 and 3, so the position repeats every third move.
    GameHarness h;
    BallSortMix* g = h.open(0, 1);
    h.start();
    const Move round[] = {{1, 6}, {6, 3}, {3, 1}};
    for (int i = 0; i < 60; ++i) h.move(round[i % 3].from, round[i % 3].to);
    EXPECT_EQ(g->valUndo(), 50);
    EXPECT_EQ(g->stand(1)->opacity(), 254);
    // Enough undos for all of them: the latest fifty come back, and then nothing is left.
    h.store->setInt(keys::globleUndo, 60);
    for (int n = 0; n < 51; ++n) {
        h.tap(g->undoButton());
        h.advance(0.8);
    }
    EXPECT_EQ(g->valUndo(), 0);
    EXPECT_EQ(h.store->getInt(keys::globleUndo), 10);
    // Back to after move 10, with the ball on stand 6; a history of 48 would end after move 12
    // with it on stand 1, one of 52 after move 8 with it on stand 3.
    EXPECT_EQ(g->stand(6)->opacity(), 254);
    EXPECT_EQ(g->stand(1)->opacity(), 255);
    EXPECT_EQ(g->stand(3)->opacity(), 253);
}
