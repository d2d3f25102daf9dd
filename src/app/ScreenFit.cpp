#include "app/ScreenFit.h"

#include "app/Globals.h"

void fitToScreenClass(tw::Node& layer, tw::Node& background, const ScreenFit& phone,
                      const ScreenFit& tallPhone) {
    if (!isIphone && !isIphoneX) return;
    const ScreenFit& fit = isIphoneX ? tallPhone : phone;
    layer.setScaleY(layer.scaleY() * fit.layerY);
    background.setScaleY(background.scaleY() * fit.backgroundY);
}
