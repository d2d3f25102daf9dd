// The end-of-level panels: the level-complete panel's pole, tenth-level reward, progress key, next
// button and Back key; the gift panel's prize, video outcomes and payout; the coin scatter.
#include "GameHarness.h"
#include "app/StoredKeys.h"
#include "engine/Label.h"
#include "engine/Particles.h"
#include "engine/ProgressBar.h"
#include "menus/LBallSort.h"
#include "menus/LMBallSort.h"
#include "puzzle/model/Solver.h"
#include "rewards/LCBallSort.h"
#include "rewards/LCBallSortGift.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace {

using tw::Vec2;

// A game scene of the chosen level with a panel added over it the way the completion does.
struct PanelHarness : GameHarness {
    // The level is the pack's frontier unless the test stored other progress first.
    template <class P> P* openPanel(int pack, int level) {
        // The frontier has to be in the store before the scene and the panel exist, because the
        // panel reads and raises it as it opens. With an existing key the level may lie behind the
        // frontier, which is how a test sets up a replay.
        if (!store->has(keys::gTWCrntLvl(pack))) store->setInt(keys::gTWCrntLvl(pack), level);
        open(pack, level);
        // The same z-order that PanelsFromTheGame finds on a panel opened by a real win, so both
        // routes are tested in the same layering.
        P* p = game()->addChild(P::create(), 1000);
        // One frame lets the panel start its timeline. The times the tests add up with advance()
        // therefore count from just after the opening.
        frames(1);
        return p;
    }
    // Reads the store and not the counter label. The two differ for a while after a payout, since
    // the balance is stored on the press and the label follows later.
    int coins() { return store->getInt(keys::gCoin); }
    int solved(int pack) { return store->getInt(keys::gTWCrntLvl(pack)); }
    // A scene that is still sliding in doesn't count. A test that expects a new scene has to
    // advance past the end of the transition too, or this stays false.
    template <class T> bool showing() {
        return !director().isInTransition() && findType<T>() != nullptr;
    }
};

// Seconds after opening during which a panel ignores input. Tests wait kLock + 0.1 before the
// first press that should count, and kLock - 0.2 for one that should not.
constexpr double kLock = 1.8;

// Every node a panel makes draws above the game scene: global z-order 2, the coin count 3.
void expectDrawnAbove(const tw::Node* panel, const tw::Node* count) {
    // Walks the whole tree below the panel, so a node nested in the board or in a button is
    // checked as well. The panel's own z-order isn't. The count label is told apart by its
    // pointer, and its own children would be expected at 2.
    for (const tw::Node* n : panel->children()) {
        EXPECT_EQ(n->globalZOrder(), n == count ? 3 : 2) << n->typeName() << " " << n->describe();
        expectDrawnAbove(n, count);
    }
}

// The dimmers, board and coin counter both panels share.
template <class P> void expectSharedLayout(PanelHarness& h, P* p) {
    const auto& top = p->children();
    // Guards the indexing of the first three children below. A failed ASSERT leaves only this
    // helper, so the calling test still runs its own checks afterwards.
    ASSERT_GE(top.size(), 3u);
    for (int i : {0, 1}) {
        // The cast is unchecked and relies on the first two children being sprites. They must be
        // added before the board, which is expected at index 2.
        auto* dim = static_cast<tw::Sprite*>(top[static_cast<size_t>(i)]);
        EXPECT_EQ(dim->image(), "bg_blank.png");
        EXPECT_EQ(dim->position(), (Vec2{384, 512}));
        EXPECT_FLOAT_EQ(dim->scale(), 2);
        // Two layers of the same image: the first fully opaque, the second at 100 of 255 over it.
        EXPECT_EQ(dim->opacity(), i == 0 ? 255 : 100);
    }
    EXPECT_EQ(top[2], p->board());
    EXPECT_EQ(p->board()->image(), "lvl_c_pop.png");
    EXPECT_EQ(p->board()->position(), (Vec2{384, 630}));
    const tw::Label* level = p->levelLabel();
    EXPECT_EQ(level->parent(), p->board());
    EXPECT_EQ(level->style().font, "calibrib.ttf");
    EXPECT_FLOAT_EQ(level->style().size, 55);
    EXPECT_EQ(level->color(), (tw::Color3B{0, 60, 111}));

    EXPECT_EQ(p->coinIcon()->image(), "h_coin_btn.png");
    EXPECT_EQ(p->coinIcon()->position(), (Vec2{690, 1143}));
    const tw::Size icon = p->coinIcon()->contentSize();
    EXPECT_EQ(p->coinCountLabel()->parent(), p->coinIcon());
    // Measured in the icon's own coordinates, 27 to the right of its middle and 2 below it, so the
    // label keeps its place when the icon moves.
    EXPECT_EQ(p->coinCountLabel()->position(), (Vec2{icon.width / 2 + 27, icon.height / 2 - 2}));
    EXPECT_FLOAT_EQ(p->coinCountLabel()->style().size, 40);
    // Before any payout the label and the stored balance agree.
    EXPECT_EQ(p->coinCountLabel()->string(), std::to_string(h.store->getInt(keys::gCoin)));
    EXPECT_EQ(p->burst()->describe(), "full_particle.plist");
    EXPECT_EQ(p->burst()->position(), (Vec2{384, 512}));
    EXPECT_EQ(p->coin(0)->image(), "diamond_partical_0.png");
    // Runs over everything the panel has made by now, so a part added later without its global
    // z-order fails here for either panel.
    expectDrawnAbove(p, p->coinCountLabel());
}

} // namespace

TEST(LevelCompletePanel, LaidOutWhereItsPartsBelong) {
    PanelHarness h;
    auto* p = h.openPanel<LCBallSort>(0, 4);
    expectSharedLayout(h, p);
    const tw::Size b = p->board()->contentSize();
    EXPECT_EQ(p->shine()->image(), "lvl_c_ani.png");
    EXPECT_EQ(p->shine()->parent(), p->board());
    EXPECT_EQ(p->shine()->localZOrder(), -1);
    // Placed by fractions of the board's size, halfway across and 70% of the way up, so it follows
    // the board image if that changes size.
    EXPECT_EQ(p->shine()->position(), (Vec2{b.width * 0.5f, b.height * 0.7f}));
    EXPECT_EQ(p->levelLabel()->position(), (Vec2{b.width / 2, b.height / 2 + 125}));
    EXPECT_EQ(p->tube()->image(), "lc_tube_fill_animationl_.png");
    EXPECT_EQ(p->tube()->parent(), p);
    EXPECT_EQ(p->tube()->position(), (Vec2{384, 480}));
    EXPECT_EQ(p->pole()->image(), "lc_poll.png");
    EXPECT_EQ(p->pole()->position(), (Vec2{b.width / 2, b.height / 2 - 90}));
    const tw::Size pole = p->pole()->contentSize();
    EXPECT_EQ(p->progressBar()->parent(), p->pole());
    EXPECT_EQ(p->progressBar()->image(), "poll_progress.png");
    EXPECT_EQ(p->progressBar()->position(), (Vec2{pole.width / 2, 148}));
    // The midpoint on the bottom edge and a change rate of 0 across and 1 upwards make the bar
    // grow from the bottom at full width.
    EXPECT_EQ(p->progressBar()->midpoint(), (Vec2{0.5f, 0}));
    EXPECT_EQ(p->progressBar()->barChangeRate(), (Vec2{0, 1}));
    EXPECT_EQ(p->percentLabel()->parent(), p->pole());
    EXPECT_EQ(p->percentLabel()->position(), (Vec2{pole.width / 2, 40}));
    EXPECT_FLOAT_EQ(p->percentLabel()->style().size, 28);
    EXPECT_EQ(p->percentLabel()->color(), tw::kBlack);
    EXPECT_EQ(p->rewardLabel()->parent(), p->board());
    // 75 above the board's middle, which is 50 below the level label.
    EXPECT_EQ(p->rewardLabel()->position(), (Vec2{b.width / 2, b.height / 2 + 125 - 50}));
    EXPECT_FLOAT_EQ(p->rewardLabel()->style().size, 35);
    EXPECT_EQ(p->rewardLabel()->color(), p->levelLabel()->color());
    EXPECT_EQ(p->nextButton()->image(), "lc_next_btn.png");
    EXPECT_EQ(p->nextButton()->position(), (Vec2{384, 330}));
}

TEST(GiftPanel, LaidOutWhereItsPartsBelong) {
    PanelHarness h;
    auto* p = h.openPanel<LCBallSortGift>(0, 3);
    expectSharedLayout(h, p);
    const tw::Size b = p->board()->contentSize();
    EXPECT_EQ(p->levelLabel()->position(), (Vec2{b.width / 2, b.height / 2 + 120}));
    EXPECT_EQ(p->box()->image(), "gift_box_down.png");
    EXPECT_EQ(p->box()->parent(), p->board());
    EXPECT_EQ(p->box()->position(), (Vec2{b.width / 2, b.height * 0.43f}));
    const tw::Size box = p->box()->contentSize();
    const Vec2 centre{box.width / 2, box.height / 2};
    // The lid comes last, over the gems and the prize.
    EXPECT_EQ(p->box()->children(), (std::vector<tw::Node*>{p->gemBed(), p->prize(), p->lid()}));
    EXPECT_EQ(p->gemBed()->image(), "gift_box_gems.png");
    EXPECT_EQ(p->lid()->image(), "gift_box_up.png");
    for (const tw::Sprite* part : {p->gemBed(), p->prize(), p->lid()})
        EXPECT_EQ(part->position(), centre) << part->image();
    EXPECT_EQ(p->freeGiftButton()->image(), "free_gift_btn.png");
    // The two buttons sit 130 to either side of the screen's middle at 384: this one at 254, the
    // next button at 514.
    EXPECT_EQ(p->freeGiftButton()->position(), (Vec2{254, 330}));
    EXPECT_EQ(p->nextButton()->image(), "next_btn_2.png");
    EXPECT_EQ(p->nextButton()->position(), (Vec2{514, 330}));
}

// --- Level-complete panel: the pole and the tenth level ---------------------------------------

TEST(LevelCompletePanel, PoleFillsATenthPerLevelAndEveryTenthLevelOwesAnExtraStand) {
    // Levels count from 0. The bar starts at the last digit times ten and ends ten higher: level 4
    // runs from 40 to 50, level 19 from 90 to 100, and level 10 begins again at 0. A level is a
    // tenth one when the end is 100.
    struct Case {
        int level;
        float start, end;
        const char* percent;
        bool tenth;
    };
    const Case cases[] = {
        {0, 0, 10, "10%", false},  {4, 40, 50, "50%", false},   {9, 90, 100, "100%", true},
        {10, 0, 10, "10%", false}, {19, 90, 100, "100%", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // A fresh harness for each case. Level 9 sets the stored tenth-level flag, and level 10
        // right after it expects the flag to be off.
        PanelHarness h;
        auto* p = h.openPanel<LCBallSort>(0, c.level);
        EXPECT_EQ(p->levelLabel()->string(), "LEVEL " + std::to_string(c.level + 1));
        EXPECT_EQ(p->percentLabel()->string(), c.percent);
        EXPECT_EQ(p->rewardLabel()->string(),
                  c.tenth ? "EXTRA TUBE USE IN NEXT LEVEL" : "GET REWARD AFTER 100%");
        // The flag is already stored when the panel opens, before the bar has moved or a button
        // was pressed.
        EXPECT_EQ(h.store->getBool(keys::BallSortLvl10), c.tenth);
        EXPECT_FLOAT_EQ(p->progressBar()->percentage(), c.start);

        // The bar starts at 0.9 s and runs 1 s, or 0.3 s on a tenth level.
        h.advance(0.85);
        EXPECT_FLOAT_EQ(p->progressBar()->percentage(), c.start);
        // Brings the clock to 1.35 s, 0.45 s into a normal fill, or to 1.25 s on a tenth level,
        // where the short fill ended at 1.2 s. Only the normal bar can be caught halfway.
        h.advance(c.tenth ? 0.4 : 0.5);
        if (!c.tenth) {
            EXPECT_GT(p->progressBar()->percentage(), c.start);
            EXPECT_LT(p->progressBar()->percentage(), c.end);
        }
        // Now at 1.95 s or 1.85 s, past the end of either fill (1.9 s and 1.2 s).
        h.advance(0.6);
        EXPECT_FLOAT_EQ(p->progressBar()->percentage(), c.end);

        // The prize tube only shows, and spins, on a tenth level.
        EXPECT_FLOAT_EQ(p->tube()->scale(), c.tenth ? 1 : 0);
        // The spin is found by comparing the angle before and after one second. On other levels it
        // has to stay exactly the same.
        const float turned = p->tube()->rotation();
        h.advance(1);
        EXPECT_EQ(p->tube()->rotation() != turned, c.tenth);
    }
}

TEST(LevelCompletePanel, LabelsAndButtonPopInOnTheTimeline) {
    PanelHarness h;
    auto* p = h.openPanel<LCBallSort>(1, 3);
    // Each part is checked twice, once while it is still at scale 0 and once after its pop, which
    // pins its start between two moments without depending on the exact frame.
    h.advance(0.25);
    EXPECT_EQ(p->levelLabel()->scale(), 0);
    h.advance(0.2); // 0.45 s
    EXPECT_FLOAT_EQ(p->levelLabel()->scale(), 1);
    EXPECT_EQ(p->rewardLabel()->scale(), 0);
    h.advance(0.3); // 0.75 s
    EXPECT_FLOAT_EQ(p->rewardLabel()->scale(), 1);
    EXPECT_EQ(p->percentLabel()->scale(), 0);
    h.advance(0.6); // 1.35 s
    EXPECT_FLOAT_EQ(p->percentLabel()->scale(), 1);
    EXPECT_EQ(p->nextButton()->scale(), 0);
    h.advance(0.3); // 1.65 s: popped, then pulsing between 0.95 and 1
    // The bound lies a little under 0.95, the smallest size of the pulse, so it holds wherever in
    // the cycle this frame falls.
    EXPECT_GT(p->nextButton()->scale(), 0.94f);
    h.advance(1.5);
    // Below 1 at 3.15 s, which a button that had only popped in and stayed there would fail.
    EXPECT_LT(p->nextButton()->scale(), 1);
    EXPECT_GT(p->nextButton()->scale(), 0.94f);
    EXPECT_EQ(h.sound->count("level_complete.mp3"), 1);
    EXPECT_TRUE(gameState().isPushScene());
}

// --- Both panels: progress key, input lock, Back, rate-us -------------------------------------

template <class P> struct BothPanels : testing::Test {};
using PanelTypes = testing::Types<LCBallSort, LCBallSortGift>;
// Each TYPED_TEST below is compiled and run once for each panel class, so its body may use only
// members that both have.
TYPED_TEST_SUITE(BothPanels, PanelTypes);

TYPED_TEST(BothPanels, OnlyTheFrontierLevelRaisesTheProgressKey) {
    // The stored value counts solved levels while levels count from 0, so a level equal to it is
    // the first unsolved one. In the last case 250 are solved and level 249 is replayed, the
    // closest replay to the frontier.
    struct Case {
        int stored, level, expected;
    };
    // Frontier (stored = level): one more. Replays of earlier levels leave it as it was.
    for (Case c : {Case{7, 7, 8}, Case{7, 3, 7}, Case{0, 0, 1}, Case{250, 249, 250}}) {
        SCOPED_TRACE(testing::Message() << c.stored << " " << c.level);
        PanelHarness h;
        // Stored before openPanel, which would otherwise write the level itself as the frontier
        // and turn each replay into a first win.
        h.store->setInt(keys::gTWCrntLvl(2), c.stored);
        h.openPanel<TypeParam>(2, c.level);
        EXPECT_EQ(h.solved(2), c.expected);
    }
}

TYPED_TEST(BothPanels, InputIsOffForTheFirstMomentsThenBackLeavesForTheLevelSelect) {
    PanelHarness h;
    auto* p = h.openPanel<TypeParam>(0, 2);
    const int coins = h.coins();
    // 1.6 s, still inside the lock. The press and Back are both tried here and must both be
    // dropped, not kept for later.
    h.advance(kLock - 0.2);
    h.tap(p->nextButton());
    h.back();
    h.frames(2);
    // A press that is accepted sets the opacity to 254, so 255 shows that the button never
    // reacted.
    EXPECT_EQ(p->nextButton()->opacity(), 255);
    EXPECT_EQ(h.coins(), coins);
    EXPECT_NE(h.game(), nullptr);

    // Takes the clock to about 1.9 s, just past the lock.
    h.advance(0.3);
    h.back();
    h.frames(1);
    EXPECT_TRUE(h.template showing<LBallSort>());
    EXPECT_EQ(h.coins(), coins) << "Back pays nothing";
    EXPECT_EQ(h.solved(0), 3) << "the progress was stored when the panel opened";
    // Back leaves the chosen level at 2, whereas Next would have moved it on to 3.
    EXPECT_EQ(gameState().whichSubLevel, 2);
}

TYPED_TEST(BothPanels, ANextPressInTheMomentOfBackLeavesTheLevelSelectAnswering) {
    PanelHarness h;
    auto* p = h.openPanel<TypeParam>(0, 2);
    h.advance(kLock + 0.1);
    const int coins = h.coins();
    // No frame runs between Back and the press, so the panel still exists and its button can still
    // be hit.
    h.back();
    h.tap(p->nextButton()); // before the frame ends: the panel is already on its way out
    h.advance(3);
    EXPECT_TRUE(h.template showing<LBallSort>());
    // An accepted Next switches the event dispatcher off. If this press got through after Back,
    // the level select could be left without input.
    EXPECT_TRUE(h.engine->events().isEnabled());
    EXPECT_EQ(h.coins(), coins);
}

TYPED_TEST(BothPanels, WhileTheRateUsPopupIsOpenNeitherButtonNorBackReacts) {
    PanelHarness h;
    auto* p = h.openPanel<TypeParam>(0, 4);
    h.advance(kLock + 0.1);
    // Set only after the lock has run out, so that this flag alone can be what holds the input
    // back.
    gameState().isRateUsPopup = true;
    const int coins = h.coins();
    h.tap(p->nextButton());
    h.back();
    h.advance(3);
    // The same panel object is still there after 3 s, longer than either way out takes, so nothing
    // was merely delayed.
    EXPECT_EQ(h.findType<TypeParam>(), p);
    EXPECT_EQ(h.coins(), coins);
    EXPECT_EQ(h.sound->count("tap wood level.mp3"), 0);

    // Once it has closed, the panel is live again.
    gameState().isRateUsPopup = false;
    h.tap(p->nextButton());
    // Needs no frame in between, since the payout is stored during the press itself.
    EXPECT_GT(h.coins(), coins);
}

TYPED_TEST(BothPanels, NextPaysOnceThenOpensTheNextLevel) {
    PanelHarness h;
    h.store->setInt(keys::gCoin, 40);
    auto* p = h.openPanel<TypeParam>(1, 5);
    h.advance(kLock + 0.1);
    h.tap(p->nextButton());
    // The amount is random, so the test takes it from the store and uses it for the later checks.
    const int paid = h.coins() - 40;
    EXPECT_GE(paid, 7);
    EXPECT_LE(paid, 15);
    // 254 can't be told from 255 by eye. It marks the button as used.
    EXPECT_EQ(p->nextButton()->opacity(), 254);
    EXPECT_FALSE(h.engine->events().isEnabled());
    // A second press, even past the panel's own input lock, pays nothing more.
    h.tapPastLocks(p->nextButton());
    EXPECT_EQ(h.coins(), 40 + paid);
    EXPECT_EQ(h.sound->count("tap wood level.mp3"), 1);

    // The counter shows the new balance only 1.4 s after the press.
    h.advance(1.35);
    // The store already holds 40 + paid while the label still shows the old 40. The coins are
    // flying to the counter during this time.
    EXPECT_EQ(p->coinCountLabel()->string(), "40");
    EXPECT_EQ(h.sound->effectNames().back(), "buy_dressup_coin.mp3");
    h.advance(0.1);
    EXPECT_EQ(p->coinCountLabel()->string(), std::to_string(40 + paid));
    EXPECT_EQ(h.sound->count("coin go effect.mp3"), 1);

    // Reaches 2.85 s after the press. The transition must be over by then, or showing() would be
    // false.
    h.advance(0.3 + 1.1);
    EXPECT_TRUE(h.template showing<BallSortMix>());
    EXPECT_EQ(gameState().whichLevel, 1);
    EXPECT_EQ(gameState().whichSubLevel, 6);
    // Still one more than the level that was won. Opening the next level doesn't count it as
    // solved.
    EXPECT_EQ(h.solved(1), 6);
}

TYPED_TEST(BothPanels, AfterThePacksLastLevelNextLeadsToTheMenu) {
    PanelHarness h;
    // Levels run from 0 to 299, so there is no level 300 to open. The progress and the chosen
    // level still become 300, one past the last, and the panel has to go to the menu instead.
    auto* p = h.openPanel<TypeParam>(4, 299);
    h.advance(kLock + 0.1);
    h.tap(p->nextButton());
    h.advance(3);
    EXPECT_TRUE(h.template showing<LMBallSort>());
    EXPECT_EQ(gameState().whichSubLevel, 300);
    EXPECT_EQ(h.solved(4), 300);
}

TYPED_TEST(BothPanels, ABalanceAtTheStoresLimitStaysThere) {
    PanelHarness h;
    const int most = std::numeric_limits<int32_t>::max();
    // Three below the limit, while the smallest payout is 7. Whatever is drawn, a plain addition
    // would overflow, so the sum has to stop at the limit.
    h.store->setInt(keys::gCoin, most - 3);
    auto* p = h.openPanel<TypeParam>(0, 6);
    h.advance(kLock + 0.1);
    h.tap(p->nextButton());
    EXPECT_EQ(h.coins(), most);
}

// --- Coins ------------------------------------------------------------------------------------

TEST(PanelCoins, NextButtonPaysSevenToFifteenEachEquallyLikely) {
    std::set<int> seen;
    // The seeds are fixed, so the result is the same on every run. Sixty draws from nine amounts
    // leave less than a 1% chance of missing one for an arbitrary set of seeds.
    for (int seed = 1; seed <= 60; ++seed) {
        PanelHarness h;
        // Seeded after the harness is built and before the panel opens, so that what the panel
        // draws depends on this seed alone.
        tw::seedRandom(static_cast<uint64_t>(seed));
        h.store->setInt(keys::gCoin, 0);
        auto* p = h.openPanel<LCBallSort>(0, 1);
        h.advance(kLock + 0.1);
        h.tap(p->nextButton());
        ASSERT_GE(h.coins(), 7);
        ASSERT_LE(h.coins(), 15);
        seen.insert(h.coins());
    }
    EXPECT_EQ(seen.size(), 9u) << "every amount from 7 to 15 turns up";
}

TEST(PanelCoins, ScatterKeepsEveryCoinInsideAndClearOfEarlierCoins) {
    for (int seed = 1; seed <= 8; ++seed) {
        PanelHarness h;
        tw::seedRandom(static_cast<uint64_t>(seed));
        auto* p = h.openPanel<LCBallSort>(0, 0);
        for (int i = 0; i < panel::kCoins; ++i) {
            // The points are already chosen when the panel has opened, and can be read without a
            // press.
            Vec2 c = p->coinTarget(i);
            // The area is 200 to either side of the middle at 384, and 450 to 800 in height.
            ASSERT_GE(c.x, 184);
            ASSERT_LE(c.x, 584);
            ASSERT_GE(c.y, 450);
            ASSERT_LE(c.y, 800);
            for (int j = 0; j < i; ++j) {
                Vec2 e = p->coinTarget(j);
                // The box reaches 25 right and 25 up from the earlier coin's point, not around it.
                // With an earlier coin at (300, 500), a later one at (320, 510) is refused, but
                // one at (290, 500) is allowed although it is nearer.
                const bool inside = c.x >= e.x && c.x <= e.x + 25 && c.y >= e.y && c.y <= e.y + 25;
                ASSERT_FALSE(inside) << "coin " << i << " in the box of coin " << j;
            }
        }
    }
}

TEST(PanelCoins, CoinsSpreadToTheirPointsThenFlyIntoTheCounter) {
    PanelHarness h;
    auto* p = h.openPanel<LCBallSort>(0, 0);
    h.advance(kLock + 0.1);
    h.tap(p->nextButton());
    // Late enough for the spread to be over and early enough that no coin has left for the
    // counter.
    h.advance(0.75);
    for (int i : {0, 9}) {
        EXPECT_EQ(p->coin(i)->position(), p->coinTarget(i)) << i;
        EXPECT_FLOAT_EQ(p->coin(i)->scale(), 1) << i;
    }
    // 1.55 s after the press, just past the last arrival at 1.49 s.
    h.advance(0.8); // the last coin leaves at 1.29 s and is gone 0.2 s later
    for (int i = 0; i < panel::kCoins; ++i) {
        EXPECT_EQ(p->coin(i)->position(), p->coinIcon()->position()) << i;
        EXPECT_EQ(p->coin(i)->scale(), 0) << i;
    }
}

// --- Gift panel -------------------------------------------------------------------------------

TEST(GiftPanel, OpensWithTheBoxClosedAndBothButtonsPoppingIn) {
    PanelHarness h;
    auto* p = h.openPanel<LCBallSortGift>(0, 3);
    EXPECT_EQ(p->prize()->image(), std::to_string(p->gemIndex()) + "_gems.png");
    EXPECT_EQ(p->box()->scale(), 0);
    EXPECT_FLOAT_EQ(p->lid()->scale(), 1);
    h.advance(0.8);
    EXPECT_FLOAT_EQ(p->box()->scale(), 1);
    EXPECT_EQ(p->gemBed()->scale(), 0);
    EXPECT_EQ(p->prize()->scale(), 0);
    EXPECT_EQ(p->freeGiftButton()->scale(), 0);
    h.advance(0.3); // 1.1 s
    EXPECT_GT(p->freeGiftButton()->scale(), 0.94f);
    EXPECT_EQ(p->nextButton()->scale(), 0);
    h.advance(0.3); // 1.4 s
    EXPECT_FLOAT_EQ(p->nextButton()->scale(), 1);
    h.advance(2);
    // Two more seconds cover the time in which a pulse would show.
    EXPECT_FLOAT_EQ(p->nextButton()->scale(), 1) << "the next button does not pulse";
    EXPECT_LT(p->freeGiftButton()->scale(), 1) << "the free-gift button does";
}

TEST(GiftPanel, APaidVideoOpensTheBoxPaysItsPrizeAndGoesOnByItself) {
    // Seeds until every prize has turned up once.
    std::set<int> prizes;
    // The prize is drawn as the panel opens, so the only way to meet each of the three is to try
    // seeds. The limit of 39 keeps the loop finite if one never comes up.
    for (int seed = 1; prizes.size() < 3 && seed < 40; ++seed) {
        PanelHarness h;
        tw::seedRandom(static_cast<uint64_t>(seed));
        h.store->setInt(keys::gCoin, 20);
        auto* p = h.openPanel<LCBallSortGift>(1, 7);
        // A prize seen before needs no second run, so the seed is dropped before the video is set
        // up.
        if (!prizes.insert(p->gemIndex()).second) continue;
        SCOPED_TRACE(p->gemIndex());
        EXPECT_EQ(p->prize()->image(), std::to_string(p->gemIndex()) + "_gems.png");
        // Has to be arranged before the press, as the outcome is picked up within the half second
        // after it.
        h.videoWatched();
        h.advance(kLock + 0.1);
        h.tap(p->freeGiftButton());
        EXPECT_EQ(p->freeGiftButton()->opacity(), 254);
        h.advance(0.5);
        EXPECT_TRUE(h.fakes.called("ad.show rewarded"));

        EXPECT_EQ(h.coins(), 20 + LCBallSortGift::prizeCoins(p->gemIndex()));
        // The index 2, for example, pays 125 + 50 = 175.
        EXPECT_EQ(LCBallSortGift::prizeCoins(p->gemIndex()), 125 + 25 * p->gemIndex());
        EXPECT_EQ(p->levelLabel()->string(), "YOU WIN GEMS");
        // 100 shows both buttons as dead, unlike the 254 of a press. The next button is included,
        // since the panel goes on without it.
        EXPECT_EQ(p->freeGiftButton()->opacity(), 100);
        EXPECT_EQ(p->nextButton()->opacity(), 100);
        EXPECT_EQ(gameState().flgAds, 0);
        EXPECT_FALSE(gameState().isVideoRunning);
        // Polling has to end with the payout, otherwise the same video could be paid again.
        EXPECT_FALSE(p->isPolling());

        // Neither button reacts any more; the next button's coins are not paid on top.
        const int paid = h.coins();
        // Had this press counted, 7 to 15 coins would come on top of the prize.
        h.tap(p->nextButton());
        h.tap(p->freeGiftButton());
        EXPECT_EQ(h.coins(), paid);

        // The lid lifts away and the prize rises; the label shows the balance 1.9 s on.
        h.advance(1.2);
        EXPECT_EQ(p->coin(29)->position(), (Vec2{339, 630})) << "the coins rise from the box";
        EXPECT_EQ(p->lid()->scale(), 0);
        EXPECT_FLOAT_EQ(p->gemBed()->scale(), 1);
        EXPECT_FLOAT_EQ(p->prize()->scale(), 1);
        EXPECT_EQ(p->coinCountLabel()->string(), "20");
        h.advance(0.7);
        EXPECT_EQ(p->coinCountLabel()->string(), std::to_string(paid));
        h.advance(0.3 + 1.1);
        EXPECT_TRUE(h.showing<BallSortMix>());
        // One level on, although the next button never accepted a press.
        EXPECT_EQ(gameState().whichSubLevel, 8);
        EXPECT_EQ(h.coins(), paid);
    }
    // Fails if the seeds ran out before each prize had been through the whole sequence.
    EXPECT_EQ(prizes.size(), 3u);
}

TEST(GiftPanel, WithNoVideoTheButtonOnlyAsksForOneToBeLoaded) {
    PanelHarness h;
    auto* p = h.openPanel<LCBallSortGift>(0, 7);
    const int coins = h.coins();
    h.advance(kLock + 0.1);
    // Drops the calls made while the scene and the panel opened, so that the list compared below
    // holds just what the press caused.
    h.fakes.calls.clear();
    h.tap(p->freeGiftButton());
    EXPECT_EQ(h.sound->count("tap wood level.mp3"), 1);
    h.advance(0.2);
    EXPECT_LT(p->freeGiftButton()->scale(), 1);
    h.advance(0.3);
    // Compares the whole list: one request to load, and no attempt to show anything.
    EXPECT_EQ(h.fakes.actions(), (CallLog{"ad.cache rewarded"}));
    EXPECT_FALSE(p->isPolling());
    EXPECT_EQ(p->freeGiftButton()->opacity(), 255);
    EXPECT_EQ(p->nextButton()->opacity(), 255);
    EXPECT_EQ(h.coins(), coins);
    EXPECT_EQ(p->levelLabel()->string(), "LEVEL 8");
}

TEST(GiftPanel, ARefusedVideoRestoresTheButtonsAndNextStillPays) {
    PanelHarness h;
    auto* p = h.openPanel<LCBallSortGift>(0, 11);
    // The video is shown and then closed before its end, so there is an outcome but no reward.
    h.videoClosedEarly();
    const int coins = h.coins();
    h.advance(kLock + 0.1);
    h.tap(p->freeGiftButton());
    h.advance(0.6);
    EXPECT_TRUE(h.fakes.called("ad.show rewarded"));
    EXPECT_FALSE(p->isPolling());
    EXPECT_EQ(gameState().flgAds, 0);
    // Both buttons are fully back, which means the gift can be tried again or given up with Next.
    EXPECT_EQ(p->freeGiftButton()->opacity(), 255);
    EXPECT_EQ(p->nextButton()->opacity(), 255);
    EXPECT_EQ(h.coins(), coins);

    h.tap(p->nextButton());
    EXPECT_GE(h.coins() - coins, 7);
    EXPECT_LE(h.coins() - coins, 15);
    EXPECT_EQ(p->freeGiftButton()->opacity(), 254) << "the gift is given up";
}

TEST(GiftPanel, TheSecondNetworksVideoPaysToo) {
    PanelHarness h;
    auto* p = h.openPanel<LCBallSortGift>(0, 15);
    // Only the second network has a video, and the first is left without one, so the panel has to
    // fall through to it.
    h.fakes.video.ready.insert("rewardedVideo");
    h.fakes.video.afterShow["rewardedVideo"] =
        FakeVideoNetwork::finished("rewardedVideo", VideoListener::kFinishCompleted);
    const int coins = h.coins();
    h.advance(kLock + 0.1);
    h.tap(p->freeGiftButton());
    h.advance(0.6);
    EXPECT_TRUE(h.fakes.called("video.show rewardedVideo"));
    EXPECT_EQ(h.coins(), coins + LCBallSortGift::prizeCoins(p->gemIndex()));
}

TEST(GiftPanel, NextDuringAPendingVideoGoesOnOnceAndALatePayoutPaysNothing) {
    PanelHarness h;
    auto* p = h.openPanel<LCBallSortGift>(0, 19 - 4);
    // The ad is available but nothing is set to answer after it is shown, so the panel goes on
    // polling.
    h.fakes.ad.available.insert("rewarded"); // shown, but its outcome has not come yet
    h.advance(kLock + 0.1);
    h.tap(p->freeGiftButton());
    h.advance(0.5);
    ASSERT_TRUE(p->isPolling());
    const int before = h.coins();
    // Next is accepted while the panel polls, and pays its own coins at once.
    h.tap(p->nextButton());
    const int afterNext = h.coins();
    EXPECT_GE(afterNext - before, 7);
    EXPECT_LE(afterNext - before, 15);

    // The reward arrives only now, after Next has paid. It must neither add the prize nor start a
    // second move to the next level.
    for (auto& cb : FakeAdPlugin::watched("rewarded")) h.fakes.ad.fireNow(cb);
    h.advance(3);
    EXPECT_EQ(h.coins(), afterNext);
    EXPECT_TRUE(h.showing<BallSortMix>());
    EXPECT_EQ(gameState().whichSubLevel, 16) << "one level on, not two";
}

// --- From the game scene ----------------------------------------------------------------------

TEST(PanelsFromTheGame, SolvingTheFirstLevelOpensThePanelWhoseNextButtonOpensLevelTwo) {
    PanelHarness h;
    h.open(0, 0);
    h.start();
    const Solution answer = solve(h.game()->board());
    // Without a solution the move list would be useless, so the test stops here.
    ASSERT_EQ(answer.status, SolveStatus::Solved);
    for (const Move& m : answer.moves) h.move(m.from, m.to);
    ASSERT_EQ(h.game()->complete(), 0);
    // The panel isn't added by the last move itself but comes within the following second.
    EXPECT_EQ(h.findType<LCBallSort>(), nullptr);
    h.advance(1);
    auto* p = h.findType<LCBallSort>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->parent(), h.game());
    EXPECT_EQ(p->localZOrder(), 1000);
    // Level 0 was the frontier, so the panel has raised the progress to 1 as it opened.
    EXPECT_EQ(h.solved(0), 1);

    // The lock runs from the panel's opening, which lay somewhere within the last second. Waiting
    // for the full lock again is enough in either case.
    h.advance(kLock + 0.1);
    h.tap(p->nextButton());
    h.advance(3);
    ASSERT_TRUE(h.showing<BallSortMix>());
    EXPECT_EQ(gameState().whichSubLevel, 1);
    EXPECT_EQ(h.findType<LCBallSort>(), nullptr);
    // The label counts from 1, so the level with index 1 is shown as 2.
    EXPECT_EQ(h.game()->levelLabel()->string(), "LVL 2");
}
