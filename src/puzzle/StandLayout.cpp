// The stand-position table of the game scene.
#include "puzzle/StandLayout.h"

#include <iterator>

namespace {

// Only the first `count` entries of `x` are used. The rest are zero, and the array caps a row at
// six stands.
struct Row {
    float y;
    int count;
    float x[6];
};

struct Layout {
    bool capacityThree; // capacity 3, or 4 and more
    int stands;
    int rowCount;
    Row rows[3];
};

// Horizontal steps: 148 (five to a row), 192 (four), 222 (three), 128 (six).
constexpr Row kFive(float y) {
    return {y, 5, {88, 236, 384, 532, 680}};
}
// Each x lies halfway between neighbours of kThreeClose or beyond its ends, so pairing the two
// staggers the stands: 192 is midway between 96 and 288.
constexpr Row kFourWide(float y) {
    return {y, 4, {96, 288, 480, 672}};
}
constexpr Row kFourNarrow(float y) {
    // Keeps the 148 step of kFive and sits in its gaps: 162 is midway between 88 and 236.
    return {y, 4, {162, 310, 458, 606}};
}
constexpr Row kThree(float y) {
    return {y, 3, {162, 384, 606}};
}
constexpr Row kThreeClose(float y) {
    return {y, 3, {192, 384, 576}};
}
constexpr Row kSix(float y) {
    return {y, 6, {65, 193, 321, 449, 577, 705}};
}

// Rows run from the top down, since that order becomes the stand numbering. The row counts of an
// entry must add up to its `stands`, which nothing checks: nine stands at capacity 4 are 5 + 4.
constexpr Layout kStandLayouts[] = {
    {true, 3, 1, {kThreeClose(450)}},
    {true, 4, 1, {kFourNarrow(450)}},
    {true, 5, 1, {kFive(450)}},
    {true, 6, 2, {kThree(550), kThree(200)}},
    {true, 7, 2, {kFourWide(550), kThreeClose(200)}},
    {true, 8, 2, {kFourWide(550), kFourWide(200)}},
    {true, 9, 3, {{700, 2, {288, 480}}, kThree(395), kFourWide(75)}},
    {true, 10, 3, {kThree(700), kFourWide(395), kThree(75)}},
    {true, 11, 3, {kFourWide(700), kThree(395), kFourWide(75)}},
    {false, 5, 1, {kFive(450)}},
    {false, 6, 2, {kThree(610), kThree(160)}},
    {false, 7, 2, {kFourWide(610), kThreeClose(160)}},
    {false, 8, 2, {kFourWide(610), kFourWide(160)}},
    {false, 9, 2, {kFive(654), kFourNarrow(300)}},
    {false, 10, 2, {kFive(654), kFive(300)}},
    {false, 11, 2, {kFive(654), kSix(300)}},
    {false, 12, 2, {kSix(654), kSix(300)}},
    {false, 13, 3, {kFourNarrow(760), kFive(415), kFourNarrow(65)}},
    {false, 14, 3, {kFive(760), kFourNarrow(415), kFive(65)}},
    {false, 15, 3, {kFive(760), kFive(415), kFive(65)}},
    {false, 16, 3, {kFive(760), kSix(415), kFive(65)}},
};

} // namespace

std::vector<tw::Vec2> standLayout(int maxStack, int stands) {
    // Any capacity other than 3 uses the second half of the table.
    const bool three = maxStack == 3;
    for (const Layout& l : kStandLayouts) {
        if (l.capacityThree != three || l.stands != stands) continue;
        std::vector<tw::Vec2> out;
        for (int r = 0; r < l.rowCount; ++r)
            for (int i = 0; i < l.rows[r].count; ++i) out.push_back({l.rows[r].x[i], l.rows[r].y});
        return out;
    }
    return {};
}

// Capacity 7 and up shares the positions of 4 to 6 but keeps full-size balls.
bool usesSmallBalls(int maxStack, int stands) {
    return maxStack >= 4 && maxStack <= 6 && stands >= 9;
}
