// The table of the fewest moves of every level, worked out in parallel for the build.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "puzzle/model/Catalogue.h"
#include "puzzle/model/FewestMoves.h"

// One row per level of `catalogue`, packs in order. Levels that share a layout and extra stands
// are solved once. A figure the solver cannot prove is left at kNoFigure and named in `failures`.
std::vector<FewestMovesRow> fewestMovesTable(const Catalogue& catalogue,
                                             std::vector<std::string>& failures);

// "PACK LEVEL MOVES [MOVES [MOVES]]" a line (LEVEL from 1; with one and two spare stands open
// where the level has them).
void printFewestMoves(const std::vector<FewestMovesRow>& table, std::ostream& out);
// The C++ source that compiles the table into the game.
std::string fewestMovesSource(const std::vector<FewestMovesRow>& table);
