// The rate-us popup over the level-complete panel (for now an empty layer).
#pragma once

#include "engine/Node.h"

#include <memory>

class RateUsPopup : public tw::Layer {
public:
    static std::unique_ptr<RateUsPopup> create();
    const char* typeName() const override { return "RateUsPopup"; }
};
