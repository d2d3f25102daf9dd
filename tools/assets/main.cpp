// tintwell-assets: draws, synthesises and copies every asset the game loads into one folder.
//
//   tintwell-assets --out DIR --sources DIR --font FILE.ttf
//
// --sources is the repository's assets/ folder: the palette and the particle descriptions are
// read from it, and any file there named like a built asset replaces the built one.
#include "Studio.h"

#include "app/AssetNames.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

int usage() {
    std::cerr << "usage: tintwell-assets --out DIR --sources DIR --font FILE.ttf\n";
    return 2;
}

// A file dropped into the sources folder under an asset's name wins over the generated one.
void applyOverrides(Studio& s) {
    std::set<std::string> built(s.written.begin(), s.written.end());
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(s.sourceDir, ec)) {
        if (!entry.is_regular_file()) continue;
        std::string name = entry.path().filename().string();
        if (!built.count(name)) continue;
        fs::copy_file(entry.path(), fs::path(s.outDir) / name, fs::copy_options::overwrite_existing,
                      ec);
        if (ec)
            s.fail("cannot copy " + entry.path().string() + ": " + ec.message());
        else
            std::cout << "tintwell-assets: " << name << " taken from " << s.sourceDir << "\n";
    }
}

} // namespace

int main(int argc, char** argv) {
    Studio s;
    std::string font;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i];
        if (key == "--out")
            s.outDir = argv[i + 1];
        else if (key == "--sources")
            s.sourceDir = argv[i + 1];
        else if (key == "--font")
            font = argv[i + 1];
        else
            return usage();
    }
    if (s.outDir.empty() || s.sourceDir.empty() || font.empty()) return usage();

    std::error_code ec;
    fs::create_directories(s.outDir, ec);
    if (ec) {
        std::cerr << "tintwell-assets: cannot create " << s.outDir << ": " << ec.message() << "\n";
        return 1;
    }
    std::string error;
    if (!loadPalette((fs::path(s.sourceDir) / "palette.json").string(), s.pal, error)) {
        std::cerr << "tintwell-assets: " << error << "\n";
        return 1;
    }
    if (!loadFont(font)) {
        std::cerr << "tintwell-assets: cannot load the label font " << font << "\n";
        return 1;
    }

    using Painter = void (*)(Studio&);
    const std::pair<const char*, Painter> painters[] = {
        {"paintBalls", paintBalls},
        {"paintStands", paintStands},
        {"paintBackgrounds", paintBackgrounds},
        {"paintHud", paintHud},
        {"paintMenu", paintMenu},
        {"paintLevelSelect", paintLevelSelect},
        {"paintPanels", paintPanels},
        {"paintShop", paintShop},
        {"paintPopups", paintPopups},
        {"paintParticles", paintParticles},
        {"writeSounds", writeSounds},
        {"writeMusic", writeMusic},
    };
    bool timing = std::getenv("TINTWELL_ASSETS_TIMING") != nullptr;
    for (auto [name, paint] : painters) {
        auto t0 = std::chrono::steady_clock::now();
        paint(s);
        if (timing)
            std::cout
                << name << ": "
                << std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count()
                << " s\n";
    }

    // The labels' font ships under the name the screens ask for.
    fs::copy_file(font, fs::path(s.outDir) / "calibrib.ttf", fs::copy_options::overwrite_existing,
                  ec);
    if (ec)
        s.fail("cannot copy the font: " + ec.message());
    else
        s.written.push_back("calibrib.ttf");

    applyOverrides(s);

    std::set<std::string> built(s.written.begin(), s.written.end());
    if (built.size() != s.written.size()) s.fail("some asset was written twice");
    for (const std::string& name : assetnames::all())
        if (!built.count(name)) s.fail("the game's asset \"" + name + "\" was not produced");
    if (!s.failed)
        std::cout << "tintwell-assets: " << built.size() << " assets in " << s.outDir << "\n";
    return s.failed ? 1 : 0;
}
