// Whether a position can still be solved with the stands open now, found a slice at a time so
// that a scene can ask after every move without spending a frame on it.
#pragma once

#include <cstddef>
#include <memory>

#include "puzzle/model/Board.h"

enum class Verdict {
    Pending,              // still searching
    Solvable,             // a finish exists with the open stands
    NoWayOut,             // no finish with the open stands, nor with a locked one opened
    NoWayOutUnlessOpened, // no finish with the open stands, but one once a locked stand opens
    NotProven,            // the state budget ran out before either was shown
};

struct JudgeLimits {
    // States A* may store looking for a shortest finish, before a plain search takes over.
    std::size_t shortestBudget = 20000;
    // States each search may store for an answer either way.
    std::size_t totalBudget = 100000;
};

// Work per step() that keeps each slice well under 2 ms on a phone-class core (measured in
// bench/levels.cpp over the positions along every level's shortest solution and over dead ends).
constexpr std::size_t kJudgeSliceWork = 4000;

// Judges a board as the player has it: open stands (an earned stand counts once it is there)
// and locked ones, which count as closed. When the open stands give no way out, it finds out
// whether opening one locked stand would. "No way out" is a proof: every position reachable
// with the open stands has been seen. When opening a stand cannot be settled within the budget
// the answer is NoWayOut: undoing or restarting is still the way on.
class SolvabilityJudge {
public:
    explicit SolvabilityJudge(const Board& board, const JudgeLimits& limits = {});
    ~SolvabilityJudge();
    SolvabilityJudge(SolvabilityJudge&&) noexcept;
    SolvabilityJudge& operator=(SolvabilityJudge&&) noexcept;

    // Searches on for about `work` units (a state taken up or a move tried) and returns the
    // verdict so far: Pending until it is settled.
    Verdict step(std::size_t work = kJudgeSliceWork);
    Verdict verdict() const { return verdict_; }
    bool done() const { return verdict_ != Verdict::Pending; }
    // Moves of a shortest finish when the verdict is Solvable and A* found it within its
    // budget; otherwise -1.
    int shortestFinish() const { return shortestFinish_; }
    // Distinct states stored so far, over every search.
    std::size_t statesSearched() const;

private:
    struct Searches;
    std::unique_ptr<Searches> searches_;
    Verdict verdict_ = Verdict::Pending;
    int shortestFinish_ = -1;
};

// Runs a judge to its verdict in one go.
SolvabilityJudge judgeToTheEnd(const Board& board, const JudgeLimits& limits = {});
