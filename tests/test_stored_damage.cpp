// A store the player has edited by hand: values out of range or of the wrong type are read as the
// nearest sound value, and what the game writes back from them is sound again.
#include "GameHarness.h"
#include "app/StoredKeys.h"
#include "rewards/LCBallSort.h"
#include "rewards/LCBallSortGift.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct Damaged {
    int stored, level, expected;
};
// Below zero reads as nothing solved, so solving or skipping the first level makes it one; above
// the pack it reads as the whole pack, which a replay leaves alone.
constexpr Damaged kDamaged[] = {{-3, 0, 1}, {INT_MIN, 0, 1}, {INT_MAX, 4, INT_MAX}, {360, 4, 360}};

} // namespace

template <class P> struct PanelOnDamagedProgress : testing::Test {};
using Panels = testing::Types<LCBallSort, LCBallSortGift>;
TYPED_TEST_SUITE(PanelOnDamagedProgress, Panels);

TYPED_TEST(PanelOnDamagedProgress, RaisesTheProgressTheScreensShow) {
    for (Damaged c : kDamaged) {
        SCOPED_TRACE(c.stored);
        GameHarness h;
        h.store->setInt(keys::gTWCrntLvl(2), c.stored);
        h.open(2, c.level);
        h.game()->addChild(TypeParam::create(), 1000);
        h.frames(1);
        EXPECT_EQ(h.store->getInt(keys::gTWCrntLvl(2)), c.expected);
    }
}

TEST(SkipOnDamagedProgress, RaisesTheProgressTheScreensShow) {
    for (Damaged c : kDamaged) {
        SCOPED_TRACE(c.stored);
        GameHarness h;
        h.store->setInt(keys::gTWCrntLvl(1), c.stored);
        h.open(1, c.level);
        h.start();
        h.videoWatched();
        h.tap(h.game()->skipButton());
        h.advance(3);
        EXPECT_EQ(h.store->getInt(keys::gTWCrntLvl(1)), c.expected);
        EXPECT_EQ(gameState().whichSubLevel, c.level + 1);
    }
}
