// Screens look the same at every pixel density: a level's layout in design units does not depend
// on the frame's size or the image set drawn, label sizes come from the font's metrics table with
// or without a window, and an artist's files replace the built images of their own density.
#include "Program.h"
#include "TempDir.h"

#include "engine/FontMetrics.h"
#include "engine/Resources.h"
#include "engine/sdl/PngFile.h"
#include "engine/sdl/SdlText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = TINTWELL_TEST_ASSET_DIR;
const std::string kProgram = std::string(TINTWELL_BINARY_DIR) + "/src/tintwell";

// The scene dumps of a headless run at one frame size.
std::vector<nlohmann::json> dumps(const std::string& size, const std::string& script,
                                  const TempDir& dir) {
    fs::path data = dir.path / ("data-" + size);
    fs::create_directories(data);
    std::ofstream(data / "settings.json") << R"({"isBallSortDemo": true})";
    std::string out;
    int rc = runProgram({kProgram, "--headless", "--size", size, "--data-dir", data.string(),
                         "--script", "-", "--log", (dir.path / "log.txt").string(), "--seed", "3"},
                        script, out, dir);
    EXPECT_EQ(rc, 0) << size;
    std::vector<nlohmann::json> all;
    size_t at = 0;
    for (size_t end; (end = out.find("\nend\n", at)) != std::string::npos; at = end + 5)
        all.push_back(nlohmann::json::parse(out.substr(at, end - at), nullptr, false));
    return all;
}

struct Size {
    int w = 0, h = 0;
};

// Width and height from a PNG file's header.
Size pngSize(const fs::path& file) {
    int w = 0, h = 0;
    tw::readPngSize(file, w, h);
    return {w, h};
}

} // namespace

TEST(Density, ALevelIsLaidOutInTheSameDesignUnitsAtEveryFrameWidth) {
    if (!fs::exists(kProgram)) GTEST_SKIP() << "the game program is not built";
    TempDir dir;
    // Into pack 0's next level through its button, found where the menu put it once its
    // entrance is over.
    auto menu = dumps("540x960", "wait 5\ndump\nquit\n", dir);
    ASSERT_EQ(menu.size(), 1u);
    std::string tap;
    for (auto& n : menu[0]["nodes"])
        if (n.value("image", "") == "bsp_m_0.png") {
            auto b = n["box"];
            tap = "tap " + std::to_string(b[0].get<float>() + b[2].get<float>() / 2) + " " +
                  std::to_string(b[1].get<float>() + b[3].get<float>() / 2) + "\n";
        }
    ASSERT_FALSE(tap.empty());
    const std::string script = "wait 5\n" + tap + "wait 3\ndump\nquit\n";
    auto small = dumps("540x960", script, dir), large = dumps("1080x1920", script, dir);
    ASSERT_EQ(small.size(), 1u);
    ASSERT_EQ(large.size(), 1u);
    EXPECT_EQ(small[0]["screen"], "BallSortMix");
    const auto &a = small[0]["nodes"], &b = large[0]["nodes"];
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GT(a.size(), 20u);
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]["type"], b[i]["type"]) << i;
        EXPECT_EQ(a[i]["box"], b[i]["box"])
            << i << " " << a[i].value("image", a[i].value("text", ""));
    }
}

TEST(Density, LabelSizesComeFromTheFontsTableWithOrWithoutAWindow) {
    auto fonts = std::make_shared<tw::sdl::FontCache>();
    if (!fonts->ok()) GTEST_SKIP() << "SDL_ttf cannot start here";
    tw::Resources headless(kAssets);
    tw::sdl::SdlResources windowed(kAssets, fonts);
    ASSERT_NE(headless.fontMetrics("calibrib.ttf"), nullptr);

    struct Case {
        std::string text;
        float size;
        bool bold;
        float outline;
        tw::Size box;
    };
    const Case cases[] = {
        {"LVL 12", 60, false, 0, {}},                      // kerned pairs
        {"AVATAR", 48, true, 0, {}},                       // a bold face thickened
        {"TAP TO START", 40, false, 3, {}},                // an outline
        {"GET REWARD AFTER 100%", 30, false, 0, {120, 0}}, // wrapped into a narrow box
        {"Not Enough\nDiamonds", 36, true, 2, {}},         // lines of its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        tw::TextStyle style;
        style.font = "calibrib.ttf";
        style.size = c.size;
        style.bold = c.bold;
        style.outline = c.outline;
        style.box = c.box;
        tw::TextLayout h = headless.layoutText(c.text, style),
                       w = windowed.layoutText(c.text, style);
        EXPECT_EQ(h.lines, w.lines);
        EXPECT_EQ(h.size, w.size);

        // The table measures what the font draws: each line within a unit or a percent of the
        // width SDL_ttf gives it at the label's size.
        TTF_Font* font = fonts->get(windowed, "calibrib.ttf", static_cast<int>(c.size), false, 0);
        ASSERT_NE(font, nullptr);
        const tw::FontMetrics* m = headless.fontMetrics("calibrib.ttf");
        for (const std::string& line : h.lines) {
            float drawn = static_cast<float>(tw::sdl::lineWidth(font, line));
            EXPECT_NEAR(m->lineWidth(line, c.size), drawn, std::max(1.0f, drawn / 100)) << line;
        }
    }
    // A narrow box breaks the long line, and the label keeps the box's width.
    tw::TextStyle narrow;
    narrow.font = "calibrib.ttf";
    narrow.size = 30;
    narrow.box = {120, 0};
    EXPECT_GT(headless.layoutText("GET REWARD AFTER 100%", narrow).lines.size(), 1u);
    EXPECT_EQ(headless.textSize("GET REWARD AFTER 100%", narrow).width, 120);
}

TEST(Density, ADamagedOrMissingTableFallsBackToAnEstimate) {
    TempDir dir;
    fs::copy_file(kAssets / "calibrib.ttf", dir.path / "calibrib.ttf");
    const std::string bad[] = {
        "",         // empty
        "not json", // not a table
        R"({"unitsPerEm": 0, "ascender": 1, "descender": 0, "lineSkip": 1, "advances": []})",
        R"({"unitsPerEm": 2048, "ascender": "high", "descender": 0, "lineSkip": 1, "advances": []})",
        R"({"unitsPerEm": 2048, "ascender": 1536, "descender": -512, "lineSkip": 2500})",
    };
    tw::TextStyle style;
    style.font = "calibrib.ttf";
    style.size = 40;
    for (const std::string& table : bad) {
        SCOPED_TRACE(table);
        std::ofstream(dir.path / "calibrib.metrics.json", std::ios::trunc) << table;
        tw::Resources res(dir.path);
        EXPECT_EQ(res.fontMetrics("calibrib.ttf"), nullptr);
        EXPECT_EQ(res.textSize("ABCD", style), tw::Size(80, 40 * 1.22f)); // half an em apiece
    }
    // Entries of the wrong kind are skipped, and text the table does not cover (malformed UTF-8
    // too) measures with the font's missing-glyph advance.
    std::ofstream(dir.path / "calibrib.metrics.json", std::ios::trunc)
        << R"({"unitsPerEm": 1000, "ascender": 800, "descender": -200, "lineSkip": 1200,)"
        << R"( "missing": 500, "advances": [[65, 600], ["B", 1], [66], 7],)"
        << R"( "kerning": [[65, 65, -100], [300, 65, 5], "x"]})";
    tw::Resources res(dir.path);
    const tw::FontMetrics* m = res.fontMetrics("calibrib.ttf");
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->lineWidth("AA", 10), 11);            // 600 + 600 - 100
    EXPECT_FLOAT_EQ(m->lineWidth("B\xff\xe2\x82", 10), 15); // three missing glyphs
    EXPECT_FLOAT_EQ(m->lineWidth("\xc3\xa9", 10), 5);       // one code point, not two bytes
    EXPECT_EQ(res.textSize("AA", style), tw::Size(44, 40));
}

// An artist's file in the sources folder replaces the built image at its own density; a 1x file
// alone gives the higher densities an enlarged copy of itself, and a twin of the wrong size stops
// the build instead of being drawn squeezed.
TEST(Density, ArtistFilesReplaceTheTwinsOfTheirDensity) {
    const fs::path generator = fs::path(TINTWELL_BINARY_DIR) / "tools/assets/tintwell-assets";
    if (!fs::exists(generator)) GTEST_SKIP() << "the generator is not built";
    TempDir dir;
    fs::path sources = dir.path / "sources", out = dir.path / "out";
    fs::copy(fs::path(TINTWELL_SOURCE_DIR) / "assets", sources, fs::copy_options::recursive);
    fs::create_directories(sources / "2x");
    const tw::Color4B red{220, 20, 20, 255}, green{20, 200, 40, 255};
    Size close = pngSize(kAssets / "close_button.png"), star = pngSize(kAssets / "star_fill.png");
    // A replaced 1x image without a twin of its own.
    tw::sdl::writePng(sources / "close_button.png", tw::sdl::Pixels(close.w, close.h, red));
    // A replaced image with its own 2x twin.
    tw::sdl::writePng(sources / "star_fill.png", tw::sdl::Pixels(star.w, star.h, red));
    tw::sdl::writePng(sources / "2x/star_fill.png", tw::sdl::Pixels(2 * star.w, 2 * star.h, green));
    // A twin of the 1x size where twice that is due.
    tw::sdl::writePng(sources / "2x/star_shadow.png", tw::sdl::Pixels(star.w, star.h, green));
    std::vector<std::string> args{generator.string(),
                                  "--out",
                                  out.string(),
                                  "--sources",
                                  sources.string(),
                                  "--font",
                                  (kAssets / "calibrib.ttf").string(),
                                  "--density",
                                  "2"};
    std::string output, errors;
    EXPECT_EQ(runProgram(args, "", output, dir, &errors), 1);
    EXPECT_NE(errors.find("2x/star_shadow.png is " + std::to_string(star.w) + "x"),
              std::string::npos)
        << errors;

    tw::sdl::Pixels enlarged = tw::sdl::readPng(out / "2x/close_button.png");
    ASSERT_EQ(enlarged.width, 2 * close.w);
    ASSERT_EQ(enlarged.height, 2 * close.h);
    EXPECT_EQ(enlarged.at(close.w, close.h), red);
    EXPECT_EQ(enlarged.at(0, 0), red);
    tw::sdl::Pixels twin = tw::sdl::readPng(out / "2x/star_fill.png");
    EXPECT_EQ(twin.width, 2 * star.w);
    EXPECT_EQ(twin.at(star.w, star.h), green);
    EXPECT_NE(output.find("2x/close_button.png enlarged"), std::string::npos) << output;
    // Images nobody replaced are drawn afresh at 2x.
    EXPECT_EQ(pngSize(kAssets / "2x/ring_1_full_1.png").w,
              tw::sdl::readPng(out / "2x/ring_1_full_1.png").width);
}

// A browser build fetches a file it has not downloaded yet when the game asks for it; an image's
// size comes from the header it already holds, so a sprite that is never drawn costs nothing.
TEST(Density, AnImagesSizeIsReadWithoutAskingForItsFile) {
    tw::Resources resources(kAssets);
    std::vector<std::string> asked;
    resources.beforeUse = [&](const std::string& name) { asked.push_back(name); };
    EXPECT_GT(resources.imageSize("bg_1.png").width, 0);
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(resources.imagePathOf("bg_1.png", 2).empty());
    EXPECT_TRUE(resources.exists("Backstory.mp3"));
    EXPECT_EQ(asked, (std::vector<std::string>{"bg_1.png", "Backstory.mp3"}));
}
