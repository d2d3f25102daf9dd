// The game mode menu: the five packs with their progress and locks.
#pragma once

#include "engine/Node.h"

#include <memory>

class LMBallSort : public tw::Layer {
public:
    static std::unique_ptr<LMBallSort> create();
    static std::unique_ptr<tw::Scene> scene();
    const char* typeName() const override { return "LMBallSort"; }
};
