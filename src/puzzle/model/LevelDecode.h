// Turns a level's tube strings into the level fields of the game scene, and the stand count rule.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "puzzle/model/Board.h"

constexpr int kTubeSlots = 20;     // tube string slots and stands
constexpr int kGridPositions = 11; // ball positions per stand in the colour grid
constexpr int kMaxBallsPerTube = 10;
constexpr int kTagSlots = 21;

// The fields the level decode fills, exactly as the game scene keeps them.
struct LevelFields {
    std::array<std::string, kTubeSlots> tubes;
    int extraStand = 0;
    int indexBall = 0;
    int maxStack = 0;
    std::array<int, kTubeSlots> tubeLength{};
    std::array<std::array<int, kGridPositions>, kTubeSlots> colour{};
    int colourCount = 0;
    int complete = 0;
    std::array<int, kTagSlots> tagCnt{};
    // "tagCnt %d = %d", "which tagCnt < %d", "which tagCnt > %d", in the order they are logged.
    std::vector<std::string> checkLines;
};

// Decodes tube strings (bottom ball first; '0' as the very first character means digit codes,
// anything else letter codes). Never reads or writes past the fixed field sizes: strings past
// slot 20 and balls past position 10 are ignored, colourCount is kept within 0..21.
LevelFields decodeLevel(const std::vector<std::string>& tubes, int extraStand);

// Stands on the board: indexBall + extraStand + 1 (capacity 3), 3 (capacity 4), 2 (5 and 6).
int standCount(int indexBall, int extraStand, int maxStack);
// Spare stands that start locked at the end of the board: one below capacity 5, else two.
int lockedStandCount(int maxStack);

// The starting board: the tubes, then empty stands up to the stand count, the last ones locked.
// `earnedStand` opens one of the locked stands (the free stand of every tenth level).
Board startBoard(const LevelFields& fields, bool earnedStand = false);
