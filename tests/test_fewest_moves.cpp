// The table of the fewest moves that the build compiles in: its figures against the solver on a
// spread of levels, its shape over the whole catalogue, and the look-up's edges.
#include <gtest/gtest.h>

#include "puzzle/model/Catalogue.h"
#include "puzzle/model/FewestMoves.h"
#include "puzzle/model/FewestMovesData.h"
#include "puzzle/model/Play.h"
#include "puzzle/model/Solver.h"

TEST(FewestMoves, TheTableAgreesWithTheSolver) {
    // Pack, level from 0: the first levels and a pack's last, extra stands (0/2, 0/52, 1/119),
    // capacity 3 to 6, letter-coded levels with 10 and 13 colours (4/46, 4/137), and the levels
    // whose proofs take the most states as dealt (4/271) and with a spare open (4/253).
    const std::pair<int, int> levels[] = {
        {0, 0},   {0, 1}, {0, 3},   {0, 51}, {0, 249}, {1, 0},   {1, 118}, {1, 349}, {2, 0},
        {2, 299}, {3, 0}, {3, 200}, {4, 1},  {4, 45},  {4, 136}, {4, 252}, {4, 270}, {4, 299}};
    for (auto [pack, level] : levels)
        for (int spares = 0; spares <= kMaxOpenedSpares; ++spares) {
            SCOPED_TRACE(testing::Message()
                         << "pack " << pack << " level " << level + 1 << ", " << spares);
            Board start;
            if (!startWithSpares(levelEntry(pack, level), spares, start)) {
                EXPECT_EQ(fewestMoves(pack, level, spares), -1);
                continue;
            }
            const Solution s = solve(start, {8000000, 0, false});
            ASSERT_EQ(s.status, SolveStatus::Solved);
            ASSERT_TRUE(s.shortest);
            EXPECT_EQ(fewestMoves(pack, level, spares), static_cast<int>(s.moves.size()));
        }
}

// The solver's moves are the player's moves: its answer played through the play model takes
// exactly as many counted moves as the table says, and solves the level.
TEST(FewestMoves, TheSolversAnswerPlaysInThatManyCountedMoves) {
    for (auto [pack, level] : {std::pair{0, 1}, {1, 118}, {4, 45}}) {
        const LevelEntry& e = levelEntry(pack, level);
        Play p = Play::forLevel(decodeLevel(e.tubes, e.extraStand));
        bool solved = false;
        for (const Move m : solve(p.board()).moves)
            for (const PlayEvent& ev : p.play(m)) solved |= ev.kind == PlayEvent::Kind::Solved;
        EXPECT_TRUE(solved);
        EXPECT_EQ(p.moveCount(), fewestMoves(pack, level, 0)) << pack << " " << level;
    }
}

TEST(FewestMoves, EveryLevelHasItsFiguresAndASpareNeverCostsMoves) {
    int levels = 0;
    ASSERT_EQ(kFewestMovesRows, 1600u);
    for (int pack = 0; pack < kPackCount; ++pack)
        for (int level = 0; level < kPackSizes[static_cast<size_t>(pack)]; ++level, ++levels) {
            SCOPED_TRACE(testing::Message() << "pack " << pack << " level " << level + 1);
            const LevelEntry& e = levelEntry(pack, level);
            const LevelFields f = decodeLevel(e.tubes, e.extraStand);
            const int locked = lockedStandCount(f.maxStack);
            int before = 1 << 20;
            for (int spares = 0; spares <= kMaxOpenedSpares; ++spares) {
                const int moves = fewestMoves(pack, level, spares);
                if (spares > locked) {
                    EXPECT_EQ(moves, -1);
                    continue;
                }
                ASSERT_GE(moves, movesLowerBound(startBoard(f))) << spares;
                EXPECT_LE(moves, before) << spares;
                before = moves;
            }
        }
    EXPECT_EQ(levels, 1600);
}

TEST(FewestMoves, LookUpsOutsideTheTableHaveNoFigure) {
    EXPECT_GT(fewestMoves(0, 0, 0), 0);
    EXPECT_GT(fewestMoves(4, 299, 0), 0);
    for (auto [pack, level, spares] : {std::tuple{-1, 0, 0},
                                       {5, 0, 0},
                                       {0, -1, 0},
                                       {0, 250, 0},
                                       {4, 300, 0},
                                       {0, 0, -1},
                                       {0, 0, 3}})
        EXPECT_EQ(fewestMoves(pack, level, spares), -1) << pack << " " << level << " " << spares;
}
