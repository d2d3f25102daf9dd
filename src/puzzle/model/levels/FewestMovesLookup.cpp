// Looks a level up in the compiled table of the fewest moves. Built into tw_fewest_moves with
// the table itself, so the catalogue tool that writes the table links without it.
#include "puzzle/model/FewestMovesData.h"

int fewestMoves(int pack, int level, int openedSpares) {
    if (pack < 0 || pack >= kPackCount || level < 0 || level >= kPackSizes[pack] ||
        openedSpares < 0 || openedSpares > kMaxOpenedSpares)
        return -1;
    std::size_t row = static_cast<std::size_t>(level);
    for (int p = 0; p < pack; ++p) row += static_cast<std::size_t>(kPackSizes[p]);
    if (row >= kFewestMovesRows) return -1;
    const std::uint8_t moves = kFewestMoves[row].moves[openedSpares];
    return moves == kNoFigure ? -1 : moves;
}
