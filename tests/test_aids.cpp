// The play aids of the game scene against the scripted plug-in fakes: undo (three free, three
// more per video), restart and its late second run, the extra-stand offer, skipping a level,
// and what happens when no video is there or it ends without a reward.
//
// Pack 0 level 1 (capacity 3): stand 0 holds 0 0 1, stand 1 holds 2 1 0, stand 2 holds 2 1 2
// (bottom first); stands 3 and 4 are empty and free, stand 5 is locked.
#include "GameHarness.h"
#include "engine/Menu.h"
#include "menus/LMBallSort.h"
#include "platform/DesktopPlugins.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;
using Cell = BallSortMix::Cell;

struct Aids : ::testing::Test {
    Aids() { g = begin(0, 0); }
    BallSortMix* begin(int pack, int level) {
        BallSortMix* game = h.open(pack, level);
        h.start();
        h.sound->effects.clear();
        h.fakes.calls.clear();
        h.logs.clear();
        return game;
    }
    // A press runs its animation for 0.4 s, then the aid, then a short wait.
    void undo() {
        h.tap(g->undoButton());
        h.advance(1.0);
    }
    int undosLeft() { return h.store->getInt(keys::globleUndo); }
    std::vector<Cell> balls(int s) { return g->standBalls(s); }

    GameHarness h;
    BallSortMix* g = nullptr;
};

} // namespace

// --- Undo -------------------------------------------------------------------------------------

TEST_F(Aids, ThreeFreeUndosThenTheFourthAsksForAVideo) {
    h.move(0, 3);
    h.move(3, 4);
    h.move(4, 3);
    h.move(3, 4);
    ASSERT_EQ(g->valUndo(), 4);
    h.sound->effects.clear();

    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        h.tap(g->undoButton());
        EXPECT_EQ(h.sound->effectNames(), (Names{"tap wood level.mp3", "hint.mp3"}));
        EXPECT_EQ(undosLeft(), 3 - i);
        EXPECT_EQ(g->undoCountLabel()->string(), std::to_string(3 - i));
        EXPECT_EQ(g->valUndo(), 5 - i) << "taken back when the press is over";
        h.advance(0.42);
        EXPECT_EQ(g->valUndo(), 4 - i);
        EXPECT_TRUE(g->isBusy());
        h.advance(0.6);
        EXPECT_FALSE(g->isBusy());
        EXPECT_TRUE(h.logged("valUndo=" + std::to_string(4 - i)));
        h.sound->effects.clear();
    }
    // The ball went 0→3→4→3→4 and came back to 3.
    EXPECT_EQ(balls(3), (std::vector<Cell>{{0, 2}}));
    EXPECT_EQ(g->ball({0, 2})->position(), g->slotPosition(3, 0));
    EXPECT_EQ(g->undoCountLabel()->scale(), 0);
    EXPECT_EQ(g->undoButton()->describe(), "undo_video_btn.png");

    // Fourth tap, no video anywhere: the ad plug-in is asked to load one, nothing else.
    undo();
    EXPECT_EQ(h.sound->effectNames(), Names{"tap wood level.mp3"});
    EXPECT_EQ(h.fakes.actions(), Names{"ad.cache rewarded"});
    EXPECT_FALSE(g->isScheduled("getReward1"));
    EXPECT_EQ(g->valUndo(), 1);
    EXPECT_EQ(g->undoCountLabel()->scale(), 0);

    // With a video: the label stays hidden until the reward, then three more undos.
    h.videoWatched();
    h.fakes.calls.clear();
    h.sound->effects.clear();
    h.tap(g->undoButton());
    h.advance(0.42);
    EXPECT_EQ(h.fakes.actions(), Names{"ad.show rewarded"});
    h.frames(2);
    EXPECT_FALSE(g->isScheduled("getReward1"));
    EXPECT_EQ(undosLeft(), 3);
    tw::Sprite* plus = g->plusThreeIcon();
    EXPECT_TRUE(plus->isVisible());
    EXPECT_EQ(plus->position(), (tw::Vec2{384, 512}));
    EXPECT_EQ(g->undoCountLabel()->scale(), 0);
    h.advance(1.7);
    EXPECT_FALSE(h.sound->count("collect.mp3"));
    h.advance(0.2);
    EXPECT_EQ(h.sound->count("collect.mp3"), 1);
    EXPECT_EQ(g->undoCountLabel()->scale(), 1);
    EXPECT_EQ(g->undoCountLabel()->string(), "3");
    EXPECT_EQ(g->undoButton()->describe(), "b_undo_btn.png");
    EXPECT_FALSE(plus->isVisible());
    EXPECT_EQ(plus->position(), g->undoButton()->position());
    EXPECT_EQ(g->valUndo(), 1) << "the video adds undos, it takes nothing back";

    h.advance(0.5);
    undo();
    EXPECT_EQ(g->valUndo(), 0);
    EXPECT_EQ(undosLeft(), 2);
    EXPECT_EQ(balls(0).size(), 3u);
}

TEST_F(Aids, VideoUndosAddToWhatIsLeftAndAFailedVideoGivesNone) {
    h.move(0, 3);
    for (int i = 0; i < 3; ++i) h.move(3 + i % 2, 4 - i % 2);
    undo();
    undo();
    undo();
    ASSERT_EQ(undosLeft(), 0);

    h.videoClosedEarly();
    undo();
    EXPECT_EQ(undosLeft(), 0);
    EXPECT_FALSE(g->isScheduled("getReward1"));
    EXPECT_EQ(g->undoButton()->opacity(), 255);
    EXPECT_EQ(g->undoButton()->describe(), "undo_video_btn.png");

    // The second network's completed video rewards as well.
    h.fakes.ad.available.clear();
    h.fakes.video.ready = {"rewardedVideo"};
    h.fakes.video.afterShow["rewardedVideo"] =
        FakeVideoNetwork::finished("rewardedVideo", VideoListener::kFinishCompleted);
    undo();
    h.advance(2);
    EXPECT_EQ(undosLeft(), 3);
    EXPECT_EQ(g->undoButton()->opacity(), 255);
}

TEST_F(Aids, UndoWithNothingRecordedOnlyClicks) {
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        h.sound->effects.clear();
        h.tap(g->undoButton());
        EXPECT_EQ(h.sound->effectNames(), Names{"tap wood level.mp3"});
        EXPECT_EQ(g->undoButton()->numberOfRunningActions(), 0);
        EXPECT_EQ(undosLeft(), 3);
        EXPECT_EQ(g->undoCountLabel()->string(), "3");
        EXPECT_TRUE(h.fakes.actions().empty());
    };
    check("at the start");
    h.move(0, 3);
    h.move(1, 0);
    ASSERT_TRUE(g->isCompleted(0));
    check("just after a stand was finished");
    EXPECT_TRUE(g->isCompleted(0));
}

TEST_F(Aids, UndoWithABallInHandPutsItBackAndTakesBackTheLastMove) {
    h.move(0, 3);
    h.tapStand(1);
    h.advance(0.1);
    const Cell held = g->liftedCell();
    ASSERT_EQ(held, (Cell{1, 2}));

    undo();
    EXPECT_EQ(g->sourceStand(), -1);
    EXPECT_EQ(g->ball(held)->position(), g->slotPosition(1, 2));
    EXPECT_EQ(g->ball(held)->localZOrder(), 3);
    EXPECT_EQ(balls(0), (std::vector<Cell>{{0, 0}, {0, 1}, {0, 2}}));
    EXPECT_TRUE(balls(3).empty());
    EXPECT_EQ(g->ball({0, 2})->position(), g->slotPosition(0, 2));
    EXPECT_EQ(g->ball({0, 2})->localZOrder(), 3);
    EXPECT_EQ(g->stand(0)->opacity(), 252);
    EXPECT_EQ(g->stand(3)->opacity(), 255);
    EXPECT_EQ(g->valUndo(), 0);
    EXPECT_FALSE(g->isBusy());
    EXPECT_TRUE(h.logged("valUndo=0"));
}

TEST_F(Aids, UndoWhileHoldingTheBallOfTheLastMoveSendsItHome) {
    h.move(0, 3);
    h.tapStand(3); // lifts the ball that just arrived
    h.advance(0.1);
    ASSERT_EQ(g->liftedCell(), (Cell{0, 2}));
    undo();
    EXPECT_EQ(g->sourceStand(), -1);
    EXPECT_TRUE(balls(3).empty());
    EXPECT_EQ(balls(0), (std::vector<Cell>{{0, 0}, {0, 1}, {0, 2}}));
    EXPECT_EQ(g->ball({0, 2})->position(), g->slotPosition(0, 2));
    EXPECT_EQ(g->valUndo(), 0);
    EXPECT_FALSE(g->isBusy());
}

TEST_F(Aids, AnUndoFallingDueWhileABallIsStillFlyingWaitsForItToLand) {
    h.move(0, 3);
    h.tapStand(3); // the only ball of stand 3
    h.advance(0.1);
    h.tap(g->undoButton());
    h.advance(0.3);
    h.tapStand(4); // dropped; it is still on its way when the undo falls due
    h.advance(1.0);
    // The drop was the last move: taken back once the ball had landed.
    EXPECT_EQ(g->sourceStand(), -1);
    EXPECT_TRUE(balls(4).empty());
    EXPECT_EQ(balls(3), (std::vector<Cell>{{0, 2}}));
    EXPECT_EQ(g->ball({0, 2})->position(), g->slotPosition(3, 0));
    EXPECT_EQ(g->valUndo(), 1);
    EXPECT_FALSE(g->isBusy());
}

TEST_F(Aids, MovesBeforeAFinishedStandCannotBeTakenBack) {
    h.move(0, 3);
    h.move(1, 0); // stand 0 is 0 0 0 now
    ASSERT_TRUE(g->isCompleted(0));
    h.move(3, 4);
    ASSERT_EQ(g->valUndo(), 1);

    undo();
    EXPECT_EQ(balls(3), (std::vector<Cell>{{0, 2}}));
    EXPECT_TRUE(balls(4).empty());
    EXPECT_EQ(undosLeft(), 2);
    undo(); // nothing more to take back
    EXPECT_EQ(undosLeft(), 2);
    EXPECT_TRUE(g->isCompleted(0));
    EXPECT_EQ(g->stand(0)->opacity(), 254 - 3);
    EXPECT_EQ(balls(3), (std::vector<Cell>{{0, 2}}));
}

// The free undo is paid for at the press; before it takes effect the player finishes stand 0,
// which leaves nothing to take back: the undo is given back, the last one too.
TEST(AidsUndo, AFreeUndoThatFindsNothingToTakeBackIsGivenBack) {
    for (bool last : {false, true}) {
        SCOPED_TRACE(last ? "the last free undo" : "the first free undo");
        GameHarness h;
        BallSortMix* g = h.open(0, 0);
        h.start();
        if (last) {
            h.move(0, 3);
            h.move(3, 4);
            for (int i = 0; i < 2; ++i) {
                h.tap(g->undoButton());
                h.advance(1.0);
            }
        }
        const int before = h.store->getInt(keys::globleUndo);
        ASSERT_EQ(before, last ? 1 : 3);
        h.move(0, 3);
        h.tap(g->undoButton());
        EXPECT_EQ(h.store->getInt(keys::globleUndo), before - 1);
        h.tapStand(1);
        h.advance(0.1);
        h.tapStand(0);
        h.advance(1.0);
        ASSERT_TRUE(g->isCompleted(0));
        EXPECT_EQ(g->valUndo(), 0);
        EXPECT_EQ(g->standBalls(3).size(), 1u);
        EXPECT_EQ(h.store->getInt(keys::globleUndo), before);
        EXPECT_EQ(g->undoCountLabel()->string(), std::to_string(before));
        EXPECT_EQ(g->undoCountLabel()->scale(), 1);
        EXPECT_EQ(g->undoButton()->describe(), "b_undo_btn.png");
        // A free undo it is, not a video.
        h.move(3, 4);
        h.fakes.calls.clear();
        h.tap(g->undoButton());
        h.advance(1.0);
        EXPECT_EQ(h.store->getInt(keys::globleUndo), before - 1);
        EXPECT_TRUE(h.fakes.calls.empty());
        EXPECT_TRUE(g->standBalls(4).empty());
    }
}

// --- Restart ----------------------------------------------------------------------------------

TEST_F(Aids, TapsWhileTheBallsOfALateRestartFlyHomeChangeNothing) {
    h.tap(g->restartButton());
    h.advance(1.5); // the first restart: at once
    h.tap(g->restartButton());
    h.advance(1.95); // input is back; the balls started home 1.9 s after the tap
    h.tapStand(0);
    h.advance(0.1);
    h.tapStand(3);
    h.advance(1.0);
    ASSERT_TRUE(balls(3).empty());
    for (int s = 0; s < 3; ++s)
        for (int j = 0; j < 3; ++j) {
            ASSERT_EQ(balls(s).size(), 3u);
            SCOPED_TRACE(testing::Message() << s << " " << j);
            EXPECT_EQ(balls(s)[static_cast<size_t>(j)], (Cell{s, j}));
            EXPECT_EQ(g->ball({s, j})->position(), g->slotPosition(s, j));
        }
    EXPECT_EQ(g->sourceStand(), -1);
    EXPECT_FALSE(g->isBusy());
    EXPECT_EQ(g->valUndo(), 0);
}

TEST_F(Aids, EverySecondRestartComesOneAndAHalfSecondsLate) {
    const int colours = g->level().colourCount;
    auto atStart = [&] {
        return balls(0).size() == 3 && balls(3).empty() && g->valUndo() == 0 &&
               g->complete() == colours;
    };
    h.move(0, 3);
    h.move(1, 0);
    ASSERT_EQ(g->complete(), colours - 1);

    h.tap(g->restartButton());
    EXPECT_TRUE(g->isBusy());
    h.frames(23);
    EXPECT_FALSE(atStart());
    h.frames(2); // the press is over: reset at once
    EXPECT_TRUE(atStart());
    EXPECT_FALSE(g->isCompleted(0));
    EXPECT_EQ(g->stand(0)->opacity(), 252);
    EXPECT_EQ(gameState().adFlg, 1);
    EXPECT_TRUE(h.logged("complete=" + std::to_string(colours)));
    h.frames(30);
    EXPECT_EQ(g->ball({0, 2})->position(), g->slotPosition(0, 2));
    EXPECT_EQ(g->ball({1, 2})->position(), g->slotPosition(1, 2));
    h.frames(28); // 83 frames: still busy until 1.4 s after the tap
    EXPECT_TRUE(g->isBusy());
    h.frames(2);
    EXPECT_FALSE(g->isBusy());

    h.move(0, 3);
    h.tap(g->restartButton());
    h.advance(0.45);
    EXPECT_EQ(gameState().adFlg, 0);
    EXPECT_FALSE(atStart());
    h.advance(1.0); // 1.45 s: the button is done and the board is free again
    EXPECT_FALSE(g->isBusy());
    EXPECT_FALSE(atStart());
    h.advance(0.4); // 1.85 s
    EXPECT_FALSE(atStart());
    h.advance(0.1); // 1.95 s
    EXPECT_TRUE(atStart());
}

TEST_F(Aids, RestartKeepsTheUndoCountAndAnUnlockedStand) {
    h.move(0, 3);
    undo();
    h.move(0, 3);
    // A rewarded unlock of the last stand.
    h.videoWatched();
    h.tapStand(5);
    h.advance(0.6);
    for (tw::Node* n : g->offerButtons()->children())
        if (n->describe() == "u_watch_now_btn.png") h.tap(n);
    h.advance(1);
    ASSERT_EQ(g->lockIcon(1)->opacity(), 0);
    h.tap(g->restartButton());
    h.advance(1.5);
    EXPECT_EQ(undosLeft(), 2);
    EXPECT_EQ(g->undoCountLabel()->string(), "2");
    EXPECT_EQ(g->lockIcon(1)->opacity(), 0);
    h.move(0, 5);
    EXPECT_EQ(balls(5).size(), 1u);
}

// --- The extra-stand offer --------------------------------------------------------------------

namespace {

struct Offer : Aids {
    Offer() {
        auto [pack, level] =
            findLevel([](const LevelFields& f, int, int) { return f.maxStack >= 5; });
        g = begin(pack, level);
    }
    tw::Node* item(const char* image) {
        for (tw::Node* n : g->offerButtons()->children())
            if (n->describe() == image) return n;
        return nullptr;
    }
    // Taps a stand and waits until the offer has grown in.
    void openOffer(int stand) {
        h.tapStand(stand);
        h.advance(0.6);
        ASSERT_NE(g->offerPanel(), nullptr);
    }
    void press(const char* image) {
        h.tap(item(image));
        h.advance(0.8); // closed
    }
    int firstFilled() {
        for (int s = 0; s < g->index(); ++s)
            if (!balls(s).empty()) return s;
        return -1;
    }
};

} // namespace

TEST_F(Offer, AWatchedVideoUnlocksExactlyTheTappedStand) {
    for (int which : {0, 1}) {
        SCOPED_TRACE(which);
        g = begin(gameState().whichLevel, gameState().whichSubLevel);
        const int target = g->index() - 2 + which;
        ASSERT_NE(g->lockIcon(0)->opacity(), 0);
        ASSERT_NE(g->lockIcon(1)->opacity(), 0);
        h.videoWatched();

        openOffer(target);
        EXPECT_EQ(g->unlockTarget(), target);
        EXPECT_FALSE(g->backKey()->enabled);
        EXPECT_EQ(g->offerPanel()->position(), (tw::Vec2{384, 550}));
        EXPECT_EQ(item("u_watch_now_btn.png")->position(), (tw::Vec2{384, 325}));
        EXPECT_EQ(item("close_button.png")->position(), (tw::Vec2{670, 830}));
        // Drawn above the board, behind a full-window blocker that takes every other touch.
        EXPECT_EQ(g->offerPanel()->image(), "unlock_tube_pop.png");
        for (const char* image : {"u_watch_now_btn.png", "close_button.png"})
            EXPECT_EQ(item(image)->globalZOrder(), 10) << image;
        EXPECT_EQ(g->offerPanel()->globalZOrder(), 10);
        const tw::Node* blank = nullptr;
        for (tw::Node* n : g->children())
            if (n->typeName() == std::string("Menu") && n != g->offerButtons() &&
                n->children().size() == 1 && n->children()[0]->describe() == "bg_blank.png")
                blank = n->children()[0];
        ASSERT_NE(blank, nullptr);
        EXPECT_EQ(blank->parent()->position(), (tw::Vec2{0, 0}));
        EXPECT_EQ(blank->position(), (tw::Vec2{384, 512}));
        EXPECT_FLOAT_EQ(blank->scale(), 2);
        EXPECT_EQ(blank->globalZOrder(), 10);
        press("u_watch_now_btn.png");
        EXPECT_EQ(g->offerPanel(), nullptr);
        EXPECT_EQ(g->offerButtons(), nullptr);
        EXPECT_TRUE(g->backKey()->enabled);
        EXPECT_EQ(h.fakes.actions(), Names{"ad.show rewarded"});
        EXPECT_EQ(h.sound->count("pop back.mp3"), 1);
        h.frames(2);
        EXPECT_FALSE(g->isScheduled("getReward"));
        EXPECT_EQ(g->lockIcon(which)->opacity(), 0);
        EXPECT_NE(g->lockIcon(1 - which)->opacity(), 0);

        // The unlocked stand takes a ball; the other one still offers its unlock.
        const int from = firstFilled();
        h.move(from, target);
        EXPECT_EQ(balls(target).size(), 1u);
        h.tapStand(firstFilled());
        h.advance(0.1);
        h.tapStand(g->index() - 1 - which);
        EXPECT_NE(g->offerPanel(), nullptr);
        EXPECT_EQ(g->unlockTarget(), g->index() - 1 - which);
    }
}

TEST_F(Offer, ClosingNoVideoOrAnUnfinishedVideoLeaveTheStandLocked) {
    struct Case {
        const char* what;
        const char* button;
        std::function<void()> ads;
        Names actions;
    } cases[] = {
        {"closed", "close_button.png", [] {}, {}},
        {"no video", "u_watch_now_btn.png", [] {}, {"ad.cache rewarded"}},
        {"closed early",
         "u_watch_now_btn.png",
         [this] { h.videoClosedEarly(); },
         {"ad.show rewarded"}},
        {"second network skipped",
         "u_watch_now_btn.png",
         [this] {
             h.fakes.video.ready = {"rewardedVideo"};
             h.fakes.video.afterShow["rewardedVideo"] =
                 FakeVideoNetwork::finished("rewardedVideo", VideoListener::kFinishSkipped);
         },
         {"ad.cache rewarded", "video.show rewardedVideo"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        g = begin(gameState().whichLevel, gameState().whichSubLevel);
        c.ads();
        const int target = g->index() - 1;
        openOffer(target);
        h.tapStand(0); // the blocker takes every other touch
        h.advance(0.1);
        EXPECT_EQ(g->sourceStand(), -1);
        press(c.button);
        h.advance(0.5);
        EXPECT_EQ(g->offerPanel(), nullptr);
        EXPECT_TRUE(g->backKey()->enabled);
        EXPECT_TRUE(h.engine->events().isEnabled());
        EXPECT_EQ(h.fakes.actions(), c.actions);
        EXPECT_FALSE(g->isScheduled("getReward"));
        EXPECT_NE(g->lockIcon(1)->opacity(), 0);
        // Still locked: a tap opens the offer again.
        h.tapStand(target);
        EXPECT_NE(g->offerPanel(), nullptr);
    }
}

TEST_F(Offer, ButtonsIgnorePressesWhileTheOfferOpensOrCloses) {
    h.videoWatched();
    h.tapStand(g->index() - 1);
    h.advance(0.25); // the buttons are still growing in
    g->ResumeBtnClicked();
    g->cancleBtnClicked();
    EXPECT_EQ(h.sound->count("tap wood level.mp3"), 1) << "only the tap on the stand";
    h.advance(0.5);
    g->cancleBtnClicked();
    h.advance(0.1);
    g->ResumeBtnClicked(); // the offer is shrinking away
    h.advance(1.0);
    EXPECT_EQ(g->offerPanel(), nullptr);
    EXPECT_TRUE(h.fakes.actions().empty());
    EXPECT_NE(g->lockIcon(1)->opacity(), 0);
}

// --- Skip -------------------------------------------------------------------------------------

TEST_F(Aids, SkipGoesToTheNextLevelAndRaisesOnlyNewProgress) {
    struct Case {
        int pack, level, stored, expectStored;
        bool toMenu;
    } cases[] = {
        {0, 0, 0, 1, false},      // the next level
        {0, 3, 10, 10, false},    // a replayed level
        {2, 5, 5, 6, false},      // another pack
        {0, 249, 249, 250, true}, // the pack's last level
        {4, 299, 299, 300, true},
        {0, 249, 250, 250, true}, // the last level of a finished pack, replayed
        {0, 7, -4, 1, false},     // a damaged count is read as nothing solved
    };
    for (auto c : cases) {
        SCOPED_TRACE(std::to_string(c.pack) + "/" + std::to_string(c.level));
        h.store->setInt(keys::gTWCrntLvl(c.pack), c.stored);
        g = begin(c.pack, c.level);
        h.videoWatched();
        h.tap(g->skipButton());
        h.frames(1);
        EXPECT_EQ(g->skipButton()->opacity(), 254);
        EXPECT_EQ(h.sound->effectNames(), Names{"tap wood level.mp3"});
        h.advance(0.45);
        EXPECT_EQ(h.fakes.actions(), Names{"ad.show rewarded"});
        EXPECT_EQ(g->skipButton()->opacity(), 255);
        h.advance(0.9); // the reward has come; the skip waits a second
        EXPECT_EQ(gameState().whichSubLevel, c.level);
        EXPECT_EQ(h.game(), g);
        h.advance(0.2);
        EXPECT_EQ(gameState().whichSubLevel, c.level + 1);
        EXPECT_EQ(h.store->getInt(keys::gTWCrntLvl(c.pack)), c.expectStored);
        h.advance(1.1); // the fade
        if (c.toMenu) {
            EXPECT_NE(h.findType<LMBallSort>(), nullptr);
            EXPECT_EQ(h.game(), nullptr);
        } else {
            ASSERT_NE(h.game(), nullptr);
            EXPECT_NE(h.game(), g);
            EXPECT_EQ(h.game()->levelLabel()->string(), "LVL " + std::to_string(c.level + 2));
        }
    }
}

TEST_F(Aids, SkipWithoutARewardChangesNothing) {
    struct Case {
        const char* what;
        std::function<void()> ads;
        Names actions;
    } cases[] = {
        {"no video", [] {}, {"ad.cache rewarded"}},
        {"closed early", [this] { h.videoClosedEarly(); }, {"ad.show rewarded"}},
        {"second network error",
         [this] {
             h.fakes.video.ready = {"rewardedVideo"};
             h.fakes.video.afterShow["rewardedVideo"] =
                 FakeVideoNetwork::finished("rewardedVideo", VideoListener::kFinishError);
         },
         {"ad.cache rewarded", "video.show rewardedVideo"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        g = begin(0, 0);
        c.ads();
        h.tap(g->skipButton());
        h.advance(3);
        EXPECT_EQ(gameState().whichSubLevel, 0);
        EXPECT_EQ(h.store->getInt(keys::gTWCrntLvl(0)), 0);
        EXPECT_EQ(h.game(), g);
        EXPECT_FALSE(g->isScheduled("getRewardSkipLvl"));
        EXPECT_EQ(g->skipButton()->opacity(), 255);
        EXPECT_EQ(g->skipButton()->numberOfRunningActions(), 0) << "usable again";
        EXPECT_EQ(h.fakes.actions(), c.actions);
    }
}

// The whole way with the desktop video stand-in: the menu's pack button into level 1, then skip.
TEST(AidsOnTheDesktop, SkipFromTheFirstLevelWithTheStandInVideo) {
    struct Case {
        AdsMode mode;
        int level, progress;
    } cases[] = {{AdsMode::Ok, 1, 1}, {AdsMode::None, 0, 0}, {AdsMode::Fail, 0, 0}};
    for (auto c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Outlives the harness, which lets go of the plug-ins when it ends.
        struct Installed {
            DesktopPlugins set;
            ~Installed() { installPlugins({}); }
        } desktop{DesktopPlugins(c.mode)};
        AppHarness h;
        installPlugins(desktop.set.set());
        h.store->setBool(keys::isBallSortDemo, true);
        h.startUp();
        h.advance(6); // the splash, then the menu's entrance
        auto* menu = h.findType<LMBallSort>();
        ASSERT_NE(menu, nullptr);
        h.tap(menu->packButton(0));
        h.advance(2);
        auto* g = h.findType<BallSortMix>();
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(gameState().whichSubLevel, 0);
        h.tap(tw::Vec2{384, 990}); // the first tap starts the game
        h.advance(1);
        h.tap(g->skipButton());
        h.advance(0.5);
        EXPECT_EQ(h.byText("Rewarded video") != nullptr, c.mode != AdsMode::None);
        h.advance(4);
        EXPECT_EQ(gameState().whichSubLevel, c.level);
        EXPECT_EQ(h.store->getInt(keys::gTWCrntLvl(0)), c.progress);
        g = h.findType<BallSortMix>();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->levelLabel()->string(), "LVL " + std::to_string(c.level + 1));
        EXPECT_EQ(h.byText("Rewarded video"), nullptr);
    }
}
