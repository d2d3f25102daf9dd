// The gift panel over the game scene (for now an empty layer).
#pragma once

#include "engine/Node.h"

#include <memory>

class LCBallSortGift : public tw::Layer {
public:
    static std::unique_ptr<LCBallSortGift> create();
    const char* typeName() const override { return "LCBallSortGift"; }
};
