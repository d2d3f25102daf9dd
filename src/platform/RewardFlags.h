// The outcome of a rewarded video as the bridge's listener reports it; the screen that asked for
// the video polls it every frame.
#pragma once

#include <cstdint>

struct RewardFlags {
    // 0 nothing yet, 1 the video ended with its reward, 2 it ended without one (or failed),
    // 3 it is about to be shown.
    int32_t flgAds = 0;
    bool isVideoRunning = false; // the current video's reward was earned
};

// The flags the bridge writes and the screens poll: those of the running game once it has handed
// them over, or a spare set of the bridge's own before that.
RewardFlags& rewardFlags();
// Hands the bridge the flags to use (null: its own spare set again); returns the previous ones.
RewardFlags* useRewardFlags(RewardFlags* flags);
