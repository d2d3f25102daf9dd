// The navigator and the overlays: screens reached by name, at once or through a fade, and
// overlays opened over a screen; a name nobody filled in changes nothing.
#include "Harness.h"

#include "app/Navigator.h"
#include "app/Overlays.h"
#include "menus/LMBallSort.h"
#include "popups/Setting.h"

#include <gtest/gtest.h>

TEST(Navigation, GoesToAScreenAtOnceOrThroughAFade) {
    Harness h;
    h.director().runWithScene(tw::create<tw::Scene>());
    navigator().goTo(Screen::GameModeMenu);
    h.frames(1);
    EXPECT_FALSE(h.director().isInTransition());
    EXPECT_NE(h.findType<LMBallSort>(), nullptr);
    navigator().goTo(Screen::LevelSelect, 1);
    h.frames(1);
    EXPECT_TRUE(h.director().isInTransition());
    h.advance(1);
    EXPECT_EQ(h.findType<LMBallSort>(), nullptr);
}

TEST(Navigation, OpensOverlaysOverTheScreenAndIgnoresNamesNobodyFilledIn) {
    Harness h;
    h.director().runWithScene(tw::create<tw::Scene>());
    tw::Node* root = h.scene();
    tw::Node* popup = overlays().open(Overlay::Settings, root, 500);
    ASSERT_NE(dynamic_cast<Setting*>(popup), nullptr);
    EXPECT_EQ(popup->parent(), root);
    EXPECT_EQ(popup->localZOrder(), 500);

    h.gameApp.overlays.define(Overlay::Gift, {});
    h.gameApp.navigator.define(Screen::Game, {});
    EXPECT_EQ(overlays().open(Overlay::Gift, root, 1000), nullptr);
    navigator().goTo(Screen::Game, 1);
    h.frames(1);
    EXPECT_EQ(h.scene(), root);
    EXPECT_TRUE(h.logged("no screen 4 to go to"));
}
