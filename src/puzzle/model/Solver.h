// Complete search for ball-sort boards: canonical states, an exact visited set, shortest answers.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "puzzle/model/Board.h"

enum class SolveStatus { Solved, Unsolvable, GaveUp };

struct SolveLimits {
    // States A* may store while it looks for a shortest solution; 0 skips it.
    std::size_t shortestBudget = 200000;
    // States the best-first fallback may store while it looks for any solution.
    std::size_t totalBudget = 4000000;
    // Makes room for the whole budget at the start, so no later slice pays for a rehash.
    bool reserve = false;
};

struct Solution {
    SolveStatus status = SolveStatus::GaveUp;
    std::vector<Move> moves;        // replays on the board that was solved
    bool shortest = false;          // no shorter solution exists
    std::size_t statesSearched = 0; // distinct states stored, over both searches
    int lowerBound = 0;             // moves the start needs at least
};

// Stands are interchangeable (open stands among themselves, locked ones among themselves), so a
// state is the sorted list of stands, kept in full in the visited set: "Unsolvable" is a proof.
// A* with an admissible, consistent bound gives shortest solutions within `shortestBudget`;
// past it a best-first search on the bound looks for any solution within `totalBudget`.
// Boards with colours outside 0..14 or more than 20 stands of more than 10 balls are not
// searched (GaveUp).
Solution solve(const Board& board, const SolveLimits& limits = {});

// The same solve in slices, so a caller can spread the work over frames: each step() does about
// `work` units (one per state taken up, one per move tried; a state's moves are tried together,
// so a step may run over by one state's moves). It ends exactly as solve() would, with the same
// answer.
class SteppedSolve {
public:
    explicit SteppedSolve(const Board& board, const SolveLimits& limits = {});
    ~SteppedSolve();
    SteppedSolve(const SteppedSolve&) = delete;
    SteppedSolve& operator=(const SteppedSolve&) = delete;

    // True once the answer is known.
    bool step(std::size_t work);
    bool done() const;
    // The answer; meaningful once done().
    const Solution& solution() const;
    // Distinct states stored so far, over both searches.
    std::size_t statesSearched() const;
    // Units of work done so far, over both searches.
    std::size_t workDone() const;

private:
    struct Run;
    std::unique_ptr<Run> run_;
};

// Lower bound on the moves to solve: balls above a ball of another colour must move, and of the
// stands whose bottom run has one colour only one can keep it (counted only where every colour
// has exactly one stand's worth of balls, where it holds).
int movesLowerBound(const Board& board);
