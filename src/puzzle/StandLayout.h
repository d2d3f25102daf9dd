// Where the stands of a level stand: one table by capacity (3, or 4 and more) and stand count.
// Stands are numbered row by row, top row first, left to right.
#pragma once

#include "engine/Geometry.h"

#include <vector>

// The anchor points of `stands` stands for a level of capacity `maxStack`; empty when the table
// has no row for that count (the stands then stay at the origin).
std::vector<tw::Vec2> standLayout(int maxStack, int stands);
// Balls and stands are drawn at 0.8 for capacity 4 to 6 from nine stands on.
bool usesSmallBalls(int maxStack, int stands);
