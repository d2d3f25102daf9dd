// The SDL back end: frames drawn off screen and captured (exact-fit placement, tint, drawing
// order, labels, the fade), window events under SDL's dummy video driver, and audio on the dummy
// device. Everything skips when SDL cannot start here.
#include "SdlStage.h"

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Particles.h"
#include "engine/ProgressBar.h"
#include "engine/Sprite.h"
#include "engine/sdl/DesktopDevice.h"
#include "engine/sdl/FakeInput.h"
#include "engine/sdl/PngFile.h"
#include "engine/sdl/SdlHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using tw::sdl::Pixels;
using namespace sdlstage;

namespace {

// A short stereo 16-bit WAV, named like the game's sounds.
void writeWav(const fs::path& file) {
    // 2205 samples at 22050 per second last a tenth of a second.
    const int rate = 22050, samples = 2205;
    std::vector<int16_t> data(size_t{samples} * 2);
    // A square wave with a period of 50 samples, so 22050 / 50 = 441 Hz, written alike to the left
    // and right channel.
    for (size_t i = 0; i < samples; ++i)
        data[2 * i] = data[2 * i + 1] = (i % 50 < 25) ? 3000 : -3000;
    uint32_t bytes = static_cast<uint32_t>(data.size() * 2);
    std::ofstream out(file, std::ios::binary);
    // Writes the number's bytes as they lie in memory. WAV fields are little-endian, so this
    // relies on a little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36, plus the samples.
    out.write("RIFF", 4), u32(36 + bytes), out.write("WAVE", 4);
    // Plain PCM with two channels: each sample pair takes 4 bytes, hence rate × 4 bytes per
    // second, a block size of 4, and 16 bits per sample.
    out.write("fmt ", 4), u32(16), u16(1), u16(2), u32(rate), u32(rate * 4), u16(4), u16(16);
    out.write("data", 4), u32(bytes);
    out.write(reinterpret_cast<const char*>(data.data()), bytes);
}

} // namespace

// --- Placement under the exact-fit view ------------------------------------------------------

TEST(SdlFrame, SpriteIsTintedAndStretchedOverTheWholeFrame) {
    struct Case {
        int w, h;
    };
    // A 9:16 frame, a much taller one, and one with the design area's own 3:4 shape, where nothing
    // is stretched.
    for (Case c : {Case{540, 960}, Case{1080, 2340}, Case{768, 1024}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Stage stage(c.w, c.h);
        NEED_SDL(stage);
        // A 100 × 100 unit square at the centre, tinted red: it covers 100/768 of the width and
        // 100/1024 of the height, whatever the frame's shape.
        stage.sprite("white.png", {384, 512}, {100, 100}, {255, 0, 0});
        // A corner square anchored at the design origin lands at the frame's bottom left.
        auto* corner = stage.sprite("white.png", {0, 0}, {40, 40}, {0, 0, 255});
        corner->setAnchorPoint({0, 0});
        Pixels img = stage.shot();
        ASSERT_EQ(img.width, c.w);
        ASSERT_EQ(img.height, c.h);
        EXPECT_TRUE(looksLike(stage.at(img, {384, 512}), kRedPx));
        // The square spans 334..434 by 462..562, so this point and the next lie just inside two
        // opposite corners. The outside points are 4 to 6 units beyond each edge.
        EXPECT_TRUE(looksLike(stage.at(img, {336, 466}), kRedPx));
        EXPECT_TRUE(looksLike(stage.at(img, {432, 558}), kRedPx));
        for (tw::Vec2 outside :
             {tw::Vec2{330, 512}, tw::Vec2{438, 512}, tw::Vec2{384, 456}, tw::Vec2{384, 568}})
            EXPECT_TRUE(looksLike(stage.at(img, outside), kBlackPx));
        // Image rows count downwards while design y counts upwards, so the design origin is found
        // in the last rows of the picture.
        EXPECT_TRUE(looksLike(img.at(1, c.h - 2), kBluePx));
        EXPECT_TRUE(looksLike(stage.at(img, {45, 20}), kBlackPx));
    }
}

TEST(SdlFrame, OpacityBlendsOverWhatIsBeneath) {
    Stage stage;
    NEED_SDL(stage);
    stage.sprite("white.png", {384, 512}, {300, 300}, {255, 255, 255})->setOpacity(128);
    Pixels img = stage.shot();
    // White at opacity 128 over black leaves 128 of 255 in every channel; the tolerance allows for
    // rounding in the blend.
    EXPECT_TRUE(looksLike(stage.at(img, {384, 512}), {128, 128, 128, 255}, 6));
}

TEST(SdlFrame, MirroredAndRotatedSpritesKeepTheirImageTheRightWayRound) {
    Stage stage;
    NEED_SDL(stage);
    // lr.png is red on its left half and blue on its right.
    stage.sprite("lr.png", {200, 800}, {200, 100}, {255, 255, 255});
    auto* mirrored = stage.sprite("lr.png", {560, 800}, {200, 100}, {255, 255, 255});
    // A negative horizontal scale flips the sprite about its centred anchor, so it still covers
    // 460..660 and only its halves change places.
    mirrored->setScaleX(-mirrored->scaleX());
    // Rotated 90° clockwise, the left (red) half points up.
    auto* turned = stage.sprite("lr.png", {384, 300}, {200, 100}, {255, 255, 255});
    turned->setRotation(90);
    Pixels img = stage.shot();
    // The plain sprite spans 100..300, so 150 samples its left half and 250 its right. The
    // mirrored one is sampled at the same distances from its centre, with the colours expected the
    // other way round.
    EXPECT_TRUE(looksLike(stage.at(img, {150, 800}), kRedPx));
    EXPECT_TRUE(looksLike(stage.at(img, {250, 800}), kBluePx));
    EXPECT_TRUE(looksLike(stage.at(img, {510, 800}), kBluePx));
    EXPECT_TRUE(looksLike(stage.at(img, {610, 800}), kRedPx));
    // Turned, the sprite spans 334..434 by 200..400, and these points sit 60 units above and below
    // its centre.
    EXPECT_TRUE(looksLike(stage.at(img, {384, 360}), kRedPx, 40));
    EXPECT_TRUE(looksLike(stage.at(img, {384, 240}), kBluePx, 40));
    EXPECT_TRUE(looksLike(stage.at(img, {460, 300}), kBlackPx)); // only 100 wide now
    EXPECT_TRUE(looksLike(stage.at(img, {384, 420}), kBlackPx)); // and 200 tall
}

// A part of an image over the same part of the node (how progress bars draw).
struct HalfImage : tw::Node {
    void draw(tw::Renderer& r, const tw::Affine& world) override {
        // The rectangle is given in fractions of the image, here its left quarter, and the same
        // fractions of the node are covered.
        r.drawImage("lr.png", world, contentSize(), {0, 0, 0.25f, 1}, {255, 255, 255, 255});
    }
};

TEST(SdlFrame, PartOfAnImageCoversThatPartOfTheNode) {
    Stage stage;
    NEED_SDL(stage);
    auto* bar = stage.root->addChild(std::make_unique<HalfImage>());
    bar->setContentSize({400, 100});
    bar->setPosition({100, 500});
    Pixels img = stage.shot();
    // The node spans 100..500, so its first quarter ends at 200. Had the quarter been stretched
    // over the whole node, the two black points that follow would be red.
    EXPECT_TRUE(looksLike(stage.at(img, {150, 550}), kRedPx));
    EXPECT_TRUE(looksLike(stage.at(img, {230, 550}), kBlackPx)); // beyond the first quarter
    EXPECT_TRUE(looksLike(stage.at(img, {450, 550}), kBlackPx));
}

// A node that cuts its subtree to its own rectangle (as a scroll view does).
struct Window : tw::Node {
    // Returning true is all a node needs to do to have its children cut to its content size.
    bool clipsChildren() const override { return true; }
};

TEST(SdlFrame, ClippingNodeCutsItsChildrenToItsRectangle) {
    Stage stage;
    NEED_SDL(stage);
    auto* window = stage.root->addChild(std::make_unique<Window>());
    window->setContentSize({200, 200});
    window->setPosition({284, 412}); // covers 284..484 × 412..612
    // In the window's units the sprite spans -100..300 both ways, so it overhangs each of the four
    // edges by 100.
    stage.sprite("white.png", {100, 100}, {400, 400}, {255, 0, 0}, window);
    // Comes after the clipped subtree, so it also shows that the clip is lifted again once the
    // window's children are drawn.
    stage.sprite("white.png", {650, 900}, {60, 60}, {0, 0, 255}); // not clipped
    Pixels img = stage.shot();
    EXPECT_TRUE(looksLike(stage.at(img, {300, 430}), kRedPx));
    EXPECT_TRUE(looksLike(stage.at(img, {470, 600}), kRedPx));
    // One point past each edge, all within the 184..584 by 312..712 the sprite would fill if it
    // were not cut, so black here can only come from the clip.
    for (tw::Vec2 cut :
         {tw::Vec2{270, 512}, tw::Vec2{500, 512}, tw::Vec2{384, 400}, tw::Vec2{384, 625}})
        EXPECT_TRUE(looksLike(stage.at(img, cut), kBlackPx));
    EXPECT_TRUE(looksLike(stage.at(img, {650, 900}), kBluePx));
}

TEST(SdlFrame, ImagesScaledOnceDrawTheSamePixelsAsDirectCopies) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 2340}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Stage stage(w, h);
        NEED_SDL(stage);
        // Odd sizes at fractional places, mirrored, faded, tinted, opaque and not, and text.
        stage.sprite("white.png", {384, 512}, {700, 900}, {90, 140, 200});
        stage.sprite("lr.png", {101.3f, 203.7f}, {77.7f, 33.3f}, {255, 255, 255});
        auto* mirrored = stage.sprite("lr.png", {400.6f, 300.2f}, {123.4f, 61.9f}, {255, 200, 255});
        mirrored->setScaleX(-mirrored->scaleX());
        stage.sprite("lr.png", {600.45f, 700.55f}, {51.1f, 150.3f}, {255, 255, 255})
            ->setOpacity(140);
        stage.sprite("white.png", {250.5f, 820.5f}, {13.3f, 17.7f}, {255, 0, 0});
        stage.sprite("lr.png", {500.2f, 450.7f}, {140.6f, 70.2f}, {255, 255, 255})->setRotation(33);
        auto* label = stage.root->addChild(tw::Label::create("LEVELS", "calibrib.ttf", 47));
        label->setPosition({384.4f, 950.6f});
        label->enableOutline({200, 30, 30, 255}, 3);
        Pixels direct = stage.shot();
        EXPECT_EQ(stage.host->scaledCopies(), 0u); // a size seen once is drawn directly
        // Shows the host every size again so that it can make its scaled copies; the picture
        // compared is the third, taken with those copies in place.
        stage.shot();
        Pixels copied = stage.shot();
        EXPECT_GE(stage.host->scaledCopies(), 5u);
        // The loop reads both pictures at the same coordinates, so their sizes must agree before
        // it starts.
        ASSERT_EQ(direct.width, copied.width);
        ASSERT_EQ(direct.height, copied.height);
        // Counted rather than expected pixel by pixel: the larger frame has over 2.5 million
        // pixels, and a mismatch should give one failure, not a flood.
        int differing = 0;
        for (int y = 0; y < direct.height; ++y)
            for (int x = 0; x < direct.width; ++x)
                differing += !near(direct.at(x, y), copied.at(x, y), 2);
        EXPECT_EQ(differing, 0);
    }
}

TEST(SdlFrame, ImageSetFollowsTheFrameWidthAndContentSizesStayInDesignUnits) {
    struct Choice {
        float width;
        int density;
    };
    // Pins both sides of each threshold: widths up to 960 use density 1, those from 961 to 1728
    // use 2, and wider ones use 3.
    for (Choice c : {Choice{540, 1}, Choice{960, 1}, Choice{961, 2}, Choice{1080, 2},
                     Choice{1728, 2}, Choice{1729, 3}, Choice{2160, 3}})
        EXPECT_EQ(tw::densityForFrame(c.width), c.density) << c.width;

    // "dot.png" is red at 1x, blue in 2x/ and green in 3x/; "white.png" has no twins.
    struct Case {
        int w, h;
        tw::Color4B dot;
    };
    // Widths of 540, 1080 and 1920 fall in densities 1, 2 and 3, so each case must pick a
    // different file.
    for (Case c :
         {Case{540, 960, kRedPx}, Case{1080, 1920, kBluePx}, Case{1920, 2560, {0, 255, 0, 255}}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Stage stage(c.w, c.h);
        NEED_SDL(stage);
        // The three versions differ in colour as well as size, so a single pixel of the result
        // tells which one was loaded.
        tw::sdl::writePng(stage.dir / "dot.png", Pixels(4, 4, kRedPx));
        fs::create_directories(stage.dir / "2x");
        fs::create_directories(stage.dir / "3x");
        tw::sdl::writePng(stage.dir / "2x/dot.png", Pixels(8, 8, kBluePx));
        tw::sdl::writePng(stage.dir / "3x/dot.png", Pixels(12, 12, {0, 255, 0, 255}));
        auto* dot = stage.root->addChild(tw::Sprite::create("dot.png"));
        dot->setPosition({200, 500});
        dot->setScale(25);
        // Stays 4 × 4 even when the 8 or 12 pixel twin is in use. Layout depends on this: at scale
        // 25 the dot covers 100 design units on every frame.
        EXPECT_EQ(dot->contentSize(), tw::Size(4, 4));
        // With no 2x or 3x version to find, the base image must still be drawn at the higher
        // densities.
        stage.sprite("white.png", {500, 500}, {100, 100}, {255, 255, 255});
        Pixels img = stage.shot();
        EXPECT_TRUE(looksLike(stage.at(img, {200, 500}), c.dot));
        EXPECT_TRUE(looksLike(stage.at(img, {500, 500}), kWhitePx));
    }
}

// --- Drawing order -----------------------------------------------------------------------------

TEST(SdlFrame, GlobalZOrderComesBeforeTreeAndLocalOrder) {
    Stage stage;
    NEED_SDL(stage);
    // Added first but with global z-order 1: drawn over the later sprite at the same place.
    stage.sprite("white.png", {200, 500}, {100, 100}, {255, 0, 0})->setGlobalZOrder(1);
    stage.sprite("white.png", {200, 500}, {100, 100}, {0, 0, 255});
    // Local z-order: the child at -1 is drawn beneath its parent, the one at +1 above.
    auto* parent = stage.sprite("white.png", {550, 500}, {100, 100}, {0, 0, 255});
    // In the parent's units (16 of them across its 100 design units).
    stage.sprite("white.png", {8, 8}, {32, 32}, {255, 0, 0}, parent, -1);
    // One parent unit is 100 / 16 = 6.25 design units, so being 4 units above the middle puts this
    // child at y 525. The red child beneath is 32 units, or 200 design units, and reaches y 600,
    // past the parent's edge at 550.
    stage.sprite("white.png", {8, 12}, {4, 4}, {0, 255, 0}, parent, 1);
    Pixels img = stage.shot();
    EXPECT_TRUE(looksLike(stage.at(img, {200, 500}), kRedPx));
    EXPECT_TRUE(looksLike(stage.at(img, {550, 500}), kBluePx));
    EXPECT_TRUE(looksLike(stage.at(img, {550, 525}), {0, 255, 0, 255}));
    EXPECT_TRUE(looksLike(stage.at(img, {550, 590}), kRedPx)); // beneath, showing past the edge
}

// --- Labels ------------------------------------------------------------------------------------

namespace {
// Dividing sumX by count gives the mean pixel column of the ink, so count must be checked for zero
// first.
struct Ink {
    int count = 0;
    double sumX = 0;
    int outside = 0;
};
// Pixels of `want` colour inside the node's bounds, and any bright pixel outside them.
Ink inkOf(const Stage& stage, const Pixels& img, const tw::Node* node, tw::Color4B want,
          int tolerance = 60) {
    tw::Rect r = node->worldBoundingBox();
    // The pixel y axis points down, so the lower-left design corner gives the left column and the
    // bottom row, y1, and the upper-right corner gives the top row, y0.
    auto [x0, y1] = stage.px({r.minX(), r.minY()});
    auto [x1, y0] = stage.px({r.maxX(), r.maxY()});
    Ink ink;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            tw::Color4B c = img.at(x, y);
            // One pixel of slack on each side takes in edges that rounding or smoothing pushes
            // just over the bounds.
            bool inside = x >= x0 - 1 && x <= x1 + 1 && y >= y0 - 1 && y <= y1 + 1;
            if (inside && near(c, want, tolerance)) ++ink.count, ink.sumX += x;
            // Does not look at whose pixel it is: anything else drawn on the stage counts too, so
            // this figure means something only when the node stands alone on black.
            if (!inside && (c.r > 40 || c.g > 40 || c.b > 40)) ++ink.outside;
        }
    return ink;
}
} // namespace

TEST(SdlFrame, LabelDrawsItsTextInsideItsBoundsInItsColour) {
    Stage stage;
    NEED_SDL(stage);
    auto* label = stage.root->addChild(tw::Label::create("LEVELS 12", "calibrib.ttf", 60));
    label->setPosition({384, 600});
    label->setColor({0, 255, 0});
    // Real font metrics: a longer text is wider, and the size is not the headless estimate.
    tw::Size size = label->contentSize();
    EXPECT_GT(size.width, 150);
    EXPECT_LT(size.width, 400);
    Pixels img = stage.shot();
    Ink ink = inkOf(stage, img, label, {0, 255, 0, 255});
    EXPECT_GT(ink.count, 300);
    // Holds the measured size to the drawing: a glyph reaching past the reported content size
    // would leave bright pixels out here.
    EXPECT_EQ(ink.outside, 0);
}

TEST(SdlFrame, LabelOutlineSurroundsTheFill) {
    Stage stage;
    NEED_SDL(stage);
    auto* label = stage.root->addChild(tw::Label::create("HOME", "calibrib.ttf", 80));
    label->setPosition({384, 512});
    label->enableOutline({255, 0, 0, 255}, 4);
    Pixels img = stage.shot();
    // White and red are 255 apart in green and blue, far more than both tolerances together, so no
    // pixel is counted as fill and outline at once.
    EXPECT_GT(inkOf(stage, img, label, kWhitePx, 30).count, 200);
    EXPECT_GT(inkOf(stage, img, label, kRedPx, 60).count, 200);
}

// Red bold text with the default outline on a light panel, as the shop's "Not Enough Diamonds":
// along every row and every column, wherever the panel around the text meets the red, a
// near-black pixel stands between them, at phone and tall-phone sizes (whose frames stretch the
// design space unevenly).
TEST(SdlFrame, DefaultOutlineRingsABoldRedLabelAtEveryFrameSize) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 2340}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Stage stage(w, h);
        NEED_SDL(stage);
        fs::copy_file(fs::path(TINTWELL_TEST_ASSET_DIR) / "calibrib.ttf",
                      stage.dir / "calibrib.ttf");
        stage.sprite("white.png", {384, 512}, {768, 1024}, {236, 242, 242});
        auto* label =
            stage.root->addChild(tw::Label::create("Not Enough Diamonds", "calibrib.ttf", 40));
        label->setPosition({384, 512});
        label->setColor({255, 0, 0});
        label->enableBold();
        label->enableOutline({0, 0, 0, 255});
        Pixels img = stage.shot();

        tw::Rect box = label->worldBoundingBox();
        // Plain ints: clang 14 (the browser build's) cannot capture structured bindings.
        const std::pair<int, int> low = stage.px({box.minX() - 10, box.minY() - 10}),
                                  high = stage.px({box.maxX() + 10, box.maxY() + 10});
        const int x0 = low.first, y1 = low.second, x1 = high.first, y0 = high.second;
        const int bw = x1 - x0 + 1, bh = y1 - y0 + 1;
        auto isPanel = [](tw::Color4B c) { return c.r > 200 && c.g > 200 && c.b > 200; };
        auto isRed = [](tw::Color4B c) { return c.r > 180 && c.g < 90 && c.b < 90; };
        auto isDark = [](tw::Color4B c) { return c.r < 100 && c.g < 100 && c.b < 100; };
        // The panel around the text: reached from the box's edge through panel pixels (a pinhole
        // left inside a letter that the bold stroke all but closes is not around it).
        std::vector<char> around(static_cast<size_t>(bw) * bh, 0);
        std::vector<std::pair<int, int>> todo;
        auto reach = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= bw || y >= bh) return;
            char& seen = around[static_cast<size_t>(y) * bw + x];
            if (seen || !isPanel(img.at(x0 + x, y0 + y))) return;
            seen = 1;
            todo.push_back({x, y});
        };
        for (int x = 0; x < bw; ++x) reach(x, 0), reach(x, bh - 1);
        for (int y = 0; y < bh; ++y) reach(0, y), reach(bw - 1, y);
        while (!todo.empty()) {
            auto [x, y] = todo.back();
            todo.pop_back();
            reach(x + 1, y), reach(x - 1, y), reach(x, y + 1), reach(x, y - 1);
        }
        int edges = 0, bare = 0;
        // Walks a line of the box; an edge is a run from a panel pixel to a red one, or back.
        auto walk = [&](int x, int y, int dx, int dy, int n) {
            int last = 0; // 1 after a panel pixel, 2 after a red one
            bool dark = false;
            for (int i = 0; i < n; ++i, x += dx, y += dy) {
                tw::Color4B c = img.at(x0 + x, y0 + y);
                int kind = around[static_cast<size_t>(y) * bw + x] ? 1 : isRed(c) ? 2 : 0;
                if (kind == 0) {
                    dark = dark || isDark(c);
                    continue;
                }
                if (last != 0 && kind != last) ++edges, bare += !dark;
                last = kind, dark = false;
            }
        };
        for (int y = 0; y < bh; ++y) walk(0, y, 1, 0, bw);
        for (int x = 0; x < bw; ++x) walk(x, 0, 0, 1, bh);
        EXPECT_GT(edges, 200);
        EXPECT_EQ(bare, 0) << "of " << edges << " edges between the panel and the text";
    }
}

TEST(SdlFrame, BoldLabelIsHeavierAndWider) {
    Stage stage;
    NEED_SDL(stage);
    auto* plain = stage.root->addChild(tw::Label::create("NEXT LEVEL", "calibrib.ttf", 50));
    plain->setPosition({384, 700});
    auto* bold = stage.root->addChild(tw::Label::create("NEXT LEVEL", "calibrib.ttf", 50));
    bold->setPosition({384, 300});
    bold->enableBold();
    EXPECT_GT(bold->contentSize().width, plain->contentSize().width);
    Pixels img = stage.shot();
    int plainInk = inkOf(stage, img, plain, kWhitePx, 30).count;
    EXPECT_GT(plainInk, 100);
    // At least a tenth more ink: if the plain label had 1000 pixels, the bold one would need more
    // than 1100. The labels stand 400 units apart, so neither count takes in the other's text.
    EXPECT_GT(inkOf(stage, img, bold, kWhitePx, 30).count, plainInk * 11 / 10);
}

TEST(SdlFrame, LabelAlignsWithinItsBox) {
    Stage stage;
    NEED_SDL(stage);
    double centre[3] = {};
    const tw::TextAlign aligns[3] = {tw::TextAlign::Left, tw::TextAlign::Center,
                                     tw::TextAlign::Right};
    std::vector<tw::Label*> labels;
    for (int i = 0; i < 3; ++i) {
        // The box is much wider than the word and spans 84..684 once centred on 384, which leaves
        // the text room to move with its alignment.
        auto* l = stage.root->addChild(
            tw::Label::create("NEXT", "calibrib.ttf", 50, {600, 80}, aligns[i]));
        l->setPosition({384, 300.0f + 200 * i});
        labels.push_back(l);
    }
    Pixels img = stage.shot();
    for (int i = 0; i < 3; ++i) {
        Ink ink = inkOf(stage, img, labels[i], kWhitePx, 30);
        // Has to stop the test, since the mean below divides by this count.
        ASSERT_GT(ink.count, 50) << i;
        // The mean column as a share of the frame width, times the design width: column 270 of 540
        // comes out as 384.
        centre[i] = ink.sumX / ink.count / img.width * 768; // in design units
    }
    // The limits mirror each other about the centre, as 768 - 250 = 518.
    EXPECT_LT(centre[0], 250);
    EXPECT_NEAR(centre[1], 384, 20);
    EXPECT_GT(centre[2], 518);
}

TEST(SdlFrame, LabelInANarrowBoxWrapsOntoMoreLines) {
    Stage stage;
    NEED_SDL(stage);
    auto* one = stage.root->addChild(tw::Label::create("WATCH NOW", "calibrib.ttf", 40));
    // A height of 0 leaves the box open downwards: the width is fixed at 200 and the height
    // follows from the number of lines.
    auto* wrapped = stage.root->addChild(
        tw::Label::create("WATCH A VIDEO TO UNLOCK NOW", "calibrib.ttf", 40, {200, 0}));
    EXPECT_FLOAT_EQ(wrapped->contentSize().width, 200);
    // More than two and a half times the height of a single line means that the text took at least
    // three lines.
    EXPECT_GT(wrapped->contentSize().height, 2.5f * one->contentSize().height);
    wrapped->setPosition({384, 512});
    Pixels img = stage.shot();
    EXPECT_GT(inkOf(stage, img, wrapped, kWhitePx, 30).count, 300);
}

// --- Fade transition --------------------------------------------------------------------------

TEST(SdlFrame, FadeDarkensToBlackAtItsMidpoint) {
    Stage stage;
    NEED_SDL(stage);
    // The old and the new scene are both plain white, so whatever darkness shows up is the fade's
    // own.
    stage.root->addChild(std::make_unique<tw::LayerColor>(tw::Color4B{255, 255, 255, 255}));
    auto next = std::make_unique<tw::Scene>();
    next->addChild(std::make_unique<tw::LayerColor>(tw::Color4B{255, 255, 255, 255}));
    tw::Director& d = stage.engine->director();
    d.replaceSceneWithFade(std::move(next), 1.0);
    d.frame(1.0 / 60); // the fade starts at the end of this frame
    ASSERT_TRUE(d.isInTransition());
    // 15 frames are a quarter of the one-second fade, halfway to its black midpoint, so white has
    // dropped to about 128.
    for (int i = 0; i < 15; ++i) d.frame(1.0 / 60);
    EXPECT_TRUE(looksLike(stage.shot().at(270, 480), {128, 128, 128, 255}, 8));
    // 30 frames in all is half a second, the moment when the screen is fully black.
    for (int i = 0; i < 15; ++i) d.frame(1.0 / 60);
    EXPECT_TRUE(looksLike(stage.shot().at(270, 480), kBlackPx, 8));
    // 30 more would make up the full second; one extra covers the rounding in adding up sixtieths.
    for (int i = 0; i < 31; ++i) d.frame(1.0 / 60);
    EXPECT_FALSE(d.isInTransition());
    EXPECT_TRUE(looksLike(stage.shot().at(270, 480), kWhitePx, 4));
}

// --- Progress bars and particles ----------------------------------------------------------

TEST(SdlFrame, ProgressBarShowsItsFilledShareOnly) {
    Stage stage;
    NEED_SDL(stage);
    // 400 × 100 units, filling from the left: 30 % covers 184..304 of 184..584.
    auto* bar = stage.root->addChild(tw::ProgressBar::create("white.png"));
    // The image is 16 units square, so these factors give 16 × 25 = 400 by 16 × 6.25 = 100.
    bar->setScale(25, 6.25f);
    bar->setPosition({384, 500});
    bar->setColor({0, 0, 255});
    // The midpoint is where the fill grows from, here the left edge, and the change rate picks the
    // axis: only the width follows the percentage.
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(30);
    Pixels img = stage.shot();
    // The fill ends at 184 + 0.3 × 400 = 304, so 298 is still filled and 312 no longer is.
    EXPECT_TRUE(looksLike(stage.at(img, {190, 500}), kBluePx));
    EXPECT_TRUE(looksLike(stage.at(img, {298, 540}), kBluePx));
    EXPECT_TRUE(looksLike(stage.at(img, {312, 500}), kBlackPx));
    EXPECT_TRUE(looksLike(stage.at(img, {560, 500}), kBlackPx));
    // From the bottom, half full.
    bar->setMidpoint({0.5f, 0});
    bar->setBarChangeRate({0, 1});
    bar->setPercentage(50);
    img = stage.shot();
    // The bar spans 450..550 in y and is now filled up to 500. At x 560 the first picture was
    // black, so blue here also shows that the fill has the full width again.
    EXPECT_TRUE(looksLike(stage.at(img, {560, 460}), kBluePx));
    EXPECT_TRUE(looksLike(stage.at(img, {560, 540}), kBlackPx));
}

TEST(SdlFrame, ParticlesDrawTintedWhereTheSystemIs) {
    Stage stage;
    NEED_SDL(stage);
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // particle system reads it. Zero speed and a life of 5 s keep the particles alive and in place
    // for the picture.
    std::ofstream(stage.dir / "burst.plist")
        << R"({"texture": "white.png", "maxParticles": 20, "duration": 0, "life": 5,
              "speed": 0, "startSize": 60, "startColor": [1, 0, 0, 1],
              "endColor": [1, 0, 0, 1], "startSpin": 30, "endSpin": 30})";
    auto* burst = stage.root->addChild(tw::ParticleSystem::create("burst.plist"));
    burst->setPosition({200, 700});
    burst->resetSystem();
    // Particles appear only as time passes, so one frame has to run between the reset and the
    // shot.
    stage.engine->director().frame(1.0 / 60);
    ASSERT_GT(burst->particleCount(), 0u);
    Pixels img = stage.shot();
    EXPECT_TRUE(looksLike(stage.at(img, {200, 700}), kRedPx, 20));
    // A 60-unit square turned by 30° reaches 30 × (cos 30° + sin 30°), about 41 units, above its
    // centre, so 60 units up must be clear.
    EXPECT_TRUE(looksLike(stage.at(img, {200, 760}), kBlackPx));
    EXPECT_TRUE(looksLike(stage.at(img, {600, 300}), kBlackPx));
}

// --- A window (SDL's dummy video driver) --------------------------------------------------

namespace {
// Counts the host's calls into the application, so the tests can tell one trip to the background
// from two.
struct RecordingApp : tw::Application {
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    int background = 0, foreground = 0;
};
} // namespace

namespace {
// A frame with a rotated image, a faded tinted one, a label and a burst, shot from a window
// (realDisplay: the player's window system and renderer) and headless.
std::pair<Pixels, Pixels> windowAndHeadlessShots(bool realDisplay) {
    Pixels shots[2];
    // Headless first, then windowed. Each stage is torn down before the next opens, and only the
    // copied pixels outlive it.
    for (int windowed = 0; windowed < 2; ++windowed) {
        Stage stage(540, 960, windowed == 0, "match", realDisplay && windowed == 1);
        // Hands back two empty pictures; callers recognise a stage that could not start by a width
        // of 0.
        if (!stage.ok()) return {};
        stage.sprite("white.png", {384, 512}, {700, 900}, {40, 90, 160});
        stage.sprite("lr.png", {300, 400}, {300, 120}, {255, 255, 255})->setRotation(30);
        stage.sprite("white.png", {500, 700}, {120, 120}, {200, 100, 0})->setOpacity(200);
        stage.sprite("lr.png", {200.4f, 850.6f}, {90.3f, 45.1f}, {255, 255, 255});
        auto* l = stage.root->addChild(tw::Label::create("MENU", "calibrib.ttf", 44));
        l->setPosition({384, 900});
        l->enableOutline({0, 0, 0, 255}, 3);
        stage.shot(); // a second frame draws from the scaled copies
        stage.shot();
        shots[windowed] = stage.shot();
    }
    return {shots[0], shots[1]};
}

// GPU and software renderers may put an edge a pixel or two apart and blend edges a little
// differently; away from edges the picture is the same.
int pixelsDifferingNearby(const Pixels& a, const Pixels& b) {
    // Looks for a match within 24 in the 5 × 5 block around the same place in b. The search goes
    // one way only, from a into b, so the order of the arguments matters.
    auto matchesNearby = [&](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                // Keeps the block inside the picture: along the border the edge pixels are simply
                // tried more than once.
                int bx = std::clamp(x + dx, 0, b.width - 1),
                    by = std::clamp(y + dy, 0, b.height - 1);
                if (near(a.at(x, y), b.at(bx, by), 24)) return true;
            }
        return false;
    };
    int differing = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) differing += !matchesNearby(x, y);
    return differing;
}
} // namespace

TEST(SdlWindow, CaptureMatchesTheHeadlessFrame) {
    auto [headless, window] = windowAndHeadlessShots(false);
    if (headless.width == 0 || window.width == 0) GTEST_SKIP() << "SDL cannot start here";
    ASSERT_EQ(headless.width, window.width);
    ASSERT_EQ(headless.height, window.height);
    // Allows one pixel in 2000, which is 259 for a 540 × 960 frame.
    EXPECT_LT(pixelsDifferingNearby(headless, window), headless.width * headless.height / 2000);
}

TEST(SdlWindow, MouseBecomesTouchesAtDesignCoordinates) {
    Stage stage(540, 960, false, "mouse");
    NEED_SDL(stage);
    RecordingApp app;
    stage.host->pollEvents(*stage.engine, app); // whatever the window system sent on opening
    std::vector<std::pair<char, tw::Vec2>> seen;
    tw::addTouchListener(
        stage.root,
        [&](const tw::Touch& t) {
            // Claims the touch by returning true, so that its move and its end are delivered to
            // this listener as well.
            return seen.push_back({'b', t.location}), true;
        },
        [&](const tw::Touch& t) {
            seen.push_back({'m', t.location});
        },
        [&](const tw::Touch& t) {
            seen.push_back({'e', t.location});
        });
    tw::sdl::fake::mouseMove(10, 10); // no button held: not a touch
    tw::sdl::fake::mouseDown(270, 480);
    tw::sdl::fake::mouseMove(135, 240);
    tw::sdl::fake::mouseUp(0, 960);
    // The fake events only queue up; nothing reaches the listener until the host polls.
    stage.host->pollEvents(*stage.engine, app);
    // Four mouse events but three touch calls, because the move made without a button is dropped.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, 'b');
    // Window pixels scale to design units and y is turned over: 270 / 540 × 768 = 384 and (960 -
    // 480) / 960 × 1024 = 512.
    EXPECT_NEAR(seen[0].second.x, 384, 0.01);
    EXPECT_NEAR(seen[0].second.y, 512, 0.01);
    EXPECT_EQ(seen[1].first, 'm');
    // The same sum for (135, 240): 135 / 540 × 768 = 192 and (960 - 240) / 960 × 1024 = 768. The
    // release at the window's bottom-left corner becomes the design origin.
    EXPECT_NEAR(seen[1].second.x, 192, 0.01);
    EXPECT_NEAR(seen[1].second.y, 768, 0.01);
    EXPECT_EQ(seen[2].first, 'e');
    EXPECT_NEAR(seen[2].second.x, 0, 0.01);
    EXPECT_NEAR(seen[2].second.y, 0, 0.01);
}

TEST(SdlWindow, APressWithoutItsReleaseIsCancelledNotLeftHanging) {
    Stage stage(540, 960, false, "lost");
    NEED_SDL(stage);
    RecordingApp app;
    stage.host->pollEvents(*stage.engine, app);
    std::string seen;
    // Each callback adds one letter, so a single string records both which calls came and in what
    // order.
    auto* l = tw::addTouchListener(
        stage.root, [&](const tw::Touch&) { return seen += 'b', true; },
        [&](const tw::Touch&) { seen += 'm'; }, [&](const tw::Touch&) { seen += 'e'; });
    l->onCancelled = [&](const tw::Touch&) { seen += 'c'; };
    using tw::sdl::fake::Window;
    // Focus goes elsewhere with the button held: the touch is cancelled, and the release that
    // may follow is not a touch.
    tw::sdl::fake::mouseDown(100, 100);
    tw::sdl::fake::window(Window::FocusLost);
    tw::sdl::fake::mouseUp(100, 100);
    tw::sdl::fake::window(Window::FocusGained);
    stage.host->pollEvents(*stage.engine, app);
    // No 'e' after the 'c': a touch ends either in a release or in a cancel, never in both.
    EXPECT_EQ(seen, "bc");
    // A second press whose first one lost its release: the first is cancelled, the new one works.
    seen.clear();
    tw::sdl::fake::mouseDown(100, 100);
    tw::sdl::fake::mouseDown(200, 200);
    tw::sdl::fake::mouseUp(200, 200);
    stage.host->pollEvents(*stage.engine, app);
    // The old touch is cancelled before the new one begins, so the listener never has two presses
    // open at the same time.
    EXPECT_EQ(seen, "bcbe");
}

TEST(SdlWindow, EscBackspaceAndAndroidBackAreTheBackKey) {
    Stage stage(540, 960, false, "keys");
    NEED_SDL(stage);
    RecordingApp app;
    stage.host->pollEvents(*stage.engine, app);
    int backs = 0;
    tw::addBackKeyListener(stage.root, [&](tw::KeyCode k) { backs += k == tw::KeyCode::Back; });
    using tw::sdl::fake::Key;
    // Space is there as the counter-example: four keys go down and up, and only three may count,
    // each of them once.
    for (Key k : {Key::Escape, Key::Backspace, Key::AndroidBack, Key::Space}) {
        tw::sdl::fake::key(k, true);
        tw::sdl::fake::key(k, false);
    }
    stage.host->pollEvents(*stage.engine, app);
    EXPECT_EQ(backs, 3);
}

TEST(SdlWindow, MinimiseAndFocusGoToTheBackgroundOncePerTrip) {
    Stage stage(540, 960, false, "lifecycle");
    NEED_SDL(stage);
    RecordingApp app;
    stage.host->pollEvents(*stage.engine, app);
    // Opening the window may already have caused lifecycle calls, so counting starts from here.
    app.background = app.foreground = 0;
    using W = tw::sdl::fake::Window;
    // Queues the whole batch before polling once, so that changes arriving together are handled
    // together.
    auto send = [&](std::initializer_list<W> changes) {
        for (W w : changes) tw::sdl::fake::window(w);
        stage.host->pollEvents(*stage.engine, app);
    };
    send({W::FocusGained}); // already in front: nothing
    EXPECT_EQ(app.foreground, 0);
    // Two reasons to leave, but one trip: the second change finds the application already in the
    // background.
    send({W::FocusLost, W::Minimised});
    EXPECT_EQ(app.background, 1);
    // Focus alone does not bring the application back. The window must be restored as well, as the
    // next batch does.
    send({W::FocusGained}); // still minimised
    EXPECT_EQ(app.foreground, 0);
    send({W::Restored, W::FocusGained});
    EXPECT_EQ(app.foreground, 1);
    // Losing focus is enough to go to the background, even though the window stays open on screen.
    send({W::FocusLost});
    EXPECT_EQ(app.background, 2);
    send({W::FocusGained});
    EXPECT_EQ(app.foreground, 2);
}

TEST(SdlWindow, ClosingTheWindowEndsTheLoop) {
    Stage stage(540, 960, false, "close");
    NEED_SDL(stage);
    RecordingApp app;
    int frames = 0;
    // Sent from inside the running loop, which would otherwise have nothing to end it. Testing for
    // exactly the third frame sends the close only once.
    stage.root->schedule("count", [&](float) {
        if (++frames == 3) tw::sdl::fake::window(tw::sdl::fake::Window::Close);
    });
    stage.host->runLoop(*stage.engine, app); // returns once the close arrives
    EXPECT_TRUE(stage.engine->director().hasEnded());
    // Not exactly three, because the loop may finish another frame before it reads the close
    // event.
    EXPECT_GE(frames, 3);
}

// --- Audio on the dummy device ----------------------------------------------------------------

TEST(SdlAudio, PlaysSoundsFoundByContentAndShrugsOffMissingOnes) {
    Stage stage(540, 960, false, "audio");
    NEED_SDL(stage);
    // WAV data under an .mp3 name: it plays only if the decoder goes by the content and not by the
    // extension.
    writeWav(stage.dir / "tap wood level.mp3");
    tw::Audio& audio = stage.engine->audio();
    audio.playBackgroundMusic("tap wood level.mp3", true);
    audio.setBackgroundMusicVolume(0.2f);
    EXPECT_FLOAT_EQ(audio.backgroundMusicVolume(), 0.2f);
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    // A started effect returns a non-zero id; 0 is what the missing sound further down gives.
    EXPECT_NE(audio.playEffect("tap wood level.mp3", false, 1.5f, -0.5f, 0.8f), 0u);
    // A looping effect, so something is still playing while the calls below mute, pause, resume
    // and stop.
    EXPECT_NE(audio.playEffect("tap wood level.mp3", true, 1, 1, 1), 0u);
    audio.setEffectsVolume(0);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 0);
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.stopAllEffects();
    EXPECT_EQ(audio.playEffect("no such sound.mp3", false, 1, 0, 1), 0u);
    // Missing music has no result to check; the call and the stop after it just have to pass
    // without harm.
    audio.playBackgroundMusic("no such music.mp3", true);
    audio.stopBackgroundMusic();
    EXPECT_NE(
        std::find(stage.logs.begin(), stage.logs.end(), "missing sound \"no such sound.mp3\""),
        stage.logs.end());
}

// --- Device -----------------------------------------------------------------------------------

TEST(SdlDevice, OnlyWebAddressesAreOpened) {
    Stage stage; // headless: addresses are logged, never launched
    NEED_SDL(stage);
    tw::Device& device = stage.engine->device();
    struct Row {
        const char* url;
        bool opens;
    };
    // The scheme is matched without regard to case, other schemes are refused, and so are
    // addresses with a space, an empty one and one that has nothing after the slashes.
    const Row rows[] = {
        {"https://example.org/app", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/x", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"https://a b", false},
        {"https://example.org/a b; rm -rf ~", false},
        {"", false},
        {"https://", false},
    };
    for (const Row& r : rows) EXPECT_EQ(device.openURL(r.url), r.opens) << r.url;
    device.vibrate(0.1f);
    EXPECT_NE(std::find(stage.logs.begin(), stage.logs.end(), "open URL https://example.org/app"),
              stage.logs.end());
}

namespace {
// Children of this process that have ended but not been waited for, by command name.
std::vector<std::string> zombieChildren() {
    std::vector<std::string> out;
    // Every running process has a numbered folder in /proc whose stat file is a single line of
    // text. Other entries have no such file to read and are passed over.
    for (auto& e : fs::directory_iterator("/proc")) {
        std::ifstream in(e.path() / "stat");
        std::string stat;
        if (!std::getline(in, stat)) continue;
        // The command name stands in parentheses and may contain parentheses or spaces itself, so
        // it runs from the first opening to the last closing one.
        auto open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        char state = 0;
        long ppid = 0;
        // What follows the name is the state letter and then the parent's process id, as in " Z
        // 1234".
        if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &ppid) != 2) continue;
        if (state == 'Z' && ppid == ::getpid())
            out.push_back(stat.substr(open + 1, close - open - 1));
    }
    return out;
}
} // namespace

TEST(SdlDevice, LaunchedOpenerInheritsNoLogAndIsReapedAtOnce) {
    fs::path dir = freshDir("opener");
    // The log, as --log opens it, is closed on exec.
    fs::path logFile = dir / "log.txt";
    // Keeps the current sink so that it can be put back once the log has been pointed at the file.
    tw::LogSink previous = tw::setLogSink({});
    ASSERT_TRUE(tw::setLogFile(logFile.string()));
    int logFd = -1;
    // The log's descriptor number is not handed out, so it is found by looking for the open
    // descriptor whose link leads to the log file.
    for (auto& e : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (fs::read_symlink(e.path(), ec) == logFile) logFd = std::stoi(e.path().filename());
    }
    ASSERT_GE(logFd, 0);
    // With this flag the system closes the descriptor when a child process starts another program,
    // so an opener cannot hold the log open.
    EXPECT_TRUE(::fcntl(logFd, F_GETFD) & FD_CLOEXEC);

    // A stand-in xdg-open found first on the PATH: it notes the address and whether the log's
    // descriptor reached it, then ends at once.
    {
        std::ofstream opener(dir / "xdg-open");
        // In the script, $$ is the shell's own process id, so the test looks among its own
        // descriptors. The folder is taken from $0 because the script knows no other path to it.
        opener << "#!/bin/sh\n"
               << "d=$(dirname \"$0\")\n"
               << "if [ -e /proc/$$/fd/" << logFd << " ]; then echo leaked >> \"$d/seen\"; fi\n"
               << "echo \"$1\" >> \"$d/seen\"\n";
    }
    // Without the execute permission the search along the PATH would pass over this file.
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    // The old PATH is kept behind the new folder, so the script still finds dirname, and it is
    // restored right after the launch.
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.string() + ":" + path).c_str(), 1);
    tw::sdl::DesktopDevice device(true);
    bool launched = device.openURL("https://example.org/more");
    ::setenv("PATH", path.c_str(), 1);
    // Put back before the assertion, which leaves the test at once when it fails.
    tw::setLogSink(previous);
    ASSERT_TRUE(launched);

    std::string seen;
    bool reaped = false;
    // Polls every 10 ms for at most 500 rounds, about 5 seconds, and stops as soon as the note is
    // there and no zombie is left.
    for (int i = 0; i < 500 && !(reaped && !seen.empty()); ++i) {
        ::usleep(10000);
        std::ifstream in(dir / "seen");
        seen.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::vector<std::string> zombies = zombieChildren();
        // An opener that is still running or has not started is no zombie either, so this counts
        // only together with a note in the file.
        reaped = std::find(zombies.begin(), zombies.end(), "xdg-open") == zombies.end();
    }
    // An exact comparison: an inherited descriptor would have put a "leaked" line before the
    // address.
    EXPECT_EQ(seen, "https://example.org/more\n");
    EXPECT_TRUE(reaped) << "xdg-open is left a zombie";
    fs::remove_all(dir);
}

// --- A real window (needs a display; ctest runs these under xvfb-run when it is installed) ----

namespace {
// Asked for (the run under xvfb-run sets TINTWELL_DISPLAY_TESTS=1), a missing display fails.
bool displayTestsWanted() {
    const char* wanted = std::getenv("TINTWELL_DISPLAY_TESTS");
    // Only the exact value 1 asks for these tests; unset or anything else leaves them skipped.
    return wanted && std::string(wanted) == "1";
}
} // namespace

TEST(SdlDisplay, WindowOpensAnswersAClickAndClosesCleanly) {
    if (!displayTestsWanted()) GTEST_SKIP() << "needs a display: TINTWELL_DISPLAY_TESTS=1";
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display && *display) << "TINTWELL_DISPLAY_TESTS=1 without a DISPLAY";
    Stage stage(540, 960, false, "display", true);
    // An assertion in place of the usual skip: once the display tests are asked for, a window that
    // will not open has to show up as a failure.
    ASSERT_TRUE(stage.ok()) << "no window on this display";
    EXPECT_FLOAT_EQ(stage.engine->director().frameSize().width, 540);
    EXPECT_FLOAT_EQ(stage.engine->director().frameSize().height, 960);
    RecordingApp app;
    // A grey square that turns green when tapped.
    auto* target = stage.sprite("white.png", {384, 512}, {200, 200}, {128, 128, 128});
    std::vector<tw::Vec2> taps;
    tw::addTouchListener(
        target,
        [&](const tw::Touch& t) { return target->worldBoundingBox().containsPoint(t.location); },
        nullptr,
        [&](const tw::Touch& t) {
            taps.push_back(t.location);
            target->setColor({0, 255, 0});
        });
    int frames = 0;
    // Filled in by the callback while the loop runs. If that never happens it stays empty, and the
    // size checks below stop the test.
    Pixels answered;
    stage.root->schedule("drive", [&](float) {
        ++frames;
        // Frames serve as the clock here: press and release are queued at the fifth, and the
        // picture is taken five frames later, once the loop has delivered them and drawn the
        // result.
        if (frames == 5) { // the window is up and drawing: click its middle
            tw::sdl::fake::mouseDown(270, 480);
            tw::sdl::fake::mouseUp(270, 480);
        } else if (frames == 10) {
            answered = stage.shot();
            tw::sdl::fake::window(tw::sdl::fake::Window::Close);
        }
    });
    stage.host->runLoop(*stage.engine, app); // returns when the window closes
    EXPECT_TRUE(stage.engine->director().hasEnded());
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_NEAR(taps[0].x, 384, 1);
    EXPECT_NEAR(taps[0].y, 512, 1);
    ASSERT_EQ(answered.width, 540);
    ASSERT_EQ(answered.height, 960);
    // The middle of the window must have turned from grey to green, which needs the click to have
    // gone through the window's events to the listener and back into a drawn frame.
    EXPECT_TRUE(looksLike(answered.at(270, 480), {0, 255, 0, 255}));
    EXPECT_TRUE(looksLike(answered.at(20, 20), kBlackPx));
}

TEST(SdlDisplay, WindowShowsTheHeadlessFrame) {
    if (!displayTestsWanted()) GTEST_SKIP() << "needs a display: TINTWELL_DISPLAY_TESTS=1";
    auto [headless, window] = windowAndHeadlessShots(true);
    // The helper returns empty pictures when a stage cannot start. The dummy-driver test skips on
    // that, while this one fails, because a display was promised.
    ASSERT_GT(window.width, 0) << "no window on this display";
    ASSERT_EQ(headless.width, window.width);
    ASSERT_EQ(headless.height, window.height);
    EXPECT_LT(pixelsDifferingNearby(headless, window), headless.width * headless.height / 2000);
}

TEST(SdlDisplay, WithoutAGpuTheWindowDrawsInSoftwareAndPresentsWithoutGl) {
    if (!displayTestsWanted()) GTEST_SKIP() << "needs a display: TINTWELL_DISPLAY_TESTS=1";
    std::error_code ec;
    if (fs::exists("/dev/dri", ec) || fs::exists("/dev/nvidia0", ec))
        GTEST_SKIP() << "this machine may have a GPU";
    {
        Stage stage(540, 960, false, "nogpu", true);
        ASSERT_TRUE(stage.ok()) << "no window on this display";
        stage.sprite("white.png", {384, 512}, {700, 900}, {40, 90, 160});
        for (int i = 0; i < 3; ++i) stage.host->render(*stage.engine);
        EXPECT_TRUE(stage.host->drawsInSoftware());
        EXPECT_FALSE(stage.host->usesGl());
    }
    // Drawn by the same renderer, the window's frame is the headless one.
    auto [headless, window] = windowAndHeadlessShots(true);
    ASSERT_EQ(headless.width, window.width);
    ASSERT_EQ(headless.height, window.height);
    EXPECT_EQ(headless.rgba, window.rgba);
}
