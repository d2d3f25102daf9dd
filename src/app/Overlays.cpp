/*
 * Builds an overlay with its stored factory and hands ownership to the parent node; the caller
 * gets a plain pointer that it must not delete.
 */
#include "app/Overlays.h"

#include "engine/Log.h"
#include "engine/Node.h"

void Overlays::define(Overlay overlay, Factory make) {
    make_[static_cast<int>(overlay)] = std::move(make);
}

tw::Node* Overlays::open(Overlay overlay, tw::Node* over, int z) const {
    const Factory& make = make_[static_cast<int>(overlay)];
    if (!make || !over) {
        tw::log("no overlay %d to open", static_cast<int>(overlay));
        return nullptr;
    }
    return over->addChild(make(), z);
}
