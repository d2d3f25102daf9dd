/*
 * Measures text from a JSON table of glyph advances and breaks it into lines. load checks the
 * table and keeps its values in font units; the measuring methods scale them by perEm_ and the
 * wanted size. lineWidth decodes UTF-8 one code point at a time. wrapLines stands apart from the
 * tables: it takes any width function from the caller.
 */
#include "engine/FontMetrics.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

namespace tw {
namespace {

// The next code point of `s` from `i` (moved past it); U+FFFD for a malformed sequence.
char32_t nextCodePoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i++);
    if (b < 0x80) return b;
    // The lead byte tells how many bytes follow. For 0xC3 0xA9 one follows: the mask 0x1f leaves
    // 3, and 3 · 64 + 0x29 gives 0xE9.
    int extra = b >= 0xf0 && b < 0xf8 ? 3 : b >= 0xe0 ? 2 : b >= 0xc0 ? 1 : -1;
    if (extra < 0) return 0xfffd;
    char32_t c = b & (0x3f >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so decoding resumes with it.
        if (i >= s.size() || (byte(i) & 0xc0) != 0x80) return 0xfffd;
        c = (c << 6) | (byte(i++) & 0x3f);
    }
    return c;
}

bool number(const nlohmann::json& j, const char* key, float& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return false;
    out = it->get<float>();
    return std::isfinite(out);
}

} // namespace

std::string FontMetrics::tableName(const std::string& fontName) {
    // Only the last extension is replaced: "a.b.ttf" gives "a.b.metrics.json".
    auto dot = fontName.rfind('.');
    return (dot == std::string::npos ? fontName : fontName.substr(0, dot)) + ".metrics.json";
}

std::optional<FontMetrics> FontMetrics::load(const std::filesystem::path& table) {
    std::ifstream in(table, std::ios::binary);
    if (!in) return std::nullopt;
    // With exceptions turned off, a syntax error yields a discarded value, which fails the object
    // check below.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    FontMetrics m;
    float units = 0;
    // The lower limit on units also rules out zero before the division below.
    if (!number(j, "unitsPerEm", units) || units < 16 || !number(j, "ascender", m.ascender_) ||
        !number(j, "descender", m.descender_) || !number(j, "lineSkip", m.lineSkip_))
        return std::nullopt;
    m.perEm_ = 1 / units;
    number(j, "missing", m.missing_);
    auto bold = j.find("boldFace");
    m.boldFace_ = bold != j.end() && bold->is_boolean() && bold->get<bool>();
    auto advances = j.find("advances");
    if (advances == j.end() || !advances->is_array()) return std::nullopt;
    // Malformed entries are skipped without rejecting the table.
    for (const auto& a : *advances)
        if (a.is_array() && a.size() == 2 && a[0].is_number_unsigned() && a[1].is_number())
            m.advances_[static_cast<char32_t>(a[0].get<unsigned>())] = a[1].get<float>();
    // Both codes of a pair are below 128, so first << 8 | second is unique: 65 and 86 give 16726.
    auto pairs = j.find("kerning");
    if (pairs != j.end() && pairs->is_array())
        for (const auto& p : *pairs)
            if (p.is_array() && p.size() == 3 && p[0].is_number_unsigned() &&
                p[1].is_number_unsigned() && p[2].is_number() && p[0].get<unsigned>() < 128 &&
                p[1].get<unsigned>() < 128)
                m.pairs_[p[0].get<unsigned>() << 8 | p[1].get<unsigned>()] = p[2].get<float>();
    return m;
}

float FontMetrics::lineWidth(std::string_view utf8, float size) const {
    float units = 0;
    // Starting from 0, the first character gets kerning only if the table has a pair beginning
    // with code 0.
    char32_t previous = 0;
    for (size_t i = 0; i < utf8.size();) {
        char32_t c = nextCodePoint(utf8, i);
        auto it = advances_.find(c);
        units += it != advances_.end() ? it->second : missing_;
        if (previous < 128 && c < 128) {
            auto pair = pairs_.find(static_cast<unsigned>(previous) << 8 | c);
            if (pair != pairs_.end()) units += pair->second;
        }
        previous = c;
    }
    return units * perEm_ * size;
}

float FontMetrics::lineHeight(float size) const {
    // A descender below the baseline is negative, so subtracting it adds to the height: 800 and
    // -200 make 1000 units.
    return (ascender_ - descender_) * perEm_ * size;
}

float FontMetrics::lineSkip(float size) const {
    return lineSkip_ * perEm_ * size;
}

// Fills lines greedily within each paragraph. If width counts characters and the limit is 5, "aa
// bb cc" becomes "aa bb" and "cc". Empty text yields one empty line.
std::vector<std::string> wrapLines(const std::string& text, float wrapWidth,
                                   const std::function<float(const std::string&)>& width) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        std::string para = text.substr(start, end == std::string::npos ? end : end - start);
        if (wrapWidth > 0 && width(para) > wrapWidth) {
            std::string line;
            size_t i = 0;
            while (i <= para.size()) {
                size_t sp = para.find(' ', i);
                if (sp == std::string::npos) sp = para.size();
                std::string word = para.substr(i, sp - i);
                std::string candidate = line;
                if (!candidate.empty()) candidate += ' ';
                candidate += word;
                // A word too wide by itself still gets a line of its own, unbroken, because an
                // empty line accepts anything.
                if (!line.empty() && width(candidate) > wrapWidth) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                i = sp + 1;
            }
            lines.push_back(line);
        } else {
            lines.push_back(para);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

} // namespace tw
