// tintwell-assets: draws, synthesises and copies every asset the game loads into one folder.
//
//   tintwell-assets --out DIR --sources DIR --font FILE.ttf [--density 1|2|3]
//   tintwell-assets --compare OLD NEW   (same pictures in two asset folders?)
//
// Images are drawn at 1, 2 and 3 pixels per design unit, into DIR, DIR/2x and DIR/3x under the
// same names; --density draws one of the three (the build runs them side by side), and the
// sounds, descriptions and font come with the 1x pass. --sources is the repository's assets/
// folder: the palette and the particle descriptions are read from it, and any file there named
// like a built asset replaces the built one (see Overrides.cpp).
#include "Studio.h"

#include "app/AssetNames.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

int usage() {
    std::cerr << "usage: tintwell-assets --out DIR --sources DIR --font FILE.ttf "
                 "[--density 1|2|3]\n"
                 "       tintwell-assets --icons DIR --sources DIR --font FILE.ttf\n"
                 "       tintwell-assets --compare OLD NEW\n";
    return 2;
}

struct Options {
    std::string outDir, sourceDir, font;
    std::string iconDir; // set: draw only the app's icons, into this folder
    int density = 0;     // 0: all three
};

bool isPng(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
}

// One density: every painter, the overrides, and the check that every name the game loads was
// produced (at densities above 1, every image).
bool drawPass(const Options& o, const Palette& pal, int density) {
    Studio s;
    s.outDir = o.outDir;
    s.sourceDir = o.sourceDir;
    s.pal = pal;
    s.density = density;
    setCanvasDensity(density);
    std::error_code ec;
    fs::create_directories(s.imageDir(), ec);
    if (ec) {
        std::cerr << "tintwell-assets: cannot create " << s.imageDir() << ": " << ec.message()
                  << "\n";
        return false;
    }

    using Painter = void (*)(Studio&);
    struct Step {
        const char* name;
        Painter paint;
        bool images; // false: writes no image, so only the 1x pass runs it
    };
    const Step painters[] = {
        {"paintBalls", paintBalls, true},
        {"paintStands", paintStands, true},
        {"paintBackgrounds", paintBackgrounds, true},
        {"paintHud", paintHud, true},
        {"paintMenu", paintMenu, true},
        {"paintLevelSelect", paintLevelSelect, true},
        {"paintPanels", paintPanels, true},
        {"paintShop", paintShop, true},
        {"paintPopups", paintPopups, true},
        {"paintNoWayOut", paintNoWayOut, true},
        {"paintParticles", paintParticles, true},
        {"writeStandTints", writeStandTints, false},
        {"writeSounds", writeSounds, false},
        {"writeMusic", writeMusic, false},
    };
    bool timing = std::getenv("TINTWELL_ASSETS_TIMING") != nullptr;
    for (const Step& step : painters) {
        if (density > 1 && !step.images) continue;
        auto t0 = std::chrono::steady_clock::now();
        step.paint(s);
        if (timing)
            std::cout
                << step.name << " " << density << "x: "
                << std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count()
                << " s\n";
    }

    if (density == 1) {
        // The labels' font ships under the name the screens ask for.
        fs::copy_file(o.font, fs::path(s.outDir) / "calibrib.ttf",
                      fs::copy_options::overwrite_existing, ec);
        if (ec)
            s.fail("cannot copy the font: " + ec.message());
        else
            s.written.push_back("calibrib.ttf");
    }

    applyOverrides(s);

    if (density == 1) {
        // Made from the font that ships, an artist's included, so that label sizes measured
        // without the font match the font drawn.
        std::string error;
        if (writeFontTable((fs::path(s.outDir) / "calibrib.ttf").string(),
                           (fs::path(s.outDir) / "calibrib.metrics.json").string(), error))
            s.written.push_back("calibrib.metrics.json");
        else
            s.fail(error);
    }

    std::set<std::string> built(s.written.begin(), s.written.end());
    if (built.size() != s.written.size()) s.fail("some asset was written twice");
    for (const std::string& name : assetnames::all())
        if ((density == 1 || isPng(name)) && !built.count(name))
            s.fail("the game's asset \"" + name + "\" was not produced at " +
                   std::to_string(density) + "x");
    if (!s.failed)
        std::cout << "tintwell-assets: " << built.size() << " assets in " << s.imageDir() << "\n";
    return !s.failed;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--compare") return comparePictures(argv[2], argv[3]);
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i], value = argv[i + 1];
        if (key == "--out")
            o.outDir = value;
        else if (key == "--icons")
            o.iconDir = value;
        else if (key == "--sources")
            o.sourceDir = value;
        else if (key == "--font")
            o.font = value;
        else if (key == "--density" && (value == "1" || value == "2" || value == "3"))
            o.density = std::stoi(value);
        else
            return usage();
    }
    if (argc % 2 == 0 || (o.outDir.empty() == o.iconDir.empty()) || o.sourceDir.empty() ||
        o.font.empty())
        return usage();

    Palette pal;
    std::string error;
    if (!loadPalette((fs::path(o.sourceDir) / "palette.json").string(), pal, error)) {
        std::cerr << "tintwell-assets: " << error << "\n";
        return 1;
    }
    if (!loadFont(o.font)) {
        std::cerr << "tintwell-assets: cannot load the label font " << o.font << "\n";
        return 1;
    }
    if (!o.iconDir.empty()) {
        // The app's own icons, in pixels, in a folder of their own: they are no game asset.
        Studio icons;
        icons.outDir = o.iconDir;
        icons.sourceDir = o.sourceDir;
        icons.pal = pal;
        setCanvasDensity(1);
        std::error_code ec;
        fs::create_directories(o.iconDir, ec);
        paintAppIcons(icons);
        return icons.failed ? 1 : 0;
    }
    bool ok = true;
    for (int density = 1; density <= 3; ++density)
        if (o.density == 0 || o.density == density) ok = drawPass(o, pal, density) && ok;
    return ok ? 0 : 1;
}
