/*
 * Hands touches and keys to the listeners of the nodes, front-most first. A touch is settled when
 * it begins: listeners whose onBegan returns true claim it, and its later moves, end or
 * cancellation go to those claimants only. Claims are kept in active_ by touch id and hold their
 * listeners weakly, so one destroyed meanwhile is passed over.
 */
#include "engine/Input.h"

#include "engine/Director.h"
#include "engine/Node.h"

#include <algorithm>

namespace tw {

EventDispatcher::Active* EventDispatcher::find(int id) {
    for (auto& a : active_)
        if (a.id == id) return &a;
    return nullptr;
}

// A scene that is being replaced hears nothing more: what it started now would die with it at the
// end of the frame, after the next scene has already set input up for itself.
bool EventDispatcher::deliverable() const {
    return isEnabled() && !director_.isInTransition() && !director_.hasPendingSceneChange();
}

void EventDispatcher::touchBegan(Vec2 world, int id) {
    // An id that begins again without having ended starts afresh; its old claims go without an
    // onCancelled.
    std::erase_if(active_, [&](const Active& a) { return a.id == id; });
    if (!deliverable()) return;
    Active act{id, Touch{id, world, world, world}, {}};
    // Front-most first: the drawing order reversed.
    auto nodes = director_.nodesInDrawOrder();
    // The shared pointers keep the listeners alive through the loop, even if a callback removes
    // one from its node.
    std::vector<std::pair<std::shared_ptr<TouchListener>, Node*>> listeners;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        for (auto& l : (*it)->touchListeners()) listeners.push_back({l, *it});
    for (auto& [l, node] : listeners) {
        // A listener in front asked for a scene change: the rest of this scene is on its way out.
        if (director_.hasPendingSceneChange()) break;
        if (!l->enabled || !node->isRunning() || !l->onBegan) continue;
        // A listener that returns false lets the touch pass on even if it swallows. One that
        // claims without swallowing shares the touch with those behind it.
        if (l->onBegan(act.touch)) {
            act.claims.push_back({l, node});
            if (l->swallow) break;
        }
    }
    // Stored only after the loop, so isClaimedBy and cancelTouchFor do not find this touch while
    // the onBegan callbacks run.
    if (!act.claims.empty()) active_.push_back(std::move(act));
}

void EventDispatcher::forClaims(int id, Vec2 at, bool finish,
                                void (*pick)(TouchListener&, const Touch&)) {
    Active* act = find(id);
    if (!act) return;
    act->touch.previous = act->touch.location;
    act->touch.location = at;
    Touch touch = act->touch;
    // The claims are copied because a callback may begin, end or cancel touches and so change
    // active_ during the loop.
    auto claims = act->claims;
    // A finished touch is forgotten even when delivery is held back below. As isClaimedBy can no
    // longer find it, the loop asks that for moves only.
    if (finish) std::erase_if(active_, [&](const Active& a) { return a.id == id; });
    if (!deliverable()) return;
    for (auto& c : claims) {
        auto l = c.listener.lock();
        if (!l || !l->enabled || !c.node->isRunning()) continue;
        // A listener cancelled during this very event hears nothing more.
        if (!finish && !isClaimedBy(l.get(), id)) continue;
        pick(*l, touch);
    }
}

void EventDispatcher::touchMoved(Vec2 world, int id) {
    forClaims(id, world, false, [](TouchListener& l, const Touch& t) {
        if (l.onMoved) l.onMoved(t);
    });
}

void EventDispatcher::touchEnded(Vec2 world, int id) {
    forClaims(id, world, true, [](TouchListener& l, const Touch& t) {
        if (l.onEnded) l.onEnded(t);
    });
}

void EventDispatcher::touchCancelled(int id) {
    Active* act = find(id);
    if (!act) return;
    // With the last known place passed in, onCancelled sees `previous` equal to `location`.
    Vec2 at = act->touch.location;
    forClaims(id, at, true, [](TouchListener& l, const Touch& t) {
        if (l.onCancelled) l.onCancelled(t);
    });
}

// Takes the touch from one listener and leaves the other claims alone. onCancelled comes only if a
// claim was really removed, so a second call does nothing.
void EventDispatcher::cancelTouchFor(TouchListener* listener, int id) {
    Active* act = find(id);
    if (!act) return;
    Touch touch = act->touch;
    auto before = act->claims.size();
    std::erase_if(act->claims, [&](const Claim& c) { return c.listener.lock().get() == listener; });
    if (act->claims.size() != before && listener->onCancelled) listener->onCancelled(touch);
}

bool EventDispatcher::isClaimedBy(const TouchListener* listener, int id) const {
    for (auto& a : active_)
        if (a.id == id)
            for (auto& c : a.claims)
                if (c.listener.lock().get() == listener) return true;
    return false;
}

void EventDispatcher::deliverKey(KeyCode key, std::function<void(KeyCode)> KeyListener::*handler) {
    if (!deliverable()) return;
    auto nodes = director_.nodesInDrawOrder();
    std::vector<std::pair<std::shared_ptr<KeyListener>, Node*>> listeners;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        for (auto& l : (*it)->keyListeners()) listeners.push_back({l, *it});
    for (auto& [l, node] : listeners) {
        if (director_.hasPendingSceneChange()) break; // as for touches
        if (!l->enabled || !node->isRunning()) continue;
        if ((*l).*handler) ((*l).*handler)(key);
        // Unlike a touch, a key is stopped by an enabled swallowing listener even if it has no
        // callback for this event.
        if (l->swallow) break;
    }
}

void EventDispatcher::keyPressed(KeyCode key) {
    deliverKey(key, &KeyListener::onPressed);
}

void EventDispatcher::keyReleased(KeyCode key) {
    deliverKey(key, &KeyListener::onReleased);
}

TouchListener* addTouchListener(Node* node, std::function<bool(const Touch&)> began,
                                std::function<void(const Touch&)> moved,
                                std::function<void(const Touch&)> ended, bool swallow) {
    auto l = std::make_shared<TouchListener>();
    l->onBegan = std::move(began);
    l->onMoved = std::move(moved);
    l->onEnded = std::move(ended);
    l->swallow = swallow;
    l->owner = node;
    return node->addTouchListener(std::move(l));
}

KeyListener* addBackKeyListener(Node* node, std::function<void(KeyCode)> released) {
    auto l = std::make_shared<KeyListener>();
    l->onReleased = std::move(released);
    return node->addKeyListener(std::move(l));
}

} // namespace tw
