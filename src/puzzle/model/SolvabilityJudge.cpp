// The solvability judge: the open stands first, then each different locked stand opened.
#include "puzzle/model/SolvabilityJudge.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "puzzle/model/Solver.h"

struct SolvabilityJudge::Searches {
    Board board;
    JudgeLimits limits;
    std::unique_ptr<SteppedSolve> current;
    bool opening = false;                 // the current search has a locked stand opened
    int nextLocked = 0;                   // where to look for the next locked stand to open
    std::vector<std::vector<int>> opened; // contents of the locked stands tried
    std::size_t earlierStates = 0;

    // Starts the search with the next locked stand unlike those tried opened; false when none
    // is left.
    bool openNext() {
        for (; nextLocked < board.standCount(); ++nextLocked) {
            const int s = nextLocked;
            if (!board.isLocked(s) ||
                std::find(opened.begin(), opened.end(), board.stand(s)) != opened.end())
                continue;
            opened.push_back(board.stand(s));
            Board withStand = board;
            withStand.setLocked(s, false);
            // Any finish will do here, so no A* for a shortest one.
            start(withStand, {0, limits.totalBudget, true});
            opening = true;
            ++nextLocked;
            return true;
        }
        return false;
    }
    void start(const Board& b, const SolveLimits& solveLimits) {
        if (current) earlierStates += current->statesSearched();
        current = std::make_unique<SteppedSolve>(b, solveLimits);
    }
};

SolvabilityJudge::SolvabilityJudge(const Board& board, const JudgeLimits& limits)
    : searches_(std::make_unique<Searches>()) {
    searches_->board = board;
    searches_->limits = limits;
    searches_->start(board, {limits.shortestBudget, limits.totalBudget, true});
}

SolvabilityJudge::~SolvabilityJudge() = default;
SolvabilityJudge::SolvabilityJudge(SolvabilityJudge&&) noexcept = default;
SolvabilityJudge& SolvabilityJudge::operator=(SolvabilityJudge&&) noexcept = default;

Verdict SolvabilityJudge::step(std::size_t work) {
    while (verdict_ == Verdict::Pending && work > 0) {
        Searches& s = *searches_;
        const std::size_t before = s.current->workDone();
        const bool finished = s.current->step(work);
        work -= std::min(s.current->workDone() - before, work);
        if (!finished) break;
        const Solution& answer = s.current->solution();
        if (!s.opening) {
            if (answer.status == SolveStatus::Solved) {
                verdict_ = Verdict::Solvable;
                if (answer.shortest) shortestFinish_ = static_cast<int>(answer.moves.size());
            } else if (answer.status == SolveStatus::GaveUp) {
                verdict_ = Verdict::NotProven;
            } else if (!s.openNext()) {
                verdict_ = Verdict::NoWayOut;
            }
        } else if (answer.status == SolveStatus::Solved) {
            verdict_ = Verdict::NoWayOutUnlessOpened;
        } else if (answer.status == SolveStatus::GaveUp || !s.openNext()) {
            verdict_ = Verdict::NoWayOut;
        }
    }
    return verdict_;
}

std::size_t SolvabilityJudge::statesSearched() const {
    return searches_->earlierStates + searches_->current->statesSearched();
}

SolvabilityJudge judgeToTheEnd(const Board& board, const JudgeLimits& limits) {
    SolvabilityJudge judge(board, limits);
    judge.step(std::numeric_limits<std::size_t>::max());
    return judge;
}
