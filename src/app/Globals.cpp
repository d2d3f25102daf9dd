/*
 * Defines the variables that screens share, zero or off until start-up or a screen sets them, and
 * puts them back to those values in one call.
 */
#include "app/Globals.h"

#include <algorithm>
#include <iterator>

int32_t whichLevel = 0;
int32_t whichSubLevel = 0;
int32_t maxLvlBallSort[5] = {};
bool SFX = false;
bool MUSIC = false;
bool VIBRATE = false;
int32_t flgBall = 0;
int32_t flgSkin = 0;
bool isIphone = false;
bool isIphoneX = false;
bool isPushScene = false;
bool isRateUsPopup = false;
bool isTheme = false;
tw::Vec2 location{0, 0};
int32_t adFlg = 0;
int32_t flgAds = 0;
bool isVideoRunning = false;
// A build setting of the app; the desktop host registers its methods under this name.
const char* const AppActivityClassName = TINTWELL_ACTIVITY_CLASS;

// A variable added above needs a line here too, or its value carries over from one test case to
// the next.
void resetGlobals() {
    whichLevel = whichSubLevel = 0;
    std::fill(std::begin(maxLvlBallSort), std::end(maxLvlBallSort), 0);
    SFX = MUSIC = VIBRATE = false;
    flgBall = flgSkin = 0;
    isIphone = isIphoneX = false;
    isPushScene = isRateUsPopup = isTheme = false;
    location = {0, 0};
    adFlg = flgAds = 0;
    isVideoRunning = false;
}
