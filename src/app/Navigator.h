// Going from one full screen to another without knowing it: each screen is reached by its name,
// and start-up fills in how each one is made.
#pragma once

#include <functional>
#include <memory>

namespace tw {
class Scene;
}

enum class Screen { Splash, GameModeMenu, LevelSelect, Tutorial, Game };

class Navigator {
public:
    using Factory = std::function<std::unique_ptr<tw::Scene>()>;
    static constexpr int kScreens = 5;

    void define(Screen screen, Factory make);
    // A new scene of the screen, made now: it reads the game state as it is at this moment.
    // Null for a screen nobody defined.
    std::unique_ptr<tw::Scene> scene(Screen screen) const;
    // Replaces the running scene by a new one of the screen, at once or through a fade of
    // `fadeSeconds`.
    void goTo(Screen screen, double fadeSeconds = 0) const;

private:
    Factory make_[kScreens];
};

// The running game's navigator (the app's, see App.h).
Navigator& navigator();
