// The level-complete panel over the game scene (for now an empty layer).
#pragma once

#include "engine/Node.h"

#include <memory>

class LCBallSort : public tw::Layer {
public:
    static std::unique_ptr<LCBallSort> create();
    const char* typeName() const override { return "LCBallSort"; }
};
