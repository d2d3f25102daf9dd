// What the screens repeat: the centre of the design space, the press animation, playing a sound
// effect and the scene that holds one new full screen.
#pragma once

#include "engine/Action.h"
#include "engine/Geometry.h"
#include "engine/Node.h"

#include <memory>
#include <utility>

namespace kit {

// Where full-screen backgrounds and dimmers sit.
inline constexpr tw::Vec2 kCentre{384, 512};

// Plays a sound effect once. Effects always play; the sound switch mutes them through the
// effects volume.
void playEffect(const char* file);

// The press feedback: scale to 0.9 in 0.2 s and back to 1 in 0.2 s, then the given steps in
// order (what the button does, a wait that keeps it busy, ...).
template <class... Steps> tw::ActionPtr pressThen(Steps&&... then) {
    return tw::seq(tw::scaleTo(0.2, 0.9f), tw::scaleTo(0.2, 1), std::forward<Steps>(then)...);
}

// A button that a press keeps busy. `busy` is what the screen asks before it answers a tap; the
// opacity only shows it (254 while busy, 255 when live), as a pressed button has always looked.
struct PressMark {
    tw::Node* button = nullptr;
    bool busy = false;

    void set(bool on) {
        busy = on;
        button->setOpacity(on ? 254 : 255);
    }
};

// Marks the button busy and runs the press on it; it is live again `wait` s after the press.
void pressMarked(PressMark& mark, double wait);

// Runs `animation` on `node` and keeps `busy` true until it has ended: a button's own record of
// whether it is animating, in place of asking the node for its running actions.
void runBusy(tw::Node* node, bool& busy, tw::ActionPtr animation);

// A new scene holding one new layer made by the screen's own factory.
template <class Screen> std::unique_ptr<tw::Scene> sceneOf() {
    auto scene = std::make_unique<tw::Scene>();
    scene->addChild(Screen::create());
    return scene;
}

} // namespace kit
