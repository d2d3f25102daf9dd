#include "rewards/LCBallSortGift.h"

std::unique_ptr<LCBallSortGift> LCBallSortGift::create() {
    return std::make_unique<LCBallSortGift>();
}
