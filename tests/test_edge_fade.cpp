// A scroll view whose list fades out at the frame's lower edge: what is drawn above the band
// once, as it is; what crosses the band again strip by strip, fainter towards the edge; and the
// level select's list, which fades so on both screen classes.
#include "GameHarness.h"
#include "Harness.h"
#include "WidgetKit.h"

#include "engine/EdgeFade.h"
#include "engine/Label.h"
#include "engine/ScrollView.h"
#include "menus/LBallSort.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tw;

namespace {

// Every draw with the alpha it asked for and the clip in force.
struct ClipRecorder : Renderer {
    struct Draw {
        std::string what;
        uint8_t alpha;
        std::optional<Rect> clip;
    };
    void drawImage(const std::string& name, const Affine&, Size, Rect, Color4B tint) override {
        draws.push_back({name, tint.a, clip});
    }
    void drawText(const TextDraw& t, const Affine&) override {
        draws.push_back({t.text, t.color.a, clip});
    }
    void fillRect(const Affine&, Size, Color4B c) override { draws.push_back({"", c.a, clip}); }
    void setClip(const Rect* world) override {
        clip = world ? std::optional<Rect>(*world) : std::nullopt;
    }
    std::vector<Draw> of(const std::string& what) const {
        std::vector<Draw> out;
        for (const Draw& d : draws)
            if (d.what == what) out.push_back(d);
        return out;
    }
    std::optional<Rect> clip;
    std::vector<Draw> draws;
};

struct FadeAssets : TempAssets {
    FadeAssets() {
        png("tall.png", 100, 300);
        png("high.png", 100, 50);
    }
};

struct EdgeFade : ::testing::Test {
    FadeAssets assets;
    Harness h{{1080, 1920}, assets.dir};
    ScrollView* list = nullptr;
    void SetUp() override {
        auto s = create<Scene>();
        // Frame 768 × 600 from y 200 to 800, fading over its lowest 100 units.
        list = s->addChild(ScrollView::create());
        list->setAnchorPoint({0.5f, 0.5f});
        list->setInnerContainerSize({768, 600});
        list->setContentSize({768, 600});
        list->setPosition(384, 500);
        list->setBottomFade(100);
        h.director().runWithScene(std::move(s));
        h.frames(1);
    }
    ClipRecorder draw() {
        ClipRecorder r;
        h.director().draw(r);
        return r;
    }
};

} // namespace

TEST_F(EdgeFade, WhatCrossesTheBandIsDrawnFainterTowardsTheEdge) {
    // The inner container is the frame's height, so its y 0 is the world's 200: this sprite spans
    // y 150 to 450, across the band (200 to 300) and above it.
    Sprite* tall = list->addItem(create<Sprite>("tall.png"));
    tall->setPosition(384, 100);
    const Rect box = tall->worldBoundingBox();
    ASSERT_LT(box.minY(), 200);
    ASSERT_GT(box.maxY(), 300);
    list->addItem(create<Sprite>("high.png"))->setPosition(384, 500); // well above the band
    list->addItem(create<Label>("7", "calibrib.ttf", 40))->setPosition(100, 20); // in the band

    const ClipRecorder r = draw();
    const auto high = r.of("high.png");
    ASSERT_EQ(high.size(), 1u);
    EXPECT_EQ(high[0].alpha, 255);

    const auto strips = r.of("tall.png");
    ASSERT_EQ(strips.size(), 1u + kEdgeFadeStrips); // the part above, then every strip
    EXPECT_EQ(strips[0].alpha, 255);
    ASSERT_TRUE(strips[0].clip.has_value());
    EXPECT_FLOAT_EQ(strips[0].clip->minY(), 300);
    EXPECT_FLOAT_EQ(strips[0].clip->maxY(), 800);
    float below = 200;
    for (size_t i = 1; i < strips.size(); ++i) {
        ASSERT_TRUE(strips[i].clip.has_value());
        // Strips tile the band from the edge up, each at least as opaque as the one below.
        EXPECT_FLOAT_EQ(strips[i].clip->minY(), below) << i;
        below = strips[i].clip->maxY();
        if (i > 1) {
            EXPECT_GE(strips[i].alpha, strips[i - 1].alpha) << i;
        }
    }
    EXPECT_NEAR(below, 300, 0.01);
    EXPECT_LT(strips[1].alpha, 10);
    EXPECT_GT(strips.back().alpha, 245);

    // A label low in the band is drawn only in the strips it crosses, all faint.
    const auto seven = r.of("7");
    ASSERT_FALSE(seven.empty());
    for (const auto& d : seven) EXPECT_LT(d.alpha, 200);
}

TEST_F(EdgeFade, TheBandKeepsItsWorldHeightUnderAScaleAndNoFadeIsAHardEdge) {
    list->addItem(create<Sprite>("tall.png"))->setPosition(384, 100);
    list->setScaleY(0.5f); // frame from y 350 to 650, band 50 high
    auto strips = draw().of("tall.png");
    ASSERT_GT(strips.size(), 1u);
    EXPECT_NEAR(strips[1].clip->minY(), 350, 0.01);
    EXPECT_NEAR(strips.back().clip->maxY(), 400, 0.01);

    list->setBottomFade(0);
    strips = draw().of("tall.png");
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_EQ(strips[0].alpha, 255);
}

TEST(LevelSelectList, FadesOutAtItsLowerEdgeOnBothScreenClasses) {
    for (tw::Size frame : {tw::Size{1080, 1920}, tw::Size{1080, 2340}}) {
        GameHarness h(frame);
        h.store->setInt(keys::gTWCrntLvl(0), 12);
        h.director().runWithScene(LBallSort::scene());
        h.advance(2);
        LBallSort* s = h.findType<LBallSort>();
        ASSERT_NE(s, nullptr);
        ScrollView* list = nullptr;
        for (Node* n : s->children())
            if (auto* v = dynamic_cast<ScrollView*>(n)) list = v;
        ASSERT_NE(list, nullptr);
        EXPECT_GT(list->bottomFade(), 0);
        // Some face of the list crosses the frame's lower edge and is drawn faint there.
        ClipRecorder r;
        h.director().draw(r);
        int faint = 0;
        for (const auto& d : r.draws)
            faint += d.what == "b_level_lock_btn.png" && d.alpha > 0 && d.alpha < 128;
        EXPECT_GT(faint, 0) << frame.height;
    }
}
