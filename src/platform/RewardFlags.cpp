/*
 * Switches between a borrowed set of flags and a static spare one, used while the pointer is null.
 */
#include "platform/RewardFlags.h"

namespace {
RewardFlags spare;
RewardFlags* inUse = nullptr;
} // namespace

RewardFlags& rewardFlags() {
    return inUse ? *inUse : spare;
}

// Passing the returned pointer back restores the earlier choice, null included.
RewardFlags* useRewardFlags(RewardFlags* flags) {
    RewardFlags* previous = inUse;
    inUse = flags;
    return previous;
}
