#include "engine/sdl/DesktopDevice.h"

#include "engine/Log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>

extern char** environ;

namespace tw::sdl {

DesktopDevice::~DesktopDevice() {
    reap();
}

void DesktopDevice::vibrate(float seconds) {
    tw::log("vibrate %.2f s", static_cast<double>(seconds));
}

void DesktopDevice::reap() {
    std::erase_if(children_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

bool DesktopDevice::openURL(const std::string& url) {
    if (!isWebAddress(url)) {
        tw::log("not opening \"%s\": only http and https addresses are opened", url.c_str());
        return false;
    }
    reap();
    if (!launch_) {
        tw::log("open URL %s", url.c_str());
        return true;
    }
    std::string program = "xdg-open", arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        tw::log("cannot open %s: xdg-open failed (%d)", url.c_str(), rc);
        return false;
    }
    children_.push_back(pid);
    return true;
}

} // namespace tw::sdl
