// The theme shop over the game scene: opening, pages, choosing, the random unlock and its roll,
// the rewarded video and closing.
#include "GameHarness.h"
#include "app/StoredKeys.h"
#include "rewards/Theme.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <vector>

namespace {

using tw::Vec2;

// A game scene with the shop opened over it.
struct ShopRig {
    GameHarness h;
    // Stays null until open() finds the shop, and nothing resets it when the shop closes. Tests
    // that close the shop therefore look it up again with findType() and do not follow this
    // pointer.
    Theme* shop = nullptr;

    // The shop opened by the game scene's theme button, its opening animations over.
    Theme* open(int coins = 0) {
        // The coins go into the store before any scene exists, so the scene and the shop start
        // from this amount. A test that needs owned items or a stored choice writes them before
        // calling open() for the same reason.
        h.store->setInt(keys::gCoin, coins);
        BallSortMix* g = h.open(0, 0);
        h.tap(g->themeButton());
        // The shop is looked up 0.4 s after the tap, once the button's press has had time to bring
        // it up. With the 0.6 s below, a test starts one second after the tap.
        h.advance(0.4);
        shop = h.findType<Theme>();
        h.advance(0.6);
        return shop;
    }
    // Writes the ownership keys straight into the store, without a purchase. Item 0 is never
    // passed, as it counts as owned without a key.
    void own(int page, std::initializer_list<int> items) {
        for (int i : items) h.store->setBool(keys::gTheme(page, i), true);
    }
    int coins() const { return h.store->getInt(keys::gCoin); }
    // Counts plays since the harness was made, including any from opening the shop, so tests
    // compare the count before and after a tap.
    int clicks() const { return h.sound->count("tap wood level.mp3"); }
    // The cell under the marker, or -1 when it is parked.
    int markerCell(int page) const {
        // Compares positions exactly: the marker counts as on a cell when both coordinates match.
        // A marker caught between two cells would also give -1.
        for (int i = 0; i < Theme::kItems; ++i)
            if (shop->marker()->position() == shop->page(page).cells[i]->position()) return i;
        return -1;
    }
    // Found by position like the marker, but each page has its own highlight while the shop has
    // one marker. Both pages can thus be asked at any time, whichever is on show.
    int highlightedCell(int page) const {
        for (int i = 0; i < Theme::kItems; ++i)
            if (shop->page(page).highlight->position() == shop->page(page).cells[i]->position())
                return i;
        return -1;
    }
    // Reads the store and not the shop's isOwned(), so a purchase shows up here once it is saved.
    // It starts at 1 because item 0 has no key, and the result is in ascending order.
    std::vector<int> ownedKeys(int page) const {
        std::vector<int> out;
        for (int i = 1; i < Theme::kItems; ++i)
            if (h.store->getBool(keys::gTheme(page, i))) out.push_back(i);
        return out;
    }
};

TEST(Shop, AFreshInstallOpensOnTheBallPageOwningOnlyTheFirstItems) {
    ShopRig r;
    auto& h = r.h;
    // Set to true first, so that reading false after opening proves the shop cleared it. Left
    // unset, it would read false anyway.
    h.store->setBool(keys::isThemeChange, true);
    r.open(10);
    ASSERT_NE(r.shop, nullptr);
    EXPECT_TRUE(gameState().isTheme);
    EXPECT_EQ(h.sound->count("pop open 2.mp3"), 1);
    EXPECT_TRUE(h.logged("flgBall=0  flgSkin=0"));
    EXPECT_FALSE(h.store->getBool(keys::isThemeChange));
    EXPECT_EQ(r.shop->currentPage(), 0);
    EXPECT_EQ(r.shop->selectedItem(), 0);
    EXPECT_EQ(r.shop->page(0).tab->describe(), "pop_0_icon_btn_1.png");
    EXPECT_EQ(r.shop->page(1).tab->describe(), "pop_1_icon_btn_0.png");
    // Both pages exist all the time, and the one not on show has its parts scaled to 0. Scale
    // tells which page is shown, while an unlock button's opacity tells whether it is spent.
    EXPECT_EQ(r.shop->page(0).title->scale(), 1);
    EXPECT_EQ(r.shop->page(1).title->scale(), 0);
    EXPECT_EQ(r.shop->coinCountLabel()->string(), "10");
    for (int p = 0; p < Theme::kPages; ++p) {
        EXPECT_TRUE(r.shop->isOwned(p, 0));
        for (int i = 1; i < Theme::kItems; ++i) EXPECT_FALSE(r.shop->isOwned(p, i)) << p << i;
        EXPECT_EQ(r.shop->page(p).unlock->opacity(), 255);
        EXPECT_EQ(r.highlightedCell(p), 0);
    }
    EXPECT_EQ(r.shop->page(0).cells[4]->scale(), 1);
    EXPECT_EQ(r.shop->page(1).cells[4]->scale(), 0);
    // The grid: three columns and three rows from the top left.
    EXPECT_EQ(r.shop->page(0).cells[5]->position(), (Vec2{614, 510}));
    // Cell 5 is the last of the middle row and cell 6 the first of the bottom row. The y axis
    // points up, so the next row is 220 lower: 510 - 220 = 290.
    EXPECT_EQ(r.shop->page(0).cells[6]->position(), (Vec2{154, 290}));
    // The coins a video pays rest inside their area.
    for (int k = 0; k < panel::kCoins; ++k) {
        // The area is a square of 400 by 400 units centred on (384, 512).
        Vec2 t = r.shop->coinTarget(k);
        EXPECT_TRUE(t.x >= 184 && t.x <= 584 && t.y >= 312 && t.y <= 712) << k;
    }
}

TEST(Shop, OwnedItemsAndAFullyOwnedPageShowAsSuch) {
    ShopRig r;
    auto& h = r.h;
    // Items 1 to 8 together with the free item 0 fill page 0, which spends its button. One key on
    // page 1 leaves that button at full opacity.
    r.own(0, {1, 2, 3, 4, 5, 6, 7, 8});
    r.own(1, {3});
    r.open();
    EXPECT_EQ(r.shop->page(0).unlock->opacity(), Theme::kSpent);
    EXPECT_EQ(r.shop->page(1).unlock->opacity(), 255);
    EXPECT_TRUE(r.shop->isOwned(1, 3));
    EXPECT_FALSE(r.shop->isOwned(1, 4));
    // A spent button does not react.
    const int before = r.clicks();
    h.tap(r.shop->page(0).unlock);
    h.advance(3);
    EXPECT_EQ(r.clicks(), before);
    EXPECT_FALSE(r.shop->isRolling());
}

TEST(Shop, TheUnlockButtonChargesThePagesPriceOnlyWhenAffordable) {
    struct Case {
        int page, coins;
        bool buys;
    };
    // The amounts lie one coin below and exactly at each price, 150 for balls and 200 for skins.
    // The last case has enough for a ball but not for a skin, so it fails if page 1 charges page
    // 0's price.
    for (Case c : {Case{0, 149, false}, Case{0, 150, true}, Case{1, 199, false}, Case{1, 200, true},
                   Case{1, 150, false}}) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " coins " << c.coins);
        ShopRig t;
        t.open(c.coins);
        Theme* s = t.shop;
        if (c.page == 1) {
            t.h.tap(s->page(1).tab);
            t.h.advance(1.5);
        }
        t.h.tap(s->page(c.page).unlock);
        // Late enough for the press to have acted and early enough to catch the outcome under way:
        // either the message is still visible or the roll is still running.
        t.h.advance(0.75);
        if (!c.buys) {
            EXPECT_GT(s->notEnoughLabel()->opacity(), 0);
            EXPECT_FALSE(s->isRolling());
            t.h.advance(2);
            EXPECT_EQ(t.coins(), c.coins);
            EXPECT_TRUE(t.ownedKeys(c.page).empty());
            EXPECT_EQ(s->notEnoughLabel()->opacity(), 0);
            EXPECT_EQ(s->notEnoughLabel()->position(), (Vec2{554, 95}));
            continue;
        }
        EXPECT_TRUE(s->isRolling());
        EXPECT_EQ(t.coins(), c.coins); // coins are taken at the reveal
        t.h.advance(1.8);
        EXPECT_FALSE(s->isRolling());
        EXPECT_EQ(t.coins(), 0);
        EXPECT_EQ(s->coinCountLabel()->string(), "0");
        ASSERT_EQ(t.ownedKeys(c.page).size(), 1u);
        // The item is random, so it is read back from the saved keys. The selection, the
        // highlight, the stored choice, the choice in gameState() and the log must then all name
        // that same item.
        const int item = t.ownedKeys(c.page)[0];
        EXPECT_TRUE(s->isOwned(c.page, item));
        EXPECT_EQ(s->selectedItem(), item);
        EXPECT_EQ(t.highlightedCell(c.page), item);
        EXPECT_EQ(t.markerCell(c.page), -1);
        EXPECT_EQ(t.h.store->getInt(c.page == 0 ? keys::globleBall : keys::globleSkin), item);
        EXPECT_EQ(c.page == 0 ? gameState().flgBall : gameState().flgSkin, item);
        EXPECT_TRUE(t.h.store->getBool(keys::isThemeChange));
        EXPECT_TRUE(t.h.logged(std::to_string(c.page) + " " + std::to_string(item) + " = 1"));
    }
}

TEST(Shop, WithOneLockedItemLeftTheRollEndsOnItAndSpendsTheButton) {
    ShopRig r;
    auto& h = r.h;
    r.own(0, {1, 2, 3, 4, 6, 7, 8});
    r.open(400);
    h.tap(r.shop->page(0).unlock);
    // Times from the tap: at 0.7 s the roll has begun but the marker is still parked, at 0.9 s it
    // is on cell 5, at 1.85 s the roll still runs, and by 1.95 s it has ended.
    h.advance(0.7);
    EXPECT_TRUE(r.shop->isRolling());
    EXPECT_EQ(r.markerCell(0), -1);
    h.advance(0.2);
    EXPECT_EQ(r.markerCell(0), 5);
    h.advance(0.95);
    EXPECT_TRUE(r.shop->isRolling());
    h.advance(0.1);
    EXPECT_FALSE(r.shop->isRolling());
    EXPECT_TRUE(r.shop->isOwned(0, 5));
    EXPECT_EQ(r.coins(), 250);
    EXPECT_EQ(r.shop->page(0).unlock->opacity(), Theme::kSpent);
    h.advance(1);
    // The 250 coins left would pay for another ball at 150, so the silence of this second tap
    // comes from the page being fully owned and not from a lack of coins.
    const int before = r.clicks();
    h.tap(r.shop->page(0).unlock);
    h.advance(3);
    EXPECT_EQ(r.clicks(), before);
    EXPECT_EQ(r.coins(), 250);
}

TEST(Shop, TheMarkerHopsElevenToFifteenTimesOverLockedItemsOnly) {
    // Items 1 to 8 without 2 and 4, which are owned below. The ascending order matters, as the
    // final check uses this list as the marker's path.
    const std::vector<int> locked{1, 3, 5, 6, 7, 8};
    std::set<int> hopCounts;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        ShopRig t;
        t.own(0, {2, 4});
        t.open(150);
        // Seeded after the shop is open, so random numbers drawn while opening do not shift the
        // roll and a failing seed can be repeated.
        tw::seedRandom(seed);
        t.h.tap(t.shop->page(0).unlock);
        int hops = 0, last = -1;
        // Ends when a third key joins the two owned ones, or after 150 frames if the purchase
        // never comes.
        for (int f = 0; f < 150 && t.ownedKeys(0).size() < 3; ++f) {
            t.h.frames(1);
            // Looked at after every single frame so that no hop is missed. A hop is a change of
            // cell, and the parked position does not count. This works because several items are
            // locked; with one, the marker would never change cell.
            const int at = t.markerCell(0);
            if (at != -1 && at != last) {
                ++hops;
                EXPECT_TRUE(std::find(locked.begin(), locked.end(), at) != locked.end()) << at;
                last = at;
            }
        }
        std::vector<int> bought;
        for (int i : t.ownedKeys(0))
            if (i != 2 && i != 4) bought.push_back(i);
        ASSERT_EQ(bought.size(), 1u);
        EXPECT_GE(hops, 11);
        EXPECT_LE(hops, 15);
        hopCounts.insert(hops);
        // The roll stops on the hops-th locked item counted round from item 1.
        EXPECT_EQ(bought[0], locked[static_cast<size_t>(hops - 1) % locked.size()]);
        EXPECT_EQ(bought[0], last);
    }
    // At least three different lengths must come up among the twelve seeds, so a roll of fixed
    // length fails even if it lies within 11 to 15.
    EXPECT_GT(hopCounts.size(), 2u);
}

TEST(Shop, LockedOrSelectedCellsAndTheCurrentTabDoNothing) {
    ShopRig r;
    auto& h = r.h;
    r.own(0, {3});
    // The choice is kept in the store and in gameState(), so the test sets both to the same item.
    h.store->setInt(keys::globleBall, 3);
    gameState().flgBall = 3;
    r.open();
    ASSERT_EQ(r.shop->selectedItem(), 3);
    const int before = r.clicks();
    h.tap(r.shop->page(0).cells[4]); // locked
    h.tap(r.shop->page(0).cells[3]); // selected
    h.tap(r.shop->page(0).tab);      // the page on show
    h.tap(Vec2{384, 20});            // nothing there
    h.advance(0.5);
    EXPECT_EQ(r.clicks(), before);
    EXPECT_EQ(r.shop->currentPage(), 0);
    // This key turns true when an item is chosen, so false here shows that none of the taps
    // counted as a choice, not even the one on the item already selected.
    EXPECT_FALSE(h.store->getBool(keys::isThemeChange));
    EXPECT_EQ(h.store->getInt(keys::globleBall), 3);
}

TEST(Shop, ChoosingAnOwnedItemStoresItAtOnce) {
    ShopRig r;
    auto& h = r.h;
    r.own(1, {6});
    r.open();
    h.tap(r.shop->page(1).tab);
    h.advance(0.3);
    EXPECT_EQ(r.shop->currentPage(), 1);
    EXPECT_EQ(r.shop->page(0).tab->describe(), "pop_0_icon_btn_0.png");
    EXPECT_EQ(r.shop->page(1).tab->describe(), "pop_1_icon_btn_1.png");
    EXPECT_EQ(r.shop->page(1).cells[6]->scale(), 1);
    EXPECT_EQ(r.shop->page(0).cells[6]->scale(), 0);
    EXPECT_EQ(r.shop->page(1).title->scale(), 1);
    h.tap(r.shop->page(1).cells[6]);
    // No time passes between the tap and these checks: the selection, the highlight, the store and
    // gameState() must change within the tap itself.
    EXPECT_EQ(r.shop->selectedItem(), 6);
    EXPECT_EQ(r.highlightedCell(1), 6);
    EXPECT_EQ(h.store->getInt(keys::globleSkin), 6);
    EXPECT_EQ(gameState().flgSkin, 6);
    EXPECT_TRUE(h.store->getBool(keys::isThemeChange));
    EXPECT_TRUE(h.logged("flgBallTheme=0 flgSkinTheme=6"));
    // Item 0 needs no key.
    h.advance(0.3);
    h.tap(r.shop->page(1).cells[0]);
    EXPECT_EQ(h.store->getInt(keys::globleSkin), 0);
    EXPECT_FALSE(h.store->values().contains(keys::gTheme(1, 0)));
    // Back on the ball page the ball choice is selected again.
    h.advance(1.5);
    h.tap(r.shop->page(0).tab);
    // selectedItem() answers for the page on show. The skin choices made above must not have
    // changed the ball choice, which is still 0.
    EXPECT_EQ(r.shop->selectedItem(), 0);
}

TEST(Shop, ARollGoesOnOnItsOwnPageWhileTheOtherIsShown) {
    ShopRig r;
    auto& h = r.h;
    r.own(1, {2});
    h.store->setInt(keys::globleSkin, 2);
    gameState().flgSkin = 2;
    r.open(150);
    h.tap(r.shop->page(0).unlock);
    h.advance(0.1); // the press is still growing the button
    // The page changes before the press on the unlock button has finished, so the roll begins
    // while the other page is already on show.
    h.tap(r.shop->page(1).tab);
    h.advance(0.7);
    ASSERT_TRUE(r.shop->isRolling());
    h.advance(2);
    EXPECT_FALSE(r.shop->isRolling());
    EXPECT_EQ(r.coins(), 0);
    ASSERT_EQ(r.ownedKeys(0).size(), 1u);
    EXPECT_EQ(r.ownedKeys(1), (std::vector<int>{2}));
    const int item = r.ownedKeys(0)[0];
    // The reveal must store its item under the page where the roll began. Had it used the page on
    // show, the skin choice would have changed from 2.
    EXPECT_EQ(h.store->getInt(keys::globleBall), item);
    EXPECT_EQ(h.store->getInt(keys::globleSkin), 2);
    // The skin page keeps its own selection and highlight.
    EXPECT_EQ(r.shop->currentPage(), 1);
    EXPECT_EQ(r.shop->selectedItem(), 2);
    EXPECT_EQ(r.highlightedCell(1), 2);
    EXPECT_EQ(r.highlightedCell(0), item);
    // The ball page's press does not bring its button back over the skin page.
    EXPECT_EQ(r.shop->page(0).unlock->scale(), 0);
    EXPECT_EQ(r.shop->page(1).unlock->scale(), 1);
}

TEST(Shop, ASecondPressBeforeTheRevealStartsNoSecondRoll) {
    ShopRig r;
    auto& h = r.h;
    // Enough for several balls, so a second roll would not be held back by the price. One purchase
    // leaves 1000 - 150 = 850.
    r.open(1000);
    h.tap(r.shop->page(0).unlock);
    h.advance(1.25); // the button is live again; its roll has not revealed yet
    ASSERT_TRUE(r.shop->isRolling());
    h.tap(r.shop->page(0).unlock);
    h.advance(4);
    EXPECT_EQ(r.ownedKeys(0).size(), 1u);
    EXPECT_EQ(r.coins(), 850);
    // Once revealed, the next press rolls again.
    h.tap(r.shop->page(0).unlock);
    h.advance(2.5);
    EXPECT_EQ(r.ownedKeys(0).size(), 2u);
    EXPECT_EQ(r.coins(), 700);
}

TEST(Shop, TheVideoPaysOneHundredFiftyCoinsPerWatchedVideoOnly) {
    ShopRig r;
    auto& h = r.h;
    r.open(5);
    h.videoWatched();
    h.tap(r.shop->page(0).video);
    h.advance(0.75);
    EXPECT_TRUE(h.fakes.called("ad.show rewarded"));
    h.advance(0.1);
    // The reward is saved before its coins have flown: the store already holds 5 + 150 = 155 while
    // the label still reads 5. The label catches up once the animation is over.
    EXPECT_EQ(r.coins(), 155);
    EXPECT_FALSE(r.shop->isScheduled("getReward"));
    EXPECT_EQ(r.shop->coinCountLabel()->string(), "5");
    h.advance(1.5);
    EXPECT_EQ(r.shop->coinCountLabel()->string(), "155");
    EXPECT_EQ(h.sound->count("coin go effect.mp3"), 1);
    EXPECT_EQ(h.sound->count("buy_dressup_coin.mp3"), 1);
    for (int k = 0; k < panel::kCoins; ++k) EXPECT_EQ(r.shop->coin(k)->scale(), 0) << k;

    h.videoClosedEarly();
    h.tap(r.shop->page(0).video);
    h.advance(1);
    EXPECT_FALSE(r.shop->isScheduled("getReward"));
    EXPECT_EQ(r.coins(), 155);

    // No video anywhere: the ad plug-in is asked to load one, nothing else happens.
    h.fakes.calls.clear();
    h.advance(1);
    h.tap(r.shop->page(0).video);
    h.advance(1);
    EXPECT_TRUE(h.fakes.called("ad.cache rewarded"));
    EXPECT_FALSE(h.fakes.called("ad.show"));
    EXPECT_FALSE(r.shop->isScheduled("getReward"));
    EXPECT_EQ(r.coins(), 155);
}

TEST(Shop, TheCloseButtonAndTheBackKeyClose) {
    for (bool byBack : {false, true}) {
        SCOPED_TRACE(byBack ? "back" : "close button");
        ShopRig t;
        t.open();
        if (byBack) {
            t.h.back();
        } else {
            t.h.tap(t.shop->closeButton());
            // The back key starts the close at once, but the button first plays its press. This
            // wait brings both ways to the same moment, so the timings below fit either.
            t.h.advance(0.4);
        }
        EXPECT_FALSE(t.h.engine->events().isEnabled());
        EXPECT_EQ(t.h.sound->count("pop back.mp3"), 1);
        EXPECT_TRUE(gameState().isTheme);
        // Within 0.12 s the flag clears and input returns, yet the shop itself goes later, within
        // the next 0.15 s.
        t.h.advance(0.12);
        EXPECT_FALSE(gameState().isTheme);
        EXPECT_TRUE(t.h.engine->events().isEnabled());
        t.h.advance(0.15);
        EXPECT_EQ(t.h.findType<Theme>(), nullptr);
    }
}

TEST(Shop, WhileItShrinksAwayNeitherItsCloseButtonNorBackAnswers) {
    // Input is back 0.1 s into the close, the shop goes 0.1 s later: a press started then went
    // with it and left input off for good.
    for (bool byBack : {false, true}) {
        SCOPED_TRACE(byBack ? "back" : "close button");
        ShopRig t;
        t.open();
        // Taken before the close starts, since the box would shrink with the shop. The tap below
        // then lands where the button stood at full size.
        const tw::Rect close = t.shop->closeButton()->worldBoundingBox();
        t.h.back();
        t.h.frames(6);
        // Input must be on at this point, or the second press would be ignored for the wrong
        // reason and the test would prove nothing.
        ASSERT_TRUE(t.h.engine->events().isEnabled());
        if (byBack)
            t.h.back();
        else
            t.h.tap(Vec2{close.midX(), close.midY()});
        t.h.advance(1);
        EXPECT_EQ(t.h.findType<Theme>(), nullptr);
        EXPECT_FALSE(gameState().isTheme);
        EXPECT_TRUE(t.h.engine->events().isEnabled());
    }
}

TEST(Shop, StoredChoicesOutOfRangeHighlightTheFirstItem) {
    ShopRig r;
    auto& h = r.h;
    h.store->setInt(keys::globleBall, 42);
    h.store->setInt(keys::globleSkin, -3);
    gameState().flgSkin = -3;
    r.open(500);
    // Opening keeps the stored 42 as it is. The shop falls back to item 0 for what it selects and
    // highlights, without correcting the value itself.
    EXPECT_EQ(gameState().flgBall, 42);
    EXPECT_EQ(r.shop->selectedItem(), 0);
    EXPECT_EQ(r.highlightedCell(0), 0);
    EXPECT_EQ(r.highlightedCell(1), 0);
    h.tap(r.shop->page(1).tab);
    h.advance(1.5);
    EXPECT_EQ(r.shop->selectedItem(), 0);
    // Choosing puts a valid value back.
    h.tap(r.shop->page(0).tab);
    h.advance(0.3);
    h.tap(r.shop->page(0).unlock);
    h.advance(2.5);
    // The roll can end on any of the eight locked items, so the check accepts the whole range from
    // 1 to 8.
    EXPECT_GE(gameState().flgBall, 1);
    EXPECT_LE(gameState().flgBall, 8);
}

} // namespace
