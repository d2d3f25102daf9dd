// The table of the fewest moves, as the build writes it (FewestMovesData.cpp in the build folder,
// library tw_fewest_moves): one row per level, packs in order.
#pragma once

#include <cstddef>

#include "puzzle/model/FewestMoves.h"

extern const FewestMovesRow kFewestMoves[];
extern const std::size_t kFewestMovesRows;
