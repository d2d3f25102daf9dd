// The settings popup over the game scene. For now a stand-in: a tap anywhere or the Back key closes
// it and clears isPushScene, so the screen beneath carries on.
#pragma once

#include "engine/Node.h"

#include <memory>

class Setting : public tw::Layer {
public:
    Setting();
    static std::unique_ptr<Setting> create();
    const char* typeName() const override { return "Setting"; }

private:
    void close();
    bool closing_ = false;
};
