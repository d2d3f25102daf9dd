// The level select: the grid's faces, numbers and pulse, the scroll positions, choosing a level,
// the header buttons, the Back key and the theme shop over the list.
#include "ScreenHarness.h"
#include "engine/Label.h"
#include "engine/ScrollView.h"
#include "menus/LBallSort.h"
#include "menus/LMBallSort.h"
#include "puzzle/BallSortDemo.h"
#include "puzzle/BallSortMix.h"
#include "rewards/Theme.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a harness of its own. The list pointer is null until open() has run, so a test
// calls that first.
struct LevelSelect : ::testing::Test {
    // The pack and its progress are stored before LBallSort::scene() builds the list, because the
    // level count and the faces come from them.
    void open(int pack, int solved) {
        gameState().whichLevel = pack;
        h.setProgress(pack, solved);
        h.start(LBallSort::scene());
        list = h.findType<LBallSort>();
    }
    // Counts by file name since the harness was made, so a test that has already clicked compares
    // with an earlier count.
    int clicks() const { return h.sound->count("tap wood level.mp3"); }

    ScreenHarness h;
    LBallSort* list = nullptr;
};

// The colour of the number on solved levels and on the next one alike.
constexpr tw::Color3B kNumberRed{184, 0, 19};

} // namespace

TEST_F(LevelSelect, NothingSolvedShowsLevelOneAsNextAndTheRestLocked) {
    open(0, 0);
    ASSERT_EQ(list->levelCount(), 250);
    EXPECT_TRUE(h.logged("maxLvlBallSort[0]=250"));
    EXPECT_EQ(list->levelFace(0)->image(), "b_level_select_btn.png");
    EXPECT_EQ(list->levelFace(0)->numberOfRunningActions(), 1);
    EXPECT_EQ(list->levelLabel(0)->string(), "1");
    EXPECT_EQ(list->levelLabel(0)->color(), kNumberRed);
    // The first two locked levels, one in the middle and the last one, since level 0 is the next
    // to play.
    for (int i : {1, 2, 100, 249}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list->levelFace(i)->image(), "b_level_lock_btn.png");
        EXPECT_EQ(list->levelFace(i)->numberOfRunningActions(), 0);
        // A locked level's number is hidden by a scale of 0. The button itself is transparent, the
        // face carries the picture, and the tag holds the index counted from 0.
        EXPECT_FLOAT_EQ(list->levelLabel(i)->scale(), 0);
        EXPECT_EQ(list->levelButton(i)->opacity(), 0);
        EXPECT_EQ(list->levelButton(i)->tag(), i);
    }
    // Five columns 143.6 apart, rows 130 apart, the last row at 60.
    EXPECT_EQ(list->levelButton(0)->position(), (tw::Vec2{96.8f, 6430}));
    // Index 7 is column 7 % 5 = 2 in row 7 / 5 = 1, so x is 96.8 + 287.2 = 384 and y is 6430 - 130
    // = 6300.
    EXPECT_FLOAT_EQ(list->levelButton(7)->position().x, 96.8f + 143.6f * 2);
    EXPECT_FLOAT_EQ(list->levelButton(7)->position().y, 6300);
    // 250 levels fill 50 rows, so the last row lies 49 × 130 = 6370 below the first: 6430 - 6370 =
    // 60.
    EXPECT_FLOAT_EQ(list->levelButton(249)->position().y, 60);
    // The list starts just below the top, then glides up to it.
    EXPECT_NEAR(list->scrollView()->percentVertical(), 2 * 2.408f, 1e-3);
    // The glide aims three rows above the next level's row, as the mid-pack test shows. From row 0
    // that would be negative, so it ends at 0.
    h.advance(1.6);
    EXPECT_FLOAT_EQ(list->scrollView()->percentVertical(), 0);
    EXPECT_FALSE(gameState().isPushScene());
}

TEST_F(LevelSelect, ACompletePackShowsEveryLevelSolvedAndReplayable) {
    // With the tutorial done, the tap at the end leads to the game instead of to BallSortDemo.
    h.store->setBool(keys::isBallSortDemo, true);
    open(1, 350);
    ASSERT_EQ(list->levelCount(), 350);
    // ASSERT stops at the first wrong level, where EXPECT could report the same fault up to 350
    // times over.
    for (int i = 0; i < 350; ++i) {
        ASSERT_EQ(list->levelFace(i)->image(), "b_level_btn.png") << i;
        ASSERT_EQ(list->levelFace(i)->numberOfRunningActions(), 0) << i;
        ASSERT_FLOAT_EQ(list->levelLabel(i)->scale(), 1) << i;
        ASSERT_EQ(list->levelLabel(i)->color(), kNumberRed) << i;
    }
    EXPECT_FLOAT_EQ(list->levelButton(349)->position().y, 60);
    // Both positions lie past the end of the list: it stays at the bottom.
    EXPECT_FLOAT_EQ(list->scrollView()->percentVertical(), 100);
    // No entrance lock, and the last level can be played again.
    h.tap(list->levelButton(349));
    // The index counts from 0, so 349 is the level numbered 350.
    EXPECT_EQ(gameState().whichSubLevel, 349);
    h.advance(2.1);
    EXPECT_TRUE(h.showing<BallSortMix>());
}

TEST_F(LevelSelect, MidPackScrollsFromBelowTowardsTheNextLevel) {
    // With 100 solved the next level is index 100, in row 100 / 5 = 20. That row is the 20 in the
    // sums below, and 1.63 is the percentage one row takes in this pack.
    open(2, 100);
    EXPECT_NEAR(list->scrollView()->percentVertical(), (20 + 2) * 1.63f, 1e-3);
    h.advance(1.2);
    // At 1.2 s the list is still gliding from 22 × 1.63 = 35.86 towards 17 × 1.63 = 27.71. By 1.6
    // s it has arrived, which is why other tests wait that long before they tap.
    EXPECT_GT(list->scrollView()->percentVertical(), (20 - 3) * 1.63f);
    h.advance(0.4);
    EXPECT_NEAR(list->scrollView()->percentVertical(), (20 - 3) * 1.63f, 1e-3);
    // A solved count of 100 covers indices 0 to 99, so the three faces around the boundary must
    // all differ.
    EXPECT_EQ(list->levelFace(99)->image(), "b_level_btn.png");
    EXPECT_EQ(list->levelFace(100)->image(), "b_level_select_btn.png");
    EXPECT_EQ(list->levelFace(100)->numberOfRunningActions(), 1);
    EXPECT_EQ(list->levelFace(101)->image(), "b_level_lock_btn.png");
    // The point is the button's own centre in world coordinates, taken after the glide because
    // scrolling moves the buttons on the screen.
    EXPECT_TRUE(
        list->levelButton(100)->hitTest({list->levelButton(100)->worldBoundingBox().midX(),
                                         list->levelButton(100)->worldBoundingBox().midY()}));
}

TEST_F(LevelSelect, NumbersFromLevelOneHundredAreSmaller) {
    open(4, 300);
    EXPECT_EQ(list->levelCount(), 300);
    // 300 levels make 60 rows, so the first row is at 60 + 59 × 130 = 7730.
    EXPECT_FLOAT_EQ(list->levelButton(0)->position().y, 7730);
    EXPECT_FLOAT_EQ(list->levelLabel(98)->style().size, 55); // "99"
    EXPECT_FLOAT_EQ(list->levelLabel(99)->style().size, 48); // "100"
    EXPECT_EQ(list->levelLabel(99)->string(), "100");
    EXPECT_FLOAT_EQ(list->levelLabel(299)->style().size, 48);
}

TEST_F(LevelSelect, ALockedLevelIgnoresTheTap) {
    // Three solved levels make index 3 the next one and index 4 the first that is locked.
    open(0, 3);
    h.advance(1.6);
    h.tap(list->levelButton(4));
    h.advance(1.5);
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(list->levelFace(4)->numberOfRunningActions(), 0);
    EXPECT_EQ(gameState().whichSubLevel, 0);
    EXPECT_TRUE(h.showing<LBallSort>());
    // An accepted tap turns input off, so input still being on shows that this one was refused
    // before anything started.
    EXPECT_TRUE(h.engine->events().isEnabled());
}

TEST_F(LevelSelect, ChoosingALevelLeadsToTheTutorialUntilItIsDone) {
    for (bool demoDone : {false, true}) {
        SCOPED_TRACE(demoDone);
        // This harness and the list below hide the fixture's members of the same names, so each
        // pass starts from a fresh store and scene.
        ScreenHarness h;
        h.store->setBool(keys::isBallSortDemo, demoDone);
        h.setProgress(0, 3);
        h.start(LBallSort::scene());
        auto* list = h.findType<LBallSort>();
        h.advance(1.6); // the list has glided up to the first rows
        h.tap(list->levelButton(1));
        EXPECT_EQ(gameState().whichSubLevel, 1);
        EXPECT_EQ(h.sound->count("tap wood level.mp3"), 1);
        // Index 1 is already solved and its face had no action before the tap, so the one running
        // now is the answer to the press.
        EXPECT_EQ(list->levelFace(1)->numberOfRunningActions(), 1);
        // Both the engine's input and the list's own scrolling go off, so nothing else can be
        // chosen or moved before the scene changes.
        EXPECT_FALSE(h.engine->events().isEnabled());
        EXPECT_FALSE(list->scrollView()->isTouchEnabled());
        EXPECT_TRUE(h.logged("whichLevel=0 whichSubLevel=1"));
        // The change of scene begins about a second after the tap, and one more second sees the
        // transition through.
        h.advance(1.05);
        EXPECT_TRUE(h.director().isInTransition());
        h.advance(1);
        EXPECT_EQ(h.showing<BallSortDemo>(), !demoDone);
        EXPECT_EQ(h.showing<BallSortMix>(), demoDone);
    }
}

TEST_F(LevelSelect, ADragThatTheListTakesOverChoosesNothing) {
    open(0, 10);
    h.advance(1.6);
    // Kept from before the drag, to compare with the button's place at the end.
    tw::Rect r = list->levelButton(2)->worldBoundingBox();
    tw::Vec2 from{r.midX(), r.midY()};
    // Sideways and back, never leaving the button: the list does not move, but once the finger
    // has gone past the drag threshold the list has taken the touch from the button.
    h.engine->events().touchBegan(from);
    // The offsets return to 0, so the finger lifts on the spot where it went down. The button
    // would count that as a tap if it still had the touch.
    for (int i : {5, 10, 15, 20, 15, 10, 5, 0}) {
        h.engine->events().touchMoved({from.x + i, from.y});
        h.frames(1);
    }
    h.engine->events().touchEnded(from);
    h.advance(1.5);
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(gameState().whichSubLevel, 0);
    EXPECT_TRUE(h.showing<LBallSort>());
    EXPECT_EQ(list->levelButton(2)->worldBoundingBox(), r);
    // The same button tapped without a drag is chosen.
    h.tap(list->levelButton(2));
    EXPECT_EQ(gameState().whichSubLevel, 2);
}

TEST_F(LevelSelect, BackButtonAndBackKeyReturnToTheMenu) {
    open(0, 0);
    h.tap(list->backButton());
    EXPECT_EQ(clicks(), 1);
    EXPECT_FALSE(h.engine->events().isEnabled());
    // The button takes longer to leave than the Back key, which needs 0.6 s below.
    h.advance(1.1);
    EXPECT_TRUE(h.showing<LMBallSort>());

    // The first harness has already left the list, so the key is tried on a second one.
    ScreenHarness other;
    other.start(LBallSort::scene());
    other.back();
    EXPECT_FALSE(other.engine->events().isEnabled());
    other.advance(0.6);
    EXPECT_TRUE(other.showing<LMBallSort>());
}

TEST_F(LevelSelect, TheThemeShopOpensOverTheListAndTakesItsInput) {
    open(0, 5);
    h.advance(1.6);
    h.tap(list->themeButton());
    EXPECT_TRUE(gameState().isTheme);
    // 254 marks a button that has been pressed, a change too small to see. It is back at 255 once
    // the press is over.
    EXPECT_EQ(list->themeButton()->opacity(), 254);
    h.advance(0.45);
    Theme* shop = h.findType<Theme>();
    ASSERT_NE(shop, nullptr);
    // The shop is a child of the list and not a scene of its own, so the list still counts as the
    // screen showing.
    EXPECT_EQ(shop->parent(), list);
    h.advance(0.4);
    EXPECT_EQ(list->themeButton()->opacity(), 255);

    // While the shop is open the list ignores its levels, its header and the Back key.
    const int before = clicks();
    // The handler is called directly, past the touch routing, so it is the list's own check that
    // must refuse. Index 5 is the next level and 0 is solved, so both could be chosen if the shop
    // were closed.
    list->onButtonClick(list->levelButton(5), tw::Button::TouchEventType::Ended);
    list->onButtonClick(list->levelButton(0), tw::Button::TouchEventType::Ended);
    h.back();
    h.advance(0.6);
    EXPECT_EQ(gameState().whichSubLevel, 0);
    EXPECT_EQ(clicks(), before);
    EXPECT_TRUE(h.showing<LBallSort>());
}

TEST_F(LevelSelect, OnlyAnEndedTouchChoosesALevel) {
    open(0, 5);
    using T = tw::Button::TouchEventType;
    for (T type : {T::Began, T::Moved, T::Canceled})
        list->onButtonClick(list->levelButton(2), type);
    EXPECT_EQ(clicks(), 0);
    // The same call with Ended goes through, which shows that the three before it were refused for
    // their type alone.
    list->onButtonClick(list->levelButton(2), T::Ended);
    EXPECT_EQ(gameState().whichSubLevel, 2);
}

TEST_F(LevelSelect, StoredProgressOutOfRangeCountsAsTheNearestValidValue) {
    // Pack 3 has 350 levels, so 5000 counts as 350 and the last level shows as solved.
    open(3, 5000);
    EXPECT_EQ(list->current(), 350);
    EXPECT_EQ(list->levelFace(349)->image(), "b_level_btn.png");

    ScreenHarness other;
    gameState().whichLevel = 2;
    other.setProgress(2, -7);
    other.start(LBallSort::scene());
    auto* negative = other.findType<LBallSort>();
    // -7 counts as 0, and current() is also the index of the next level, so level 0 pulses and
    // level 1 stays locked.
    EXPECT_EQ(negative->current(), 0);
    EXPECT_EQ(negative->levelFace(0)->image(), "b_level_select_btn.png");
    EXPECT_EQ(negative->levelFace(0)->numberOfRunningActions(), 1);
    EXPECT_FLOAT_EQ(negative->levelLabel(1)->scale(), 0);
}

TEST(LevelSelectTallPhone, HeaderAndFrameForTheTallClass) {
    ScreenHarness h({1440, 3200});
    h.start(LBallSort::scene());
    auto* list = h.findType<LBallSort>();
    // These positions are in the screen's own coordinates, before it is squeezed to fit. That is
    // why 1220 can lie above the 1024 that the world box is held to below.
    EXPECT_EQ(list->backButton()->position(), (tw::Vec2{60, 1220}));
    EXPECT_EQ(list->themeButton()->position(), (tw::Vec2{708, 1220}));
    tw::Node* panel = h.byImage("b_lvl_panel.png");
    EXPECT_EQ(panel->position(), (tw::Vec2{384, 1240}));
    EXPECT_FLOAT_EQ(panel->scaleY(), 1.4f);
    EXPECT_EQ(h.byImage("level_tag.png")->position(), (tw::Vec2{384, 1210}));
    EXPECT_EQ(list->scrollView()->contentSize(), (tw::Size{768, 1245}));
    EXPECT_EQ(list->scrollView()->position(), (tw::Vec2{384, 530}));
    // The header stays on screen and clear of the list.
    EXPECT_LE(list->backButton()->worldBoundingBox().maxY(), 1024);
    // One unit of overlap is allowed between the header and the list.
    EXPECT_GE(list->backButton()->worldBoundingBox().minY(),
              list->scrollView()->worldBoundingBox().maxY() - 1);
}
