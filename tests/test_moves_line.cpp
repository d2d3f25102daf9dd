// The end-of-level panels' moves line: what it says, when it grows in, and a level played on the
// screen with detours, undo, restart and an opened spare stand.
#include "GameHarness.h"
#include "engine/Menu.h"
#include "puzzle/model/FewestMoves.h"
#include "puzzle/model/Solver.h"
#include "rewards/LCBallSort.h"
#include "rewards/LCBallSortGift.h"
#include "rewards/PanelParts.h"

#include <gtest/gtest.h>

#include <functional>

TEST(MovesLine, SaysTheMovesAgainstTheFewest) {
    EXPECT_EQ(panel::movesLineText(34, 27), "MOVES 34 \u00b7 BEST 27");
    EXPECT_EQ(panel::movesLineText(27, 27), "PERFECT");
    EXPECT_EQ(panel::movesLineText(5, -1), "MOVES 5");
}

// In each panel's own timeline, 0.2 s after its last button; before it, every node the panel
// had stays where and when it was.
TEST(MovesLine, GrowsInAfterThePanelsLastButton) {
    struct Case {
        const char* name;
        int level;
        double lastButton;
    };
    for (Case c : {Case{"level-complete panel", 1, 1.5}, Case{"gift panel", 3, 1.2}}) {
        SCOPED_TRACE(c.name);
        GameHarness h;
        BallSortMix* game = h.open(0, c.level);
        h.start();
        gameState().solvedMoves = 20;
        const bool gift = c.level == 3;
        tw::Node* p = gift ? static_cast<tw::Node*>(game->addChild(LCBallSortGift::create(), 1000))
                           : game->addChild(LCBallSort::create(), 1000);
        tw::Label* line = gift ? static_cast<LCBallSortGift*>(p)->movesLine()
                               : static_cast<LCBallSort*>(p)->movesLine();
        ASSERT_NE(line, nullptr);
        tw::Node* plate = line->parent();
        EXPECT_EQ(plate->parent(), p);
        EXPECT_EQ(plate->describe(), "lc_moves_bg.png");
        EXPECT_EQ(line->string(),
                  "MOVES 20 \u00b7 BEST " + std::to_string(fewestMoves(0, c.level, 0)));
        EXPECT_EQ(plate->globalZOrder(), 2);
        EXPECT_EQ(line->globalZOrder(), 2);
        h.advance(c.lastButton + 0.2);
        EXPECT_EQ(plate->scale(), 0);
        h.advance(0.25);
        EXPECT_FLOAT_EQ(plate->scale(), 1);
    }
}

TEST(MovesLine, APanelWithoutASolvedLevelHasNone) {
    GameHarness h;
    BallSortMix* game = h.open(0, 1);
    EXPECT_EQ(gameState().solvedMoves, -1);
    auto* p = game->addChild(LCBallSort::create(), 1000);
    EXPECT_EQ(p->movesLine(), nullptr);
    EXPECT_EQ(h.byImage("lc_moves_bg.png"), nullptr);
}

namespace {

// Pack 0 level 2 (capacity 3, one extra stand; stand 6 empty and free, stand 7 locked): stand 1
// holds a single ball of the colour on top of stand 3, so 1 -> 3 and back is a detour of two
// moves that leaves the board as it was.
struct PlayedLevel : ::testing::Test {
    PlayedLevel() {
        g = h.open(0, 1);
        h.start();
    }
    void detour() {
        ASSERT_TRUE(g->board().canMove({1, 3}));
        h.move(1, 3);
        h.move(3, 1);
    }
    void undo() {
        h.tap(g->undoButton());
        h.advance(1.0);
    }
    void openSpare() {
        h.videoWatched();
        h.tapStand(g->index() - 1);
        h.advance(0.6);
        for (tw::Node* n : g->offerButtons()->children())
            if (n->describe() == "u_watch_now_btn.png") h.tap(n);
        h.advance(1);
        ASSERT_EQ(g->play().openedSpares(), 1);
    }
    // The rest of the level by a shortest way from here, then the panel's opening.
    std::string lineAtTheEnd() {
        const Solution rest = solve(g->board());
        EXPECT_EQ(rest.status, SolveStatus::Solved);
        for (const Move m : rest.moves) h.move(m.from, m.to);
        h.advance(1 + 2);
        const LCBallSort* p = h.findType<LCBallSort>();
        if (!p) return "no panel";
        return p->movesLine() ? p->movesLine()->string() : "no line";
    }

    GameHarness h;
    BallSortMix* g = nullptr;
};

std::string movesAgainst(int moves, int spares) {
    return panel::movesLineText(moves, fewestMoves(0, 1, spares));
}

} // namespace

TEST_F(PlayedLevel, TheFewestMovesArePerfect) {
    EXPECT_EQ(lineAtTheEnd(), "PERFECT");
}

TEST_F(PlayedLevel, ADetourCounts) {
    detour();
    EXPECT_EQ(lineAtTheEnd(), movesAgainst(fewestMoves(0, 1, 0) + 2, 0));
}

TEST_F(PlayedLevel, MovesTakenBackByUndoDoNotCount) {
    detour();
    undo();
    undo();
    EXPECT_EQ(g->play().moveCount(), 0);
    EXPECT_EQ(lineAtTheEnd(), "PERFECT");
}

TEST_F(PlayedLevel, ARestartStartsTheCountAgain) {
    detour();
    h.move(0, 6); // one more, onto the free stand
    EXPECT_EQ(g->play().moveCount(), 3);
    h.tap(g->restartButton());
    h.advance(1.5);
    EXPECT_EQ(g->play().moveCount(), 0);
    EXPECT_EQ(lineAtTheEnd(), "PERFECT");
}

// With a spare stand opened the best is the fewest with that stand open from the start too, so
// the line never shows fewer moves than its best.
TEST_F(PlayedLevel, AnOpenedSpareComparesWithTheFewestWithThatStand) {
    openSpare();
    detour();
    const int expected = 2 + static_cast<int>(solve(g->board()).moves.size());
    EXPECT_EQ(lineAtTheEnd(), movesAgainst(expected, 1));
    EXPECT_GE(expected, fewestMoves(0, 1, 1));
}
