/*
 * Turns raw pack numbers and stored counts into bounded values, with packLevels as the range check
 * behind the other two.
 */
#include "app/Progress.h"

#include "app/GameState.h"
#include "app/StoredKeys.h"
#include "engine/Engine.h"

#include <algorithm>
#include <iterator>

int packLevels(int pack) {
    if (pack < 0 || pack >= static_cast<int>(std::size(gameState().maxLvlBallSort))) return 0;
    return std::max(0, gameState().maxLvlBallSort[pack]);
}

int storedProgress(int pack) {
    if (packLevels(pack) == 0) return 0;
    // With 100 levels, a stored 250 gives 100 and -3 gives 0.
    return std::clamp(tw::engine().settings().getInt(keys::gTWCrntLvl(pack)), 0, packLevels(pack));
}

bool packUnlocked(int pack) {
    if (pack == 0 || pack == 1) return true;
    return packLevels(pack) > 0 && tw::engine().settings().getBool(keys::gTWisLvlOpen(pack));
}
