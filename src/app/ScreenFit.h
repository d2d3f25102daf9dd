// The screen class and its fit, shared by the full-screen layers: on phone-shaped frames the
// layer is squeezed vertically and its background stretched back, so the art keeps its
// proportions.
#pragma once

#include "engine/Geometry.h"
#include "engine/Node.h"

// The two classes' layouts and factors were made for 9:16 frames (phone) and for frames of
// about 9:19.5 (tall phone). The factors keep circles round only near those shapes, so the class
// follows the frame's shape: at 1.93 times as tall as wide one class draws a circle as much too
// tall as the other draws it too flat, and from there on the tall-phone class is the rounder.
inline constexpr double kTallPhoneAspect = 1.93;
bool isTallPhoneFrame(tw::Size frame);
// Sets exactly one of the game state's isIphone and isIphoneX for a frame of these pixels.
void chooseScreenClass(tw::Size frame);

struct ScreenFit {
    float layerY, backgroundY;
};

// The menus, the level select and the tutorial.
inline constexpr ScreenFit kMenuPhoneFit{0.76f, 1.02f};
inline constexpr ScreenFit kMenuTallPhoneFit{0.63f, 1.23f};

// Applies the fit of the current screen class (none on the tablet class) to a layer and its
// background.
void fitToScreenClass(tw::Node& layer, tw::Node& background, const ScreenFit& phone = kMenuPhoneFit,
                      const ScreenFit& tallPhone = kMenuTallPhoneFit);
