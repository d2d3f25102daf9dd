// A font's metrics from the table the asset pipeline makes of it ("NAME.metrics.json" beside
// "NAME.ttf"): glyph advances, the adjustments shaping makes to pairs of characters, and line
// metrics. Text is measured from it with no font opened, so label sizes are the same with or
// without a window.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tw {

class FontMetrics {
public:
    // Nothing when the table is missing or malformed.
    static std::optional<FontMetrics> load(const std::filesystem::path& table);
    // The table's file for a font file name: "calibrib.ttf" -> "calibrib.metrics.json".
    static std::string tableName(const std::string& fontName);

    // In design units for a font of `size` units to the em.
    float lineWidth(std::string_view utf8, float size) const;
    float lineHeight(float size) const; // ascender to descender
    float lineSkip(float size) const;   // baseline to baseline
    // The face is bold by design (asking it for bold thickens it further).
    bool boldFace() const { return boldFace_; }

private:
    float perEm_ = 1; // 1 / units per em
    float ascender_ = 0, descender_ = 0, lineSkip_ = 0, missing_ = 0;
    bool boldFace_ = false;
    std::unordered_map<char32_t, float> advances_;
    std::unordered_map<unsigned, float> pairs_; // (first << 8 | second), printable ASCII
};

// The text split into lines at '\n' and, when `wrapWidth` > 0, at spaces so that each line's
// `width` fits (a single word wider than that keeps a line of its own).
std::vector<std::string> wrapLines(const std::string& text, float wrapWidth,
                                   const std::function<float(const std::string&)>& width);

} // namespace tw
