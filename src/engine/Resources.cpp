/*
 * Turns asset names into paths and answers how large images and laid-out labels are. Lookups start
 * at fileOf, which filters the name; pathOf adds the beforeUse hook, and exists, imagePathOf and
 * fontMetrics go through it, while imageSize goes round it. Image sizes and font tables are cached
 * by name, failures included, so a file that appears after a failed lookup is not noticed by the
 * same object.
 */
#include "engine/Resources.h"

#include "engine/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace tw {

Resources::Resources(std::filesystem::path assetDir) : dir_(std::move(assetDir)) {}

std::filesystem::path Resources::fileOf(const std::string& name) const {
    // Asset names are plain file names; a name that tries to climb out resolves to nothing.
    if (name.empty() || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos || name == "." || name == "..")
        return {};
    return dir_ / name;
}

std::filesystem::path Resources::pathOf(const std::string& name) const {
    auto file = fileOf(name);
    if (!file.empty() && beforeUse) beforeUse(name);
    return file;
}

bool Resources::exists(const std::string& name) const {
    auto p = pathOf(name);
    std::error_code ec;
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

std::filesystem::path Resources::imagePathOf(const std::string& name, int density) const {
    auto base = pathOf(name);
    if (base.empty() || density <= 1) return base;
    // Densities above 3 use the "3x" folder. A name with no twin at the chosen density falls
    // straight back to the 1x file: density 3 does not try "2x".
    auto twin = dir_ / (std::to_string(std::min(density, 3)) + "x") / name;
    std::error_code ec;
    return std::filesystem::is_regular_file(twin, ec) ? twin : base;
}

// A frame 1536 pixels wide over 768 units gives 2 pixels a unit and picks 2; 1920 gives 2.5 and
// picks 3. A design width of 0 or less counts as 1 pixel a unit.
int densityForFrame(float frameWidth, float designWidth) {
    float perUnit = designWidth > 0 ? frameWidth / designWidth : 1;
    if (!(perUnit > 1.25f)) return 1; // also NaN
    return perUnit <= 2.25f ? 2 : 3;
}

bool readPngSize(const std::filesystem::path& file, int& width, int& height) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24];
    // The 24 bytes are the signature (8), the chunk length (4), its type (4), then width and
    // height (4 each, big-endian). A shorter file fails here.
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(h, sig, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) return false;
    auto be = [&](int at) {
        return static_cast<int>((uint32_t(h[at]) << 24) | (uint32_t(h[at + 1]) << 16) |
                                (uint32_t(h[at + 2]) << 8) | uint32_t(h[at + 3]));
    };
    width = be(16);
    height = be(20);
    return width > 0 && height > 0;
}

Size Resources::imageSize(const std::string& name) {
    auto it = sizes_.find(name);
    if (it != sizes_.end()) return it->second;
    int w = 0, h = 0;
    Size size;
    // Only the header is read, and it is there before the file (see beforeUse).
    if (readPngSize(fileOf(name), w, h)) {
        size = {float(w), float(h)};
    } else if (!name.empty()) {
        // An empty name gets 0 × 0 without being logged or remembered as missing.
        if (missing_.insert(name).second) tw::log("missing image \"%s\"", name.c_str());
    }
    sizes_[name] = size;
    return size;
}

float textMargin(const TextStyle& style, bool boldFace) {
    // Rounds to whole units within 1..most, so an outline of 0.3 still takes 1 unit; a value that
    // is not finite also gives 1.
    auto whole = [](float v, int most) {
        return std::isfinite(v) ? std::clamp(static_cast<int>(std::lround(v)), 1, most) : 1;
    };
    float margin = style.outline > 0 ? float(whole(style.outline, 64)) : 0;
    // With outline 2 and bold size 48 on a bold face, the margin is 2 + 48 / 24 = 4.
    if (style.bold && boldFace) margin += float(whole(style.size / 24, 16));
    return margin;
}

const FontMetrics* Resources::fontMetrics(const std::string& font) {
    auto it = metrics_.find(font);
    if (it == metrics_.end()) {
        std::optional<FontMetrics> m;
        if (exists(font)) {
            auto table = pathOf(FontMetrics::tableName(font));
            if (!table.empty()) m = FontMetrics::load(table);
        }
        it = metrics_.emplace(font, std::move(m)).first;
    }
    // The pointer stays valid as long as this object: map entries do not move and none is erased.
    return it->second ? &*it->second : nullptr;
}

TextLayout Resources::layoutText(const std::string& text, const TextStyle& style) {
    TextLayout out;
    float margin = 0;
    if (const FontMetrics* m = fontMetrics(style.font)) {
        margin = textMargin(style, m->boldFace());
        // The margin is taken off both sides: a box 200 wide with margin 4 leaves 192 for the
        // glyphs.
        float wrap = style.box.width > 0 ? style.box.width - 2 * margin : 0;
        out.lines = wrapLines(
            text, wrap, [&](const std::string& line) { return m->lineWidth(line, style.size); });
        out.lineHeight = m->lineHeight(style.size);
        out.lineSkip = m->lineSkip(style.size);
        for (auto& line : out.lines)
            out.size.width = std::max(out.size.width, m->lineWidth(line, style.size));
    } else {
        // A stand-in for font metrics: Carlito Bold averages about half an em per character.
        margin = style.outline;
        out.lines = wrapLines(text, 0, [](const std::string&) { return 0.0f; });
        out.lineHeight = out.lineSkip = style.size * 1.22f;
        for (auto& line : out.lines)
            out.size.width = std::max(out.size.width, style.size * 0.5f * float(line.size()));
    }
    float n = static_cast<float>(out.lines.size());
    // The first line takes lineHeight and each further one lineSkip: three lines of height 30 and
    // skip 28 with margin 2 are 30 + 56 + 4 = 90 high.
    out.size = {out.size.width + 2 * margin, out.lineHeight + (n - 1) * out.lineSkip + 2 * margin};
    // A box dimension above 0 replaces the measured one on its own axis only, even when the text
    // is larger.
    if (style.box.width > 0) out.size.width = style.box.width;
    if (style.box.height > 0) out.size.height = style.box.height;
    return out;
}

} // namespace tw
