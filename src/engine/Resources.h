// Where assets live and how big they are. Sizes are answered without a GPU, because hit tests
// and layouts depend on them even in headless runs.
#pragma once

#include "engine/Geometry.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace tw {

struct TextStyle {
    std::string font;
    float size = 12;
    bool bold = false;
    float outline = 0;        // outline width in units, 0 = none
    Size box;                 // 0 × 0: as large as the text
};

class Resources {
public:
    explicit Resources(std::filesystem::path assetDir);
    virtual ~Resources() = default;

    const std::filesystem::path& assetDir() const { return dir_; }
    // The file of an asset name; names never leave the asset folder.
    std::filesystem::path pathOf(const std::string& name) const;
    bool exists(const std::string& name) const;

    // Pixel size of an image (= its content size in design units). A missing or unreadable
    // image has size 0 × 0 and is remembered in missing().
    Size imageSize(const std::string& name);
    // Size of a label's text. The headless estimate is replaced by real metrics in a back end.
    virtual Size textSize(const std::string& text, const TextStyle& style);

    const std::set<std::string>& missing() const { return missing_; }

private:
    std::filesystem::path dir_;
    std::map<std::string, Size> sizes_;
    std::set<std::string> missing_;
};

// Width and height from a PNG file's header; false when the file is not a PNG.
bool readPngSize(const std::filesystem::path& file, int& width, int& height);

} // namespace tw
