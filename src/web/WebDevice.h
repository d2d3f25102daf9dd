// The device in a browser: vibration through the page (where the browser has it) and links
// opened in a new tab. Only http and https addresses are opened.
#pragma once

#include "engine/Device.h"

namespace tw::web {

class WebDevice : public tw::Device {
public:
    void vibrate(float seconds) override;
    bool openURL(const std::string& url) override;
};

} // namespace tw::web
