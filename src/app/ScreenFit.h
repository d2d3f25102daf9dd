// The screen-class fit shared by the full-screen layers: on phone-shaped frames the layer is
// squeezed vertically and its background stretched back, so the art keeps its proportions.
#pragma once

#include "engine/Node.h"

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
