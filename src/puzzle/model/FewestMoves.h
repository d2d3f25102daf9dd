// The fewest moves that solve each level from its start. The build works them out for every
// level with the catalogue tool (`tintwell-levels fewest`) and compiles the table in, so nothing
// is solved while the game runs; the table is linked from the library tw_fewest_moves.
#pragma once

#include <cstddef>
#include <cstdint>

#include "puzzle/model/Board.h"
#include "puzzle/model/Catalogue.h"

// A level's locked spare stands that a player can open: the figures go up to two more stands.
constexpr int kMaxOpenedSpares = 2;

// One row of the table per level, packs in order: the fewest moves with the stands open at the
// level's start, then with one and with two of its locked spare stands open as well.
// kNoFigure where the level has fewer locked stands.
struct FewestMovesRow {
    std::uint8_t moves[kMaxOpenedSpares + 1];
};
constexpr std::uint8_t kNoFigure = 0xff;

// The start of `entry` with `openedSpares` of its locked spare stands open; false (and `out`
// untouched) when the level has fewer locked stands than that.
bool startWithSpares(const LevelEntry& entry, int openedSpares, Board& out);
// The fewest moves from such a start, proven by a complete search; -1 when the search gives up
// before it has a proof.
int solveFewestMoves(const Board& start);

// The compiled table: the fewest moves that solve level `level` (from 0) of `pack` from its
// start with `openedSpares` of its spare stands open as well; -1 for a level, pack or count of
// spares that the table has no figure for.
int fewestMoves(int pack, int level, int openedSpares);
