/*
 * Bounds or filters what the game asks for before handing it to the page's JavaScript.
 */
#include "web/WebDevice.h"

#include "engine/Log.h"
#include "web/WebPage.h"

#include <algorithm>
#include <cmath>

namespace tw::web {

void WebDevice::vibrate(float seconds) {
    tw::log("vibrate %.2f s", static_cast<double>(seconds));
    // Clamping would let NaN through, and lround has no defined result for it.
    if (!std::isfinite(seconds)) return;
    // 0.25 s becomes 250 ms; 9 s is cut to 5000.
    tw::web::vibrate(static_cast<int>(std::lround(std::clamp(seconds, 0.0f, 5.0f) * 1000)));
}

bool WebDevice::openURL(const std::string& url) {
    if (!isWebAddress(url)) {
        tw::log("not opening \"%s\": only http and https addresses are opened", url.c_str());
        return false;
    }
    tw::log("open URL %s", url.c_str());
    return openInNewTab(url);
}

} // namespace tw::web
