// A page starts no programs. The desktop device's launcher links against posix_spawnp, which the
// browser's C library lacks; the browser build never calls it (its device opens tabs instead),
// and this stand-in only fails.
#include <cerrno>
#include <spawn.h>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*,
                            const posix_spawnattr_t*, char* const[], char* const[]) {
    return ENOSYS;
}
