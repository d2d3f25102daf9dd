/*
 * Builds the numbered setting names, for example gTheme_1_3 for page 1, item 3.
 */
#include "app/StoredKeys.h"

#include <cstdio>

namespace keys {
namespace {
// A pattern with one number leaves b unused, which printf formatting allows.
std::string format(const char* pattern, int a, int b = 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}
} // namespace

std::string gTWisLvlOpen(int pack) {
    return format("gTWisLvlOpen_%d", pack);
}
std::string gTWCrntLvl(int pack) {
    return format("gTWCrntLvl_%d", pack);
}
std::string gTheme(int page, int item) {
    return format("gTheme_%d_%d", page, item);
}

} // namespace keys
