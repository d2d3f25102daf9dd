/*
 * Looks up cap and burst colours in tables parsed from a JSON file. The first in-range lookup for
 * a path loads and caches the whole file; later ones only index it. An absent or unreadable entry
 * stays empty through loading and turns white only in the two lookups at the end.
 */
#include "puzzle/StandTints.h"

#include "engine/Engine.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <fstream>
#include <map>
#include <optional>

namespace {

constexpr int kSkins = 9, kColours = 13;
using Row = std::array<std::optional<tw::Color3B>, kColours>;
struct Tints {
    Row caps{};
    std::array<Row, kSkins> bursts{};
};

std::optional<tw::Color3B> parseHex(const nlohmann::json& j) {
    if (!j.is_string()) return std::nullopt;
    const std::string& s = j.get_ref<const std::string&>();
    if (s.size() != 7 || s[0] != '#') return std::nullopt;
    unsigned v = 0;
    const char* end = s.data() + s.size();
    // Parsing stops at the first non-hex character, so stopping early rejects the string.
    // "#FF8000" gives v = 0xFF8000, which the shifts and casts cut into 255, 128 and 0.
    if (std::from_chars(s.data() + 1, end, v, 16).ptr != end) return std::nullopt;
    return tw::Color3B{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                       static_cast<uint8_t>(v)};
}

void readRow(const nlohmann::json& j, Row& row) {
    if (!j.is_array()) return;
    for (size_t c = 0; c < j.size() && c < row.size(); ++c) row[c] = parseHex(j[c]);
}

Tints load(const std::filesystem::path& file) {
    Tints t;
    std::ifstream in(file);
    if (!in) return t;
    // With exceptions off, malformed text gives a discarded value, which fails the object check
    // below.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object()) return t;
    if (doc.contains("caps")) readRow(doc["caps"], t.caps);
    if (doc.contains("bursts") && doc["bursts"].is_array())
        for (size_t s = 0; s < doc["bursts"].size() && s < t.bursts.size(); ++s)
            readRow(doc["bursts"][s], t.bursts[s]);
    return t;
}

// Read once per asset folder: the game has one, tests bring their own.
const Tints& tints() {
    static std::map<std::filesystem::path, Tints> loaded;
    const std::filesystem::path file = tw::engine().resources().pathOf("stand_tints.json");
    auto it = loaded.find(file);
    // A failed load is cached too, as an empty table, and is not retried. Later insertions leave
    // returned references valid, as map nodes stay put.
    if (it == loaded.end()) it = loaded.emplace(file, load(file)).first;
    return it->second;
}

} // namespace

tw::Color3B capTint(int colour) {
    if (colour < 0 || colour >= kColours) return tw::kWhite;
    return tints().caps[static_cast<size_t>(colour)].value_or(tw::kWhite);
}

tw::Color3B burstTint(int skin, int colour) {
    if (skin < 0 || skin >= kSkins || colour < 0 || colour >= kColours) return tw::kWhite;
    return tints().bursts[static_cast<size_t>(skin)][static_cast<size_t>(colour)].value_or(
        tw::kWhite);
}
