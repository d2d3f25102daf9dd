/*
 * Registers a factory for each screen and overlay with the app's navigator and overlay table, so
 * that screens can open one another by enum value without including each other's headers.
 */
#include "game/Screens.h"

#include "app/App.h"
#include "app/SplaceScreen.h"
#include "menus/LBallSort.h"
#include "menus/LMBallSort.h"
#include "popups/RateUsPopup.h"
#include "popups/Setting.h"
#include "puzzle/BallSortDemo.h"
#include "puzzle/BallSortMix.h"
#include "rewards/LCBallSort.h"
#include "rewards/LCBallSortGift.h"
#include "rewards/Theme.h"

void installScreens(App& app) {
    Navigator& n = app.navigator;
    n.define(Screen::Splash, [] { return SplaceScreen::scene(); });
    n.define(Screen::GameModeMenu, [] { return LMBallSort::scene(); });
    n.define(Screen::LevelSelect, [] { return LBallSort::scene(); });
    n.define(Screen::Tutorial, [] { return BallSortDemo::scene(); });
    n.define(Screen::Game, [] { return BallSortMix::scene(); });

    // Overlays register create() where screens register scene(): an overlay opens over a running
    // screen, with the owner passed to open(), instead of replacing it.
    Overlays& o = app.overlays;
    o.define(Overlay::Settings, [] { return Setting::create(); });
    o.define(Overlay::ThemeShop, [] { return Theme::create(); });
    o.define(Overlay::RateUs, [] { return RateUsPopup::create(); });
    o.define(Overlay::LevelComplete, [] { return LCBallSort::create(); });
    o.define(Overlay::Gift, [] { return LCBallSortGift::create(); });
}
