// Actions change a node over time. Each step consumes time and hands back what is left, so
// chained steps stay exact under a fixed clock and instant steps fire exactly when reached.
#pragma once

#include "engine/Geometry.h"

#include <functional>
#include <memory>
#include <vector>

namespace tw {

class Node;

class Action {
public:
    virtual ~Action() = default;
    // Binds the action to its node and records starting values; also restarts a used action.
    virtual void start(Node* target) {
        target_ = target;
        done_ = false;
    }
    // Advances by dt seconds. Returns the part of dt not used once the action is done
    // (0 while it is still running).
    virtual double step(double dt) = 0;
    virtual double duration() const { return 0; }

    bool isDone() const { return done_; }
    void stop() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    // Whether the node has given this action its first step yet.
    bool hasStepped() const { return stepped_; }
    void markStepped() { stepped_ = true; }

protected:
    Node* target_ = nullptr;
    bool done_ = false;

private:
    bool stopped_ = false, stepped_ = false;
    int tag_ = -1;
};

using ActionPtr = std::unique_ptr<Action>;

// An action spread over a duration; update(t) receives the progress 0..1.
class IntervalAction : public Action {
public:
    explicit IntervalAction(double duration) : duration_(duration > 0 ? duration : 0) {}
    void start(Node* target) override;
    double step(double dt) override;
    double duration() const override { return duration_; }

protected:
    virtual void update(float t) = 0;
    double duration_, elapsed_ = 0;
};

// An action that happens at one instant and takes no time.
class InstantAction : public Action {
public:
    double step(double dt) override;

protected:
    virtual void execute() = 0;
};

// --- Factories -----------------------------------------------------------------------------
ActionPtr moveTo(double d, Vec2 to);
ActionPtr moveBy(double d, Vec2 by);
// `jumps` hops of `height` while moving by `by` (zero for a jump in place).
ActionPtr jumpBy(double d, Vec2 by, float height, int jumps);
ActionPtr jumpTo(double d, Vec2 to, float height, int jumps);
ActionPtr scaleTo(double d, float s);
ActionPtr scaleTo(double d, float sx, float sy);
ActionPtr scaleBy(double d, float s);
ActionPtr rotateBy(double d, float degrees);
ActionPtr rotateTo(double d, float degrees);
ActionPtr fadeIn(double d);
ActionPtr fadeOut(double d);
ActionPtr fadeTo(double d, uint8_t opacity);
ActionPtr delay(double d);
ActionPtr show();
ActionPtr hide();
ActionPtr place(Vec2 at);
ActionPtr callFunc(std::function<void()> fn);
ActionPtr removeSelf();
ActionPtr repeat(ActionPtr inner, unsigned times);
ActionPtr repeatForever(ActionPtr inner);
ActionPtr sequence(std::vector<ActionPtr> steps);

template <class... A> ActionPtr seq(A&&... steps) {
    std::vector<ActionPtr> v;
    (v.push_back(std::forward<A>(steps)), ...);
    return sequence(std::move(v));
}

} // namespace tw
