#include "rewards/LCBallSort.h"

std::unique_ptr<LCBallSort> LCBallSort::create() {
    return std::make_unique<LCBallSort>();
}
