/*
 * Picks a screen class from the frame's shape, then scales layers by it; chooseScreenClass must
 * run first, or no fit applies.
 */
#include "app/ScreenFit.h"

#include "app/GameState.h"

bool isTallPhoneFrame(tw::Size frame) {
    // 1080x1920 is phone, as 1.93 * 1080 = 2084.4.
    return static_cast<double>(frame.height) >= kTallPhoneAspect * frame.width;
}

void chooseScreenClass(tw::Size frame) {
    const bool tall = isTallPhoneFrame(frame);
    gameState().isIphoneX = tall;
    gameState().isIphone = !tall;
}

void fitToScreenClass(tw::Node& layer, tw::Node& background, const ScreenFit& phone,
                      const ScreenFit& tallPhone) {
    if (!gameState().isIphone && !gameState().isIphoneX) return;
    const ScreenFit& fit = gameState().isIphoneX ? tallPhone : phone;
    // Multiplies the current scale, so a second call would squeeze again.
    layer.setScaleY(layer.scaleY() * fit.layerY);
    background.setScaleY(background.scaleY() * fit.backgroundY);
}
