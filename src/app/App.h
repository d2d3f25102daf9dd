// The game's own context: the game-wide state. One exists while the game runs; the program makes
// one before start-up and each test makes a fresh one, so every run starts from a freshly loaded
// state. Screens reach it through gameState().
#pragma once

#include "app/GameState.h"

class App {
public:
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The innermost App alive. Only valid while one exists.
    static App* current();

    GameState state;

private:
    App* previous_ = nullptr;
    RewardFlags* previousFlags_ = nullptr;
};
