// Frames drawn by SDL's software renderer: particles blended straight into the frame look like
// the same copies drawn one by one (from halves of their image, in whatever byte order it
// came), a frame drawn only where it changed is the frame drawn whole, whatever moved, turned,
// faded, changed order, appeared or went, and while particles move over a board that stays still
// for a while, then changes under them or over them, and sprites turned on an unevenly scaled
// frame read only their own pixels.
#include "SdlStage.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Particles.h"
#include "engine/Renderer.h"
#include "engine/sdl/SoftQuads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace sdlstage;

namespace {

// A soft white disc, 32 pixels across, like a particle's texture.
void writeDisc(const fs::path& file) {
    Pixels disc(32, 32, {255, 255, 255, 0});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            double r = std::hypot(x + 0.5 - 16, y + 0.5 - 16);
            double a = std::clamp((15 - r) / 3, 0.0, 1.0);
            disc.set(x, y, {255, 255, 255, static_cast<uint8_t>(std::lround(a * 255))});
        }
    // A notch, so that a turn shows.
    for (int y = 2; y < 14; ++y)
        for (int x = 14; x < 18; ++x) disc.set(x, y, {255, 255, 255, 0});
    tw::sdl::writePng(file, disc);
}

// Draws a fan of turned, tinted, fading copies of one image as one batch, or (`oneByOne`) as
// the separate copies every renderer understands.
struct Fan : tw::Node {
    bool oneByOne = false;
    void draw(tw::Renderer& r, const tw::Affine& world) override {
        std::vector<tw::ImageQuad> quads;
        for (int i = 0; i < 24; ++i) {
            float size = 20.0f + 4 * (i % 7), turn = 0.37f * i;
            float cs = std::cos(turn), sn = std::sin(turn), h = size / 2;
            float x = 40.0f + 12 * (i % 6), y = 60.0f + 50 * (i / 6);
            tw::Affine place{cs, -sn, sn, cs, x - cs * h - sn * h, y + sn * h - cs * h};
            tw::Color4B tint{static_cast<uint8_t>(120 + 5 * i), static_cast<uint8_t>(250 - 7 * i),
                             200, static_cast<uint8_t>(255 - 6 * i)};
            quads.push_back({place, {size, size}, tint});
        }
        if (oneByOne)
            r.tw::Renderer::drawImages("disc.png", world, quads.data(), quads.size());
        else
            r.drawImages("disc.png", world, quads.data(), quads.size());
    }
};

} // namespace

TEST(SoftFrames, ParticlesBlendedIntoTheFrameLookLikeCopiesDrawnOneByOne) {
    Stage stage(540, 960, true, "fan");
    NEED_SDL(stage);
    writeDisc(stage.dir / "disc.png");
    stage.sprite("white.png", {384, 512}, {768, 1024}, {90, 100, 120});
    auto* batch = stage.root->addChild(std::make_unique<Fan>());
    batch->setPosition({100, 500});
    auto* single = stage.root->addChild(std::make_unique<Fan>());
    single->oneByOne = true;
    single->setPosition({484, 500}); // 384 units = 270 pixels to the right
    Pixels img = stage.shot();
    // The two fans side by side: as much ink in each colour, in the same places. Copies one by
    // one land on whole pixels, the batch where they are, so edges may differ by half a pixel;
    // and SDL filters straight colour, whose edges darken a little towards transparent black.
    // Plain ints, not structured bindings: the lambda below captures them, which clang 14 (the
    // browser build's compiler) does not allow for bindings.
    const auto from = stage.px({100, 850}), to = stage.px({300, 500});
    const int x0 = from.first, y0 = from.second, x1 = to.first, y1 = to.second;
    struct Ink {
        double r = 0, g = 0, b = 0, x = 0, y = 0;
    };
    auto inkOf = [&](int shift) {
        Ink ink;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                tw::Color4B c = img.at(x + shift, y);
                double r = std::abs(c.r - 90), g = std::abs(c.g - 100), b = std::abs(c.b - 120);
                ink.r += r, ink.g += g, ink.b += b;
                ink.x += (r + g + b) * x, ink.y += (r + g + b) * y;
            }
        double all = ink.r + ink.g + ink.b;
        ink.x /= all, ink.y /= all;
        return ink;
    };
    Ink batched = inkOf(0), separate = inkOf(270); // 384 units = 270 pixels to the right
    ASSERT_GT(batched.r, 1e5);
    EXPECT_NEAR(batched.r / separate.r, 1, 0.06);
    EXPECT_NEAR(batched.g / separate.g, 1, 0.06);
    EXPECT_NEAR(batched.b / separate.b, 1, 0.06);
    EXPECT_NEAR(batched.x, separate.x, 0.6);
    EXPECT_NEAR(batched.y, separate.y, 0.6);
    int covered = 0, far = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            tw::Color4B a = img.at(x, y), b = img.at(x + 270, y);
            covered += a.r != 90 || b.r != 90;
            far += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 40;
        }
    EXPECT_LT(far, covered / 20);
}

TEST(SoftFrames, AFrameDrawnWhereItChangedIsTheFrameDrawnWhole) {
    struct Scene {
        tw::Sprite *backdrop, *mover, *turner, *fader, *hider, *clipped;
        tw::Label* label;
        tw::Node *window, *veil;
    };
    struct Clip : tw::Node {
        bool clipsChildren() const override { return true; }
    };
    auto build = [](Stage& s) {
        std::ofstream(s.dir / "trail.plist")
            << R"({"texture": "disc.png", "maxParticles": 40, "duration": -1, "life": 0.6,
                  "emissionRate": 50, "speed": 300, "angle": 60, "gravity": [0, -400],
                  "startSize": 30, "endSize": 10, "startSpin": 0, "endSpin": 200,
                  "startColor": [1, 0.6, 0.2, 1], "endColor": [0.2, 0.6, 1, 0]})";
        writeDisc(s.dir / "disc.png");
        Scene sc;
        // A backdrop drawn a shade faded, as the game scene's is once play starts.
        sc.backdrop = s.sprite("white.png", {384, 512}, {768, 1024}, {60, 140, 90});
        sc.backdrop->setOpacity(254);
        for (int i = 0; i < 6; ++i)
            s.sprite("lr.png", {80.0f + 120 * i, 150}, {100, 50}, tw::kWhite);
        sc.mover = s.sprite("lr.png", {100, 400}, {90, 45}, {255, 255, 0});
        sc.turner = s.sprite("lr.png", {500, 400}, {160, 80}, tw::kWhite);
        sc.fader = s.sprite("white.png", {384, 620}, {200, 120}, {200, 30, 30});
        sc.hider = s.sprite("white.png", {300, 650}, {120, 200}, {30, 30, 200}, nullptr, 1);
        sc.window = s.root->addChild(std::make_unique<Clip>());
        sc.window->setContentSize({200, 150});
        sc.window->setPosition({500, 750});
        sc.clipped = s.sprite("lr.png", {0, 0}, {160, 160}, tw::kWhite, sc.window);
        sc.label = s.root->addChild(tw::Label::create("LVL 1", "calibrib.ttf", 48));
        sc.label->setPosition({384, 950});
        auto* trail = s.root->addChild(tw::ParticleSystem::create("trail.plist"), 2);
        trail->setPosition({150, 550});
        trail->resetSystem();
        sc.veil = s.root->addChild(std::make_unique<tw::LayerColor>(tw::Color4B{0, 0, 0, 60}), 3);
        sc.veil->setContentSize({768, 60});
        return sc;
    };
    auto change = [](Scene& sc, int i) {
        if (i >= 36) {
            // The particles move, a sprite beside them under them pulses, and a sprite under
            // them, a sprite over them and the label change once each.
            if (i % 4 == 0) sc.hider->setOpacity(i % 8 == 0 ? 255 : 200);
            if (i == 44) sc.mover->setPosition(sc.mover->position() + tw::Vec2{-40, 30});
            if (i == 50) sc.veil->setContentSize({768, 140});
            if (i == 56) sc.label->setString("LVL 2");
            return;
        }
        if (i % 3 == 0) sc.mover->setPosition(sc.mover->position() + tw::Vec2{11, 7});
        sc.turner->setRotation(sc.turner->rotation() + 7);
        if (i == 8) sc.label->setString("LVL 12");
        if (i >= 12 && i < 20) sc.fader->setOpacity(static_cast<uint8_t>(255 - 20 * (i - 11)));
        if (i == 16) sc.hider->setLocalZOrder(-1); // now under the fader
        if (i == 22) sc.hider->setVisible(false);
        if (i == 26) sc.hider->setVisible(true);
        if (i % 4 == 1) sc.clipped->setPosition(sc.clipped->position() + tw::Vec2{15, 10});
        if (i == 30) sc.backdrop->setColor({60, 90, 140});
    };
    // One engine at a time: the frames drawn in part first, then the same frames drawn whole.
    constexpr int kFrames = 64;
    std::vector<Pixels> parts;
    bool partial = false;
    {
        Stage part(360, 640, true, "part");
        NEED_SDL(part);
        Scene sc = build(part);
        for (int i = 0; i < kFrames; ++i) {
            change(sc, i);
            part.engine->director().frame(1.0 / 60);
            parts.push_back(part.shot());
            partial = partial || part.host->drawnShare() < 0.5;
        }
    }
    Stage whole(360, 640, true, "whole");
    NEED_SDL(whole);
    whole.host->setRedrawChangesOnly(false);
    Scene sc = build(whole);
    for (int i = 0; i < kFrames; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        change(sc, i);
        whole.engine->director().frame(1.0 / 60);
        Pixels pa = parts[static_cast<size_t>(i)], pb = whole.shot();
        int differing = 0;
        for (int y = 0; y < pa.height; ++y)
            for (int x = 0; x < pa.width; ++x) differing += !near(pa.at(x, y), pb.at(x, y), 2);
        ASSERT_EQ(differing, 0);
    }
    EXPECT_TRUE(partial); // most frames were drawn in part
}

TEST(SoftFrames, AnImageOfEitherByteOrderGivesTheSameHalvesEachMadeWhenFirstDrawnFrom) {
    SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(argb, nullptr);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            static_cast<Uint32*>(argb->pixels)[y * argb->pitch / 4 + x] =
                Uint32(40 + 12 * x) << 24 | Uint32(200 - 9 * x) << 16 | Uint32(30 * y) << 8 |
                Uint32(7 * x + 5 * y);
    SDL_Surface* abgr = SDL_ConvertSurfaceFormat(argb, SDL_PIXELFORMAT_ABGR8888, 0);
    ASSERT_NE(abgr, nullptr);
    tw::sdl::MipChain a(argb), b(abgr);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(abgr);
    ASSERT_EQ(a.levelCount(), 5u); // 16 × 8 down to 1 × 1
    EXPECT_EQ(a.levelsMade(), 1u);
    EXPECT_EQ(a.level(2).w, 4);
    EXPECT_EQ(a.levelsMade(), 3u);
    for (size_t k = 0; k < a.levelCount(); ++k) EXPECT_EQ(a.level(k).pixels, b.level(k).pixels);
}

#if GTEST_HAS_DEATH_TEST && defined(__GLIBC__)
// SDL's software renderer samples a textured triangle up to a row's worth of pixels before its
// texture's first row at some turns; a large picture alone in a mapping of its own (as the C
// library gives blocks above its threshold) then reads the unmapped page before it.
TEST(SoftFramesDeathTest, TurnedSpritesOnAnUnevenlyScaledFrameReadOnlyTheirOwnPixels) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            mallopt(M_MMAP_THRESHOLD, 64 * 1024);
            Stage stage(1080, 2340, true, "turns");
            if (!stage.ok()) std::exit(0);
            tw::Sprite* s = stage.sprite("white.png", {384, 512}, {660, 650}, tw::kWhite);
            for (int degrees = 0; degrees < 360; degrees += 7) {
                s->setRotation(static_cast<float>(degrees));
                stage.host->render(*stage.engine);
                stage.host->render(*stage.engine); // from the copy kept for this size
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
#endif
