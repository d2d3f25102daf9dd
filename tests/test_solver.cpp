// Solver: known small positions, replayable answers, shortest lengths, honest give-ups, solving
// in slices and the solvability judge.
#include <algorithm>
#include <random>
#include <string>
#include <unordered_set>

#include <gtest/gtest.h>

#include "puzzle/model/Catalogue.h"
#include "puzzle/model/LevelDecode.h"
#include "puzzle/model/SolvabilityJudge.h"
#include "puzzle/model/Solver.h"
#include "puzzle/model/SolverMoves.h"

namespace {

// Replays a solution on the board it came from; true when every move is legal and it ends solved.
bool replaysToSolved(Board board, const std::vector<Move>& moves) {
    for (const Move m : moves)
        if (!board.apply(m)) return false;
    return board.isSolved();
}

} // namespace

TEST(Solver, AlreadySolvedNeedsNoMoves) {
    const Board b(3, {{0, 0, 0}, {}, {1, 1, 1}});
    const Solution s = solve(b);
    EXPECT_EQ(s.status, SolveStatus::Solved);
    EXPECT_TRUE(s.moves.empty());
    EXPECT_TRUE(s.shortest);
}

TEST(Solver, ShortestSolutionsOfSmallPositions) {
    struct Case {
        const char* name;
        Board board;
        std::size_t length;
    };
    const Case cases[] = {
        {"two moves", Board(2, {{0, 1}, {1}, {0}}), 2},
        {"swap through an empty stand", Board(2, {{0, 1}, {1, 0}, {}}), 3},
        // Every ball of the top layer must move, and one of the two bottom runs too.
        {"two layers", Board(3, {{0, 0, 1}, {1, 1, 0}, {}}), 3},
        {"stand order does not matter", Board(3, {{}, {1, 1, 0}, {0, 0, 1}}), 3},
    };
    for (const auto& c : cases) {
        const Solution s = solve(c.board);
        ASSERT_EQ(s.status, SolveStatus::Solved) << c.name;
        EXPECT_TRUE(s.shortest) << c.name;
        EXPECT_EQ(s.moves.size(), c.length) << c.name;
        EXPECT_LE(static_cast<std::size_t>(s.lowerBound), s.moves.size()) << c.name;
        EXPECT_TRUE(replaysToSolved(c.board, s.moves)) << c.name;
    }
}

TEST(Solver, ProvesUnsolvablePositions) {
    // No free space at all, and a locked spare stand that may not be used.
    EXPECT_EQ(solve(Board(2, {{0, 1}, {1, 0}})).status, SolveStatus::Unsolvable);
    const Board locked(2, {{0, 1}, {1, 0}, {}}, {false, false, true});
    EXPECT_EQ(solve(locked).status, SolveStatus::Unsolvable);
    EXPECT_EQ(solve(locked, {0, 1000}).status, SolveStatus::Unsolvable) << "fallback proves it too";
}

TEST(Solver, BallsOnLockedStandsMayLeaveForAnEmptyOpenStand) {
    // Both balls of colour 1 sit alone on locked stands: the first must go to the empty open
    // stand, a move that is pointless between open stands but not off a locked one.
    const Board b(2, {{}, {1}, {1}}, {false, true, true});
    for (const SolveLimits limits : {SolveLimits{}, SolveLimits{0, 1000}}) {
        const Solution s = solve(b, limits);
        ASSERT_EQ(s.status, SolveStatus::Solved);
        EXPECT_EQ(s.moves.size(), 2u);
        EXPECT_TRUE(replaysToSolved(b, s.moves));
    }
}

TEST(Solver, ABoundThatColoursFillingTwoStandsWouldBreakStaysBelowTheTruth) {
    // Colour 0 fills two stands: both its bottom runs may stay where they are.
    const Board b(2, {{0, 1}, {0, 1}, {0}, {0}, {}});
    const Solution s = solve(b);
    ASSERT_EQ(s.status, SolveStatus::Solved);
    EXPECT_TRUE(s.shortest);
    EXPECT_EQ(s.moves.size(), 4u);
    EXPECT_LE(s.lowerBound, 4);
}

namespace {

// Plain breadth-first search, written apart from the solver as an independent answer: a state
// is the board's stands as strings, one character a ball, kept in full; the open stands are
// sorted among themselves and the locked ones among themselves, since the order of the stands
// changes nothing. The shortest length, or -1 when there is none.
int plainShortest(const Board& start) {
    const auto capacity = static_cast<std::size_t>(start.capacity());
    struct State {
        std::vector<std::string> open, locked;
        std::string key() {
            std::sort(open.begin(), open.end());
            std::sort(locked.begin(), locked.end());
            std::string k;
            for (const auto& t : open) k += t + '|';
            k += '#';
            for (const auto& t : locked) k += t + '|';
            return k;
        }
    };
    auto finished = [&](const std::string& t) {
        return t.size() == capacity && t.find_first_not_of(t[0]) == std::string::npos;
    };
    auto solved = [&](const State& s) {
        for (const auto* group : {&s.open, &s.locked})
            for (const auto& t : *group)
                if (!t.empty() && !finished(t)) return false;
        return true;
    };
    State first;
    for (int s = 0; s < start.standCount(); ++s) {
        std::string t;
        for (const int c : start.stand(s)) t += static_cast<char>('A' + c);
        (start.isLocked(s) ? first.locked : first.open).push_back(t);
    }
    std::unordered_set<std::string> seen{first.key()};
    std::vector<State> layer{first};
    for (int depth = 0; !layer.empty(); ++depth) {
        std::vector<State> next;
        for (const State& s : layer) {
            if (solved(s)) return depth;
            // The top ball of any stand onto an open stand with room, empty or topped by its
            // colour; never out of a finished stand.
            for (const bool fromLocked : {false, true}) {
                const auto& from = fromLocked ? s.locked : s.open;
                for (std::size_t f = 0; f < from.size(); ++f) {
                    if (from[f].empty() || finished(from[f])) continue;
                    const char ball = from[f].back();
                    for (std::size_t t = 0; t < s.open.size(); ++t) {
                        const std::string& to = s.open[t];
                        if ((!fromLocked && t == f) || to.size() >= capacity ||
                            (!to.empty() && to.back() != ball))
                            continue;
                        State n = s;
                        (fromLocked ? n.locked : n.open)[f].pop_back();
                        n.open[t].push_back(ball);
                        if (seen.insert(n.key()).second) next.push_back(std::move(n));
                    }
                }
            }
        }
        layer = std::move(next);
    }
    return -1;
}

} // namespace

TEST(Solver, AgreesWithPlainSearchOnRandomSmallPositions) {
    std::mt19937 rng(7);
    int solvable = 0, unsolvable = 0;
    for (int round = 0; round < 60; ++round) {
        // Three or four colours of capacity 3 over one stand more, so three slots are free,
        // spread over the stands at random.
        const int colours = 3 + round % 2;
        std::vector<int> balls;
        for (int c = 0; c < colours; ++c) balls.insert(balls.end(), 3, c);
        std::shuffle(balls.begin(), balls.end(), rng);
        std::vector<int> sizes(static_cast<std::size_t>(colours + 1), 3);
        for (int i = 0; i < 3;) {
            auto& n = sizes[rng() % sizes.size()];
            if (n > 0) --n, ++i;
        }
        std::vector<std::vector<int>> stands(sizes.size());
        std::size_t next = 0;
        for (std::size_t s = 0; s < sizes.size(); ++s)
            for (int j = 0; j < sizes[s]; ++j) stands[s].push_back(balls[next++]);
        // Every third round one stand, balls and all, is locked: its balls may leave it, none
        // may land on it.
        std::vector<bool> locked(stands.size(), false);
        if (round % 3 == 2) locked[rng() % locked.size()] = true;
        const Board b(3, stands, locked);
        const int expected = plainShortest(b);
        for (const SolveLimits limits : {SolveLimits{}, SolveLimits{0, 100000}}) {
            const Solution s = solve(b, limits);
            if (expected < 0) {
                EXPECT_EQ(s.status, SolveStatus::Unsolvable) << round;
                continue;
            }
            ASSERT_EQ(s.status, SolveStatus::Solved) << round;
            EXPECT_TRUE(replaysToSolved(b, s.moves)) << round;
            if (s.shortest) {
                EXPECT_EQ(static_cast<int>(s.moves.size()), expected) << round;
            }
            EXPECT_LE(s.lowerBound, expected) << round;
        }
        (expected < 0 ? unsolvable : solvable) += 1;
    }
    EXPECT_GT(solvable, 5);
    EXPECT_GT(unsolvable, 5);
}

// Real levels on which a search that kept the first path it found to a state, and not a shorter
// one found later, answers one or two moves too long. The lengths are the plain search's.
TEST(Solver, ShortestOnRealLevelsAgreesWithPlainSearch) {
    struct Case {
        int pack, level; // the level as numbered on screen, from 1
        int length;
    };
    const Case cases[] = {{0, 70, 25},  {1, 278, 31}, {2, 96, 42},
                          {3, 276, 93}, {4, 18, 36},  {4, 66, 34}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pack " << c.pack << " level " << c.level);
        const auto& e = levelEntry(c.pack, c.level - 1);
        const Board b = startBoard(decodeLevel(e.tubes, e.extraStand));
        EXPECT_EQ(plainShortest(b), c.length);
        const Solution s = solve(b);
        ASSERT_EQ(s.status, SolveStatus::Solved);
        EXPECT_TRUE(s.shortest);
        EXPECT_EQ(static_cast<int>(s.moves.size()), c.length);
        EXPECT_TRUE(replaysToSolved(b, s.moves));
        // What the game's no-way-out watch and the catalogue tool's check count on.
        EXPECT_EQ(judgeToTheEnd(b).shortestFinish(), c.length);
    }
}

TEST(Solver, FallbackFindsAReplayableSolutionWhenTheShortestSearchGivesUp) {
    const Board b(4, {{0, 1, 2, 0}, {1, 2, 0, 1}, {2, 0, 1, 2}, {}, {}});
    const Solution s = solve(b, {10, 100000});
    ASSERT_EQ(s.status, SolveStatus::Solved);
    EXPECT_FALSE(s.shortest);
    EXPECT_TRUE(replaysToSolved(b, s.moves));
    const Solution best = solve(b);
    ASSERT_TRUE(best.shortest);
    EXPECT_LE(best.moves.size(), s.moves.size());
}

TEST(Solver, GivesUpPlainlyWhenTheBudgetRunsOut) {
    const Board b(4, {{0, 1, 2, 3}, {1, 2, 3, 0}, {2, 3, 0, 1}, {3, 0, 1, 2}, {}, {}});
    const Solution s = solve(b, {5, 5});
    EXPECT_EQ(s.status, SolveStatus::GaveUp);
    EXPECT_TRUE(s.moves.empty());
    EXPECT_FALSE(s.shortest);
}

TEST(Solver, BoardsItCannotHoldAreNotSearched) {
    EXPECT_EQ(solve(Board(3, {{0, 15, 0}, {}})).status, SolveStatus::GaveUp);
}

TEST(Solver, ChildBoundsMatchTheBoundOfTheChild) {
    // Each child's bound is worked out from what the move changes; it must be the bound of the
    // child itself, or A* would stop being shortest. Positions along real solutions and random
    // ones from the first levels of every pack, with and without a colour filling two stands.
    std::mt19937 rng(3);
    int children = 0;
    for (int p = 0; p < kPackCount; ++p)
        for (int l = 0; l < 6; ++l) {
            const auto& e = levelEntry(p, l);
            Board b = startBoard(decodeLevel(e.tubes, e.extraStand));
            for (int step = 0; step < 30; ++step) {
                solver::Position pos;
                ASSERT_TRUE(solver::toPosition(b, pos));
                const solver::Expansion here(pos);
                here.forEachChild(pos.lowerBound(), {solver::kNoStand, 0},
                                  [&](const solver::Position& child, const solver::ChildMove& cm) {
                                      EXPECT_EQ(cm.bound, child.lowerBound()) << p << " " << l;
                                      ++children;
                                  });
                const auto moves = b.legalMoves();
                if (moves.empty()) break;
                b.apply(moves[rng() % moves.size()]);
            }
        }
    EXPECT_GT(children, 1000);
}

TEST(SteppedSolve, SlicesEndExactlyAsOneRun) {
    // Levels that need a few hundred to tens of thousands of states, in both searches.
    const std::pair<int, int> levels[] = {{0, 249}, {1, 349}, {4, 136}};
    for (const auto& [p, l] : levels)
        for (const SolveLimits limits :
             {SolveLimits{}, SolveLimits{0, 1000000}, SolveLimits{300, 1000000}}) {
            const auto& e = levelEntry(p, l);
            const Board b = startBoard(decodeLevel(e.tubes, e.extraStand));
            const Solution whole = solve(b, limits);
            for (const std::size_t work : {std::size_t{1}, std::size_t{37}, std::size_t{5000}}) {
                SteppedSolve run(b, limits);
                int steps = 0;
                while (!run.step(work)) ++steps;
                const Solution& sliced = run.solution();
                EXPECT_EQ(sliced.status, whole.status) << p << " " << l << " " << work;
                EXPECT_EQ(sliced.moves, whole.moves) << p << " " << l << " " << work;
                EXPECT_EQ(sliced.statesSearched, whole.statesSearched) << p << " " << l;
                EXPECT_EQ(sliced.shortest, whole.shortest) << p << " " << l;
                if (work == 1) {
                    EXPECT_GT(steps, 10) << "one unit of work is one state or move";
                }
            }
        }
}

TEST(SolvabilityJudge, VerdictsOnSmallPositions) {
    struct Case {
        const char* name;
        Board board;
        Verdict verdict;
        int finish;
    };
    const Case cases[] = {
        {"already solved", Board(2, {{0, 0}, {}}), Verdict::Solvable, 0},
        {"three moves", Board(2, {{0, 1}, {1, 0}, {}}), Verdict::Solvable, 3},
        {"no room and nothing locked", Board(2, {{0, 1}, {1, 0}}), Verdict::NoWayOut, -1},
        {"a locked empty stand would do", Board(2, {{0, 1}, {1, 0}, {}}, {false, false, true}),
         Verdict::NoWayOutUnlessOpened, -1},
        // The locked stand is finished: opening it gives no room.
        {"opening gives nothing", Board(2, {{0, 1}, {1, 0}, {2, 2}}, {false, false, true}),
         Verdict::NoWayOut, -1},
        // Two locked stands alike are one try; the second, unlike them, is the one that helps.
        {"the second kind of locked stand helps",
         Board(2, {{0, 1}, {1, 0}, {2, 2}, {2, 2}, {}}, {false, false, true, true, true}),
         Verdict::NoWayOutUnlessOpened, -1},
    };
    for (const auto& c : cases) {
        SolvabilityJudge judge(c.board);
        EXPECT_EQ(judge.verdict(), Verdict::Pending) << c.name;
        const SolvabilityJudge whole = judgeToTheEnd(c.board);
        EXPECT_EQ(whole.verdict(), c.verdict) << c.name;
        EXPECT_EQ(whole.shortestFinish(), c.finish) << c.name;
        while (judge.step(1) == Verdict::Pending) {
        }
        EXPECT_EQ(judge.verdict(), c.verdict) << c.name << " in slices";
        EXPECT_EQ(judge.shortestFinish(), c.finish) << c.name << " in slices";
    }
}

TEST(SolvabilityJudge, SaysNotProvenWhenTheBudgetRunsOut) {
    const Board b(4, {{0, 1, 2, 3}, {1, 2, 3, 0}, {2, 3, 0, 1}, {3, 0, 1, 2}, {}, {}});
    const SolvabilityJudge judge = judgeToTheEnd(b, {5, 5});
    EXPECT_EQ(judge.verdict(), Verdict::NotProven);
    EXPECT_EQ(judge.shortestFinish(), -1);
    EXPECT_GT(judge.statesSearched(), 5u);
    // With room enough the same position is settled.
    EXPECT_EQ(judgeToTheEnd(b).verdict(), Verdict::Solvable);
}

TEST(SolvabilityJudge, AlongAShortestSolutionTheFinishShrinksByOneEachMove) {
    for (const auto& [p, l] : {std::pair{0, 3}, std::pair{2, 0}, std::pair{4, 45}}) {
        const auto& e = levelEntry(p, l);
        Board b = startBoard(decodeLevel(e.tubes, e.extraStand));
        const Solution s = solve(b);
        ASSERT_TRUE(s.shortest);
        for (std::size_t i = 0; i <= s.moves.size(); ++i) {
            const SolvabilityJudge judge = judgeToTheEnd(b);
            ASSERT_EQ(judge.verdict(), Verdict::Solvable) << p << " " << l << " move " << i;
            EXPECT_EQ(judge.shortestFinish(), static_cast<int>(s.moves.size() - i)) << i;
            if (i < s.moves.size()) {
                ASSERT_TRUE(b.apply(s.moves[i]));
            }
        }
    }
}

TEST(SolvabilityJudge, AnEarnedStandCountsOnceItIsThere) {
    // Pack 0 level 3 after two moves: stuck with its stands as they start, free again with the
    // free stand of every tenth level opened.
    const auto& e = levelEntry(0, 2);
    const LevelFields f = decodeLevel(e.tubes, e.extraStand);
    for (const bool earned : {false, true}) {
        Board b = startBoard(f, earned);
        for (const Move m : {Move{5, 0}, Move{2, 5}}) ASSERT_TRUE(b.apply(m));
        EXPECT_EQ(judgeToTheEnd(b).verdict(),
                  earned ? Verdict::Solvable : Verdict::NoWayOutUnlessOpened);
    }
}
