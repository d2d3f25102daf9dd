// Board model: the move rule, finished stands, solved boards and the move text.
#include <algorithm>

#include <gtest/gtest.h>

#include "puzzle/model/Board.h"

namespace {

// Capacity 3: stand 0 = [0 1], stand 1 = [1], stand 2 = [0 0 2] (full, mixed), stand 3 =
// finished, 4 = empty, 5 = empty and locked.
Board sample() {
    // Each inner list runs from bottom to top, so the last number is the ball that moves: stand 0
    // gives up a 1, stand 2 a 2. The flags pair with the stands by index.
    return Board(3, {{0, 1}, {1}, {0, 0, 2}, {2, 2, 2}, {}, {}},
                 {false, false, false, false, false, true});
}

} // namespace

TEST(Board, MoveRule) {
    const Board b = sample();
    struct Case {
        Move move;
        bool legal;
        const char* why;
    };
    // Each refused move is meant to break the rule named beside it. For {2, 0}, stand 0 holds two
    // of three balls, so only the colours, 2 onto 1, stand in the way.
    const Case cases[] = {
        {{0, 1}, true, "onto its own colour"},
        {{1, 0}, true, "onto its own colour, the other way"},
        {{0, 4}, true, "onto an empty stand"},
        {{2, 0}, false, "onto a ball of another colour on a stand with room"},
        {{0, 2}, false, "onto a full stand"},
        {{2, 4}, true, "out of a full mixed stand"},
        {{3, 4}, false, "out of a finished stand"},
        {{0, 5}, false, "onto a locked stand"},
        {{4, 0}, false, "out of an empty stand"},
        {{0, 0}, false, "onto itself"},
        {{0, 6}, false, "to a stand that does not exist"},
        {{-1, 0}, false, "from a stand that does not exist"},
    };
    for (const auto& c : cases) EXPECT_EQ(b.canMove(c.move), c.legal) << c.why;

    // Work on a copy, so that the refused move can be compared with the untouched board.
    Board moved = b;
    EXPECT_FALSE(moved.apply({0, 2}));
    EXPECT_EQ(moved, b) << "an illegal move changes nothing";
    ASSERT_TRUE(moved.apply({1, 0}));
    EXPECT_EQ(moved.stand(0), (std::vector<int>{0, 1, 1}));
    EXPECT_TRUE(moved.isEmpty(1));
    EXPECT_FALSE(moved.isFinished(0)) << "full but mixed";
}

TEST(Board, LegalMovesListsExactlyTheLegalOnes) {
    const Board b = sample();
    const auto moves = b.legalMoves();
    for (int from = 0; from < b.standCount(); ++from)
        for (int to = 0; to < b.standCount(); ++to) {
            // Checking all 36 pairs, a stand with itself included, catches a legal move left out
            // as well as an illegal one listed.
            const bool listed =
                std::find(moves.begin(), moves.end(), Move{from, to}) != moves.end();
            EXPECT_EQ(listed, b.canMove({from, to})) << from << " " << to;
        }
}

TEST(Board, FinishedAndSolved) {
    // Stand 0 has one colour but is a ball short of capacity 3. The last 0 sits on stand 2, so
    // moving it fills stand 0 and leaves only finished or empty stands.
    Board b(3, {{0, 0}, {1, 1, 1}, {0}, {}});
    EXPECT_TRUE(b.isFinished(1));
    EXPECT_FALSE(b.isFinished(0));
    EXPECT_FALSE(b.isSolved());
    ASSERT_TRUE(b.apply({2, 0}));
    EXPECT_TRUE(b.isFinished(0));
    EXPECT_TRUE(b.isSolved());
    EXPECT_TRUE(Board(4, {{}, {}}).isSolved()) << "an empty board has nothing left to sort";
}

TEST(Board, UnlockingAStandLetsItTakeBalls) {
    Board b = sample();
    // MoveRule refuses this same move while the lock is on.
    b.setLocked(5, false);
    EXPECT_TRUE(b.apply({0, 5}));
}

TEST(Board, ShiftTopIgnoresColoursAndLocksButNotCapacity) {
    Board b = sample();
    EXPECT_TRUE(b.shiftTop(0, 5)) << "onto a locked stand";
    EXPECT_TRUE(b.shiftTop(3, 0)) << "out of a finished stand, onto another colour";
    // The first shift took the 1 off stand 0, leaving [0], and the second put a 2 on top.
    EXPECT_EQ(b.stand(0), (std::vector<int>{0, 2}));
    EXPECT_EQ(b.stand(5), (std::vector<int>{1}));
    const Board before = b;
    // In order: empty source, full target, same stand, target past the last index 5, negative
    // source.
    for (Move m : {Move{4, 0}, Move{1, 2}, Move{1, 1}, Move{1, 6}, Move{-1, 0}})
        EXPECT_FALSE(b.shiftTop(m.from, m.to)) << m.toString();
    EXPECT_EQ(b, before);
}

TEST(Move, PrintsAndParses) {
    EXPECT_EQ((Move{3, 12}).toString(), "3 12");
    EXPECT_EQ(Move::parse("3 12"), (Move{3, 12}));
    EXPECT_EQ(Move::parse("  0\t7  "), (Move{0, 7}));
    // Both numbers are required, with whitespace between them and nothing but whitespace after.
    // Signs are refused, as is a number too large for a 32-bit int.
    for (const char* bad : {"", "3", "3 ", "3-4", "3 4 5", "a b", "-1 2", "3 x", "99999999999 1"})
        EXPECT_FALSE(Move::parse(bad).has_value()) << '"' << bad << '"';
}
