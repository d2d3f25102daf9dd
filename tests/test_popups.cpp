// The settings popup over a running level and the rate-us popup over the level-complete panel.
#include "GameHarness.h"
#include "app/Config.h"
#include "app/StoredKeys.h"
#include "menus/LBallSort.h"
#include "menus/LMBallSort.h"
#include "popups/RateUsPopup.h"
#include "popups/Setting.h"
#include "rewards/LCBallSort.h"
#include "rewards/Theme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tw::Vec2;

// Drives the settings and rate-us popups through a simulated game and checks their timing, stored
// choices and clean-up. A rig opens a level, puts the popup over it and by default lets the
// opening play out; the test then taps or presses Back, advances time in short steps and compares
// the nodes, sounds, stored values and phone calls. Both popups report through the shared
// gameState(), where isPushScene and isRateUsPopup tell an open popup from a closed one. Many
// events are bracketed by one check just before and one just after, so the order and length of the
// advances matter.
enum class Opener { SettingsButton, BackKey };

// A started level with the settings popup opened by its button (or the Back key), the opening
// over.
struct SettingRig {
    GameHarness h;
    BallSortMix* game = nullptr;
    Setting* popup = nullptr;

    // The flags go into gameState() before the popup is created, so the switches are first drawn
    // from them. The default leaves all three on.
    explicit SettingRig(bool sfx = true, bool music = true, bool vibrate = true,
                        Opener opener = Opener::SettingsButton) {
        game = h.open(0, 0);
        gameState().SFX = sfx;
        gameState().MUSIC = music;
        gameState().VIBRATE = vibrate;
        h.start();
        if (opener == Opener::BackKey) {
            h.back();
        } else {
            // The button needs 0.4 s after the tap before the popup can be found; with the Back
            // key it is looked up straight after the press.
            h.tap(game->settingsButton());
            h.advance(0.4);
        }
        popup = h.findType<Setting>();
        // Outlasts the half second for which a newly opened popup keeps input off. Without it the
        // first tap of a test would be ignored.
        h.advance(0.7);
    }
    // Counts from the start of the rig, so a popup opened by its button has already added one
    // click.
    int clicks() const { return h.sound->count("tap wood level.mp3"); }
};

TEST(SettingsPopup, OpensOverTheLevelWithEachSwitchShowingItsState) {
    struct Case {
        bool sfx, music, vibrate;
        const char *sound, *musicImage, *vibrateImage;
    };
    // Music and sound share the same pair of images. The second and third cases give the two flags
    // opposite values, so a mix-up of the two switches would show.
    for (Case c : {Case{true, true, true, "bs_sound_on_btn.png", "bs_sound_on_btn.png",
                        "bs_vibrate_on_btn.png"},
                   Case{false, true, false, "bs_sound_off_btn.png", "bs_sound_on_btn.png",
                        "bs_vibrate_off_btn.png"},
                   Case{true, false, true, "bs_sound_on_btn.png", "bs_sound_off_btn.png",
                        "bs_vibrate_on_btn.png"}}) {
        // A new rig per case, since the popup has to be opened again with other flags to show
        // other images.
        SettingRig r(c.sfx, c.music, c.vibrate);
        ASSERT_NE(r.popup, nullptr);
        EXPECT_EQ(r.popup->soundSwitch()->describe(), c.sound);
        EXPECT_EQ(r.popup->musicSwitch()->describe(), c.musicImage);
        EXPECT_EQ(r.popup->vibrationSwitch()->describe(), c.vibrateImage);
    }
    SettingRig r;
    Setting* p = r.popup;
    EXPECT_TRUE(gameState().isPushScene());
    EXPECT_EQ(r.h.sound->count("pop open 2.mp3"), 1);
    EXPECT_EQ(p->localZOrder(), 500);
    EXPECT_EQ(p->musicSwitch()->position(), (Vec2{512, 745}));
    // The expected place is worked out from the button's own size, 10 short of its width and
    // height, so the check still holds if the art changes size.
    const tw::Size ts = p->themeButton()->contentSize();
    EXPECT_EQ(p->alertIcon()->position(), (Vec2{ts.width - 10, ts.height - 10}));
    for (tw::Node* n : {static_cast<tw::Node*>(p->panel()), static_cast<tw::Node*>(p->homeButton()),
                        static_cast<tw::Node*>(p->soundSwitch())}) {
        // An exact scale of 1 also shows that the opening animation has ended.
        EXPECT_EQ(n->scale(), 1);
        EXPECT_EQ(n->globalZOrder(), 2);
    }
}

TEST(SettingsPopup, InputWaitsHalfASecondAfterOpening) {
    // Uses the bare harness because SettingRig already waits past the lock that is measured here.
    GameHarness h;
    BallSortMix* g = h.open(0, 0);
    h.start();
    h.tap(g->settingsButton());
    h.advance(0.4);
    Setting* p = h.findType<Setting>();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(h.engine->events().isEnabled());
    EXPECT_FALSE(p->backKey()->enabled);
    // This press falls inside the lock and must be lost: the same popup is still there 0.45 s
    // later.
    h.back();
    h.advance(0.45);
    EXPECT_EQ(h.findType<Setting>(), p);
    EXPECT_TRUE(gameState().SFX);
    // Input is still off about 0.85 s after the tap on the settings button and on at about 0.95 s,
    // which puts the end of the lock between the two.
    h.advance(0.1);
    EXPECT_TRUE(h.engine->events().isEnabled());
    EXPECT_TRUE(p->backKey()->enabled);
}

TEST(SettingsPopup, SwitchesTakeEffectAtOnceAndAreStored) {
    SettingRig r;
    tw::Audio& audio = r.h.engine->audio();
    Setting* p = r.popup;

    r.h.tap(p->soundSwitch());
    EXPECT_FALSE(gameState().SFX);
    // Sound off means a volume of 0.01, not 0, unlike the music below, which goes to 0.
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.01f);
    EXPECT_EQ(p->soundSwitch()->describe(), "bs_sound_off_btn.png");
    // Looking for the key itself tells a stored false from a value that was never written.
    EXPECT_TRUE(r.h.store->values().contains(keys::isSFX));
    EXPECT_FALSE(r.h.store->getBool(keys::isSFX));

    r.h.tap(p->musicSwitch());
    EXPECT_FALSE(gameState().MUSIC);
    EXPECT_FLOAT_EQ(audio.backgroundMusicVolume(), 0);
    EXPECT_EQ(p->musicSwitch()->describe(), "bs_sound_off_btn.png");
    EXPECT_FALSE(r.h.store->getBool(keys::isMUSIC));

    r.h.tap(p->vibrationSwitch());
    EXPECT_FALSE(gameState().VIBRATE);
    EXPECT_TRUE(r.h.phone->vibrations.empty()); // turning it off does not vibrate
    EXPECT_EQ(p->vibrationSwitch()->describe(), "bs_vibrate_off_btn.png");
    EXPECT_FALSE(r.h.store->getBool(keys::isVIBRATE));

    // A second tap during the press feedback does nothing.
    r.h.advance(1.3);
    for (tw::Sprite* s : {p->soundSwitch(), p->musicSwitch(), p->vibrationSwitch()}) {
        // An opacity of 254 marks a switch whose press feedback is still running. If one of these
        // taps counted, its flag would flip back to true and the check after the loop would fail.
        EXPECT_EQ(s->opacity(), 254);
        r.h.tap(s);
    }
    EXPECT_FALSE(gameState().SFX || gameState().MUSIC || gameState().VIBRATE);

    // Takes the wait from about 1.3 s to 1.45 s after the first taps, enough for the feedback to
    // end and the switches to answer again.
    r.h.advance(0.15);
    // Drops the earlier clicks so that index 0 below is the click of turning sound on.
    r.h.sound->effects.clear();
    r.h.tap(p->soundSwitch());
    r.h.tap(p->musicSwitch());
    r.h.tap(p->vibrationSwitch());
    EXPECT_TRUE(gameState().SFX && gameState().MUSIC && gameState().VIBRATE);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 1.0f);
    // Full music volume is 0.2, while effects return to 1.0.
    EXPECT_FLOAT_EQ(audio.backgroundMusicVolume(), 0.2f);
    // Exactly one vibration of 0.1, from turning vibration on; the other two switches add none.
    EXPECT_EQ(r.h.phone->vibrations, (std::vector<float>{0.1f}));
    EXPECT_TRUE(r.h.store->getBool(keys::isSFX) && r.h.store->getBool(keys::isMUSIC) &&
                r.h.store->getBool(keys::isVIBRATE));
    // The click of turning sound on still plays at the muted volume.
    ASSERT_EQ(r.h.sound->effects.size(), 3u);
    EXPECT_FLOAT_EQ(r.h.sound->effects[0].volume, 0.01f);
    // The volume was raised right after the first click, so the music switch's click is already at
    // full level.
    EXPECT_FLOAT_EQ(r.h.sound->effects[1].volume, 1.0f);
}

TEST(SettingsPopup, TheCloseButtonClosesAndTheLevelReskins) {
    SettingRig r;
    r.h.tap(r.popup->closeButton());
    EXPECT_EQ(r.clicks(), 2); // the settings button's and the close button's
    EXPECT_FALSE(r.h.engine->events().isEnabled());
    // The close itself starts only after the button's press feedback, within 0.4 s of the tap. The
    // closing sound has played by then, but the level still counts as covered.
    r.h.advance(0.4);
    EXPECT_EQ(r.h.sound->count("pop back.mp3"), 1);
    EXPECT_TRUE(gameState().isPushScene());
    // About 0.52 s after the tap the level is released and input returns, while the popup node
    // lives on until some time before 0.77 s.
    r.h.advance(0.12);
    EXPECT_FALSE(gameState().isPushScene());
    EXPECT_TRUE(r.h.engine->events().isEnabled());
    EXPECT_NE(r.h.findType<Setting>(), nullptr); // still shrinking
    r.h.advance(0.25);
    EXPECT_EQ(r.h.findType<Setting>(), nullptr);
    EXPECT_TRUE(r.h.logged("hi"));
    // The level's updateSetting schedule must have ended together with the popup, not keep running
    // behind it.
    EXPECT_FALSE(r.game->isScheduled("updateSetting"));
}

TEST(SettingsPopup, BackClosesOnceAndATapOutsideDoesNothing) {
    SettingRig r;
    const int before = r.clicks();
    r.h.tap(Vec2{384, 60});
    r.h.tap(r.game->stand(0)); // under the popup: the level ignores it
    // -1 means that no stand is picked. A tap on stand 0 that reached the level would have made it
    // 0.
    EXPECT_EQ(r.game->sourceStand(), -1);
    EXPECT_EQ(r.clicks(), before);

    r.h.back();
    // The dimmer takes the value 254 in the same step as the key press, before any time passes, so
    // a second close can be told from the first.
    EXPECT_EQ(r.popup->dimmer()->opacity(), 254);
    r.h.backPastLocks(); // even if input came back at once
    r.h.advance(0.4);
    // A single closing sound shows that the second press did not start another close.
    EXPECT_EQ(r.h.sound->count("pop back.mp3"), 1);
    EXPECT_EQ(r.h.findType<Setting>(), nullptr);
    EXPECT_FALSE(gameState().isPushScene());
}

TEST(SettingsPopup, ButtonsTappedWhileItShrinksAwayDoNothing) {
    // Input is back 0.1 s into the close, the popup goes 0.2 s later: a button that started
    // then would go with it and leave input off for good.
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        SettingRig r;
        r.h.back();
        r.h.advance(0.15);
        // Makes sure the tap falls in the gap where input is back but the popup still exists. With
        // input still off the tap would be lost anyway and the test would prove nothing.
        ASSERT_TRUE(r.h.engine->events().isEnabled());
        Setting* p = r.popup;
        r.h.tap(which == 0 ? p->closeButton() : which == 1 ? p->levelsButton() : p->homeButton());
        // Longer than the 1.4 s the home button needs to leave the level, so a late effect of the
        // tap would be seen.
        r.h.advance(3);
        EXPECT_EQ(r.h.findType<Setting>(), nullptr);
        EXPECT_NE(r.h.findType<BallSortMix>(), nullptr);
        EXPECT_TRUE(r.h.engine->events().isEnabled());
        EXPECT_FALSE(gameState().isPushScene());
    }
}

// Opened by its button or by the Back key, the popup leaves the level re-skinned once a choice
// in the shop has closed both.
TEST(SettingsPopup, TheThemeShopOpensOnTopAndClosesThePopupOnlyAfterAChoice) {
    for (Opener opener : {Opener::SettingsButton, Opener::BackKey})
        for (bool choose : {false, true}) {
            SCOPED_TRACE(opener == Opener::BackKey ? "opened by Back" : "opened by the button");
            SCOPED_TRACE(choose ? "chosen" : "not chosen");
            SettingRig r(true, true, true, opener);
            ASSERT_NE(r.popup, nullptr);
            // These keys name the two items the choosing case taps below: page 0, cell 2 and page
            // 1, cell 4. They are stored before the shop is created.
            r.h.store->setBool(keys::gTheme(0, 2), true);
            r.h.store->setBool(keys::gTheme(1, 4), true);
            r.h.tap(r.popup->themeButton());
            r.h.advance(0.4);
            Theme* shop = r.h.findType<Theme>();
            ASSERT_NE(shop, nullptr);
            EXPECT_EQ(shop->parent(), r.popup);
            EXPECT_EQ(shop->localZOrder(), 100);
            EXPECT_TRUE(gameState().isTheme);
            // The popup runs settingClose while the shop is open. It has to stop once the shop is
            // gone, whether or not something was chosen.
            EXPECT_TRUE(r.popup->isScheduled("settingClose"));
            r.h.advance(0.7);
            // The popup ignores touches and the Back key under the shop.
            r.h.tap(r.popup->soundSwitch());
            EXPECT_TRUE(gameState().SFX);
            if (choose) {
                r.h.tap(shop->page(0).cells[2]);
                r.h.advance(0.3);
                r.h.tap(shop->page(1).tab);
                r.h.advance(1.5);
                r.h.tap(shop->page(1).cells[4]);
                r.h.advance(0.3);
            }
            r.h.back();
            r.h.advance(0.3);
            EXPECT_EQ(r.h.findType<Theme>(), nullptr);
            EXPECT_FALSE(r.popup->isScheduled("settingClose"));
            r.h.advance(0.4);
            // Without a choice the popup survives the shop and must take input again, which the
            // tap on its sound switch proves.
            if (!choose) {
                ASSERT_EQ(r.h.findType<Setting>(), r.popup);
                EXPECT_TRUE(gameState().isPushScene());
                r.h.tap(r.popup->soundSwitch());
                EXPECT_FALSE(gameState().SFX);
                continue;
            }
            EXPECT_EQ(r.h.findType<Setting>(), nullptr);
            EXPECT_FALSE(gameState().isPushScene());
            // The level takes the chosen skin and ball style at once.
            EXPECT_EQ(r.game->background()->describe(), "bg_5.png");
            EXPECT_EQ(r.game->settingsButton()->describe(), "b2_setting_btn.png");
            const BallSortMix::Cell first = r.game->standBalls(0).front();
            // rfind with position 0 tests for a prefix, so the rest of the image name may vary
            // with the ball.
            EXPECT_EQ(r.game->ball(first)->describe().rfind("ring_3_full_", 0), 0u)
                << r.game->ball(first)->describe();
        }
}

TEST(SettingsPopup, LeavingWhileTheThemeButtonIsPressedOpensNoShop) {
    for (bool home : {false, true}) {
        SCOPED_TRACE(home ? "home" : "close");
        SettingRig r;
        r.h.tap(r.popup->themeButton());
        // The shop appears up to 0.4 s after the tap, so at 0.1 s the theme button is still in its
        // press feedback and its opening is pending when the other button is tapped.
        r.h.advance(0.1);
        r.h.tap(home ? r.popup->homeButton() : r.popup->closeButton());
        r.h.advance(3);
        EXPECT_EQ(r.h.findType<Theme>(), nullptr);
        EXPECT_EQ(r.h.findType<Setting>(), nullptr);
        // A pending opening that survived would leave isTheme set with no popup left to clear it.
        EXPECT_FALSE(gameState().isTheme);
        if (home) {
            EXPECT_NE(r.h.findType<LMBallSort>(), nullptr);
            continue;
        }
        // The level answers again.
        r.h.tapStand(0);
        EXPECT_EQ(r.game->sourceStand(), 0);
    }
}

TEST(SettingsPopup, LevelsAndHomeLeaveTheLevel) {
    struct Case {
        bool home;
        double leavesAfter;
    };
    // Seconds from tap to scene change. For home, the transition must not have begun at 1.35 s and
    // must be running at 1.45 s; for levels the bounds are 0.35 s and 0.45 s.
    for (Case c : {Case{false, 0.4}, Case{true, 1.4}}) {
        SCOPED_TRACE(c.home ? "home" : "levels");
        SettingRig r;
        r.h.tap(c.home ? r.popup->homeButton() : r.popup->levelsButton());
        EXPECT_FALSE(r.h.engine->events().isEnabled());
        EXPECT_FALSE(r.popup->backKey()->enabled);
        r.h.advance(c.leavesAfter - 0.05);
        EXPECT_FALSE(r.h.director().isInTransition());
        r.h.advance(0.1);
        EXPECT_TRUE(r.h.director().isInTransition());
        // Lets the transition finish, after which the old level must be gone and the new screen
        // present.
        r.h.advance(1.1);
        if (c.home)
            EXPECT_NE(r.h.findType<LMBallSort>(), nullptr);
        else
            EXPECT_NE(r.h.findType<LBallSort>(), nullptr);
        EXPECT_EQ(r.h.findType<BallSortMix>(), nullptr);
        // The screen entered switches input on again.
        r.h.advance(1.5);
        EXPECT_TRUE(r.h.engine->events().isEnabled());
    }
}

// --- Rate-us popup -------------------------------------------------------------------------------

// A solved level with the rate-us popup over it, its buttons popped in.
struct RateRig {
    GameHarness h;
    RateUsPopup* popup = nullptr;
    // By default 0.85 s pass, the time at which the buttons have settled at scale 1. A shorter
    // value catches the popup while it is still opening.
    explicit RateRig(double settle = 0.85) {
        BallSortMix* g = h.open(0, 4);
        // 2000 puts the popup above the level-complete panel, which the last test adds at 1000.
        popup = g->addChild(RateUsPopup::create(), 2000);
        h.advance(settle);
    }
    bool rated() const { return h.store->getBool(keys::FirstTimeRateUs); }
};

TEST(RateUsPopup, OpensWithFiveStarsAndPopsItsButtonsInLater) {
    RateRig r(0);
    EXPECT_TRUE(gameState().isRateUsPopup);
    EXPECT_TRUE(r.h.sound->effects.empty()); // no opening sound
    EXPECT_EQ(r.popup->star(2)->position(), (Vec2{380, 520}));
    EXPECT_EQ(r.popup->filledStar(2)->position(), r.popup->star(2)->position());
    EXPECT_EQ(r.popup->filledStar(2)->scale(), 0);
    EXPECT_EQ(r.popup->rateButton()->position(), (Vec2{244, 375}));
    EXPECT_EQ(r.popup->laterButton()->position(), (Vec2{524, 375}));
    r.h.advance(0.65);
    EXPECT_EQ(r.popup->rateButton()->scale(), 0);
    r.h.advance(0.1);
    // The buttons overshoot: scale 0 at 0.65 s, above 1 at 0.75 s and exactly 1 at 0.85 s.
    EXPECT_GT(r.popup->rateButton()->scale(), 1);
    r.h.advance(0.1);
    EXPECT_EQ(r.popup->rateButton()->scale(), 1);
    EXPECT_EQ(r.popup->board()->globalZOrder(), 3);
}

TEST(RateUsPopup, AStarLightsTheStarsUpToItAndOpensTheStorePageASecondLater) {
    RateRig r;
    // Indexes start at 0, so star(2) is the third star and lights filled stars 0, 1 and 2.
    r.h.tap(r.popup->star(2));
    // The rating is stored at the tap itself, a second before the store page opens.
    EXPECT_TRUE(r.rated());
    EXPECT_EQ(r.h.sound->count("tap wood level.mp3"), 1);
    // Stars 1 to 3 light one after another, 0.1 s apart; the others stay dark.
    r.h.frames(1);
    EXPECT_GT(r.popup->filledStar(0)->scale(), 0);
    EXPECT_EQ(r.popup->filledStar(1)->scale(), 0);
    r.h.advance(0.1);
    EXPECT_GT(r.popup->filledStar(1)->scale(), 0);
    EXPECT_EQ(r.popup->filledStar(2)->scale(), 0);
    r.h.advance(0.1);
    EXPECT_GT(r.popup->filledStar(2)->scale(), 0);
    r.h.advance(0.2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.popup->filledStar(i)->scale(), 1);
    EXPECT_EQ(r.popup->filledStar(3)->scale(), 0);
    // Another star or Back before the page opens changes nothing more.
    r.h.tap(r.popup->star(4));
    r.h.back();
    EXPECT_EQ(r.popup->filledStar(4)->scale(), 0);
    // Brings the time since the tap to about 0.95 s, just short of the moment the page opens; the
    // few frames below carry it across.
    r.h.advance(0.55);
    EXPECT_TRUE(r.h.phone->urls.empty());
    EXPECT_TRUE(gameState().isRateUsPopup);
    r.h.frames(3);
    EXPECT_EQ(r.h.phone->urls, (std::vector<std::string>{kRateUsUrl}));
    EXPECT_FALSE(gameState().isRateUsPopup);
    // The flag clears when the page opens, but the node stays for another 0.4 to 0.5 s.
    r.h.advance(0.4);
    EXPECT_NE(r.h.findType<RateUsPopup>(), nullptr);
    r.h.advance(0.1);
    EXPECT_EQ(r.h.findType<RateUsPopup>(), nullptr);
    EXPECT_EQ(r.h.phone->urls.size(), 1u);
}

TEST(RateUsPopup, RateOpensTheStorePageAndLaterOnlyCloses) {
    for (bool rate : {true, false}) {
        SCOPED_TRACE(rate ? "rate" : "later");
        RateRig r;
        r.h.tap(rate ? r.popup->rateButton() : r.popup->laterButton());
        EXPECT_EQ(r.rated(), rate);
        EXPECT_EQ(r.h.sound->count("tap wood level.mp3"), 1);
        // The other button does not answer as well.
        r.h.advance(0.75);
        // The first choice is still pending here, about 0.1 s before the flag is seen cleared.
        // After Later, a tap on Rate that counted would store the rating and open the page.
        r.h.tap(rate ? r.popup->laterButton() : r.popup->rateButton());
        EXPECT_EQ(r.rated(), rate);
        r.h.advance(0.1);
        EXPECT_FALSE(gameState().isRateUsPopup);
        EXPECT_EQ(r.h.phone->urls.size(), rate ? 1u : 0u);
        r.h.advance(0.5);
        EXPECT_EQ(r.h.findType<RateUsPopup>(), nullptr);
    }
}

TEST(RateUsPopup, TapsWhileTheButtonsAnimateDoNothing) {
    RateRig r(0.3);
    r.h.tap(r.popup->star(0)); // the buttons are still waiting to pop in
    r.h.tap(r.popup->laterButton());
    r.h.advance(0.45);
    // At about 0.75 s the button is at its overshoot, large enough to hit but not yet accepting
    // taps.
    r.h.tap(r.popup->rateButton()); // popping in
    EXPECT_FALSE(r.rated());
    EXPECT_TRUE(r.h.sound->effects.empty());
    // Gives an action wrongly started by one of the three taps time to show.
    r.h.advance(2);
    EXPECT_TRUE(gameState().isRateUsPopup);
    EXPECT_NE(r.h.findType<RateUsPopup>(), nullptr);
}

TEST(RateUsPopup, BackClosesWithoutStoringEvenWhenPressedTwice) {
    RateRig r;
    r.h.back();
    r.h.advance(0.2);
    // The close runs from the first press: the flag is still set at 0.45 s and cleared at 0.55 s.
    // Had this press at 0.2 s started it over, the flag would still be set at 0.55 s.
    r.h.back();
    r.h.advance(0.25);
    EXPECT_TRUE(gameState().isRateUsPopup);
    r.h.advance(0.1);
    EXPECT_FALSE(gameState().isRateUsPopup);
    r.h.advance(1);
    EXPECT_EQ(r.h.findType<RateUsPopup>(), nullptr);
    // The key must be absent altogether, not stored as false.
    EXPECT_FALSE(r.h.store->values().contains(keys::FirstTimeRateUs));
    EXPECT_TRUE(r.h.phone->urls.empty());
}

TEST(RateUsPopup, OverThePanelItAnswersAtOnceWhileThePanelStaysLocked) {
    // The panel holds input off for its first 1.8 s; the popup comes 1 s after it and hears its
    // Back key at once. The panel's own Back key stays off until its opening is over.
    GameHarness h;
    BallSortMix* g = h.open(0, 4);
    g->addChild(LCBallSort::create(), 1000);
    h.advance(1);
    g->addChild(RateUsPopup::create(), 2000);
    h.frames(1);
    EXPECT_TRUE(h.engine->events().isEnabled());
    h.back();
    h.advance(0.55);
    EXPECT_FALSE(gameState().isRateUsPopup);
    h.back(); // 1.6 s into the panel: not yet its Back key
    h.advance(0.1);
    EXPECT_EQ(h.findType<LBallSort>(), nullptr);
    // Now about 1.95 s after the panel was added, past its 1.8 s opening, so the same key that did
    // nothing before leads to the level list.
    h.advance(0.3);
    h.back();
    h.frames(1);
    EXPECT_NE(h.findType<LBallSort>(), nullptr);
}

} // namespace
