// Game-wide state that outlives one screen. Screens never pass data to each other: the opener
// sets these before replacing the running scene, and the new screen reads them when created.
#pragma once

#include "engine/InputLock.h"
#include "platform/RewardFlags.h"

#include <cstdint>

// The reward flags (flgAds, isVideoRunning) are the platform bridge's; they are part of the same
// state so that every screen finds them in one place.
struct GameState : RewardFlags {
    int32_t whichLevel = 0;         // pack being played or browsed, 0 to 4
    int32_t whichSubLevel = 0;      // level index within the pack, from 0
    int32_t maxLvlBallSort[5] = {}; // levels per pack, set at start-up
    bool SFX = false;               // sound effects on
    bool MUSIC = false;             // background music on
    bool VIBRATE = false;           // vibration on
    int32_t flgBall = 0;            // selected ball style
    int32_t flgSkin = 0;            // selected background skin
    bool isIphone = false;          // phone screen class: frame under 1.93 times as tall as wide
    bool isIphoneX = false;         // tall-phone screen class: 1.93 times or more (ScreenFit.h)
    bool isRateUsPopup = false;     // the rate-us popup is open
    bool isTheme = false;           // the theme shop is open
    int32_t adFlg = 0;              // restart counter of the game scene
    // The level just solved, for its end-of-level panel: the moves the player used (-1 while no
    // level has been solved since the game scene was made) and the spare stands opened on the way.
    int32_t solvedMoves = -1;
    int32_t solvedSpares = 0;

    // The full screens' input lock: while anyone holds one, the touch handlers of the game mode
    // menu, the tutorial and the game scene ignore touches (and the game scene its Back key).
    // A screen's entrance, the settings popup and the end-of-level panels hold one.
    tw::InputLocks pushScene;
    bool isPushScene() const { return pushScene.anyHeld(); }
};

// The state of the running game (the app's, see App.h).
GameState& gameState();
