/*
 * Builds the numbered keys and recognises stored ones by generating each valid key and comparing,
 * so nothing is parsed and a variant such as "gTheme_0_01" does not match.
 */
#include "app/StoredKeys.h"

#include "app/AssetNames.h"
#include "puzzle/model/Catalogue.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace keys {
namespace {
std::string format(const char* pattern, int a, int b = 0) {
    // Longer results would be cut at 63 characters; one-number patterns ignore b.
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

bool isStoredKey(const std::string& key) {
    // A new plain key must be added here too, or isStoredKey denies it.
    static const char* const kPlain[] = {
        LaunchTWS,     LaunchTWS1,      isSFX,         isMUSIC,    isVIBRATE,
        gCoin,         globleBall,      globleSkin,    globleUndo, isBallSortDemo,
        BallSortLvl10, FirstTimeRateUs, isThemeChange,
    };
    // Compares text, not pointers, because key is a std::string.
    if (std::find(std::begin(kPlain), std::end(kPlain), key) != std::end(kPlain)) return true;
    for (int pack = 0; pack < kPackCount; ++pack)
        if (key == gTWisLvlOpen(pack) || key == gTWCrntLvl(pack)) return true;
    // Items start at 1, so "gTheme_0_0" is not recognised.
    for (int page = 0; page < assetnames::kThemePages; ++page)
        for (int item = 1; item < assetnames::kThemeItems; ++item)
            if (key == gTheme(page, item)) return true;
    return false;
}

} // namespace keys
