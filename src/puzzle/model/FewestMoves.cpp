// Working out the fewest moves of a level, as the build's table and its checks do.
#include "puzzle/model/FewestMoves.h"

#include "puzzle/model/LevelDecode.h"
#include "puzzle/model/Solver.h"

namespace {

// Room for a proven shortest answer on every level of the catalogue, also with two spare stands
// open (the most any needs is about 1.6 million states).
constexpr std::size_t kStates = 8000000;

} // namespace

bool startWithSpares(const LevelEntry& entry, int openedSpares, Board& out) {
    if (openedSpares < 0 || openedSpares > kMaxOpenedSpares) return false;
    Board board = startBoard(decodeLevel(entry.tubes, entry.extraStand));
    // The locked stands are the last ones; which of them opens makes no difference.
    int left = openedSpares;
    for (int s = board.standCount() - 1; s >= 0 && left > 0; --s)
        if (board.isLocked(s)) {
            board.setLocked(s, false);
            --left;
        }
    if (left > 0) return false;
    out = std::move(board);
    return true;
}

int solveFewestMoves(const Board& start) {
    const Solution s = solve(start, {kStates, 0, false});
    if (s.status != SolveStatus::Solved || !s.shortest) return -1;
    return static_cast<int>(s.moves.size());
}
