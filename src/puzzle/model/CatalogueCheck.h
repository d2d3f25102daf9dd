// The rules every catalogue must meet (shapes per band, telling levels, sharing) and their check.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "puzzle/model/Catalogue.h"

// The shape of one band of levels of a pack.
struct BandShape {
    int pack = 0;
    int first = 1, last = 50;      // level numbers from 1, inclusive
    std::array<int, 4> capacity{}; // levels of capacity 3, 4, 5, 6
    int tubesMin = 0, tubesMax = 0;
    std::vector<int> tubesMode; // most frequent value; two values when they tie
    int coloursMin = 0, coloursMax = 0;
    std::vector<int> coloursMode;
    int letters = 0; // letter-coded levels (10 colours or more)
};
const std::vector<BandShape>& shapeTable();

// A level whose content is fixed.
struct TellingLevel {
    int pack = 0;
    int level = 1; // from 1
    std::vector<std::string> tubes;
    int extraStand = 0;
};
const std::vector<TellingLevel>& tellingLevels();

// Extra stands by (pack, level from 1); every other level has none.
struct ExtraStand {
    int pack, level, extra;
};
const std::vector<ExtraStand>& extraStands();

constexpr std::array<int, kPackCount> kDistinctLayouts{209, 282, 284, 279, 287};
constexpr int kLayoutsInSeveralPacks = 382;
// Levels (pack, level from 1) that must show one and the same position.
const std::vector<std::vector<std::array<int, 2>>>& sameLayoutGroups();

// Average partial tubes per level a pack must keep to: {min, max}, or {0, 99} for no rule.
std::array<double, 2> partialTubeRange(int pack);

struct CheckOptions {
    int solveLevels = 1 << 30;         // prove the first levels of each pack solvable (all)
    std::size_t solveBudget = 1000000; // states per level for that proof
};

struct CheckReport {
    std::vector<std::string> failures;
    std::string shapeTable; // the shape of the catalogue as it is, one line per band
};

CheckReport checkCatalogue(const Catalogue& catalogue, const CheckOptions& options = {});
