// `tintwell-assets --compare OLD NEW`: whether two asset folders hold the same pictures, image by
// image, as decoded RGBA. Run it on a build's assets before and after a change to how images are
// written (compression, filters, colour type) to show that no pixel changed.
#include "Studio.h"

#include <png.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The size and pixels count only when ok is true; a failed read can leave rgba allocated while
// width and height stay 0.
struct Decoded {
    bool ok = false;
    unsigned width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

Decoded decode(const fs::path& file) {
    Decoded d;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return d;
    // Asking for RGBA makes libpng convert whatever colour type the file uses, so a palette image
    // and a truecolour one with the same pixels compare equal. PNG_IMAGE_SIZE depends on the
    // format, so it must be set first: 10x5 pixels need 200 bytes.
    image.format = PNG_FORMAT_RGBA;
    d.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, d.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return d;
    }
    d.ok = true;
    d.width = image.width;
    d.height = image.height;
    return d;
}

// Every file under `dir`, as paths relative to it.
std::set<std::string> filesUnder(const fs::path& dir) {
    std::set<std::string> names;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty set instead of an
    // exception.
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) names.insert(fs::relative(it->path(), dir).generic_string());
    return names;
}

// The match is case-sensitive, and a bare ".png" does not count.
bool isPngName(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
}

} // namespace

int comparePictures(const std::string& oldDir, const std::string& newDir) {
    std::set<std::string> before = filesUnder(oldDir), after = filesUnder(newDir);
    int images = 0, differ = 0;
    for (const std::string& name : before) {
        if (!isPngName(name)) continue;
        if (!after.count(name)) {
            std::cerr << "compare: " << name << " is missing from " << newDir << "\n";
            ++differ;
            continue;
        }
        Decoded a = decode(fs::path(oldDir) / name), b = decode(fs::path(newDir) / name);
        // Counts only names present in both folders, while differ also counts missing and new
        // ones, so differ can exceed images.
        ++images;
        if (!a.ok || !b.ok) {
            // When neither copy decodes, the old folder is the one named.
            std::cerr << "compare: " << name << " cannot be read in " << (a.ok ? newDir : oldDir)
                      << "\n";
            ++differ;
        } else if (a.width != b.width || a.height != b.height) {
            std::cerr << "compare: " << name << " is " << a.width << "x" << a.height << ", now "
                      << b.width << "x" << b.height << "\n";
            ++differ;
        } else if (a.rgba != b.rgba) {
            // Equal sizes mean equally long buffers, so mismatch needs no end for b. At width 10,
            // a first difference at byte 130 is pixel 32, reported as (2, 3).
            auto at =
                std::mismatch(a.rgba.begin(), a.rgba.end(), b.rgba.begin()).first - a.rgba.begin();
            unsigned pixel = static_cast<unsigned>(at / 4);
            std::cerr << "compare: " << name << " differs first at pixel (" << pixel % a.width
                      << ", " << pixel / a.width << ")\n";
            ++differ;
        }
    }
    // The first loop walks only the old names, so pictures added since need this second pass.
    for (const std::string& name : after)
        if (isPngName(name) && !before.count(name)) {
            std::cerr << "compare: " << name << " is new in " << newDir << "\n";
            ++differ;
        }
    std::cout << "compare: " << images << " images, " << differ << " differ\n";
    // Comparing no images at all counts as failure, so a mistyped folder cannot pass as a match.
    return differ == 0 && images > 0 ? 0 : 1;
}
