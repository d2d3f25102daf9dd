// The SDL renderer's images: held while a node of the running scenes names them, then those of
// the screen left last kept in a bounded cache, the oldest let go first, drawing as they did when
// they are decoded again; a scene's images are decoded when it comes on, even while a fade still
// shows the scene before.
#include "SdlStage.h"

#include "engine/Director.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

using namespace sdlstage;

namespace {

constexpr size_t kLots = size_t{1} << 30;

// Images "img0.png" to "img5.png", 32 × 32 pixels each.
void writeImages(const fs::path& dir) {
    for (int i = 0; i < 6; ++i)
        tw::sdl::writePng(dir / ("img" + std::to_string(i) + ".png"),
                          Pixels(32, 32, {uint8_t(40 * i), 90, 200, 255}));
}

// A scene of one sprite of each image (each drawn smaller than its pixels), hidden when named
// with a leading '-'.
std::unique_ptr<tw::Scene> sceneOf(std::initializer_list<std::string> images) {
    auto scene = std::make_unique<tw::Scene>();
    float x = 100;
    for (const std::string& name : images) {
        const bool hidden = name.starts_with("-");
        auto* s = scene->addChild(tw::Sprite::create(hidden ? name.substr(1) : name));
        s->setPosition({x, 500});
        s->setVisible(!hidden);
        x += 60;
    }
    return scene;
}

// Runs `scene` in place of the one running and draws the first frame of the change.
void show(Stage& s, std::unique_ptr<tw::Scene> scene, double fade = 0) {
    tw::Director& d = s.engine->director();
    if (fade > 0)
        d.replaceSceneWithFade(std::move(scene), fade);
    else
        d.replaceScene(std::move(scene));
    d.frame(1.0 / 60);
    s.host->render(*s.engine);
}

} // namespace

TEST(ImageCache, AReplacedScenesImagesAreLetGoAndComeBackWithoutADecode) {
    Stage s(540, 960, true, "images");
    NEED_SDL(s);
    writeImages(s.dir);
    show(s, sceneOf({"img0.png", "img1.png"}));
    tw::ImageCounts held = s.host->imageCounts();
    EXPECT_EQ(held.inUse, 2u);
    EXPECT_EQ(held.recent, 0u);
    EXPECT_EQ(held.decodes, 2u);

    // img1 stays in use; img0 goes to the cache of recent ones.
    show(s, sceneOf({"img1.png", "img2.png"}));
    held = s.host->imageCounts();
    EXPECT_EQ(held.inUse, 2u);
    EXPECT_EQ(held.recent, 1u);
    EXPECT_EQ(held.decodes, 3u);

    // Back to the first screen: its image comes from the cache.
    show(s, sceneOf({"img0.png", "img1.png"}));
    held = s.host->imageCounts();
    EXPECT_EQ(held.inUse, 2u);
    EXPECT_EQ(held.recent, 1u);
    EXPECT_EQ(held.decodes, 3u);
}

TEST(ImageCache, TheCacheKeepsOnlyTheLastScreensImagesWithinItsLimits) {
    Stage s(540, 960, true, "bounded");
    NEED_SDL(s);
    writeImages(s.dir);
    s.host->setRecentImageLimits(2, kLots);
    show(s, sceneOf({"img0.png", "img1.png", "img2.png"}));
    show(s, sceneOf({"img3.png"}));
    tw::ImageCounts held = s.host->imageCounts();
    EXPECT_EQ(held.inUse, 1u);
    EXPECT_EQ(held.recent, 2u); // img0 went past the limit
    EXPECT_EQ(held.decodes, 4u);
    // The next screen change lets go of the screen before's.
    show(s, sceneOf({"img4.png"}));
    EXPECT_EQ(s.host->imageCounts().recent, 1u);
    show(s, sceneOf({"img3.png"}));
    EXPECT_EQ(s.host->imageCounts().decodes, 5u); // img3 came from the cache
    show(s, sceneOf({"img2.png"}));
    EXPECT_EQ(s.host->imageCounts().decodes, 6u);

    // A limit in bytes: one 32 × 32 image (4 KiB) fits, two do not.
    show(s, sceneOf({"img0.png", "img1.png", "img2.png"}));
    show(s, sceneOf({"img4.png"}));
    EXPECT_EQ(s.host->imageCounts().recent, 2u);
    s.host->setRecentImageLimits(10, 6000);
    EXPECT_EQ(s.host->imageCounts().recent, 1u);
}

TEST(ImageCache, AnImageLetGoAndDecodedAgainDrawsAsItDid) {
    Stage s(540, 960, true, "again");
    NEED_SDL(s);
    writeImages(s.dir);
    s.host->setRecentImageLimits(1, kLots);
    // Tinted, faded and drawn smaller than its pixels over a backdrop: from the second frame on
    // it is drawn from a copy scaled and tinted once, which SDL blends a little otherwise than
    // the image itself.
    auto scene = [] {
        auto sc = sceneOf({"white.png", "img5.png"});
        auto* backdrop = sc->children()[0];
        backdrop->setScale(30);
        backdrop->setColor({90, 160, 210});
        auto* sprite = sc->children()[1];
        sprite->setScale(3.3f, 2.1f);
        sprite->setColor({200, 120, 60});
        sprite->setOpacity(190);
        return sc;
    };
    tw::Director& d = s.engine->director();
    auto firstFrameOf = [&](std::unique_ptr<tw::Scene> sc) {
        d.replaceScene(std::move(sc));
        d.frame(1.0 / 60);
        return s.shot();
    };
    const Pixels first = firstFrameOf(scene()), kept = s.shot();
    show(s, sceneOf({"img1.png"}));
    show(s, sceneOf({"img2.png"})); // img5 and white go past the cache's limit
    ASSERT_EQ(s.host->imageCounts().decodes, 4u);
    const Pixels again = firstFrameOf(scene());
    EXPECT_EQ(s.host->imageCounts().decodes, 6u);
    EXPECT_NE(first.rgba, kept.rgba); // else this shows nothing
    EXPECT_EQ(again.rgba, kept.rgba);
}

TEST(ImageCache, AnIncomingScenesShownImagesAreDecodedWhenItComesOn) {
    Stage s(540, 960, true, "fade");
    NEED_SDL(s);
    writeImages(s.dir);
    show(s, sceneOf({"img0.png"}));
    // The fade shows the old scene for its first half; the new one's shown image is decoded
    // now, its hidden one when it is first drawn.
    show(s, sceneOf({"img1.png", "-img2.png"}), 1.0);
    tw::ImageCounts held = s.host->imageCounts();
    EXPECT_EQ(held.decodes, 2u);
    EXPECT_EQ(held.inUse, 2u);
    for (int i = 0; i < 40; ++i) {
        s.engine->director().frame(1.0 / 60);
        s.host->render(*s.engine);
    }
    EXPECT_EQ(s.host->imageCounts().decodes, 2u); // drawn from its midpoint, without a decode
    // The old scene has gone with the fade.
    for (int i = 0; i < 30; ++i) {
        s.engine->director().frame(1.0 / 60);
        s.host->render(*s.engine);
    }
    held = s.host->imageCounts();
    EXPECT_EQ(held.inUse, 1u);
    EXPECT_EQ(held.recent, 1u);
}
