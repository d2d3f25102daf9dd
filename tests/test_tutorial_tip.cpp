// The tutorial's line over the board: what it says at each step, that it reads on every skin
// (measured on the built backgrounds), that it stays clear of the board, and that it is gone
// once the move is made.
#include "ColourVision.h"
#include "ScreenHarness.h"
#include "engine/Label.h"
#include "puzzle/BallSortDemo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

const std::filesystem::path kDir = TINTWELL_TEST_ASSET_DIR;

double luminance(double r, double g, double b) {
    auto lin = [](double v) {
        v /= 255;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

// The lightest and darkest of the background's rows that the line may be drawn over (a band
// across its upper half, where the line sits on both screen classes), as relative luminances.
std::pair<double, double> backgroundRange(int skin) {
    const colour::Image bg = colour::readPng(kDir / ("bg_" + std::to_string(skin + 1) + ".png"));
    double lo = 1, hi = 0;
    for (int y = bg.height / 8; y < bg.height / 2; y += 4) {
        double sum[3] = {0, 0, 0};
        for (int x = 0; x < bg.width; ++x)
            for (int c = 0; c < 3; ++c)
                sum[c] += bg.rgba[(static_cast<size_t>(y) * bg.width + x) * 4 + c];
        const double l = luminance(sum[0] / bg.width, sum[1] / bg.width, sum[2] / bg.width);
        lo = std::min(lo, l);
        hi = std::max(hi, l);
    }
    return {lo, hi};
}

} // namespace

TEST(TutorialTip, SaysEachStepAndGoesOnceTheMoveIsMade) {
    ScreenHarness h;
    h.start(BallSortDemo::scene());
    BallSortDemo* demo = h.findType<BallSortDemo>();
    tw::Label* tip = demo->tip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->string(), "TAP A BALL TO LIFT IT");
    EXPECT_EQ(tip->opacity(), 255);
    h.advance(0.6);
    h.tap(demo->stand(0)); // the right stand: not the one the hand shows, nothing changes
    EXPECT_EQ(tip->string(), "TAP A BALL TO LIFT IT");
    h.tap(demo->stand(1));
    EXPECT_EQ(tip->string(), "NOW TAP A STAND OF ITS COLOUR");
    h.advance(0.3);
    h.tap(demo->stand(0));
    h.advance(0.35);
    EXPECT_EQ(tip->opacity(), 0);
}

// Over the board and clear of it: below the title, above the lifted ball, inside the screen.
TEST(TutorialTip, StaysClearOfTheBoardOnBothScreenClasses) {
    for (tw::Size frame : {tw::Size{1080, 1920}, tw::Size{1440, 2560}}) {
        ScreenHarness h(frame);
        h.start(BallSortDemo::scene());
        BallSortDemo* demo = h.findType<BallSortDemo>();
        h.advance(0.6);
        h.tap(demo->stand(1));
        h.advance(0.3); // the ball hovers at the lift, as high as the board reaches
        const tw::Rect tip = demo->tip()->worldBoundingBox();
        const tw::Rect title = h.byText("DEMO")->worldBoundingBox();
        EXPECT_LT(tip.maxY(), title.minY()) << frame.height;
        EXPECT_GT(tip.minY(), demo->ball(3)->worldBoundingBox().maxY()) << frame.height;
        EXPECT_GE(tip.minX(), 0);
        EXPECT_LE(tip.maxX(), 768);
    }
}

TEST(TutorialTip, ReadsOnEverySkin) {
    for (int skin = 0; skin < 9; ++skin) {
        SCOPED_TRACE(skin + 1);
        ScreenHarness h;
        gameState().flgSkin = skin;
        h.start(BallSortDemo::scene());
        const tw::Color3B ink = h.findType<BallSortDemo>()->tip()->color();
        const double text = luminance(ink.r, ink.g, ink.b);
        const auto [lo, hi] = backgroundRange(skin);
        for (double bg : {lo, hi}) {
            const double ratio = (std::max(text, bg) + 0.05) / (std::min(text, bg) + 0.05);
            EXPECT_GE(ratio, 4.5); // what large text needs to read
        }
    }
}
