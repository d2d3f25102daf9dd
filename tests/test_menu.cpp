// The game mode menu: packs and their progress, the entrance, opening packs, the automatic
// unlock, the switches and small buttons, the unlock popup and its video, the Back key.
#include "ScreenHarness.h"
#include "app/Config.h"
#include "engine/Menu.h"
#include "engine/ProgressBar.h"
#include "menus/LBallSort.h"
#include "menus/LMBallSort.h"
#include "puzzle/BallSortMix.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pack 4 is the last to fly in: its entrance ends 3.1 s after the menu appears.
constexpr double kSettled = 3.2;

// The fixture for the menu. Popup below builds on it to start with the unlock popup open.
struct Menu : ::testing::Test {
    // Progress and switches must be stored before this call, as the menu takes them up when it is
    // built. A shorter settle time stops in the middle of the entrance.
    void open(double settle = kSettled) {
        h.start(LMBallSort::scene());
        menu = h.findType<LMBallSort>();
        h.advance(settle);
    }
    // Packs, small buttons and the popup's buttons share this sound, so tests often compare with a
    // count taken just before.
    int clicks() const { return h.sound->count("tap wood level.mp3"); }

    ScreenHarness h;
    LMBallSort* menu = nullptr;
};

} // namespace

TEST_F(Menu, ShowsEveryPackWithItsProgressLockAndBar) {
    h.setProgress(0, 125);
    h.setProgress(1, 7);
    open();
    // The second number is the size of the pack: 250, three times 350, then 300.
    const char* labels[] = {"125/250", "7/350", "0/350", "0/350", "0/300"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        tw::Sprite* button = menu->packButton(i);
        EXPECT_EQ(button->image(), "bsp_m_" + std::to_string(i) + ".png");
        EXPECT_EQ(menu->progressLabel(i)->string(), labels[i]);
        EXPECT_EQ(menu->progressLabel(i)->parent(), button);
        // Nothing in the store opens a pack here, so just packs 0 and 1 are open.
        const bool open = i < 2;
        EXPECT_EQ(menu->isPackOpen(i), open);
        EXPECT_EQ(menu->packIcon(i)->image(),
                  (open ? "bsp_p_" : "bsp_l_") + std::to_string(i) + ".png");
        // Only the play icons pulse.
        EXPECT_EQ(menu->packIcon(i)->numberOfRunningActions(), open ? 1 : 0);
        EXPECT_TRUE(h.logged("isLvlOpen[" + std::to_string(i) + "]=" + (open ? "1" : "0") +
                             " lvlDone[" + std::to_string(i) + "]=" +
                             std::to_string(i == 0   ? 125
                                            : i == 1 ? 7
                                                     : 0)));
    }
    tw::ProgressBar* bar = menu->progressBar(0);
    EXPECT_EQ(bar->image(), "progress.png");
    EXPECT_EQ(bar->parent(), menu->packButton(0));
    EXPECT_FLOAT_EQ(bar->percentage(), 50);
    // 7 solved of 350 is 700 / 350 = 2 percent.
    EXPECT_FLOAT_EQ(menu->progressBar(1)->percentage(), 700.0f / 350);
    // A midpoint at the left edge and a change along x alone make the bar fill from left to right
    // at its full height.
    EXPECT_EQ(bar->midpoint(), (tw::Vec2{0, 0.5f}));
    EXPECT_EQ(bar->barChangeRate(), (tw::Vec2{1, 0}));
    EXPECT_NE(h.byText("GAME MODE"), nullptr);
}

TEST_F(Menu, EntranceLocksInputAndEachPackUntilItHasSettled) {
    // With the tutorial done and nothing solved, pack 0 would lead straight into the game once its
    // tap is accepted.
    h.store->setBool(keys::isBallSortDemo, true);
    open(0.5);
    EXPECT_TRUE(gameState().isPushScene());
    EXPECT_FALSE(h.engine->events().isEnabled());
    h.advance(0.6); // 1.1 s: input is on, but pack 0 still waits out its last second
    EXPECT_FALSE(gameState().isPushScene());
    EXPECT_TRUE(h.engine->events().isEnabled());
    // The one action is the pack's entrance. While it runs the pack refuses taps, even though the
    // engine already passes them on.
    EXPECT_EQ(menu->packButton(0)->numberOfRunningActions(), 1);
    h.tap(menu->packButton(0));
    h.advance(1.1); // 2.2 s
    h.tap(menu->packButton(0));
    EXPECT_EQ(clicks(), 0);
    // Still 255, so neither early tap has marked the button as pressed.
    EXPECT_EQ(menu->packButton(0)->opacity(), 255);

    h.advance(0.15); // 2.35 s: pack 0 has settled (2.3 s), pack 1 not yet (2.5 s)
    // Pack 1 is tried first, because the tap that pack 0 accepts turns all input off and would
    // hide whether pack 1 refused by itself.
    h.tap(menu->packButton(1));
    EXPECT_EQ(clicks(), 0);
    h.tap(menu->packButton(0));
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(menu->packButton(0)->opacity(), 254);
    EXPECT_FALSE(h.engine->events().isEnabled());
}

TEST(MenuOpen, APackGoesToTheGameOrToTheLevelSelect) {
    struct Case {
        bool demoDone;
        int pack, solved;
        bool game; // else the level select
    };
    // The game opens when the tutorial is done and the pack has levels left. Either condition
    // failing leads to the list.
    const Case cases[] = {
        {true, 0, 12, true},                           // continues at the next level
        {true, 1, 0, true},     {true, 0, 250, false}, // complete: the list
        {false, 0, 12, false},                         // tutorial first: always the list
        {false, 1, 350, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.demoDone << " " << c.pack << " " << c.solved);
        ScreenHarness h;
        h.store->setBool(keys::isBallSortDemo, c.demoDone);
        h.setProgress(c.pack, c.solved);
        // 99 is a marker: it must survive when the list opens and give way to the solved count
        // when the game does. With 12 solved the game starts at index 12, the thirteenth level.
        gameState().whichSubLevel = 99;
        h.start(LMBallSort::scene());
        h.advance(kSettled);
        auto* menu = h.findType<LMBallSort>();
        h.tap(menu->packButton(c.pack));
        EXPECT_EQ(gameState().whichLevel, c.pack);
        EXPECT_EQ(gameState().whichSubLevel, c.game ? c.solved : 99);
        h.advance(1.1);
        EXPECT_EQ(h.showing<BallSortMix>(), c.game);
        EXPECT_EQ(h.showing<LBallSort>(), !c.game);
    }
}

// Packs 0 and 1 are open from the first run; a store that lost or cleared their keys (a damaged
// file) must not lock them, as nothing would open them again.
TEST_F(Menu, PacksZeroAndOneAreOpenWhateverTheStoreSays) {
    // The keys are written as false and not just left out, so a default for an absent key would
    // not be enough to pass.
    h.store->setBool(keys::gTWisLvlOpen(0), false);
    h.store->setBool(keys::gTWisLvlOpen(1), false);
    open();
    for (int pack : {0, 1}) {
        EXPECT_TRUE(menu->isPackOpen(pack));
        EXPECT_EQ(menu->packIcon(pack)->image(), "bsp_p_" + std::to_string(pack) + ".png");
    }
    h.tap(menu->packButton(1));
    h.advance(1.1);
    EXPECT_TRUE(h.showing<LBallSort>()); // the tutorial is not done: the pack's list
}

TEST_F(Menu, ACompletePackUnlocksTheNextWithoutAVideo) {
    // Pack 2 is exactly complete and pack 3 one level short, so pack 3 opens and pack 4 must not.
    h.setProgress(2, 350);
    h.setProgress(3, 349);
    h.store->setBool(keys::gTWisLvlOpen(2), true);
    // Taken before the menu opens, so that the flush which follows the unlock can be told from
    // earlier ones.
    const int flushes = h.store->flushCount();
    open();
    EXPECT_TRUE(h.store->getBool(keys::gTWisLvlOpen(3)));
    EXPECT_FALSE(h.store->getBool(keys::gTWisLvlOpen(4)));
    EXPECT_GT(h.store->flushCount(), flushes);
    // The unlock shows on this same visit to the menu and not just in the store.
    EXPECT_TRUE(menu->isPackOpen(3));
    EXPECT_EQ(menu->packIcon(3)->image(), "bsp_p_3.png");
    EXPECT_EQ(menu->packIcon(4)->image(), "bsp_l_4.png");
}

TEST_F(Menu, SoundSwitchMutesWithoutAClickAndClicksAtFullVolumeWhenTurnedOn) {
    open();
    tw::Node* sound = h.byImage("ms_sound_on_button.png");
    ASSERT_NE(sound, nullptr);
    EXPECT_FLOAT_EQ(h.sound->effectsVolume(), 1);
    h.tap(sound);
    EXPECT_FALSE(gameState().SFX);
    EXPECT_FALSE(h.store->getBool(keys::isSFX));
    EXPECT_FLOAT_EQ(h.sound->effectsVolume(), 0);
    // Turning the sound off plays no click at all, not even a silent one.
    EXPECT_EQ(h.sound->effectNames(), std::vector<std::string>{});
    // The same node has changed its image, so the pointer stays good for later taps while a search
    // for the old image would no longer find it.
    EXPECT_EQ(h.byImage("ms_sound_off_button.png"), sound);

    // Busy for 0.9 s: a second tap meanwhile changes nothing; the music button still works.
    h.advance(0.5);
    h.tap(sound);
    EXPECT_FALSE(gameState().SFX);
    tw::Node* music = h.byImage("ms_music_on_button.png");
    // This click is played with the effects at volume 0, and the fake still records it. It is the
    // first of the two effects counted below.
    h.tap(music);
    EXPECT_FALSE(gameState().MUSIC);
    EXPECT_FALSE(h.store->getBool(keys::isMUSIC));
    EXPECT_FLOAT_EQ(h.sound->backgroundMusicVolume(), 0);
    EXPECT_EQ(h.byImage("ms_music_off_button.png"), music);

    h.advance(0.5);
    // One second after the first accepted tap, so the button's 0.9 s are over.
    h.tap(sound);
    EXPECT_TRUE(gameState().SFX);
    EXPECT_TRUE(h.store->getBool(keys::isSFX));
    ASSERT_EQ(h.sound->effects.size(), 2u); // the music click (muted) and the sound click
    EXPECT_EQ(h.sound->effects[1].file, "tap wood level.mp3");
    // Full volume here shows that the effects were turned up before the click was played. In the
    // other order it would have been silent.
    EXPECT_FLOAT_EQ(h.sound->effects[1].volume, 1);

    // Gives the music button time to take a tap again after its own press.
    h.advance(1);
    h.tap(music);
    EXPECT_TRUE(gameState().MUSIC);
    // Music that is on plays at 0.2, unlike the effects, which play at 1.
    EXPECT_FLOAT_EQ(h.sound->backgroundMusicVolume(), 0.2f);
}

TEST_F(Menu, SwitchesOffAtStartUpSetTheVolumesAndImages) {
    // Set before the menu is built, which must apply both switches to the sound player as well as
    // to its pictures.
    gameState().SFX = gameState().MUSIC = false;
    open();
    EXPECT_NE(h.byImage("ms_sound_off_button.png"), nullptr);
    EXPECT_NE(h.byImage("ms_music_off_button.png"), nullptr);
    EXPECT_FLOAT_EQ(h.sound->effectsVolume(), 0);
    EXPECT_FLOAT_EQ(h.sound->backgroundMusicVolume(), 0);
}

TEST_F(Menu, RateAndMoreGamesButtons) {
    open();
    h.tap(h.byImage("rate_us_button.png"));
    EXPECT_TRUE(h.fakes.called("review.show true"));
    EXPECT_EQ(clicks(), 1);
    h.tap(h.byImage("more_game.png"));
    EXPECT_EQ(h.phone->urls, std::vector<std::string>{kMoreGamesUrl});
    // Busy for 1.4 s.
    h.advance(1);
    h.tap(h.byImage("more_game.png"));
    EXPECT_EQ(h.phone->urls.size(), 1u);
    h.advance(0.5);
    // 1.5 s after the tap that opened the page, past the 1.4 s. The ignored tap in between has not
    // made the wait longer.
    h.tap(h.byImage("more_game.png"));
    EXPECT_EQ(h.phone->urls.size(), 2u);
}

TEST_F(Menu, BackKeyHandsTheExitRequestToTheActivityOnceTheEntranceIsOver) {
    int exits = 0;
    // Stands in for the activity's static method. "()V" is the JNI signature of a method with no
    // arguments and no result.
    h.engine->host().registerStaticMethod(AppActivityClassName, "popup1", "()V", [&] { ++exits; });
    // At 0.5 s the entrance still has input locked, so the first Back must do nothing. At 1.1 s
    // the lock is off, as the entrance test shows.
    open(0.5);
    h.back();
    EXPECT_EQ(exits, 0);
    h.advance(0.6);
    h.back();
    EXPECT_EQ(exits, 1);
}

// --- The unlock popup ---------------------------------------------------------------------------

namespace {

// Starts each test with the popup for pack 2 fully grown and the log of platform calls empty.
struct Popup : Menu {
    void SetUp() override {
        PlatformBridge::ShowBannerAds();
        // Cleared after the banner is asked for, because some tests compare the whole log and
        // would find that call in it.
        h.fakes.calls.clear();
        open();
        h.tap(menu->packButton(2));
        h.advance(0.45); // the press, then the popup
        // A fatal failure in SetUp keeps GoogleTest from running the test body, which would
        // otherwise use a popup that is not there.
        ASSERT_NE(menu->popupBoard(), nullptr);
        h.advance(0.7); // grown in
    }
    // A test must say what the fake networks have ready before it calls this, as the video is
    // asked for within the wait. The outcome is then taken up in the frames that follow.
    void unlockTapped() {
        h.tap(menu->unlockButton());
        h.advance(1.4); // the popup closes, then the video is asked for
    }
};

} // namespace

TEST_F(Popup, OpensOverTheMenuAndTakesEveryTouch) {
    EXPECT_EQ(menu->pendingPack(), 2);
    EXPECT_EQ(h.sound->count("pop open 2.mp3"), 1);
    EXPECT_EQ(menu->popupBoard()->image(), "gm_game_mode_pop.png");
    // The board lies at 150 and the layer with its buttons at 250, so the buttons are drawn over
    // it.
    EXPECT_EQ(menu->popupBoard()->localZOrder(), 150);
    EXPECT_EQ(menu->unlockButton()->parent()->localZOrder(), 250);
    EXPECT_FLOAT_EQ(menu->unlockButton()->scale(), 1);
    // The backdrop covers the menu: packs and switches hear nothing, nor does the Back key.
    int exits = 0;
    h.engine->host().registerStaticMethod(AppActivityClassName, "popup1", "()V", [&] { ++exits; });
    const int before = clicks();
    // Pack 0 is open and settled, so without the backdrop this tap would click and lead away.
    h.tap(menu->packButton(0));
    h.tap(h.byImage("ms_sound_on_button.png"));
    h.back();
    EXPECT_EQ(clicks(), before);
    EXPECT_TRUE(gameState().SFX);
    EXPECT_EQ(exits, 0);
}

TEST_F(Popup, CloseIgnoresASecondTapWhileClosingAndGivesTheMenuBack) {
    const int before = clicks();
    h.tap(menu->closeButton());
    EXPECT_EQ(clicks(), before + 1);
    // At 0.3 s the popup is still there but closing. The unlock button must be as deaf as the
    // close button, or a video could follow a popup that was dismissed.
    h.advance(0.3);
    h.tap(menu->closeButton());
    h.tap(menu->unlockButton());
    EXPECT_EQ(clicks(), before + 1);
    h.advance(0.6);
    EXPECT_EQ(h.sound->count("pop back.mp3"), 1);
    // 1.4 s after the tap the board and the backdrop are both gone, and not merely hidden.
    h.advance(0.5);
    EXPECT_EQ(menu->popupBoard(), nullptr);
    EXPECT_EQ(h.byImage("bg_blank.png"), nullptr);
    EXPECT_EQ(h.fakes.actions(), CallLog{}); // no video was asked for
    EXPECT_FALSE(menu->isPackOpen(2));
    // The menu is live again.
    h.tap(h.byImage("ms_sound_on_button.png"));
    EXPECT_FALSE(gameState().SFX);
}

TEST_F(Popup, ButtonsAreIgnoredWhileThePopupGrowsIn) {
    h.tap(menu->closeButton()); // settled: this one closes it
    h.advance(1.4);
    h.tap(menu->packButton(2));
    // SetUp waits 0.45 + 0.7 = 1.15 s after the tap for a popup that has finished growing. This
    // stops at 0.7 s, when it is up but not ready.
    h.advance(0.4 + 0.3); // the close button is still growing
    const int before = clicks();
    h.tap(menu->closeButton());
    EXPECT_EQ(clicks(), before);
    EXPECT_NE(menu->popupBoard(), nullptr);
}

TEST_F(Menu, ASecondLockedPackPressedWhileAPopupIsOnItsWayOpensNoSecondPopup) {
    open();
    h.tap(menu->packButton(3));
    // After 0.1 s the first popup has not come up yet, so no backdrop keeps the second tap from
    // reaching pack 4.
    h.advance(0.1);
    h.tap(menu->packButton(4));
    h.advance(1.2);
    // The first press wins: the popup belongs to pack 3, and there is a single backdrop for the
    // one close button to remove.
    EXPECT_EQ(menu->pendingPack(), 3);
    EXPECT_EQ(h.findAll([](tw::Node* n) { return n->describe() == "bg_blank.png"; }).size(), 1u);
    h.tap(menu->closeButton());
    h.advance(1.4);
    EXPECT_EQ(h.byImage("bg_blank.png"), nullptr);
    // Nothing is left over the menu.
    h.tap(menu->packButton(0));
    h.advance(1.1);
    EXPECT_TRUE(h.showing<LBallSort>());
}

TEST_F(Popup, AWatchedVideoUnlocksThePackInPlace) {
    // The rewarded video is ready, and showing it reports that it was watched to the end.
    h.fakes.ad.available = {"rewarded"};
    h.fakes.ad.afterShow["rewarded"] = FakeAdPlugin::watched("rewarded");
    unlockTapped();
    EXPECT_TRUE(h.fakes.called("ad.show rewarded"));
    // The result is picked up by the menu's scheduled "reward" check, not at the moment the video
    // ends, so a few frames must run first.
    h.frames(3);
    EXPECT_TRUE(h.logged("adView =1"));
    EXPECT_TRUE(h.store->getBool(keys::gTWisLvlOpen(2)));
    EXPECT_TRUE(menu->isPackOpen(2));
    tw::Sprite* icon = menu->packIcon(2);
    EXPECT_EQ(icon->image(), "bsp_p_2.png");
    // The icon moves as well as changing its image: a play icon sits 58 from the right edge, a
    // lock 63.
    EXPECT_EQ(icon->position().x, menu->packButton(2)->contentSize().width - 58);
    EXPECT_EQ(icon->numberOfRunningActions(), 1);
    EXPECT_EQ(menu->progressLabel(2)->string(), "0/350"); // progress unchanged
    // The check has stopped itself once the reward was given.
    EXPECT_FALSE(menu->isScheduled("reward"));
    // The now open pack leads on.
    h.tap(menu->packButton(2));
    h.advance(1.1);
    EXPECT_TRUE(h.showing<LBallSort>());
    EXPECT_EQ(gameState().whichLevel, 2);
}

TEST_F(Popup, TheSecondNetworkCanPayForTheUnlock) {
    // Just the second network has a video ready. The first has none, so it is asked to load one
    // before the second shows its own.
    h.fakes.video.ready = {"rewardedVideo"};
    h.fakes.video.afterShow["rewardedVideo"] =
        FakeVideoNetwork::finished("rewardedVideo", VideoListener::kFinishCompleted);
    unlockTapped();
    EXPECT_EQ(h.fakes.actions(), (CallLog{"ad.cache rewarded", "video.show rewardedVideo"}));
    h.frames(3);
    EXPECT_TRUE(h.store->getBool(keys::gTWisLvlOpen(2)));
}

TEST_F(Popup, AVideoClosedEarlyLeavesThePackLocked) {
    h.fakes.ad.available = {"rewarded"};
    h.fakes.ad.afterShow["rewarded"] = FakeAdPlugin::closedEarly("rewarded");
    unlockTapped();
    h.frames(4);
    // A video closed early is logged as 2, where a watched one is logged as 1.
    EXPECT_TRUE(h.logged("adView =2"));
    // The flag is back at 0, so this outcome is not left standing after it has been dealt with.
    EXPECT_EQ(gameState().flgAds, 0);
    EXPECT_FALSE(h.store->getBool(keys::gTWisLvlOpen(2)));
    EXPECT_EQ(menu->packIcon(2)->image(), "bsp_l_2.png");
    EXPECT_FALSE(menu->isScheduled("reward"));
}

TEST_F(Popup, NoVideoOnlyAsksForOneToLoad) {
    // Neither network has anything ready, so no video plays and no check is left waiting for a
    // result. The popup has closed all the same and the menu takes input again.
    unlockTapped();
    EXPECT_EQ(h.fakes.actions(), CallLog{"ad.cache rewarded"});
    EXPECT_FALSE(menu->isScheduled("reward"));
    EXPECT_FALSE(menu->isPackOpen(2));
    EXPECT_EQ(menu->popupBoard(), nullptr);
    EXPECT_FALSE(gameState().isPushScene());
}

// --- Stored progress out of range ---------------------------------------------------------------

TEST_F(Menu, StoredProgressOutOfRangeCountsAsTheNearestValidValue) {
    // With the tutorial done an unfinished pack would open the game, so reaching the list below
    // shows that pack 1 counts as complete.
    h.store->setBool(keys::isBallSortDemo, true);
    h.setProgress(0, -40);
    h.setProgress(1, 100000);
    open();
    EXPECT_EQ(menu->progressLabel(0)->string(), "0/250");
    EXPECT_EQ(menu->progressLabel(1)->string(), "350/350");
    EXPECT_FLOAT_EQ(menu->progressBar(0)->percentage(), 0);
    EXPECT_FLOAT_EQ(menu->progressBar(1)->percentage(), 100);
    // Pack 1 counts as complete: pack 2 opens, and pack 1 leads to its list, not a level 100001.
    EXPECT_TRUE(menu->isPackOpen(2));
    h.tap(menu->packButton(1));
    h.advance(1.1);
    EXPECT_TRUE(h.showing<LBallSort>());
}

TEST_F(Menu, NegativeStoredProgressContinuesAtTheFirstLevel) {
    h.store->setBool(keys::isBallSortDemo, true);
    h.setProgress(0, -40);
    // Any value but 0 would do: the test must see it replaced by the first level's index.
    gameState().whichSubLevel = 7;
    open();
    h.tap(menu->packButton(0));
    EXPECT_EQ(gameState().whichSubLevel, 0);
    h.advance(1.1);
    EXPECT_TRUE(h.showing<BallSortMix>());
}

TEST(MenuTallPhone, LaysOutForTheTallClass) {
    ScreenHarness h({1440, 3200});
    h.start(LMBallSort::scene());
    h.advance(kSettled);
    auto* menu = h.findType<LMBallSort>();
    EXPECT_FLOAT_EQ(menu->scaleY(), 0.63f);
    // In the menu's own coordinates, before the squeeze: 620 here, against 960 - 370 = 590 for the
    // same pack on the ordinary phone.
    EXPECT_EQ(menu->packButton(2)->position(), (tw::Vec2{384, 1000 - 380}));
    EXPECT_EQ(h.byImage("more_game.png")->position(), (tw::Vec2{320, 20}));
    // Everything still on screen once squeezed.
    for (int i = 0; i < 5; ++i) {
        // World boxes include the squeeze, so this checks what is seen on the screen and not the
        // layout's own numbers.
        tw::Rect r = menu->packButton(i)->worldBoundingBox();
        EXPECT_GE(r.minY(), 0);
        EXPECT_LE(r.maxY(), 1024);
    }
}

TEST(MenuPhone, LayoutOfThePacksTheRowAndTheUnlockPopup) {
    ScreenHarness h;
    h.setProgress(0, 25);
    h.start(LMBallSort::scene());
    h.advance(kSettled);
    auto* menu = h.findType<LMBallSort>();
    // The ordinary phone squeezes the menu less than the tall one, 0.76 against 0.63. The
    // positions below are from before that scaling.
    EXPECT_FLOAT_EQ(menu->scaleY(), 0.76f);
    EXPECT_FLOAT_EQ(h.byImage("bg_1.png")->scaleY(), 1.02f);

    tw::Label* title = h.byText("GAME MODE");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->position(), (tw::Vec2{384, 1130}));
    EXPECT_EQ(title->style().font, "calibrib.ttf");
    EXPECT_FLOAT_EQ(title->style().size, 70);
    EXPECT_EQ(title->color(), (tw::Color3B{0, 47, 70}));

    const struct {
        const char* image;
        float x;
    } row[] = {{"more_game.png", 320},
               {"rate_us_button.png", 448},
               {"ms_sound_on_button.png", 576},
               {"ms_music_on_button.png", 704}};
    for (const auto& b : row)
        EXPECT_EQ(h.byImage(b.image)->position(), (tw::Vec2{b.x, 50})) << b.image;

    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        tw::Sprite* button = menu->packButton(i);
        const tw::Size bs = button->contentSize();
        // The packs stand 185 apart, from 960 for pack 0 down to 960 - 740 = 220 for pack 4.
        EXPECT_EQ(button->position(), (tw::Vec2{384, 960.0f - 185 * i}));
        tw::Label* label = menu->progressLabel(i);
        EXPECT_EQ(label->position(), (tw::Vec2{450, 0.65f * bs.height}));
        // Anchored at its right edge, the label keeps its end at x 450 and longer text grows to
        // the left.
        EXPECT_EQ(label->anchorPoint(), (tw::Vec2{1, 0.5f}));
        EXPECT_EQ(label->alignment(), tw::TextAlign::Right);
        EXPECT_FLOAT_EQ(label->style().size, 38);
        EXPECT_TRUE(label->style().bold);
        EXPECT_EQ(label->color(), (tw::Color3B{0, 47, 70}));
        EXPECT_EQ(menu->progressBar(i)->position(), (tw::Vec2{227, 33.5f}));
        const float inset = i < 2 ? 58 : 63; // play icons sit further right than locks
        EXPECT_EQ(menu->packIcon(i)->position(),
                  (tw::Vec2{bs.width - inset, bs.height * 0.5f + 3}));
    }

    h.tap(menu->packButton(2));
    // Covers the press, the popup's arrival and its growth, 0.45 + 0.7 s in the Popup fixture.
    h.advance(1.2);
    ASSERT_NE(menu->popupBoard(), nullptr);
    EXPECT_EQ(menu->popupBoard()->position(), (tw::Vec2{384, 570}));
    EXPECT_EQ(menu->unlockButton()->position(), (tw::Vec2{384, 430}));
    EXPECT_EQ(menu->closeButton()->position(), (tw::Vec2{660, 780}));
    tw::Node* backdrop = h.byImage("bg_blank.png");
    EXPECT_EQ(backdrop->position(), (tw::Vec2{384, 512}));
    EXPECT_FLOAT_EQ(backdrop->scaleX(), 2);
    EXPECT_FLOAT_EQ(backdrop->scaleY(), 2);
    // The same height as the board and below the 250 of the buttons, so the backdrop covers the
    // menu but not the popup's buttons.
    EXPECT_EQ(backdrop->parent()->localZOrder(), 150);
}
