// The moves a player has used: a ball from one stand to another counts, a move taken back by
// undo no longer does, a restart starts again from 0; and the spare stands opened on the way.
#include <gtest/gtest.h>

#include "puzzle/model/Catalogue.h"
#include "puzzle/model/FewestMoves.h"
#include "puzzle/model/Play.h"
#include "puzzle/model/Solver.h"

#include <random>

namespace {

// Pack 0 level 1: stand 0 holds 0 0 1, stand 1 holds 2 1 0, stand 2 holds 2 1 2 (bottom first);
// stands 3 and 4 are empty and open, stand 5 is locked.
Play firstLevel(bool earned = false) {
    const LevelEntry& e = levelEntry(0, 0);
    return Play::forLevel(decodeLevel(e.tubes, e.extraStand), earned);
}

// Lands every ball the events set flying, and whatever their landing sets going.
void landAll(Play& p, PlayEvents events) {
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].flight != 0)
            for (const PlayEvent& next : p.landed(events[i].flight)) events.push_back(next);
}

// One step of a script: taps on a stand (>= 0), an undo or a restart.
constexpr int kUndo = -1, kRestart = -2;

void run(Play& p, int step) {
    if (step == kUndo) {
        auto events = p.undo();
        ASSERT_TRUE(events.has_value());
        landAll(p, *events);
    } else if (step == kRestart) {
        auto events = p.restart();
        ASSERT_TRUE(events.has_value());
        landAll(p, *events);
    } else {
        PlayEvents events = p.tap(step);
        landAll(p, events);
        for (const PlayEvent& e : events)
            if (e.kind == PlayEvent::Kind::Moved) landAll(p, p.checkFinished());
    }
}

} // namespace

TEST(MoveCount, OnlyBallsThatChangeStandsCountAndUndoAndRestartTakeThemBack) {
    struct Case {
        const char* what;
        std::vector<int> steps;
        int moves;
    };
    const Case cases[] = {
        {"a new level", {}, 0},
        {"a lift", {0}, 0},
        {"a lift put back", {0, 0}, 0},
        {"a drop into an empty stand", {0, 3}, 1},
        {"a move onto its colour", {0, 3, 1, 0}, 2},
        {"a swap (another colour)", {0, 3, 1, 3}, 1},
        {"a drop back onto a full stand", {0, 3, 1, 2}, 1},
        {"a locked stand offered, not dropped on", {0, 5}, 0},
        {"an undo", {0, 3, 1, 4, kUndo}, 1},
        {"two undos", {0, 3, 1, 4, kUndo, kUndo}, 0},
        {"an undo with nothing to take back", {kUndo}, 0},
        {"an undo with a ball in hand", {0, 3, 1, kUndo}, 0},
        // Finishing stand 0 clears the history: its moves stay counted.
        {"an undo after a finished stand", {0, 3, 1, 0, kUndo}, 2},
        {"a restart", {0, 3, 1, 4, kRestart}, 0},
        {"moves after a restart", {0, 3, 1, 4, kRestart, 0, 4}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Play p = firstLevel();
        for (int step : c.steps) run(p, step);
        EXPECT_EQ(p.moveCount(), c.moves);
    }
}

TEST(MoveCount, OpenedSparesAreTheLockedStandsOpenNow) {
    Play p = firstLevel();
    EXPECT_EQ(p.openedSpares(), 0);
    p.open(3); // open from the start: nothing changes
    EXPECT_EQ(p.openedSpares(), 0);
    p.open(5);
    EXPECT_EQ(p.openedSpares(), 1);
    // A ball onto the opened stand is a move like any other; a restart keeps the stand open.
    run(p, 0);
    run(p, 5);
    EXPECT_EQ(p.moveCount(), 1);
    run(p, kRestart);
    EXPECT_EQ(p.moveCount(), 0);
    EXPECT_EQ(p.openedSpares(), 1);

    Play earned = firstLevel(true);
    EXPECT_EQ(earned.openedSpares(), 0); // still opening
    earned.open(5);
    EXPECT_EQ(earned.openedSpares(), 1);
}

// Whatever the player does, the moves that count replay as a path from the level's start: a
// random game with undos and an opened spare, finished by the solver, is never shorter than the
// fewest moves the table gives for the stands the player had open.
TEST(MoveCount, NoPlayBeatsTheFewestMovesForTheStandsItHadOpen) {
    std::mt19937 random(7);
    const std::pair<int, int> levels[] = {{0, 0}, {0, 3}, {0, 51}, {1, 118}, {2, 0}, {4, 45}};
    int finished = 0;
    for (auto [pack, level] : levels) {
        SCOPED_TRACE(testing::Message() << "pack " << pack << " level " << level + 1);
        const LevelEntry& e = levelEntry(pack, level);
        for (int game = 0; game < 6; ++game) {
            Play p = Play::forLevel(decodeLevel(e.tubes, e.extraStand));
            if (game % 2 == 1) p.open(p.standCount() - 1);
            for (int step = 0; step < 30; ++step) {
                if (random() % 5 == 0) {
                    run(p, kUndo);
                    continue;
                }
                const auto legal = p.board().legalMoves();
                if (legal.empty()) break;
                p.play(legal[random() % legal.size()]);
            }
            const int before = p.moveCount();
            const Solution rest = solve(p.board());
            if (rest.status != SolveStatus::Solved) continue; // walked into a dead end
            bool solved = p.board().isSolved();
            for (const Move m : rest.moves)
                for (const PlayEvent& ev : p.play(m)) solved |= ev.kind == PlayEvent::Kind::Solved;
            ASSERT_TRUE(solved);
            EXPECT_EQ(p.moveCount(), before + static_cast<int>(rest.moves.size()));
            const int fewest = fewestMoves(pack, level, p.openedSpares());
            ASSERT_GT(fewest, 0);
            EXPECT_GE(p.moveCount(), fewest);
            ++finished;
        }
    }
    EXPECT_GT(finished, 20); // most games had a way out
}
