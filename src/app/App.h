// The game's own context: the game-wide state, and how screens reach each other (the navigator
// between full screens, the overlays opened over them). One exists while the game runs; the
// program makes one before start-up and each test makes a fresh one, so every run starts from a
// freshly loaded state. Screens reach its parts through gameState(), navigator() and overlays().
#pragma once

#include "app/GameState.h"
#include "app/Navigator.h"
#include "app/Overlays.h"

class App {
public:
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The innermost App alive. Only valid while one exists.
    static App* current();

    GameState state;
    Navigator navigator;
    Overlays overlays;
    // Seconds the splash's pictures were already on screen when the game started (a browser's
    // page shows them while the program downloads); the splash lasts only what is left of its
    // time.
    float splashShownBefore = 0;

private:
    App* previous_ = nullptr;
    RewardFlags* previousFlags_ = nullptr;
};
