// Ball-sort solving: A* for a shortest answer, best-first past its budget, answers replayed.
#include "puzzle/model/Solver.h"

#include <limits>
#include <optional>

#include "puzzle/model/SolverSearch.h"

using solver::Position;
using solver::Search;
using solver::Word;

namespace {

// Turns a path of canonical moves back into moves between the board's own stand numbers,
// following the canonical state along: each step names the contents of the stands it moves
// between, and the lowest-numbered stands with those contents carry it out. An answer that does
// not replay to a solved board is never handed out as a solution: false.
bool replay(const Board& board, const Position& start,
            const std::vector<solver::CanonicalMove>& path, std::vector<Move>& moves) {
    moves.clear();
    Board current = board;
    std::vector<Word> words(static_cast<std::size_t>(board.standCount()), 0);
    for (int s = 0; s < board.standCount(); ++s)
        for (const int c : board.stand(s)) words[s] = solver::withBall(words[s], c + 1);
    Position pos = start;
    for (const auto step : path) {
        const Word from = pos.w[step.from], to = pos.w[step.to];
        const bool fromLocked = step.from >= pos.open;
        int a = -1, b = -1;
        for (int s = 0; s < board.standCount() && a < 0; ++s)
            if (words[s] == from && current.isLocked(s) == fromLocked) a = s;
        for (int s = 0; s < board.standCount() && b < 0; ++s)
            if (s != a && words[s] == to && !current.isLocked(s)) b = s;
        if (a < 0 || b < 0 || !current.apply({a, b})) break;
        words[b] = solver::withBall(words[b], solver::topCell(words[a]));
        words[a] = solver::withoutTop(words[a]);
        moves.push_back({a, b});
        int emptied = 0, filled = 0;
        pos = pos.moved(step.from, step.to, emptied, filled);
    }
    if (moves.size() == path.size() && current.isSolved()) return true;
    moves.clear();
    return false;
}

} // namespace

struct SteppedSolve::Run {
    Board board;
    SolveLimits limits;
    Position start;
    Solution out;
    bool done = false;
    bool shortestPhase = false;
    std::size_t earlierStates = 0; // stored by the searches already finished
    std::size_t earlierWork = 0;
    std::optional<Search> search;

    void begin(bool shortest) {
        search.emplace(start, shortest, shortest ? limits.shortestBudget : limits.totalBudget,
                       limits.reserve);
        shortestPhase = shortest;
    }
    void finish(SolveStatus status) {
        out.status = status;
        out.statesSearched = earlierStates;
        search.reset();
        done = true;
    }
    // Takes the ended search's answer, or starts the fallback.
    void settle(Search::Outcome outcome) {
        earlierStates += search->states();
        earlierWork += search->work();
        if (outcome == Search::Outcome::Exhausted) return finish(SolveStatus::Unsolvable);
        if (outcome == Search::Outcome::Found && replay(board, start, search->path(), out.moves)) {
            out.shortest = shortestPhase;
            return finish(SolveStatus::Solved);
        }
        if (shortestPhase) return begin(false);
        finish(SolveStatus::GaveUp);
    }
};

SteppedSolve::SteppedSolve(const Board& board, const SolveLimits& limits)
    : run_(std::make_unique<Run>()) {
    Run& r = *run_;
    r.board = board;
    r.limits = limits;
    if (!solver::toPosition(board, r.start)) {
        r.done = true;
        return;
    }
    r.out.lowerBound = r.start.lowerBound();
    if (r.start.solved()) {
        r.out.shortest = true;
        r.finish(SolveStatus::Solved);
        return;
    }
    r.begin(limits.shortestBudget > 0);
}

SteppedSolve::~SteppedSolve() = default;

bool SteppedSolve::step(std::size_t work) {
    Run& r = *run_;
    while (!r.done && work > 0) {
        const std::size_t before = r.search->work();
        const Search::Outcome outcome = r.search->run(work);
        work -= std::min(r.search->work() - before, work);
        if (outcome == Search::Outcome::Running) break;
        r.settle(outcome);
    }
    return r.done;
}

bool SteppedSolve::done() const {
    return run_->done;
}

const Solution& SteppedSolve::solution() const {
    return run_->out;
}

std::size_t SteppedSolve::statesSearched() const {
    return run_->earlierStates + (run_->search ? run_->search->states() : 0);
}

std::size_t SteppedSolve::workDone() const {
    return run_->earlierWork + (run_->search ? run_->search->work() : 0);
}

int movesLowerBound(const Board& board) {
    Position pos;
    return solver::toPosition(board, pos) ? pos.lowerBound() : 0;
}

Solution solve(const Board& board, const SolveLimits& limits) {
    SteppedSolve run(board, limits);
    run.step(std::numeric_limits<std::size_t>::max());
    return run.solution();
}
