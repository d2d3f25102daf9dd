// The splash: two full-screen pictures for 1.5 s, then the game mode menu.
#pragma once

#include "engine/Node.h"

#include <memory>

class SplaceScreen : public tw::Layer {
public:
    SplaceScreen();
    static std::unique_ptr<SplaceScreen> create();
    // A new scene holding one splash layer.
    static std::unique_ptr<tw::Scene> scene();
    // Replaces the running scene by the game mode menu, at once.
    void newGame();

    const char* typeName() const override { return "SplaceScreen"; }
};

// How long the splash stays.
inline constexpr float kSplashSeconds = 1.5f;
