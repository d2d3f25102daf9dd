// The desktop's device services: vibration is a log line; web addresses open in the user's
// browser through xdg-open, started directly (never through a shell) and only for http/https.
#pragma once

#include "engine/Device.h"

#include <sys/types.h>

#include <vector>

namespace tw::sdl {

class DesktopDevice : public tw::Device {
public:
    // `launch` false (headless runs): addresses are logged instead of opened.
    explicit DesktopDevice(bool launch) : launch_(launch) {}
    ~DesktopDevice() override;
    void vibrate(float seconds) override;
    bool openURL(const std::string& url) override;

private:
    void reap();
    bool launch_;
    std::vector<pid_t> children_;
};

} // namespace tw::sdl
