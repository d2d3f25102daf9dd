// Level catalogue: parsing and formatting of the text form, and the built-in catalogue.
#include "puzzle/model/Catalogue.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "puzzle/model/CatalogueData.h"

namespace {

// The words are views into `line`, so they last only as long as its text. Carriage returns count
// as blanks, which lets lines with Windows endings parse the same way.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        // Trailing blanks leave j equal to i, and the test keeps them from adding an empty word.
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// The whole word has to be a number, so "12x" is refused. Negative values pass, and callers check
// the range themselves.
std::optional<int> toInt(std::string_view w) {
    int v = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || end != w.data() + w.size()) return std::nullopt;
    return v;
}

// Returns nullopt so that a caller can report and leave in one statement. `line` counts from 0 and
// is printed from 1.
std::nullopt_t fail(std::string* error, std::size_t line, const std::string& what) {
    if (error) *error = "line " + std::to_string(line + 1) + ": " + what;
    return std::nullopt;
}

} // namespace

// Works in two passes: the first reads the records in whatever order they come, the second joins
// levels to layouts, so a level may name a layout defined further down. The first fault ends the
// parse, and a partly filled catalogue is never returned.
std::optional<Catalogue> parseCatalogue(const std::vector<std::string_view>& lines,
                                        std::string* error) {
    Catalogue cat;
    std::vector<bool> layoutSeen;
    std::array<std::vector<bool>, kPackCount> levelSeen;
    for (int p = 0; p < kPackCount; ++p) {
        // Every level gets its slot up front, so records can fill them in any order, while
        // `levelSeen` tells the filled ones from the blanks.
        cat.packs[p].resize(static_cast<std::size_t>(kPackSizes[p]));
        levelSeen[p].assign(static_cast<std::size_t>(kPackSizes[p]), false);
    }
    struct Ref {
        int pack, level, layout;
    };
    // Level references wait here until all layouts are read; `level` is already counted from 0.
    std::vector<Ref> refs;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        std::string_view line = lines[n];
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        auto w = words(line);
        if (w.empty()) continue;
        if (w[0] == "layout") {
            // A layout needs an id and at least one tube: "layout 7 001 210" stores two tubes
            // under 7. The upper limit on the id bounds the resize below.
            auto id = w.size() >= 3 ? toInt(w[1]) : std::nullopt;
            if (!id || *id < 0 || *id > 100000) return fail(error, n, "bad layout");
            if (static_cast<std::size_t>(*id) >= cat.layouts.size()) {
                // Ids may skip numbers or come out of order. Skipped ones stay as empty layouts
                // with `layoutSeen` false, which is how the second pass knows they were never
                // defined.
                cat.layouts.resize(static_cast<std::size_t>(*id) + 1);
                layoutSeen.resize(cat.layouts.size(), false);
            }
            if (layoutSeen[*id]) return fail(error, n, "layout defined twice");
            layoutSeen[*id] = true;
            for (std::size_t i = 2; i < w.size(); ++i) cat.layouts[*id].emplace_back(w[i]);
        } else if (w[0] == "level") {
            if (w.size() != 5) return fail(error, n, "bad level");
            auto pack = toInt(w[1]), level = toInt(w[2]), id = toInt(w[3]), extra = toInt(w[4]);
            // The pack is tested before it indexes kPackSizes, and the short-circuit order
            // matters. Levels count from 1 in the text and from 0 in memory, so "level 0 1 7 2"
            // fills packs[0][0] with layout 7 and extra stand 2.
            if (!pack || !level || !id || !extra || *pack < 0 || *pack >= kPackCount ||
                *level < 1 || *level > kPackSizes[*pack] || *id < 0 || *extra < 0 || *extra > 9)
                return fail(error, n, "bad level");
            if (levelSeen[*pack][*level - 1]) return fail(error, n, "level twice");
            levelSeen[*pack][*level - 1] = true;
            cat.packs[*pack][*level - 1].extraStand = *extra;
            refs.push_back({*pack, *level - 1, *id});
        } else {
            return fail(error, n, "unknown record");
        }
    }
    for (const auto& r : refs) {
        if (static_cast<std::size_t>(r.layout) >= cat.layouts.size() || !layoutSeen[r.layout]) {
            if (error) *error = "level refers to a missing layout " + std::to_string(r.layout);
            return std::nullopt;
        }
        auto& e = cat.packs[r.pack][r.level];
        e.layout = r.layout;
        // The entry carries its tubes as well as the layout id, so readers of a level need no
        // second lookup. Several levels may name the same layout.
        e.tubes = cat.layouts[r.layout];
    }
    for (int p = 0; p < kPackCount; ++p)
        for (int l = 0; l < kPackSizes[p]; ++l)
            if (!levelSeen[p][l]) {
                // One absent level rejects the whole catalogue, so a successful parse has data in
                // every slot.
                if (error)
                    *error = "pack " + std::to_string(p) + " level " + std::to_string(l + 1) +
                             " is missing";
                return std::nullopt;
            }
    return cat;
}

std::string formatCatalogue(const Catalogue& cat) {
    std::ostringstream out;
    out << "# Tintwell level catalogue, written by `tintwell-levels generate`.\n"
        << "# layout ID TUBE...  (tube strings bottom ball first)\n"
        << "# level PACK LEVEL LAYOUT EXTRA  (LEVEL from 1)\n";
    // The index in `layouts` is the id, so the ids that the level lines refer to stay the same
    // when the text is read back.
    for (std::size_t id = 0; id < cat.layouts.size(); ++id) {
        out << "layout " << id;
        for (const auto& t : cat.layouts[id]) out << ' ' << t;
        out << '\n';
    }
    for (int p = 0; p < kPackCount; ++p)
        for (std::size_t l = 0; l < cat.packs[p].size(); ++l)
            out << "level " << p << ' ' << l + 1 << ' ' << cat.packs[p][l].layout << ' '
                << cat.packs[p][l].extraStand << '\n';
    return out.str();
}

const Catalogue& builtinCatalogue() {
    // Built on the first call and kept until the program ends, so references to it and its entries
    // stay valid.
    static const Catalogue catalogue = [] {
        std::vector<std::string_view> lines(kCatalogueLines, kCatalogueLines + kCatalogueLineCount);
        auto parsed = parseCatalogue(lines);
        if (parsed) return *parsed;
        // A broken build of the data must not crash the game: every level becomes one small
        // solvable position.
        Catalogue fallback;
        // Three colours with three balls each, for stands that hold three: 0, 1 and 2 each occur
        // three times across the strings.
        fallback.layouts.push_back({"001", "210", "212"});
        for (int p = 0; p < kPackCount; ++p)
            fallback.packs[p].assign(static_cast<std::size_t>(kPackSizes[p]),
                                     LevelEntry{fallback.layouts[0], 2, 0});
        return fallback;
    }();
    return catalogue;
}

int packSize(int pack) {
    return pack >= 0 && pack < kPackCount ? kPackSizes[pack] : 0;
}

// Here `level` counts from 0. Out-of-range arguments give the nearest entry instead of failing,
// and the pack is clamped first because the level's limit depends on it: (-1, -5) gives the first
// level of pack 0.
const LevelEntry& levelEntry(int pack, int level) {
    const auto& cat = builtinCatalogue();
    pack = std::clamp(pack, 0, kPackCount - 1);
    level = std::clamp(level, 0, kPackSizes[pack] - 1);
    return cat.packs[pack][level];
}
