// Where assets live and how big they are. Sizes are answered without a GPU, because hit tests
// and layouts depend on them even in headless runs.
#pragma once

#include "engine/FontMetrics.h"
#include "engine/Geometry.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tw {

struct TextStyle {
    std::string font;
    float size = 12;
    bool bold = false;
    float outline = 0; // outline width in units, 0 = none
    Size box;          // 0 × 0: as large as the text
};

// A label's text laid out: its lines, how they stack, and the label's content size, all in
// design units.
struct TextLayout {
    std::vector<std::string> lines;
    float lineHeight = 0, lineSkip = 0;
    Size size;
};

// Room around a label's glyphs, in design units: its outline, and the stroke that thickens an
// already-bold face asked for bold; whole units, as a font rasterised at design size draws them.
float textMargin(const TextStyle& style, bool boldFace);

class Resources {
public:
    explicit Resources(std::filesystem::path assetDir);
    virtual ~Resources() = default;

    const std::filesystem::path& assetDir() const { return dir_; }
    // The file of an asset name; names never leave the asset folder.
    std::filesystem::path pathOf(const std::string& name) const;
    bool exists(const std::string& name) const;

    // The file an image is drawn from at `density` pixels per design unit: its twin in "2x/" or
    // "3x/" when there is one, else the 1x file.
    std::filesystem::path imagePathOf(const std::string& name, int density) const;

    // Pixel size of the 1x image (= its content size in design units, at every density). A missing
    // or unreadable image has size 0 × 0 and is remembered in missing().
    Size imageSize(const std::string& name);
    // A label's lines and size, from the metrics table of its font; without a table, an estimate
    // (half an em a character), which a back end replaces by the font's own measure.
    virtual TextLayout layoutText(const std::string& text, const TextStyle& style);
    Size textSize(const std::string& text, const TextStyle& style) {
        return layoutText(text, style).size;
    }
    // The metrics table of a font of the asset folder, or null when it has none.
    const FontMetrics* fontMetrics(const std::string& font);

    const std::set<std::string>& missing() const { return missing_; }

    // When set, runs with an asset's name each time its file is asked for, before the file is
    // looked at (a browser build fetches a file it has not downloaded yet here). An image's size
    // is read without it: a browser build holds every image's header from the start, so a
    // sprite that is made but never drawn costs no download.
    std::function<void(const std::string& name)> beforeUse;

private:
    std::filesystem::path fileOf(const std::string& name) const;

    std::filesystem::path dir_;
    std::map<std::string, Size> sizes_;
    std::set<std::string> missing_;
    std::map<std::string, std::optional<FontMetrics>> metrics_;
};

// The image set for a frame `frameWidth` pixels across a design space `designWidth` units wide:
// up to 1.25 pixels a unit draws the 1x images, up to 2.25 the 2x ones, above that the 3x ones.
int densityForFrame(float frameWidth, float designWidth = 768);

// Width and height from a PNG file's header; false when the file is not a PNG.
bool readPngSize(const std::filesystem::path& file, int& width, int& height);

} // namespace tw
