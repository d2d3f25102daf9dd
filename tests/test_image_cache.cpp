// The SDL renderer's images: held while a node of the running scenes names them, then kept for a
// while in a bounded cache of recent ones, the oldest let go first; a scene's images are decoded
// when it comes on, even while a fade still shows the scene before.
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

TEST(ImageCache, TheCacheOfRecentImagesIsBoundedAndLetsTheOldestGoFirst) {
    Stage s(540, 960, true, "bounded");
    NEED_SDL(s);
    writeImages(s.dir);
    s.host->setRecentImageLimits(2, kLots);
    for (const char* name : {"img0.png", "img1.png", "img2.png", "img3.png"})
        show(s, sceneOf({name}));
    // The three let go were drawn a frame ago: each stays until the copies scaled for it have
    // aged out, so that it draws as it did if it comes back at once.
    EXPECT_EQ(s.host->imageCounts().recent, 3u);
    for (int i = 0; i < 95; ++i) s.host->render(*s.engine);
    tw::ImageCounts held = s.host->imageCounts();
    EXPECT_EQ(held.recent, 2u);
    EXPECT_EQ(held.decodes, 4u);
    // img0 went; img1 is still there.
    show(s, sceneOf({"img1.png"}));
    EXPECT_EQ(s.host->imageCounts().decodes, 4u);
    show(s, sceneOf({"img0.png"}));
    EXPECT_EQ(s.host->imageCounts().decodes, 5u);

    // A limit in bytes: one 32 × 32 image (4 KiB) fits, two do not.
    s.host->setRecentImageLimits(10, 6000);
    for (int i = 0; i < 95; ++i) s.host->render(*s.engine);
    EXPECT_EQ(s.host->imageCounts().recent, 1u);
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
