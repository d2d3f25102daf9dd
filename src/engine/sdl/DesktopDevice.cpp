#include "engine/sdl/DesktopDevice.h"

#include "engine/Log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <thread>

extern char** environ;

namespace tw::sdl {
namespace {

// Waits for a launched xdg-open on a thread of its own, so that it never lingers as a zombie
// however long the game runs without opening another address. The thread touches nothing else.
void reapWhenDone(pid_t pid) {
    std::thread([pid] {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace

void DesktopDevice::vibrate(float seconds) {
    tw::log("vibrate %.2f s", static_cast<double>(seconds));
}

bool DesktopDevice::openURL(const std::string& url) {
    if (!isWebAddress(url)) {
        tw::log("not opening \"%s\": only http and https addresses are opened", url.c_str());
        return false;
    }
    if (!launch_) {
        tw::log("open URL %s", url.c_str());
        return true;
    }
    std::string program = "xdg-open", arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // The browser gets standard input and output only, whatever the game has open.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        tw::log("cannot open %s: xdg-open failed (%d)", url.c_str(), rc);
        return false;
    }
    reapWhenDone(pid);
    return true;
}

} // namespace tw::sdl
