// The level catalogue: five packs of levels, each (pack, level) mapped onto a shared layout.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr int kPackCount = 5;
constexpr std::array<int, kPackCount> kPackSizes{250, 350, 350, 350, 300};

// One level: its tube strings (bottom ball first), its extra stands and the layout it uses.
struct LevelEntry {
    std::vector<std::string> tubes;
    int extraStand = 0;
    int layout = -1;
};

// A catalogue in memory. Layouts are stored once; levels refer to them by number.
struct Catalogue {
    std::vector<std::vector<std::string>> layouts;
    std::array<std::vector<LevelEntry>, kPackCount> packs;
};

// Text form, one record a line: "layout ID TUBE TUBE ..." and "level PACK LEVEL ID EXTRA" (LEVEL
// from 1), '#' starts a comment. Parsing demands every level of every pack exactly once.
std::optional<Catalogue> parseCatalogue(const std::vector<std::string_view>& lines,
                                        std::string* error = nullptr);
std::string formatCatalogue(const Catalogue& catalogue);

// The catalogue compiled into the program.
const Catalogue& builtinCatalogue();

// Pack size, or 0 for a pack that does not exist.
int packSize(int pack);
// Level `level` (from 0) of `pack` in the built-in catalogue. Out-of-range numbers are clamped
// into the catalogue, so the answer is always a real level.
const LevelEntry& levelEntry(int pack, int level);
