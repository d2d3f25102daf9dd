// The desktop's device services: vibration is a log line; web addresses open in the user's
// browser through xdg-open, started directly (never through a shell) and only for http/https.
#pragma once

#include "engine/Device.h"

namespace tw::sdl {

class DesktopDevice : public tw::Device {
public:
    // `launch` false (headless runs): addresses are logged instead of opened.
    explicit DesktopDevice(bool launch) : launch_(launch) {}
    void vibrate(float seconds) override;
    bool openURL(const std::string& url) override;

private:
    bool launch_;
};

} // namespace tw::sdl
