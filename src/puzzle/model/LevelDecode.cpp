// Level decode: tube strings to level fields, check lines, and the starting board.
#include "puzzle/model/LevelDecode.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string format(const char* pattern, int a, int b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

} // namespace

LevelFields decodeLevel(const std::vector<std::string>& tubes, int extraStand) {
    LevelFields f;
    f.extraStand = extraStand;
    const std::size_t slots = std::min<std::size_t>(tubes.size(), kTubeSlots);
    for (std::size_t k = 0; k < slots; ++k) f.tubes[k] = tubes[k];

    // Tubes up to the first empty slot; the longest gives the capacity.
    while (f.indexBall < kTubeSlots && !f.tubes[f.indexBall].empty()) {
        const int length =
            static_cast<int>(std::min<std::size_t>(f.tubes[f.indexBall].size(), kMaxBallsPerTube));
        f.maxStack = std::max(f.maxStack, length);
        ++f.indexBall;
    }

    // The highest code over all slots gives the colour count; the first ball picks the alphabet.
    const bool digits = !f.tubes[0].empty() && f.tubes[0][0] == '0';
    const char base = digits ? '0' : 'a';
    int highest = -1;
    for (const auto& t : f.tubes)
        for (char ch : t)
            highest = std::max(highest, static_cast<int>(static_cast<unsigned char>(ch)));
    if (highest >= 0) f.colourCount = std::clamp(highest - base + 1, 0, kTagSlots);
    f.complete = f.colourCount;

    // Tube lengths and the colour grid.
    for (int k = 0; k < f.indexBall; ++k) {
        const auto& t = f.tubes[k];
        f.tubeLength[k] = static_cast<int>(std::min<std::size_t>(t.size(), kMaxBallsPerTube));
        for (int j = 0; j < f.tubeLength[k]; ++j)
            f.colour[k][j] = static_cast<unsigned char>(t[static_cast<std::size_t>(j)]) - base;
    }

    // Ball counts; only colours below the tube count are counted (as the game always did).
    for (int k = 0; k < f.indexBall; ++k)
        for (int j = 0; j < f.tubeLength[k]; ++j) {
            const int c = f.colour[k][j];
            if (c >= 0 && c < f.indexBall) ++f.tagCnt[c];
        }

    // The check lines, the decode's only validation: a level that fails them is still played.
    for (int c = 0; c < f.colourCount; ++c) {
        f.checkLines.push_back(format("tagCnt %d = %d", c, f.tagCnt[c]));
        if (f.tagCnt[c] < f.maxStack) f.checkLines.push_back(format("which tagCnt < %d", c));
        if (f.tagCnt[c] > f.maxStack) f.checkLines.push_back(format("which tagCnt > %d", c));
    }
    return f;
}

int standCount(int indexBall, int extraStand, int maxStack) {
    const int bonus = maxStack == 3 ? 1 : maxStack == 4 ? 3 : 2;
    return indexBall + extraStand + bonus;
}

int lockedStandCount(int maxStack) {
    return maxStack < 5 ? 1 : 2;
}

Board startBoard(const LevelFields& f, bool earnedStand) {
    const int count = std::clamp(standCount(f.indexBall, f.extraStand, f.maxStack), 0, kTubeSlots);
    std::vector<std::vector<int>> stands(static_cast<std::size_t>(count));
    for (int k = 0; k < std::min(f.indexBall, count); ++k)
        stands[k].assign(f.colour[k].begin(), f.colour[k].begin() + f.tubeLength[k]);
    std::vector<bool> locked(stands.size(), false);
    const int lockedCount = lockedStandCount(f.maxStack) - (earnedStand ? 1 : 0);
    for (int i = 0; i < lockedCount; ++i) {
        const int s = count - 1 - i;
        if (s >= f.indexBall) locked[static_cast<std::size_t>(s)] = true;
    }
    return Board(f.maxStack, std::move(stands), std::move(locked));
}
