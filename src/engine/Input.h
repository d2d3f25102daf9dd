// Touch and key input: listeners that nodes own, and the dispatcher that delivers events to them
// front-most first while nobody holds input off.
#pragma once

#include "engine/Geometry.h"
#include "engine/InputLock.h"

#include <functional>
#include <memory>
#include <vector>

namespace tw {

class Director;
class Node;

struct Touch {
    int id = 0;
    Vec2 location; // world (visible design) coordinates
    Vec2 start;    // where the finger went down
    Vec2 previous; // the location of the last event
};

// One-by-one touch listener. A listener whose began returns true claims the touch and receives
// its moved, ended or cancelled events; a swallowing claimant hides the touch from listeners
// behind it.
struct TouchListener {
    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved, onEnded, onCancelled;
    bool swallow = false;
    bool enabled = true;
    Node* owner = nullptr; // set by the dispatcher's helpers
};

enum class KeyCode { None = 0, Back = 6, Menu = 15, Other = 1000 };

// Key listeners hear every key front-most first; a swallowing one (a modal overlay's) is the
// last to hear it, whether or not it has a handler for it.
struct KeyListener {
    std::function<void(KeyCode)> onPressed, onReleased;
    bool enabled = true;
    bool swallow = false;
};

class EventDispatcher {
public:
    explicit EventDispatcher(Director& director) : director_(director) {}

    // While any lock is held no touch or key event reaches any scene (nor the overlay).
    [[nodiscard]] InputLock lock() { return locks_.acquire(); }
    bool isEnabled() const { return !locks_.anyHeld(); }

    void touchBegan(Vec2 world, int id = 0);
    void touchMoved(Vec2 world, int id = 0);
    void touchEnded(Vec2 world, int id = 0);
    void touchCancelled(int id = 0);
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);

    // Takes a claimed touch away from a listener and sends it the cancelled event
    // (a scroll view does this to a button once the finger drags).
    void cancelTouchFor(TouchListener* listener, int id = 0);
    bool isClaimedBy(const TouchListener* listener, int id = 0) const;

private:
    struct Claim {
        std::weak_ptr<TouchListener> listener;
        Node* node;
    };
    struct Active {
        int id;
        Touch touch;
        std::vector<Claim> claims;
    };
    Active* find(int id);
    bool deliverable() const;
    void deliverKey(KeyCode key, std::function<void(KeyCode)> KeyListener::*handler);
    void forClaims(int id, Vec2 at, bool finish, void (*pick)(TouchListener&, const Touch&));

    Director& director_;
    InputLocks locks_;
    std::vector<Active> active_;
};

// Helper for screens: attaches a one-by-one listener to a node.
TouchListener* addTouchListener(Node* node, std::function<bool(const Touch&)> began,
                                std::function<void(const Touch&)> moved = {},
                                std::function<void(const Touch&)> ended = {}, bool swallow = false);
KeyListener* addBackKeyListener(Node* node, std::function<void(KeyCode)> released);

} // namespace tw
