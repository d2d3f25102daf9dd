// Complete search for ball-sort boards: canonical states, an exact visited set, shortest answers.
#pragma once

#include <cstddef>
#include <vector>

#include "puzzle/model/Board.h"

enum class SolveStatus { Solved, Unsolvable, GaveUp };

struct SolveLimits {
    // States A* may store while it looks for a shortest solution; 0 skips it.
    std::size_t shortestBudget = 200000;
    // States the best-first fallback may store while it looks for any solution.
    std::size_t totalBudget = 4000000;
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

// Lower bound on the moves to solve: balls above a ball of another colour must move, and of the
// stands whose bottom run has one colour only one can keep it.
int movesLowerBound(const Board& board);
