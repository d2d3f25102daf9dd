/*
 * Looks up the factory stored for a screen and hands the scene it makes to the director, so define
 * has to run for a screen before goTo can reach it.
 */
#include "app/Navigator.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"

void Navigator::define(Screen screen, Factory make) {
    make_[static_cast<int>(screen)] = std::move(make);
}

std::unique_ptr<tw::Scene> Navigator::scene(Screen screen) const {
    const Factory& make = make_[static_cast<int>(screen)];
    return make ? make() : nullptr;
}

void Navigator::goTo(Screen screen, double fadeSeconds) const {
    // Made before the director is touched: an undefined screen leaves the running scene as it is.
    std::unique_ptr<tw::Scene> next = scene(screen);
    if (!next) {
        tw::log("no screen %d to go to", static_cast<int>(screen));
        return;
    }
    tw::Director& director = tw::engine().director();
    if (fadeSeconds > 0)
        director.replaceSceneWithFade(std::move(next), fadeSeconds);
    else
        director.replaceScene(std::move(next));
}
