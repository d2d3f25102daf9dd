/*
 * Multiplies the scales already set, so it must run once per layer, after the layer and background
 * have their own scales.
 */
#include "app/ScreenFit.h"

#include "app/GameState.h"

void fitToScreenClass(tw::Node& layer, tw::Node& background, const ScreenFit& phone,
                      const ScreenFit& tallPhone) {
    if (!gameState().isIphone && !gameState().isIphoneX) return;
    const ScreenFit& fit = gameState().isIphoneX ? tallPhone : phone;
    layer.setScaleY(layer.scaleY() * fit.layerY);
    background.setScaleY(background.scaleY() * fit.backgroundY);
}
