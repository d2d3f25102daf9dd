// Opening a panel or popup over a screen without knowing it: each overlay is reached by its
// name, and start-up fills in how each one is made.
#pragma once

#include <functional>
#include <memory>

namespace tw {
class Node;
}

enum class Overlay { Settings, ThemeShop, RateUs, LevelComplete, Gift };

class Overlays {
public:
    using Factory = std::function<std::unique_ptr<tw::Node>()>;
    static constexpr int kOverlays = 5;

    void define(Overlay overlay, Factory make);
    // Adds a new overlay as a child of `over` at local z-order `z` and returns it (null, and
    // nothing added, for an overlay nobody defined).
    tw::Node* open(Overlay overlay, tw::Node* over, int z) const;

private:
    Factory make_[kOverlays];
};

// The running game's overlays (the app's, see App.h).
Overlays& overlays();
