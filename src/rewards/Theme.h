// The theme shop over the game scene. For now a stand-in: a tap anywhere or the Back key closes it
// and clears isTheme, so the screen beneath carries on.
#pragma once

#include "engine/Node.h"

#include <memory>

class Theme : public tw::Layer {
public:
    Theme();
    static std::unique_ptr<Theme> create();
    const char* typeName() const override { return "Theme"; }

private:
    void close();
    bool closing_ = false;
};
