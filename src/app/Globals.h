// Game-wide state that outlives one screen. Screens never pass data to each other: the opener
// sets these before replacing the running scene, and the new screen reads them when created.
#pragma once

#include "engine/Geometry.h"

#include <cstdint>

extern int32_t whichLevel;            // pack being played or browsed, 0 to 4
extern int32_t whichSubLevel;         // level index within the pack, from 0
extern int32_t maxLvlBallSort[5];     // levels per pack, set at start-up
extern bool SFX;                      // sound effects on
extern bool MUSIC;                    // background music on
extern bool VIBRATE;                  // vibration on
extern int32_t flgBall;               // selected ball style
extern int32_t flgSkin;               // selected background skin
extern bool isIphone;                 // phone screen class: frame below 2000 pixels tall
extern bool isIphoneX;                // tall-phone screen class: 2000 pixels or more
extern bool isPushScene;              // input lock of the full screens
extern bool isRateUsPopup;            // the rate-us popup is open
extern bool isTheme;                  // the theme shop is open
extern tw::Vec2 location;             // last touch, in the receiving layer's coordinates
extern int32_t adFlg;                 // restart counter of the game scene
extern int32_t flgAds;                // rewarded-video request state (platform bridge)
extern bool isVideoRunning;           // the current video's reward was earned
extern const char* const AppActivityClassName; // class path of the host activity

// Back to the values of a freshly loaded process (tests start every case from here).
void resetGlobals();
