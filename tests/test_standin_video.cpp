// The rewarded video the desktop and the browser play in place of an ad network's: while it plays
// it takes every key and touch, so the screen beneath waits for its outcome.
#include "GameHarness.h"
#include "ScreenHarness.h"
#include "app/StoredKeys.h"
#include "engine/Menu.h"
#include "menus/LBallSort.h"
#include "menus/LMBallSort.h"
#include "platform/DesktopPlugins.h"
#include "rewards/LCBallSortGift.h"
#include "rewards/Theme.h"

#include <gtest/gtest.h>

namespace {

// The desktop plug-ins in place of the harness's fakes, with the host activity's quit prompt.
struct DesktopVideo {
    explicit DesktopVideo(Harness& h) {
        installPlugins(plugins.set());
        PlatformBridge::shutdown();
        PlatformBridge::ShowBannerAds();
        registerDesktopHost(h.engine->host(), AppActivityClassName);
    }
    ~DesktopVideo() {
        PlatformBridge::shutdown();
        installPlugins({});
    }
    DesktopPlugins plugins{AdsMode::Ok};
};

bool playing(Harness& h) {
    return h.byText("Rewarded video") != nullptr;
}

// Back, Escape or the browser's Back while the video plays, and a tap on the screen beneath;
// then half a second of the video.
void pressBackAndTap(Harness& h, const tw::Node* beneath) {
    h.back();
    h.frames(1);
    h.tap(beneath);
    h.advance(0.5);
    ASSERT_TRUE(playing(h));
}

} // namespace

// In the shop, Back used to close the shop under the video, and its 150 coins were never paid.
TEST(StandInVideo, InTheThemeShopBackWaitsAndTheVideoPays) {
    GameHarness h;
    DesktopVideo desktop(h);
    h.store->setInt(keys::gCoin, 5);
    BallSortMix* g = h.open(0, 0);
    h.tap(g->themeButton());
    h.advance(1.0);
    Theme* shop = h.findType<Theme>();
    ASSERT_NE(shop, nullptr);
    h.tap(shop->page(0).video);
    h.advance(0.8);
    ASSERT_TRUE(playing(h));

    pressBackAndTap(h, shop->closeButton());
    ASSERT_EQ(h.findType<Theme>(), shop);
    EXPECT_TRUE(gameState().isTheme);
    EXPECT_EQ(shop->closeButton()->numberOfRunningActions(), 0);
    h.advance(kPlaceholderVideoSeconds + 2);
    EXPECT_FALSE(playing(h));
    EXPECT_EQ(h.store->getInt(keys::gCoin), 155);
    EXPECT_EQ(shop->coinCountLabel()->string(), "155");
    // With the video gone, Back closes the shop again.
    h.back();
    h.advance(0.5);
    EXPECT_EQ(h.findType<Theme>(), nullptr);
}

// On the gift panel, Back used to leave for the level select and the gift was lost.
TEST(StandInVideo, OnTheGiftPanelBackWaitsAndTheGiftIsPaid) {
    GameHarness h;
    DesktopVideo desktop(h);
    h.store->setInt(keys::gCoin, 20);
    h.store->setInt(keys::gTWCrntLvl(0), 3);
    h.open(0, 3);
    auto* panel = h.game()->addChild(LCBallSortGift::create(), BallSortMix::kPanelZ);
    h.advance(1.9); // the panel's input lock
    h.tap(panel->freeGiftButton());
    h.advance(0.5);
    ASSERT_TRUE(playing(h));

    pressBackAndTap(h, panel->nextButton());
    EXPECT_EQ(h.findType<LBallSort>(), nullptr);
    EXPECT_FALSE(h.director().isInTransition());
    ASSERT_EQ(h.findType<LCBallSortGift>(), panel);
    h.advance(kPlaceholderVideoSeconds);
    EXPECT_FALSE(playing(h));
    EXPECT_EQ(h.store->getInt(keys::gCoin), 20 + LCBallSortGift::prizeCoins(panel->gemIndex()));
    EXPECT_EQ(panel->levelLabel()->string(), "YOU WIN GEMS");
}

// On the menu, Back used to open the quit prompt over the video.
TEST(StandInVideo, OnTheMenuBackOpensNoQuitPromptAndThePackUnlocks) {
    ScreenHarness h;
    DesktopVideo desktop(h);
    h.start(LMBallSort::scene());
    h.advance(3.2);
    auto* menu = h.findType<LMBallSort>();
    h.tap(menu->packButton(2));
    h.advance(1.2);
    ASSERT_NE(menu->unlockButton(), nullptr);
    h.tap(menu->unlockButton());
    h.advance(1.5);
    ASSERT_TRUE(playing(h));

    pressBackAndTap(h, menu->packButton(0));
    EXPECT_EQ(h.byText("Quit Tintwell?"), nullptr);
    EXPECT_FALSE(h.director().isInTransition());
    EXPECT_EQ(h.findType<LBallSort>(), nullptr);
    h.advance(kPlaceholderVideoSeconds);
    EXPECT_FALSE(playing(h));
    EXPECT_TRUE(h.store->getBool(keys::gTWisLvlOpen(2)));
    // The video is over: Back asks to quit as before.
    h.back();
    EXPECT_NE(h.byText("Quit Tintwell?"), nullptr);
}
