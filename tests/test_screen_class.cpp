// The screen class by the frame's shape: which frames are phones and which tall phones, and that
// round things stay round on the frames players have, in a window and in the browser.
#include "AppHarness.h"

#include "app/GameState.h"
#include "app/ScreenFit.h"
#include "menus/LMBallSort.h"
#include "puzzle/BallSortMix.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct Frame {
    const char* name;
    tw::Size px;
};

// Phones and tablets as players have them, and the frames the browser build draws on them (CSS
// pixels times the device pixel ratio; a window wider than 9:16 gets a 9:16 frame).
const Frame kFrames[] = {
    {"540x960", {540, 960}},
    {"720x1280", {720, 1280}},
    {"720x1520", {720, 1520}},
    {"720x1600", {720, 1600}},
    {"1080x1920", {1080, 1920}},
    {"1080x2160", {1080, 2160}},
    {"1080x2340", {1080, 2340}},
    {"1080x2400", {1080, 2400}},
    {"1440x2560", {1440, 2560}},
    {"1440x3200", {1440, 3200}},
    {"browser 360x640 @3", {1080, 1920}},
    {"browser 360x800 @2", {720, 1600}},
    {"browser 390x844 @3", {1170, 2532}},
    {"browser 412x915 @2.625", {1082, 2402}},
    {"browser tablet 768x1024 @2", {1152, 2048}},
};

// Width over height of a node's drawn box in frame pixels: the design space is stretched over
// the whole frame, each axis by its own factor.
float drawnAspect(const Harness& h, const tw::Node* node) {
    const tw::Rect box = node->worldBoundingBox();
    const tw::Size frame = h.engine->director().frameSize();
    const tw::Size design = h.engine->director().designResolution();
    return (box.size.width * frame.width / design.width) /
           (box.size.height * frame.height / design.height);
}

} // namespace

TEST(ScreenClass, TheFrameShapeDecides) {
    struct Case {
        tw::Size frame;
        bool tall;
    } cases[] = {
        // The shapes the layouts were made for keep their class.
        {{540, 960}, false},
        {{720, 1280}, false},
        {{1080, 1920}, false},
        {{1080, 2340}, true},
        {{1125, 2436}, true},
        {{1170, 2532}, true},
        {{1440, 3200}, true},
        // The edge: 1.93 times as tall as wide, whatever the size.
        {{1000, 1930}, true},
        {{1000, 1929}, false},
        {{100, 193}, true},
        {{3000, 5789}, false},
        // Frames the height alone put in the wrong class.
        {{720, 1600}, true},
        {{720, 1520}, true},
        {{1440, 2560}, false},
        {{1152, 2048}, false},
    };
    for (auto c : cases) {
        AppHarness h(c.frame);
        h.startUp();
        EXPECT_EQ(gameState().isIphoneX, c.tall) << c.frame.width << "x" << c.frame.height;
        EXPECT_EQ(gameState().isIphone, !c.tall) << c.frame.width << "x" << c.frame.height;
    }
}

// A round button of the menu and a ball of a level, drawn on each frame through the real
// start-up, come out round within 6 %.
TEST(ScreenClass, RoundThingsStayRoundOnEveryFrame) {
    for (const Frame& f : kFrames) {
        SCOPED_TRACE(f.name);
        AppHarness h(f.px);
        h.startUp();
        h.advance(1.6);
        ASSERT_NE(h.findType<LMBallSort>(), nullptr);
        const tw::Node* button = h.byImage("ms_sound_on_button.png");
        ASSERT_NE(button, nullptr);
        const tw::Size art = button->contentSize();
        ASSERT_FLOAT_EQ(art.width, art.height); // the button's art is round
        EXPECT_NEAR(drawnAspect(h, button), 1, 0.06);

        gameState().whichLevel = 0;
        gameState().whichSubLevel = 0;
        h.director().replaceScene(BallSortMix::scene());
        h.frames(1);
        const BallSortMix* game = h.findType<BallSortMix>();
        ASSERT_NE(game, nullptr);
        const tw::Node* ball = game->ball(game->standBalls(0).front());
        ASSERT_NE(ball, nullptr);
        ASSERT_FLOAT_EQ(ball->contentSize().width, ball->contentSize().height);
        EXPECT_NEAR(drawnAspect(h, ball), 1, 0.06);
    }
}
