// Catalogue rules and the check behind `tintwell-levels verify`.
#include "puzzle/model/CatalogueCheck.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "puzzle/model/LevelDecode.h"
#include "puzzle/model/Solver.h"

// Each row is compared field by field with what checkCatalogue counts, so a changed level can need
// a changed row. The four capacity counts add up to the length of the band: 19 + 23 + 8 + 0 = 50
// for levels 1-50 of pack 0. The bands of a pack cover its levels without gap or overlap. Tied
// modes must be listed in ascending order, as modes() returns them, because the vectors are
// compared element by element.
const std::vector<BandShape>& shapeTable() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference.
    static const std::vector<BandShape> table{
        {0, 1, 50, {19, 23, 8, 0}, 3, 8, {5}, 3, 7, {5}, 0},
        {0, 51, 100, {12, 26, 12, 0}, 5, 10, {7}, 5, 9, {7}, 0},
        {0, 101, 150, {11, 18, 21, 0}, 6, 10, {9}, 5, 9, {9}, 0},
        {0, 151, 200, {4, 15, 31, 0}, 7, 10, {8}, 5, 9, {9}, 0},
        {0, 201, 250, {4, 13, 33, 0}, 6, 10, {7}, 5, 9, {6}, 0},
        {1, 1, 50, {8, 23, 19, 0}, 7, 10, {9}, 5, 9, {9}, 0},
        {1, 51, 250, {17, 64, 119, 0}, 6, 10, {8, 9}, 5, 9, {9}, 0},
        {1, 251, 350, {2, 21, 53, 24}, 6, 10, {9}, 5, 9, {9}, 0},
        {2, 1, 250, {9, 56, 145, 40}, 5, 10, {9}, 4, 9, {9}, 0},
        {2, 251, 350, {0, 19, 51, 30}, 6, 10, {9}, 5, 9, {8, 9}, 0},
        {3, 1, 350, {1, 74, 183, 92}, 6, 10, {9}, 5, 9, {8, 9}, 0},
        {4, 1, 50, {0, 9, 23, 18}, 6, 10, {9}, 5, 10, {9}, 1},
        {4, 51, 100, {0, 21, 14, 15}, 6, 11, {9}, 5, 11, {9}, 9},
        {4, 101, 150, {0, 29, 6, 15}, 6, 13, {9}, 5, 13, {9}, 11},
        {4, 151, 200, {0, 16, 15, 19}, 6, 13, {9}, 5, 13, {7}, 14},
        {4, 201, 250, {0, 32, 0, 18}, 7, 13, {13}, 6, 13, {13}, 22},
        {4, 251, 300, {0, 36, 0, 14}, 7, 13, {13}, 6, 13, {13}, 36},
    };
    return table;
}

// Tubes are compared exactly, their order included. The extra stands given here must agree with
// extraStands(), since checkCatalogue holds a level's extraStand against both. The first row has
// three balls each of colours 0, 1 and 2 at capacity 3, which gives 3 tubes + 2 extra + 1 = 6
// stands.
const std::vector<TellingLevel>& tellingLevels() {
    static const std::vector<TellingLevel> rows{
        {0, 1, {"001", "210", "212"}, 2},
        {0, 2, {"012", "3", "243", "43", "410", "102"}, 1},
        {0, 3, {"01", "230", "340", "423", "541", "1", "662", "556"}, 0},
        {0, 4, {"0102", "2323", "0113", "0123"}, 0},
        {0, 52, {"01", "203", "44", "54", "315", "253", "012"}, 1},
        {0, 250, {"01203", "24401", "44025", "11051", "5536", "6", "33663", "42265"}, 0},
        {1, 1, {"0112", "3011", "0435", "5660", "7476", "5347", "3242", "6275"}, 0},
        {1, 3, {"0012", "33412", "55454", "2211", "43303", "21", "40550"}, 0},
        {1, 119, {"010", "2314", "14240", "33132", "01324", "024"}, 1},
        {1, 350, {"011234", "42200", "505", "633", "122", "36655", "211661", "64455", "003344"}, 0},
        {2, 1, {"0122", "3452", "6154", "7707", "5157", "6046", "3403", "2613"}, 0},
        {3, 1, {"001", "23103", "34014", "42540", "13", "56621", "66256", "52354"}, 0},
        {4,
         2,
         {"011", "23344", "56677", "73344", "18800", "40022", "855", "32285", "6115", "86677"},
         0},
        {4,
         46,
         {"abcd", "bcef", "fgeh", "hcge", "bhig", "addi", "faij", "ijbg", "jeaj", "hfcd"},
         0},
        {4,
         137,
         {"abcd", "efbd", "gdfh", "idjk", "ahbj", "jcal", "ljcf", "ekfi", "gghh", "ielg", "mlam",
          "ckme", "ikbm"},
         0},
        {4,
         300,
         {"abac", "defe", "cgeh", "hdig", "jadk", "lekl", "jmki", "jjhm", "icaf", "fmgg", "hilb",
          "dbfm", "cklb"},
         0},
    };
    return rows;
}

// Levels count from 1. A level missing from this list must have an extraStand of 0, so an unlisted
// extra is a failure too.
const std::vector<ExtraStand>& extraStands() {
    static const std::vector<ExtraStand> extras{{0, 1, 2}, {0, 2, 1}, {0, 52, 1}, {1, 119, 1}};
    return extras;
}

// The first pair of a group is the reference for the rest: pack 3 level 2 is compared with pack 4
// level 1. Only the tubes must match, not the extra stands.
const std::vector<std::vector<std::array<int, 2>>>& sameLayoutGroups() {
    static const std::vector<std::vector<std::array<int, 2>>> groups{
        {{0, 8}, {0, 37}, {0, 101}, {0, 142}},
        {{0, 7}, {0, 100}},
        {{4, 1}, {3, 2}},
    };
    return groups;
}

// Both ends are allowed. For pack 0, with 250 levels, this means 250 to 500 partial tubes in
// total; for packs 1 to 3, with 350 levels each, 700 to 1050.
std::array<double, 2> partialTubeRange(int pack) {
    if (pack == 0) return {1.0, 2.0};
    if (pack >= 1 && pack <= 3) return {2.0, 3.0};
    return {0.0, 99.0};
}

namespace {

// What checkLevel hands on to the band and pack statistics. It is filled by position there, so the
// order of the members matters.
struct LevelShape {
    int capacity = 0, tubes = 0, colours = 0, partial = 0;
    bool letters = false;
};

// Most frequent values, ascending (several when they tie).
std::vector<int> modes(const std::map<int, int>& histogram) {
    // The first pass finds the highest count, the second collects the values that reach it. The
    // map is sorted by key, so {5: 20, 7: 20, 8: 10} gives {5, 7}; an empty histogram gives an
    // empty list.
    int best = 0;
    for (const auto& [v, n] : histogram) best = std::max(best, n);
    std::vector<int> out;
    for (const auto& [v, n] : histogram)
        if (n == best) out.push_back(v);
    return out;
}

// Joins tied values for the printed table: {8, 9} becomes "8 or 9".
std::string modeText(const std::vector<int>& m) {
    std::string s;
    for (std::size_t i = 0; i < m.size(); ++i) s += (i ? " or " : "") + std::to_string(m[i]);
    return s;
}

// Expects the level number from 1; callers with an index add 1 first.
std::string levelName(int pack, int level) {
    return "pack " + std::to_string(pack) + " level " + std::to_string(level);
}

// Checks one level's invariants; returns its shape.
LevelShape checkLevel(int pack, int level, const LevelEntry& e, const CheckOptions& options,
                      std::vector<std::string>& failures) {
    // A broken rule is noted and checking goes on, so one level can add several failures. The
    // exception is an empty first tube, which ends the check early.
    const std::string name = levelName(pack, level);
    auto fail = [&](const std::string& what) { failures.push_back(name + ": " + what); };
    // The rules are applied to the decoded fields, so they judge the tubes and colours as
    // decodeLevel reads them.
    const LevelFields f = decodeLevel(e.tubes, e.extraStand);
    LevelShape shape{f.maxStack, f.indexBall, f.colourCount, 0, false};
    if (e.tubes.size() < 3 || e.tubes.size() > 13)
        fail("has " + std::to_string(e.tubes.size()) + " tubes");
    // The decode stops counting at the first empty tube, so a smaller count reveals an empty
    // string: "01", "", "10" counts as 1 tube, not 3.
    if (f.indexBall != static_cast<int>(e.tubes.size())) fail("has an empty tube");
    if (f.maxStack < 3 || f.maxStack > 6) fail("capacity " + std::to_string(f.maxStack));
    // The first character is read next and must exist. The shape returned here has no partial
    // tubes and no letters set.
    if (e.tubes.empty() || e.tubes[0].empty()) return shape;
    const char first = e.tubes[0][0];
    // The decode picks the alphabet by the same test, on the very first ball alone.
    shape.letters = first != '0';
    if (first != '0' && first != 'a') fail("stand 0 does not start with colour 0");
    // Digits reach from 0 to 8 for up to nine colours, letters from a to m for up to thirteen.
    const char lo = shape.letters ? 'a' : '0', hi = shape.letters ? 'm' : '8';
    for (const auto& t : e.tubes) {
        for (char ch : t)
            if (ch < lo || ch > hi) fail(std::string("code '") + ch + "' outside its alphabet");
        // A tube shorter than the longest one is partial; maxStack is the length of the longest.
        if (static_cast<int>(t.size()) < f.maxStack) ++shape.partial;
    }
    // Ten colours or more must use letters and nine or fewer must use digits; a mismatch either
    // way fails.
    if (shape.letters != (f.colourCount >= 10)) fail("alphabet does not match the colour count");
    if (f.colourCount > f.indexBall) fail("more colours than tubes");
    // The decode logs a plain "tagCnt" line for each colour and adds a "which" line only when a
    // count is off, so the prefix alone marks a failure.
    for (const auto& line : f.checkLines)
        if (line.rfind("which", 0) == 0) fail("check line \"" + line + "\"");
    // A colour skipped below the highest code has a count of 0 and fails here as well. The decode
    // caps colourCount at the size of tagCnt, which keeps the index in range.
    for (int c = 0; c < f.colourCount; ++c)
        if (f.tagCnt[c] != f.maxStack)
            fail("colour " + std::to_string(c) + " has wrong ball count");
    // The accepted range is 3 to 11 stands at capacity 3 and 5 to 16 above it. Thirteen tubes of
    // capacity 4 without an extra stand give 13 + 0 + 3 = 16, just within the limit.
    const int stands = standCount(f.indexBall, f.extraStand, f.maxStack);
    if (stands > (f.maxStack == 3 ? 11 : 16) || stands < (f.maxStack == 3 ? 3 : 5))
        fail(std::to_string(stands) + " stands do not fit the layout table");
    // The board is built without the earned stand, so the level is judged with its spare stands
    // locked as at a normal start.
    const Board board = startBoard(f);
    for (int s = 0; s < board.standCount(); ++s)
        if (board.isFinished(s)) fail("stand " + std::to_string(s) + " is finished at the start");
    // Levels count from 1, so a solveLevels of 0 skips the proof altogether.
    if (level <= options.solveLevels) {
        const Solution s = solve(board, {0, options.solveBudget});
        // The solver's word is not enough: its moves are replayed on a copy of the board, which
        // must accept each one and end up solved. After the first refused move no further one is
        // applied.
        Board replay = board;
        bool ok = s.status == SolveStatus::Solved;
        for (const Move m : s.moves) ok = ok && replay.apply(m);
        if (!ok || !replay.isSolved())
            fail(s.status == SolveStatus::Unsolvable ? "unsolvable with its free stands"
                                                     : "not proven solvable");
    }
    return shape;
}

} // namespace

// Checks single levels first and keeps their shapes, then compares fixed content, bands, pack
// averages and layout sharing with the tables. Failures pile up in the report, while the measured
// figures go into its shapeTable text whether or not they match, so the text can be used to see
// what a changed catalogue looks like.
CheckReport checkCatalogue(const Catalogue& cat, const CheckOptions& options) {
    CheckReport report;
    auto& failures = report.failures;

    std::array<std::vector<LevelShape>, kPackCount> shapes;
    for (int p = 0; p < kPackCount; ++p) {
        // Later steps index the packs by their fixed sizes, so a wrong size ends the whole check
        // instead of reading past the end.
        if (static_cast<int>(cat.packs[p].size()) != kPackSizes[p]) {
            failures.push_back("pack " + std::to_string(p) + " has the wrong size");
            return report;
        }
        for (int l = 0; l < kPackSizes[p]; ++l)
            shapes[p].push_back(checkLevel(p, l + 1, cat.packs[p][l], options, failures));
    }

    for (const auto& t : tellingLevels()) {
        const auto& e = cat.packs[t.pack][t.level - 1];
        if (e.tubes != t.tubes || e.extraStand != t.extraStand)
            failures.push_back(levelName(t.pack, t.level) + " differs from its fixed content");
    }
    for (int p = 0; p < kPackCount; ++p)
        for (int l = 0; l < kPackSizes[p]; ++l) {
            int want = 0;
            for (const auto& x : extraStands())
                if (x.pack == p && x.level == l + 1) want = x.extra;
            if (cat.packs[p][l].extraStand != want)
                failures.push_back(levelName(p, l + 1) + ": extraStand " +
                                   std::to_string(cat.packs[p][l].extraStand));
        }

    // Shapes per band, printed as they are and compared with the table.
    char line[256];
    for (const auto& band : shapeTable()) {
        std::array<int, 4> capacity{};
        std::map<int, int> tubes, colours;
        int letters = 0, partial = 0;
        for (int l = band.first; l <= band.last; ++l) {
            const auto& s = shapes[band.pack][l - 1];
            // Capacity 3 counts in slot 0 and capacity 6 in slot 3. Other capacities have no slot
            // and were already reported by checkLevel.
            if (s.capacity >= 3 && s.capacity <= 6) ++capacity[s.capacity - 3];
            ++tubes[s.tubes];
            ++colours[s.colours];
            letters += s.letters;
            partial += s.partial;
        }
        // Filled by position in the member order of BandShape. The maps are sorted by key, so
        // their first and last keys are the minimum and maximum; a band holds at least one level,
        // so they are not empty.
        const BandShape is{band.pack,
                           band.first,
                           band.last,
                           capacity,
                           tubes.begin()->first,
                           tubes.rbegin()->first,
                           modes(tubes),
                           colours.begin()->first,
                           colours.rbegin()->first,
                           modes(colours),
                           letters};
        std::snprintf(line, sizeof line,
                      "pack %d levels %3d-%3d  maxStack %2d/%2d/%3d/%2d  tubes %d-%d (%s)  "
                      "colours %d-%d (%s)  letters %2d  partial %.2f\n",
                      band.pack, band.first, band.last, capacity[0], capacity[1], capacity[2],
                      capacity[3], is.tubesMin, is.tubesMax, modeText(is.tubesMode).c_str(),
                      is.coloursMin, is.coloursMax, modeText(is.coloursMode).c_str(), letters,
                      static_cast<double>(partial) / (band.last - band.first + 1));
        report.shapeTable += line;
        // The partial average is printed for a band but not compared; its rule applies to whole
        // packs below.
        if (is.capacity != band.capacity || is.tubesMin != band.tubesMin ||
            is.tubesMax != band.tubesMax || is.tubesMode != band.tubesMode ||
            is.coloursMin != band.coloursMin || is.coloursMax != band.coloursMax ||
            is.coloursMode != band.coloursMode || is.letters != band.letters)
            failures.push_back("shape of pack " + std::to_string(band.pack) + " levels " +
                               std::to_string(band.first) + "-" + std::to_string(band.last) +
                               " differs from the table");
    }
    for (int p = 0; p < kPackCount; ++p) {
        int partial = 0;
        for (const auto& s : shapes[p]) partial += s.partial;
        const double average = static_cast<double>(partial) / kPackSizes[p];
        const auto range = partialTubeRange(p);
        std::snprintf(line, sizeof line, "pack %d partial tubes per level %.2f\n", p, average);
        report.shapeTable += line;
        if (average < range[0] || average > range[1])
            failures.push_back("pack " + std::to_string(p) + " averages " + line);
    }

    // Sharing, by content: every layout stored once, and the counts per pack and across packs.
    std::set<std::vector<std::string>> stored(cat.layouts.begin(), cat.layouts.end());
    // A set keeps equal layouts once, so a repeated layout makes it smaller than the list.
    if (stored.size() != cat.layouts.size()) failures.push_back("a layout is stored twice");
    // Maps the content of a layout to the packs that use it. A pack counts once, however many of
    // its levels share the layout.
    std::map<std::vector<std::string>, std::set<int>> packsOf;
    for (int p = 0; p < kPackCount; ++p) {
        std::set<std::vector<std::string>> distinct;
        for (const auto& e : cat.packs[p]) {
            distinct.insert(e.tubes);
            packsOf[e.tubes].insert(p);
        }
        std::snprintf(line, sizeof line, "pack %d distinct layouts %zu\n", p, distinct.size());
        report.shapeTable += line;
        // Pack 0 must show 209 layouts over its 250 levels, so 41 levels repeat a layout seen
        // elsewhere in the pack.
        if (static_cast<int>(distinct.size()) != kDistinctLayouts[p])
            failures.push_back(std::string("wrong count: ") + line);
    }
    if (packsOf.size() != cat.layouts.size()) failures.push_back("a stored layout is never used");
    int several = 0;
    // The comparison adds 1 for a layout used by two packs or more and 0 otherwise.
    for (const auto& [tubes, packs] : packsOf) several += packs.size() > 1;
    std::snprintf(line, sizeof line, "layouts in more than one pack %d\n", several);
    report.shapeTable += line;
    if (several != kLayoutsInSeveralPacks) failures.push_back(std::string("wrong count: ") + line);
    for (const auto& group : sameLayoutGroups())
        for (const auto& [p, l] : group)
            if (cat.packs[p][l - 1].tubes != cat.packs[group[0][0]][group[0][1] - 1].tubes)
                failures.push_back(levelName(p, l) + " should share its layout with " +
                                   levelName(group[0][0], group[0][1]));
    return report;
}
