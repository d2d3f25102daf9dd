// Files an artist drops into the sources folder in place of built ones. A file named like a built
// asset replaces it; for images, "2x/NAME" and "3x/NAME" replace the twins drawn at two and three
// times the pixels. A replaced image without a twin of its own gets one enlarged from it, so that
// every density shows the artist's picture.
#include "Studio.h"

#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

namespace fs = std::filesystem;

namespace {

bool pngSize(const fs::path& file, int& w, int& h) {
    std::ifstream in(file, std::ios::binary);
    unsigned char b[24];
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return false;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i)
        if (b[i] != sig[i]) return false;
    auto be = [&](int at) {
        return int((unsigned(b[at]) << 24) | (unsigned(b[at + 1]) << 16) |
                   (unsigned(b[at + 2]) << 8) | unsigned(b[at + 3]));
    };
    w = be(16);
    h = be(20);
    return w > 0 && h > 0;
}

bool isPng(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
}

bool regularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

void copyOver(Studio& s, const fs::path& from, const fs::path& to, const std::string& shown) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec)
        s.fail("cannot copy " + from.string() + ": " + ec.message());
    else
        std::cout << "tintwell-assets: " << shown << " taken from " << from.string() << "\n";
}

// The artist's 1x picture drawn at this pass's density, smoothly enlarged.
void enlarge(Studio& s, const fs::path& from, const std::string& name, int w, int h) {
    cairo_surface_t* img = cairo_image_surface_create_from_png(from.string().c_str());
    if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(img);
        s.fail("cannot read " + from.string());
        return;
    }
    {
        Canvas c(w, h);
        cairo_set_source_surface(c.cr(), img, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(c.cr()), CAIRO_FILTER_GOOD);
        cairo_pattern_set_extend(cairo_get_source(c.cr()), CAIRO_EXTEND_PAD);
        cairo_paint(c.cr());
        if (!c.save(s.imageDir() + "/" + name))
            s.fail("cannot write " + densityFolder(s.density) + "/" + name);
        else
            std::cout << "tintwell-assets: " << densityFolder(s.density) << "/" << name
                      << " enlarged from " << from.string() << " (add " << densityFolder(s.density)
                      << "/" << name << " for a sharp one)\n";
    }
    cairo_surface_destroy(img);
}

void overrideTwin(Studio& s, const std::string& name) {
    const std::string folder = densityFolder(s.density);
    const fs::path base = fs::path(s.sourceDir) / name;
    const fs::path twin = fs::path(s.sourceDir) / folder / name;
    const bool hasBase = regularFile(base), hasTwin = regularFile(twin);
    if (!hasBase && !hasTwin) return;
    // The twin's size follows the 1x picture the game measures: the artist's, else the built one.
    auto [w, h] = s.imageSizes[name];
    if (hasBase && !pngSize(base, w, h)) {
        s.fail(base.string() + " is not a PNG file");
        return;
    }
    if (!hasTwin) {
        enlarge(s, base, name, w, h);
        return;
    }
    int tw = 0, th = 0;
    if (!pngSize(twin, tw, th) || tw != w * s.density || th != h * s.density) {
        s.fail(twin.string() + " is " + std::to_string(tw) + "x" + std::to_string(th) +
               "; it must be " + std::to_string(w * s.density) + "x" +
               std::to_string(h * s.density) + ", " + std::to_string(s.density) +
               " times the 1x image");
        return;
    }
    copyOver(s, twin, fs::path(s.imageDir()) / name, folder + "/" + name);
}

} // namespace

void applyOverrides(Studio& s) {
    const std::set<std::string> built(s.written.begin(), s.written.end());
    for (const std::string& name : built) {
        if (s.density > 1) {
            if (isPng(name)) overrideTwin(s, name);
            continue;
        }
        const fs::path from = fs::path(s.sourceDir) / name;
        if (regularFile(from)) copyOver(s, from, fs::path(s.outDir) / name, name);
    }
}
