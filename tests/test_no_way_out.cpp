// The no-way-out banner: it comes up within a second of a move into a position that cannot be
// solved, says whether undoing or opening a spare stand is the way on, goes at the next move,
// undo, restart or unlock, never shows along a shortest solution, and covers no stand and no
// heads-up button on any board layout of either screen class.
#include "GameHarness.h"
#include "ScreenHarness.h"
#include "engine/Menu.h"
#include "puzzle/BallSortDemo.h"
#include "puzzle/NoWayOutBanner.h"
#include "puzzle/model/DeadEndWatch.h"
#include "puzzle/model/Solver.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <random>
#include <tuple>
#include <vector>

namespace {

constexpr std::size_t kToTheEnd = std::numeric_limits<std::size_t>::max();

LevelFields fieldsOf(int pack, int level) {
    const LevelEntry& e = levelEntry(pack, level);
    return decodeLevel(e.tubes, e.extraStand);
}

// What the watch makes of the play's position once it has searched to the end.
DeadEnd judged(const Play& play, const JudgeLimits& limits = {}) {
    DeadEndWatch watch(limits);
    watch.update(play, kToTheEnd);
    return watch.shown();
}

// The legal moves that finish no stand: a finished stand clears the history undo works on.
std::vector<Move> movesKeepingHistory(const Board& board) {
    std::vector<Move> out;
    for (Move m : board.legalMoves()) {
        Board after = board;
        after.apply(m);
        if (!after.isFinished(m.to)) out.push_back(m);
    }
    return out;
}

// A walk of legal moves from the level's start (its spare stands opened first when `opened`)
// that ends in the first position judged `want` which still has such a move, finishing no
// stand on the way; seeded walks are tried until one does.
std::vector<Move> walkInto(int pack, int level, DeadEnd want, bool opened) {
    for (unsigned seed = 1; seed < 100; ++seed) {
        std::mt19937 rng(seed);
        Play play = Play::forLevel(fieldsOf(pack, level));
        for (int s = 0; opened && s < play.standCount(); ++s) play.open(s);
        std::vector<Move> moves;
        for (int step = 0; step < 60; ++step) {
            const std::vector<Move> legal = movesKeepingHistory(play.board());
            if (legal.empty()) break;
            moves.push_back(legal[rng() % legal.size()]);
            play.play(moves.back());
            const DeadEnd now = judged(play);
            // The tests go on to play a move out of it, and to undo that.
            if (now == want && !movesKeepingHistory(play.board()).empty()) return moves;
            if (now != DeadEnd::None) break; // stuck the other way
        }
    }
    return {};
}

struct NoWayOut : ::testing::Test {
    BallSortMix* begin(int pack, int level) {
        g = h.open(pack, level);
        h.start();
        return g;
    }
    NoWayOutBanner* banner() { return h.findType<NoWayOutBanner>(); }
    std::string advice() {
        NoWayOutBanner* b = banner();
        return b ? b->advice()->string() : "";
    }
    // The taps of a move; the banner's fate is looked at between them.
    void tapMove(Move m) {
        h.tapStand(m.from);
        h.advance(0.1);
        h.tapStand(m.to);
    }
    void play(const std::vector<Move>& moves) {
        for (Move m : moves) {
            tapMove(m);
            h.advance(0.4);
        }
    }
    // Plays all but the last move, then the last one: the banner is up within a second of it.
    // Its fatal failures end only this call: callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void playInto(const std::vector<Move>& moves) {
        ASSERT_FALSE(moves.empty());
        play({moves.begin(), moves.end() - 1});
        h.advance(1);
        ASSERT_EQ(banner(), nullptr) << "a way out is left before the last move";
        tapMove(moves.back());
        h.advance(0.1);
        EXPECT_EQ(banner(), nullptr) << "not while the ball is on its way";
        h.advance(0.9);
        ASSERT_NE(banner(), nullptr);
        EXPECT_NE(h.byText(NoWayOutBanner::kTitle), nullptr);
    }
    // A rewarded video opens the stand, through its offer.
    void unlock(int stand) {
        h.videoWatched();
        h.tapStand(stand);
        h.advance(0.6);
        for (tw::Node* n : g->offerButtons()->children())
            if (n->describe() == "u_watch_now_btn.png") h.tap(n);
        h.advance(1);
        ASSERT_EQ(g->play().lock(stand), StandLock::Open);
    }

    GameHarness h;
    BallSortMix* g = nullptr;
};

} // namespace

TEST_F(NoWayOut, TheSecondLineSaysWhatHelps) {
    struct Case {
        const char* name;
        int level;   // of pack 0
        bool opened; // the spare stands are unlocked before the walk
        DeadEnd want;
        const char* advice;
    };
    for (const Case c : {Case{"spare stand locked", 2, false, DeadEnd::OpenSpareStand,
                              NoWayOutBanner::kOpenSpareStand},
                         Case{"spare stand open", 6, true, DeadEnd::UndoOrRestart,
                              NoWayOutBanner::kUndoOrRestart}}) {
        SCOPED_TRACE(c.name);
        const std::vector<Move> walk = walkInto(0, c.level, c.want, c.opened);
        begin(0, c.level);
        for (int s = g->index() - 2; c.opened && s < g->index(); ++s)
            if (g->play().lock(s) != StandLock::Open) {
                ASSERT_NO_FATAL_FAILURE(unlock(s));
            }
        ASSERT_NO_FATAL_FAILURE(playInto(walk));
        EXPECT_EQ(advice(), c.advice);
        EXPECT_TRUE(banner()->touchListeners().empty());
        EXPECT_EQ(banner()->title()->style().font, "calibrib.ttf");
    }
}

TEST_F(NoWayOut, GoesAtTheNextMoveUndoRestartAndUnlock) {
    const std::vector<Move> walk = walkInto(0, 2, DeadEnd::OpenSpareStand, false);
    auto again = [&] {
        begin(0, 2);
        playInto(walk);
    };

    // The next move: gone at its tap; every position the move reaches is stuck too.
    ASSERT_NO_FATAL_FAILURE(again());
    const std::vector<Move> next = movesKeepingHistory(g->board());
    ASSERT_FALSE(next.empty());
    tapMove(next.front());
    h.frames(1);
    EXPECT_EQ(banner(), nullptr);
    h.advance(1);
    EXPECT_NE(banner(), nullptr);

    // Undo takes a move back once its press is over: that one back into the dead end, the one
    // before it out of it.
    h.tap(g->undoButton());
    h.advance(0.45);
    EXPECT_EQ(banner(), nullptr);
    h.advance(1);
    EXPECT_NE(banner(), nullptr);
    h.tap(g->undoButton());
    h.advance(0.45);
    EXPECT_EQ(banner(), nullptr);
    h.advance(2);
    EXPECT_EQ(banner(), nullptr);

    // Restart.
    ASSERT_NO_FATAL_FAILURE(again());
    h.tap(g->restartButton());
    h.advance(0.45);
    EXPECT_EQ(banner(), nullptr);
    h.advance(2);
    EXPECT_EQ(banner(), nullptr);

    // Opening the spare stand it asked for is a way out.
    ASSERT_NO_FATAL_FAILURE(again());
    ASSERT_NO_FATAL_FAILURE(unlock(g->index() - 1));
    EXPECT_EQ(banner(), nullptr);
    h.advance(2);
    EXPECT_EQ(banner(), nullptr);
}

TEST_F(NoWayOut, TakesNoTapMeantForAStandOrAButton) {
    begin(0, 2);
    ASSERT_NO_FATAL_FAILURE(playInto(walkInto(0, 2, DeadEnd::OpenSpareStand, false)));
    // A tap on the banner is a tap on nothing.
    h.tap(banner());
    h.advance(0.2);
    EXPECT_EQ(g->sourceStand(), -1);
    EXPECT_NE(banner(), nullptr);
    // Every filled stand still lifts its ball, and the undo button still answers.
    for (int s = 0; s < g->index(); ++s) {
        if (g->standBalls(s).empty() || g->isCompleted(s)) continue;
        h.tapStand(s);
        h.advance(0.1);
        EXPECT_EQ(g->sourceStand(), s);
        h.tapStand(s);
        h.advance(0.2);
    }
    const int moves = g->valUndo();
    ASSERT_GT(moves, 0);
    h.tap(g->undoButton());
    h.advance(1);
    EXPECT_EQ(g->valUndo(), moves - 1);
}

TEST_F(NoWayOut, TakesTheSkinChosenWhileItIsUp) {
    begin(0, 2);
    ASSERT_NO_FATAL_FAILURE(playInto(walkInto(0, 2, DeadEnd::OpenSpareStand, false)));
    EXPECT_EQ(banner()->image(), "no_way_out_banner.png");
    // A dark skin chosen in the shop opened from the settings popup.
    h.tap(g->settingsButton());
    h.advance(1.2);
    gameState().flgSkin = 6;
    h.back();
    h.advance(1);
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(banner()->image(), "b2_no_way_out_banner.png");
    EXPECT_EQ(banner()->advice()->color(), tw::kWhite);
}

TEST_F(NoWayOut, NeverShowsAlongAShortestSolution) {
    // One level of each pack, among them the three-row boards and a shuffled one.
    for (const auto& [pack, level] : {std::pair{0, 2}, std::pair{0, 160}, std::pair{1, 262},
                                      std::pair{2, 31}, std::pair{3, 120}, std::pair{4, 202}}) {
        SCOPED_TRACE(std::to_string(pack) + " " + std::to_string(level));
        begin(pack, level);
        const Solution s = solve(g->board());
        ASSERT_EQ(s.status, SolveStatus::Solved);
        for (Move m : s.moves) {
            h.tapStand(m.from);
            for (int f = 0; f < 6; ++f, h.frames(1)) ASSERT_EQ(banner(), nullptr);
            h.tapStand(m.to);
            for (int f = 0; f < 30; ++f, h.frames(1)) ASSERT_EQ(banner(), nullptr);
        }
        EXPECT_EQ(g->complete(), 0);
    }
}

// The tutorial keeps no watch: the banner stays away because its guided board never leaves the
// player without a way out. From its first frame to the game scene that takes over, nothing
// shows the banner, and the game's own watch, given the tutorial's play whenever no ball is on
// its way, finds nothing to show either.
TEST_F(NoWayOut, NeverShowsInTheTutorial) {
    ScreenHarness s;
    s.start(BallSortDemo::scene());
    auto* demo = s.findType<BallSortDemo>();
    int judgedFrames = 0;
    auto watch = [&](int frames) {
        for (int f = 0; f < frames && s.findType<BallSortDemo>(); ++f, s.frames(1)) {
            ASSERT_EQ(s.findType<NoWayOutBanner>(), nullptr);
            ASSERT_EQ(s.byText(NoWayOutBanner::kTitle), nullptr);
            if (demo->isBusy()) continue;
            ASSERT_EQ(judged(demo->play()), DeadEnd::None);
            ++judgedFrames;
        }
    };
    ASSERT_NO_FATAL_FAILURE(watch(30));
    s.tap(demo->stand(0)); // not where the hand points: nothing happens
    ASSERT_NO_FATAL_FAILURE(watch(18));
    s.tap(demo->stand(1));
    ASSERT_NO_FATAL_FAILURE(watch(18));
    ASSERT_EQ(demo->source(), 1);
    s.tap(demo->stand(0));
    ASSERT_NO_FATAL_FAILURE(watch(240));
    EXPECT_TRUE(s.showing<BallSortMix>()) << "the tutorial was watched to its end";
    EXPECT_GT(judgedFrames, 40);
}

// Every board shape of the catalogue (capacity and stand count) in both screen classes: the
// banner's picture stays on screen and clear of every stand, the ball lifted over it, the lock
// icons and the heads-up row.
TEST(NoWayOutPlace, CoversNoStandAndNoHeadsUpButtonOnAnyLayout) {
    std::map<std::pair<int, int>, std::pair<int, int>> shapes; // (capacity, stands) -> level
    for (int p = 0; p < kPackCount; ++p)
        for (int l = 0; l < kPackSizes[p]; ++l) {
            const LevelFields f = fieldsOf(p, l);
            shapes.emplace(std::pair{f.maxStack, standCount(f.indexBall, f.extraStand, f.maxStack)},
                           std::pair{p, l});
        }
    for (const tw::Size frame : {tw::Size{1080, 1920}, tw::Size{1080, 2340}}) {
        int shown = 0;
        for (const auto& [shape, at] : shapes) {
            SCOPED_TRACE(std::to_string(frame.height) + ": capacity " +
                         std::to_string(shape.first) + ", " + std::to_string(shape.second) +
                         " stands");
            GameHarness h(frame);
            gameState().flgSkin = shown % 2 ? 5 : 0;
            BallSortMix* g = h.open(at.first, at.second);
            h.start();
            g->showNoWayOut(shown % 2 ? DeadEnd::OpenSpareStand : DeadEnd::UndoOrRestart);
            h.advance(0.3);
            ++shown;
            const NoWayOutBanner* b = g->noWayOutBanner();
            ASSERT_NE(b, nullptr);
            EXPECT_FLOAT_EQ(b->scale(), 1) << "room enough at full size";
            const tw::Rect box = b->worldBoundingBox();
            EXPECT_GE(box.minY(), 0);
            EXPECT_LE(box.maxY(), 1024);
            std::vector<std::pair<std::string, tw::Rect>> taken;
            const tw::Rect ball = g->ball({0, 0})->worldBoundingBox();
            for (int s = 0; s < g->index(); ++s) {
                taken.emplace_back("stand " + std::to_string(s), g->stand(s)->worldBoundingBox());
                const tw::Vec2 lift =
                    g->convertToWorldSpace(g->slotPosition(s, g->level().maxStack));
                taken.emplace_back("ball over stand " + std::to_string(s),
                                   tw::Rect(lift.x - ball.width() / 2, lift.y - ball.height() / 2,
                                            ball.width(), ball.height()));
            }
            for (int i = 0; i < 2; ++i)
                taken.emplace_back("lock icon", g->lockIcon(i)->worldBoundingBox());
            for (const tw::Node* n : {static_cast<const tw::Node*>(g->settingsButton()),
                                      static_cast<const tw::Node*>(g->restartButton()),
                                      static_cast<const tw::Node*>(g->undoButton()),
                                      static_cast<const tw::Node*>(g->skipButton()),
                                      static_cast<const tw::Node*>(g->levelLabel())})
                taken.emplace_back(n->describe(), n->worldBoundingBox());
            for (const auto& [what, r] : taken) EXPECT_FALSE(box.intersectsRect(r)) << what;
        }
    }
}

TEST(NoWayOutPlace, TheHighestGapThatHoldsItElseTheTallest) {
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> taken;
        float height;
        BannerPlace want;
    };
    const Case cases[] = {
        {"one row: above it", {{400, 600}}, 100, {800, 400}},
        {"rows too close above: below them", {{700, 950}, {100, 680}}, 100, {50, 100}},
        {"overlapping spans", {{300, 600}, {500, 900}, {-50, 20}}, 120, {160, 280}},
        {"nothing fits: the tallest", {{900, 960}, {80, 860}}, 100, {40, 80}},
        {"spans past the ends", {{-100, 100}, {950, 1100}}, 100, {525, 850}},
    };
    for (const Case& c : cases) {
        const BannerPlace p = placeBanner(c.taken, 0, 1000, c.height);
        EXPECT_FLOAT_EQ(p.y, c.want.y) << c.name;
        EXPECT_FLOAT_EQ(p.room, c.want.room) << c.name;
    }
}

TEST(DeadEndWatch, ShowsNothingForAPositionNotProvenWithinTheBudget) {
    const std::vector<Move> walk = walkInto(0, 2, DeadEnd::OpenSpareStand, false);
    ASSERT_FALSE(walk.empty());
    Play play = Play::forLevel(fieldsOf(0, 2));
    for (Move m : walk) play.play(m);
    EXPECT_EQ(judged(play, {0, 1}), DeadEnd::None);
    EXPECT_EQ(judged(play), DeadEnd::OpenSpareStand);
}

TEST(DeadEndWatch, DropsASearchThePlayerHasMovedPast) {
    const std::vector<Move> walk = walkInto(0, 2, DeadEnd::OpenSpareStand, false);
    ASSERT_GE(walk.size(), 2u);
    Play play = Play::forLevel(fieldsOf(0, 2));
    for (size_t i = 0; i + 1 < walk.size(); ++i) play.play(walk[i]);
    DeadEndWatch watch;
    watch.update(play, 1);
    ASSERT_TRUE(watch.searching());
    // The last move lands before that search is through: the answer is the new position's.
    play.play(walk.back());
    for (int slices = 0; watch.shown() == DeadEnd::None && slices < 100000; ++slices)
        watch.update(play, 1);
    EXPECT_EQ(watch.shown(), DeadEnd::OpenSpareStand);
    // Lifting a ball is no new position: what is shown stays.
    const int from = walk.back().to;
    play.tap(from);
    EXPECT_FALSE(watch.update(play));
    EXPECT_EQ(watch.shown(), DeadEnd::OpenSpareStand);
}

// The same watch the game scene keeps, over every level of the catalogue played by its shortest
// solution as the player would play it: never a dead end on the way.
struct EveryLevel : ::testing::TestWithParam<int> {};

TEST_P(EveryLevel, FindsAWayOutAlongItsShortestSolution) {
    const int p = GetParam();
    for (int l = 0; l < kPackSizes[p]; ++l) {
        const LevelFields f = fieldsOf(p, l);
        Play play = Play::forLevel(f);
        const Solution s = solve(play.board());
        ASSERT_EQ(s.status, SolveStatus::Solved) << p << " " << l;
        for (size_t i = 0; i < s.moves.size(); ++i) {
            ASSERT_EQ(judged(play), DeadEnd::None) << p << " " << l << " move " << i;
            play.play(s.moves[i]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DeadEndWatch, EveryLevel, ::testing::Range(0, kPackCount),
                         [](const auto& info) { return "Pack" + std::to_string(info.param); });
