// The game scene: the board built from the catalogue, the heads-up layout by screen class, the
// start of the game, the theme and settings buttons, the Back key and re-skinning.
#include "GameHarness.h"
#include "app/StoredKeys.h"
#include "engine/Label.h"
#include "engine/Particles.h"
#include "popups/Setting.h"
#include "puzzle/StandLayout.h"
#include "rewards/Theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using tw::Vec2;

// Tags of the balls on stand s, bottom first. standBalls gives cells, which ball() turns into
// sprites, and a ball's tag is its colour counted from 0.
std::vector<int> colours(BallSortMix* g, int s) {
    std::vector<int> out;
    for (auto c : g->standBalls(s)) out.push_back(g->ball(c)->tag());
    return out;
}

} // namespace

// Checks the smallest kind of board whole: stand numbering, ball colours, lock icons, the log and
// the drawing order. The three dealt stands get two free spares and a locked one, which makes six.
TEST(GameBoard, PackZeroLevelOneHasTwoRowsOfThreeAndOneLockedStand) {
    GameHarness h;
    BallSortMix* g = h.open(0, 0);
    EXPECT_EQ(g->index(), 6);
    EXPECT_FALSE(g->smallBalls());
    // Stands are numbered along the top row from the left, then along the lower row, so the spares
    // 3, 4 and 5 fill the lower one.
    const Vec2 expected[] = {{162, 550}, {384, 550}, {606, 550},
                             {162, 200}, {384, 200}, {606, 200}};
    for (int s = 0; s < 6; ++s) EXPECT_EQ(g->stand(s)->position(), expected[s]) << s;
    EXPECT_EQ(colours(g, 0), (std::vector<int>{0, 0, 1}));
    // A stand's opacity doubles as a marker that the eye can't tell from full: with three balls it
    // is 255 - 3 = 252, and the empty stands below stay at 255.
    EXPECT_EQ(g->stand(0)->opacity(), 252);
    EXPECT_EQ(g->stand(3)->opacity(), 255);
    EXPECT_EQ(g->stand(4)->opacity(), 255);
    // Capacity 3: only the last stand is locked; the first icon is there but transparent.
    EXPECT_EQ(g->lockIcon(0)->opacity(), 0);
    EXPECT_EQ(g->lockIcon(1)->opacity(), 255);
    // The icon hangs 95 above its stand: stand 5 is at y 200, so 200 + 95 = 295.
    EXPECT_EQ(g->lockIcon(1)->position(), (Vec2{606, 295}));
    EXPECT_EQ(g->lockIcon(1)->localZOrder(), 10);
    // In the log, complete starts at the number of colours and is 0 once the level is solved. Here
    // three colours are still to be finished.
    EXPECT_TRUE(h.logged("whichLevel=0 whichSubLevel=0 indexBall=3 index=6 maxStack=3 complete=3"));
    // The tag counts show that the deal is solvable in principle: three balls of each of the three
    // colours, just enough to fill one stand of capacity 3 per colour.
    EXPECT_TRUE(h.logged("tagCnt 2 = 3"));
    EXPECT_EQ(h.loggedCount("tagCnt 0 = 3") + h.loggedCount("tagCnt 1 = 3"), 2);
    // Stands over the balls; ring backs and bursts above everything of global z-order 0.
    EXPECT_EQ(g->stand(0)->localZOrder(), 4);
    EXPECT_EQ(g->ball(g->standBalls(0)[2])->localZOrder(), 3);
    EXPECT_EQ(g->ball(g->standBalls(0)[0])->children()[0]->globalZOrder(), 1);
    EXPECT_EQ(g->emitter(0)->globalZOrder(), 2);
    EXPECT_EQ(g->emitter(0)->describe(), "particle_texture1.plist");
    // The burst is built with the board but stays idle until its stand is finished.
    EXPECT_FALSE(g->emitter(0)->isActive());
    EXPECT_EQ(g->emitter(0)->position(), (Vec2{162, 630}));
}

// Capacity 4 still locks only the last of the three spares, so the four dealt stands become seven.
TEST(GameBoard, PackZeroLevelFourGetsThreeSpareStandsOfWhichTheLastIsLocked) {
    GameHarness h;
    BallSortMix* g = h.open(0, 3);
    EXPECT_EQ(g->level().maxStack, 4);
    EXPECT_EQ(g->index(), 7);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(g->stand(s)->position().y, 610) << s;
    for (int s = 4; s < 7; ++s) EXPECT_EQ(g->stand(s)->position().y, 160) << s;
    EXPECT_EQ(g->stand(4)->position().x, 192);
    EXPECT_EQ(g->lockIcon(0)->opacity(), 0);
    EXPECT_EQ(g->lockIcon(1)->opacity(), 255);
    EXPECT_EQ(g->stand(0)->describe(), "stand_4_new.png");
    EXPECT_EQ(g->emitter(0)->describe(), "particle_texture.plist");
    // Slots 40 apart from 50 above the stand, at x + 1; the lift 100 above the top slot.
    EXPECT_EQ(g->slotPosition(0, 0), (Vec2{97, 660}));
    // From the stand's y of 610, slot 3 is at 610 + 50 + 3 * 40 = 780.
    EXPECT_EQ(g->slotPosition(0, 3), (Vec2{97, 780}));
    // Asking for the slot numbered like the capacity gives the height of a lifted ball, not a
    // place in the tube: 610 + 4 * 40 + 100 = 870.
    EXPECT_EQ(g->slotPosition(0, 4), (Vec2{97, 870}));
}

TEST(GameBoard, NineStandsOfCapacityFourToSixUseSmallBalls) {
    GameHarness h;
    // Stand 0 is checked against a fixed position below, so the search must not return a level
    // whose stands are shuffled. Levels below 150 come before the shuffle begins, and pack 4 is
    // accepted at any level.
    auto [pack, level] = findLevel([](const LevelFields& f, int p, int l) {
        return f.maxStack == 5 && f.indexBall == 8 && f.extraStand == 0 && (p == 4 || l < 150);
    });
    ASSERT_GE(pack, 0);
    BallSortMix* g = h.open(pack, level);
    // Eight dealt stands, no extra one and two spares make ten.
    EXPECT_EQ(g->index(), 10);
    EXPECT_TRUE(g->smallBalls());
    EXPECT_FLOAT_EQ(g->stand(0)->scale(), 0.8f);
    EXPECT_FLOAT_EQ(g->ball(g->standBalls(0)[0])->scale(), 0.8f);
    const Vec2 at = g->stand(0)->position();
    EXPECT_EQ(at, (Vec2{88, 654}));
    // Small balls shrink the spacing by the same 0.8 as the sprites: the first slot goes from 50
    // to 40, the step from 40 to 32 and the lift from 100 to 80.
    EXPECT_EQ(g->slotPosition(0, 0), (Vec2{at.x + 1, at.y + 40}));
    EXPECT_EQ(g->slotPosition(0, 1), (Vec2{at.x + 1, at.y + 72}));
    EXPECT_EQ(g->slotPosition(0, 5), (Vec2{at.x + 1, at.y + 32 * 5 + 80}));
    EXPECT_EQ(g->emitter(0)->position(), (Vec2{at.x, at.y + 55}));
    // Two locked stands from capacity 5, icons small and 78 above their stands.
    EXPECT_EQ(g->lockIcon(0)->opacity(), 255);
    EXPECT_EQ(g->lockIcon(0)->position(), (Vec2{532, 378}));
    EXPECT_FLOAT_EQ(g->lockIcon(1)->scale(), 0.8f);
}

TEST(GameBoard, CapacitySixSlotsSitTenLowerButTheLiftDoesNot) {
    GameHarness h;
    // Any level of capacity 6 will do, shuffled or with small balls, because the checks below are
    // relative to where stand 0 really is.
    auto [pack, level] = findLevel([](const LevelFields& f, int, int) { return f.maxStack == 6; });
    ASSERT_GE(pack, 0);
    BallSortMix* g = h.open(pack, level);
    const Vec2 at = g->stand(0)->position();
    EXPECT_EQ(g->stand(0)->describe(), "stand_6_new.png");
    // The expected distances follow the ball size that the found level uses, so the test doesn't
    // depend on which level the search returns.
    const float first = g->smallBalls() ? 40 : 50, step = g->smallBalls() ? 32 : 40,
                lift = g->smallBalls() ? 80 : 100;
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ(g->slotPosition(0, j).y, at.y + step * float(j) + first - 10) << j;
    // Slot 6 is the lift. It has no - 10, so with large balls it is 240 + 100 = 340 above the
    // stand, while the top slot is at 200 + 50 - 10 = 240.
    EXPECT_EQ(g->slotPosition(0, 6).y, at.y + step * 6 + lift);
    EXPECT_EQ(g->ball(g->standBalls(0)[0])->position(), g->slotPosition(0, 0));
}

// The dealt stands trade places among themselves, while the spares keep their own entries in the
// table.
TEST(GameBoard, LateLevelsShuffleTheFilledStandsOnly) {
    struct Case {
        int pack, level;
        bool shuffled;
    };
    // The cases sit on both sides of each boundary: pack 0 shuffles from level 150 and pack 1 from
    // 250, counted from 0, while pack 4 doesn't shuffle even at its last level.
    for (Case c : {Case{0, 149, false}, Case{0, 150, true}, Case{1, 249, false}, Case{1, 250, true},
                   Case{3, 250, true}, Case{4, 299, false}}) {
        GameHarness h;
        BallSortMix* g = h.open(c.pack, c.level);
        SCOPED_TRACE(testing::Message() << "pack " << c.pack << " level " << c.level);
        EXPECT_EQ(g->isShuffled(), c.shuffled);
        const auto table = standLayout(g->level().maxStack, g->index());
        // This must stop the test on a mismatch, since the loop below indexes the table by stand.
        ASSERT_EQ(static_cast<int>(table.size()), g->index());
        const int filled = g->level().indexBall;
        // A set drops repeats, so its size and its largest value together show that the order is a
        // rearrangement of 0 to filled - 1. With three stands, 2 0 1 passes, 0 1 1 fails on size
        // and 0 1 3 on the largest.
        std::set<int> order(g->standOrder().begin(), g->standOrder().begin() + filled);
        EXPECT_EQ(static_cast<int>(order.size()), filled);
        EXPECT_EQ(*order.rbegin(), filled - 1);
        for (int s = 0; s < g->index(); ++s) {
            const int entry = c.shuffled && s < filled ? g->standOrder()[size_t(s)] : s;
            EXPECT_EQ(g->stand(s)->position(), table[size_t(entry)]) << s;
            // The balls travel with their stand.
            if (s < filled) {
                EXPECT_EQ(g->ball(g->standBalls(s)[0])->position().x, table[size_t(entry)].x + 1);
            }
        }
    }
}

TEST(GameBoard, TheStandTableCoversThreeToSixteenStands) {
    EXPECT_EQ(standLayout(3, 9).size(), 9u);
    EXPECT_EQ(standLayout(3, 9)[0], (Vec2{288, 700}));
    EXPECT_EQ(standLayout(3, 11)[10], (Vec2{672, 75}));
    EXPECT_EQ(standLayout(5, 16)[5], (Vec2{65, 415}));
    EXPECT_EQ(standLayout(4, 16).size(), 16u);
    EXPECT_EQ(standLayout(6, 13)[4], (Vec2{88, 415}));
    // Outside the table the stands stay at the origin.
    EXPECT_TRUE(standLayout(3, 12).empty());
    EXPECT_TRUE(standLayout(4, 4).empty());
    // Capacity 3 keeps large balls even with eleven stands. From capacity 4 the switch lies
    // between eight stands, still large, and nine, already small.
    EXPECT_FALSE(usesSmallBalls(3, 11));
    EXPECT_FALSE(usesSmallBalls(4, 8));
    EXPECT_TRUE(usesSmallBalls(6, 9));
}

TEST(GameBoard, ATenthLevelOpensTheEarnedStandOnlyWhenOwed) {
    struct Case {
        int level;
        bool owed, opens;
    };
    // Levels count from 0, so 10 is the eleventh on screen. Level 0 is a multiple of ten too, but
    // must not open the stand.
    for (Case c : {Case{10, true, true}, Case{10, false, false}, Case{11, true, false},
                   Case{0, true, false}}) {
        GameHarness h;
        // The flag has to be stored before the level opens, because building the board uses it up.
        h.store->setBool(keys::BallSortLvl10, c.owed);
        BallSortMix* g = h.open(0, c.level);
        SCOPED_TRACE(c.level);
        const bool bigLevel = g->level().maxStack >= 5;
        // The icon that matters is that of the first stand really locked: icon 0 from capacity 5,
        // where two are locked, and icon 1 below that, where icon 0 is transparent.
        tw::Sprite* counted = bigLevel ? g->lockIcon(0) : g->lockIcon(1);
        EXPECT_EQ(counted->tag(), c.opens ? 1 : 0);
        // The flag ends up cleared in all four cases, even where it was set and no stand opened.
        EXPECT_FALSE(h.store->getBool(keys::BallSortLvl10));
        if (c.opens) {
            // Pack 0 level 11 draws small stands: the icon pulses from 0.8 to 0.7, not to 1.1.
            ASSERT_TRUE(g->smallBalls());
            // The pulse begins 1 s after creation and each half of it takes 0.3 s. Opening the
            // level used 0.5 s, so 0.8 s more lands on the first low point, at 1.3 s.
            h.advance(1 + 0.3 - 0.5); // the entrance's half second has gone by
            EXPECT_NEAR(counted->scale(), 0.7f, 0.02f);
            h.advance(0.3);
            EXPECT_NEAR(counted->scale(), 0.8f, 0.02f);
            // Four more halves complete the six, and the last 0.1 s leaves room for the icon to
            // disappear.
            h.advance(4 * 0.3 + 0.1);
        } else {
            h.advance(1 + 6 * 0.3 + 0.1);
        }
        EXPECT_EQ(counted->opacity(), c.opens ? 0 : 255);
    }
}

TEST(GameScreen, HeadsUpLayoutFollowsTheScreenClass) {
    struct Case {
        tw::Size frame;
        float y, panelY, panelScaleY, themeY, layerScaleY, backgroundScaleY;
    };
    // One ordinary and one tall screen. On the tall one the panel sits 30 above the buttons, and
    // on the ordinary one the theme button sits 10 below them.
    for (Case c : {Case{{1080, 1920}, 1130, 1130, 1, 1120, 0.76f, 1.02f},
                   Case{{1080, 2340}, 1200, 1230, 1.7f, 1200, 0.63f, 1.22f}}) {
        GameHarness h(c.frame);
        BallSortMix* g = h.open(0, 0);
        SCOPED_TRACE(c.frame.height);
        EXPECT_EQ(g->levelLabel()->position(), (Vec2{330, c.y}));
        EXPECT_EQ(g->levelLabel()->string(), "LVL 1");
        EXPECT_EQ(g->settingsButton()->position(), (Vec2{50, c.y}));
        EXPECT_EQ(g->restartButton()->position(), (Vec2{140, c.y}));
        EXPECT_EQ(g->undoButton()->position(), (Vec2{540, c.y}));
        EXPECT_EQ(g->skipButton()->position(), (Vec2{838, c.y}));
        EXPECT_EQ(g->themeButton()->position(), (Vec2{688, c.themeY}));
        EXPECT_EQ(g->startHint()->position(), (Vec2{384, c.y - 100}));
        auto* panel = h.byImage("bg_up_panel.png");
        EXPECT_EQ(panel->position(), (Vec2{384, c.panelY}));
        EXPECT_FLOAT_EQ(panel->scaleY(), c.panelScaleY);
        EXPECT_FLOAT_EQ(g->scaleY(), c.layerScaleY);
        EXPECT_FLOAT_EQ(g->background()->scaleY(), c.backgroundScaleY);
        EXPECT_EQ(g->undoCountLabel()->string(), "3");
        EXPECT_EQ(g->undoCountLabel()->position(), (Vec2{90, 43}));
        EXPECT_EQ(g->plusThreeIcon()->localZOrder(), 100);
        EXPECT_FALSE(g->plusThreeIcon()->isVisible());
    }
}

TEST(GameScreen, InputComesOnHalfASecondAfterCreation) {
    GameHarness h;
    // A count of 0 is stored first so that the 3 read below can only come from opening the level.
    h.store->setInt(keys::globleUndo, 0);
    // The false keeps the harness from waiting out the half second, so the scene is seen with its
    // input still off.
    BallSortMix* g = h.open(0, 0, false);
    EXPECT_TRUE(gameState().isPushScene());
    EXPECT_EQ(h.store->getInt(keys::globleUndo), 3);
    h.tapStand(0);
    h.frames(10);
    // A source stand of -1 means that no ball is lifted: the tap, sent before the input came on,
    // was dropped.
    EXPECT_EQ(g->sourceStand(), -1);
    EXPECT_EQ(g->startHint()->opacity(), 255);
    h.advance(0.5);
    EXPECT_FALSE(gameState().isPushScene());
    EXPECT_TRUE(h.engine->events().isEnabled());
    EXPECT_TRUE(g->backKey()->enabled);
    h.tapStand(0);
    EXPECT_EQ(g->sourceStand(), 0);
}

TEST(GameScreen, TheFirstTapStartsTheGameAndMayLiftABall) {
    GameHarness h;
    BallSortMix* g = h.open(0, 0);
    h.tapStand(1);
    EXPECT_EQ(g->startHint()->opacity(), 0);
    EXPECT_EQ(g->background()->opacity(), 254);
    EXPECT_EQ(g->sourceStand(), 1);
    h.advance(0.5);
    // The skip and theme buttons trade places: skip comes in from 838 to 688, and theme goes out
    // to 838 and shrinks to nothing.
    EXPECT_EQ(g->skipButton()->position().x, 688);
    EXPECT_EQ(g->themeButton()->position().x, 838);
    EXPECT_EQ(g->themeButton()->scale(), 0);
    // The theme shop can no longer be opened from here.
    h.tap(Vec2{g->themeButton()->worldBoundingBox().midX(),
               g->themeButton()->worldBoundingBox().midY()});
    EXPECT_EQ(h.findType<Theme>(), nullptr);
}

TEST(GameScreen, ThemeButtonOpensTheShopBeforeTheFirstTapAndReskinsOnClose) {
    GameHarness h;
    BallSortMix* g = h.open(0, 0);
    h.tap(g->themeButton());
    EXPECT_TRUE(gameState().isTheme);
    // Opening the shop lowers the background to 254 just as a first tap does, so that value alone
    // doesn't mean the game has started. The hint, still at 255, tells the two apart.
    EXPECT_EQ(g->background()->opacity(), 254);
    EXPECT_EQ(h.sound->effectNames(), (std::vector<std::string>{"tap wood level.mp3"}));
    EXPECT_EQ(g->startHint()->opacity(), 255); // not a start
    h.advance(0.4);
    Theme* shop = h.findType<Theme>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->localZOrder(), 500);
    // A new ball style chosen in the shop: every ball takes it, with its own colour.
    gameState().flgBall = 4;
    // Stored skins and ball styles count from 0 and image names from 1: skin 5 shows bg_6, and
    // style 4 with colour 1 shows ring_5_full_2.
    gameState().flgSkin = 5;
    h.advance(1);
    h.tap(shop->closeButton());
    h.advance(0.7);
    EXPECT_FALSE(gameState().isTheme);
    EXPECT_EQ(h.findType<Theme>(), nullptr);
    EXPECT_TRUE(h.logged("hi"));
    EXPECT_EQ(g->background()->opacity(), 255);
    EXPECT_EQ(g->background()->describe(), "bg_6.png");
    EXPECT_EQ(g->ball(g->standBalls(0)[2])->describe(), "ring_5_full_2.png");
    EXPECT_EQ(g->ball(g->standBalls(0)[2])->children()[0]->describe(), "ring_5_back_2.png");
    EXPECT_EQ(g->settingsButton()->describe(), "b2_setting_btn.png");
    EXPECT_EQ(g->levelLabel()->color(), tw::kWhite);
    // The game has still not started: the next tap starts it.
    h.tapStand(0);
    EXPECT_EQ(g->startHint()->opacity(), 0);
}

TEST(GameScreen, SettingsButtonOpensThePopupAndTheStartDoesNotComeBack) {
    GameHarness h;
    BallSortMix* g = h.open(0, 0);
    h.start();
    h.tap(g->settingsButton());
    EXPECT_TRUE(gameState().isPushScene());
    h.advance(0.4);
    Setting* popup = h.findType<Setting>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->localZOrder(), 500);
    // Under the popup the board ignores taps.
    h.advance(1);
    h.back();
    h.advance(0.4);
    EXPECT_FALSE(gameState().isPushScene());
    EXPECT_EQ(h.findType<Setting>(), nullptr);
    EXPECT_EQ(g->background()->opacity(), 255);
    EXPECT_EQ(g->startHint()->opacity(), 0);
    h.tapStand(0);
    // Before the start, a tap at 255 would lower the background to 254. It stays at 255 here, so
    // the tap only lifted a ball.
    EXPECT_EQ(g->background()->opacity(), 255); // the start rule stays done
    EXPECT_EQ(g->sourceStand(), 0);
}

// The popup's re-skin keeps an undo button that has run out on its video image.
TEST(GameScreen, ReskinAfterTheSettingsPopupKeepsTheVideoUndoWhenNoneAreLeft) {
    // One skin from each of the two image sets, since each has its own video image.
    for (int skin : {0, 4}) {
        GameHarness h;
        gameState().flgSkin = skin;
        BallSortMix* g = h.open(0, 0);
        SCOPED_TRACE(skin);
        h.start();
        // This must come after the level opens, because opening it sets the count back to 3.
        h.store->setInt(keys::globleUndo, 0);
        h.tap(g->settingsButton());
        h.advance(1.5);
        Setting* popup = h.findType<Setting>();
        ASSERT_NE(popup, nullptr);
        h.tap(popup->closeButton());
        h.advance(1);
        ASSERT_EQ(h.findType<Setting>(), nullptr);
        EXPECT_EQ(g->undoButton()->describe(),
                  skin == 4 ? "b2_undo_video_btn.png" : "undo_video_btn.png");
        EXPECT_EQ(g->restartButton()->describe(),
                  skin == 4 ? "b2_suffle_btn.png" : "b_suffle_btn.png");
    }
}

TEST(GameScreen, BackDoesNothingBeforeTheFirstTapAndOpensSettingsAfter) {
    GameHarness h;
    BallSortMix* g = h.open(0, 0);
    // Input is already on here, so it is the missing first tap that makes the key do nothing.
    h.back();
    h.frames(2);
    EXPECT_EQ(h.findType<Setting>(), nullptr);
    EXPECT_FALSE(gameState().isPushScene());
    h.start();
    h.back();
    EXPECT_TRUE(gameState().isPushScene());
    Setting* popup = h.findType<Setting>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->parent(), g);
    EXPECT_EQ(popup->localZOrder(), 500);
    // The level re-skins once the popup has closed, as when its button opened it.
    EXPECT_TRUE(g->isScheduled("updateSetting"));
}

TEST(GameScreen, SkinFourAndUpTakesTheSecondImageSet) {
    struct Case {
        int skin;
        const char *badge, *undo, *skip, *hint, *plusThree;
        tw::Color3B colour;
    };
    // Skins 3 and 4 lie on either side of the switch between the image sets. Only the background
    // has a picture for each skin.
    for (Case c : {Case{3,
                        "lvl_ui_btn.png",
                        "b_undo_btn.png",
                        "skip_lvl_btn.png",
                        "tap_to_s_tex_0.png",
                        "b_hint_+3_icon.png",
                        {2, 54, 81}},
                   Case{4, "b2_lvl_ui_btn.png", "b2_undo_btn.png", "b2_skip_lvl_btn.png",
                        "tap_to_s_tex_1.png", "b2_hint_+3_icon.png", tw::kWhite}}) {
        GameHarness h;
        gameState().flgSkin = c.skin;
        BallSortMix* g = h.open(0, 0);
        SCOPED_TRACE(c.skin);
        EXPECT_NE(h.byImage(c.badge), nullptr);
        EXPECT_EQ(g->undoButton()->describe(), c.undo);
        EXPECT_EQ(g->skipButton()->describe(), c.skip);
        EXPECT_EQ(g->startHint()->describe(), c.hint);
        EXPECT_EQ(g->plusThreeIcon()->describe(), c.plusThree);
        EXPECT_EQ(g->background()->describe(), "bg_" + std::to_string(c.skin + 1) + ".png");
        EXPECT_EQ(g->levelLabel()->color(), c.colour);
        EXPECT_EQ(g->undoCountLabel()->color(), c.colour);
    }
}

// A hand-edited settings file may hold any number for the skin or the ball style.
TEST(GameScreen, AStoredSkinOrBallStyleOutOfRangeShowsTheFirst) {
    // Just below the range, just past the nine skins, and the largest int, where adding 1 for the
    // image name would overflow if the value weren't checked first.
    for (int bad : {-1, 9, 2147483647}) {
        GameHarness h;
        gameState().flgSkin = gameState().flgBall = bad;
        BallSortMix* g = h.open(0, 0);
        SCOPED_TRACE(bad);
        EXPECT_EQ(g->background()->describe(), "bg_1.png");
        const BallSortMix::Cell bottom = g->standBalls(0)[0];
        EXPECT_EQ(g->ball(bottom)->describe(), "ring_1_full_1.png");
        EXPECT_EQ(g->ball(bottom)->children()[0]->describe(), "ring_1_back_1.png");
        // The names alone could match without a picture behind them, so the width shows that the
        // ball has a real size.
        EXPECT_GT(g->ball(bottom)->contentSize().width, 0);
    }
}
