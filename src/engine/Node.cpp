/*
 * A tree of nodes that own their children, with their placement, actions, timers and listeners.
 * Attaching a child to a running parent enters its subtree, detaching exits it, and both mark the
 * sorted list stale for children() to rebuild. Callbacks may change the tree, actions or timers in
 * the middle of a loop, so loops run over copies or fixed counts, and entries are flagged first
 * and swept later. Removed nodes and finished actions wait in graveyards until purgeGraveyard(),
 * which must not run while their own code is still on the stack.
 */
#include "engine/Node.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tw {
namespace {
// One counter for all nodes; it settles the order of siblings with equal z.
unsigned nextArrival = 0;
std::vector<std::unique_ptr<Node>>& nodeGraveyard() {
    static std::vector<std::unique_ptr<Node>> g;
    return g;
}
std::vector<std::unique_ptr<Action>>& actionGraveyard() {
    static std::vector<std::unique_ptr<Action>> g;
    return g;
}
// Allows for rounding in summed frame times: ten steps of 0.1 add up to 0.9999999999999999 in
// doubles, and a timer of 1 second should still fire on the tenth.
constexpr double kTimeEpsilon = 1e-7;
} // namespace

Node::Node() : arrival_(nextArrival++) {}

Node::~Node() {
    // The children are destroyed after this body, so they must not reach back to a parent that is
    // half gone.
    for (auto& c : children_) c->parent_ = nullptr;
}

// --- Tree ----------------------------------------------------------------------------------

void Node::attachChild(std::unique_ptr<Node> child, int localZ, int tag) {
    if (!child) return;
    Node* raw = child.get();
    // Never happens with unique_ptr; the caller's pointer already owns the child, so the
    // parent's is only let go of.
    if (raw->parent_) (void)raw->parent_->detachChild(raw).release();
    raw->parent_ = this;
    raw->localZ_ = localZ;
    // A fresh number puts the child after the siblings that share its z, however long ago it was
    // made.
    raw->arrival_ = nextArrival++;
    if (tag != kNoTag) raw->tag_ = tag;
    children_.push_back(std::move(child));
    sortDirty_ = true;
    // Comes last, once the child is fully linked, because entering can run actions that look at
    // the tree.
    if (running_) raw->onEnter();
}

// Hands ownership to the caller, or returns null if the node is not a child here. Actions and
// timers are kept, so the node can be attached again; removeChild() is the one that ends them.
std::unique_ptr<Node> Node::detachChild(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const std::unique_ptr<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    sortDirty_ = true;
    // Exits while parent_ is still set, though the child has already left the parent's list.
    if (owned->running_) owned->onExit();
    owned->parent_ = nullptr;
    return owned;
}

void Node::removeChild(Node* child) {
    auto owned = detachChild(child);
    if (!owned) return;
    // Cleanup: a removed node runs nothing more, in its whole subtree.
    std::vector<Node*> stack{owned.get()};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        n->stopAllActions();
        n->unscheduleAll();
        for (auto& c : n->children_) stack.push_back(c.get());
    }
    // Not destroyed here, since the removal may come from the node's own action, timer or
    // listener.
    nodeGraveyard().push_back(std::move(owned));
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void Node::removeAllChildren() {
    // A copy, because each removal marks the sorted list stale and a later children() call refills
    // it.
    auto copy = children();
    for (Node* c : copy) removeChild(c);
}

// Rebuilds the list in place, so a reference from children() changes under a caller who alters the
// tree and asks again.
void Node::sortChildren() const {
    sorted_.clear();
    for (auto& c : children_) sorted_.push_back(c.get());
    std::stable_sort(sorted_.begin(), sorted_.end(), [](const Node* a, const Node* b) {
        if (a->localZ_ != b->localZ_) return a->localZ_ < b->localZ_;
        return a->arrival_ < b->arrival_;
    });
    sortDirty_ = false;
}

const std::vector<Node*>& Node::children() const {
    if (sortDirty_) sortChildren();
    return sorted_;
}

Node* Node::childByTag(int tag) const {
    for (auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    localZ_ = z;
    arrival_ = nextArrival++; // a reordered node goes last among its equals
    if (parent_) parent_->sortDirty_ = true;
}

// --- Geometry ------------------------------------------------------------------------------

Affine Node::nodeToParentTransform() const {
    Vec2 anchorPts{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    Vec2 pos = position_;
    // Shifts the position so that it places the node's origin instead of its anchor. With size 100
    // x 50, anchor (0.5, 0.5) and position (0, 0), pos becomes (50, 25) and, unrotated and
    // unscaled, tx and ty come out as 0.
    if (ignoreAnchor_) pos = pos + anchorPts;
    float rad = -rotation_ * std::numbers::pi_v<float> / 180.0f; // positive = clockwise
    float cr = std::cos(rad), sr = std::sin(rad);
    Affine t;
    t.a = cr * scaleX_;
    t.b = sr * scaleX_;
    t.c = -sr * scaleY_;
    t.d = cr * scaleY_;
    // Place the anchor point at the position.
    t.tx = pos.x - (t.a * anchorPts.x + t.c * anchorPts.y);
    t.ty = pos.y - (t.b * anchorPts.x + t.d * anchorPts.y);
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Each parent multiplies from the left, so the node's own transform applies first and the
    // root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

Rect Node::worldBoundingBox() const {
    return nodeToWorldTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

bool Node::isTransformInvertible() const {
    Affine t = nodeToWorldTransform();
    // The determinant is zero when a scale of 0 on the node or an ancestor flattens it;
    // convertToNodeSpace() has no inverse to use then, so callers test this first.
    return std::fabs(t.a * t.d - t.b * t.c) > 1e-12f;
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return nodeToWorldTransform().inverted().apply(world);
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return nodeToWorldTransform().apply(local);
}

// --- Actions -------------------------------------------------------------------------------

Action* Node::runAction(std::unique_ptr<Action> action) {
    if (!action) return nullptr;
    Action* raw = action.get();
    actions_.push_back(std::move(action));
    raw->start(this);
    // Steps that take no time (show, place, call, "at once" changes) happen right away when the
    // node is on screen; otherwise when it enters.
    if (running_) {
        // Marked before stepping, so startPendingActions() does not start it a second time if the
        // step leads there.
        raw->markStepped();
        raw->step(0);
    }
    return raw;
}

void Node::startPendingActions() {
    // Goes by index against the live size, since a step may add actions and move the vector's
    // storage.
    for (size_t i = 0; i < actions_.size(); ++i) {
        Action* a = actions_[i].get();
        if (a && !a->hasStepped() && !a->isDone() && !a->isStopped()) {
            a->markStepped();
            a->step(0);
        }
    }
}

void Node::updateActions(double dt) {
    ++updatingActions_;
    // Actions added during this pass lie beyond n and get their first dt on the next update.
    size_t n = actions_.size();
    for (size_t i = 0; i < n && i < actions_.size(); ++i) {
        Action* a = actions_[i].get();
        if (!a || a->isDone() || a->isStopped()) continue;
        if (!a->hasStepped()) a->markStepped();
        a->step(dt);
    }
    --updatingActions_;
    // Only the outermost update sweeps, so a nested call cannot shift entries under the loop that
    // is still running.
    if (updatingActions_ == 0) {
        // Finished actions are kept alive until the frame's end: their own code may be running.
        for (auto& a : actions_)
            if (a && (a->isDone() || a->isStopped())) actionGraveyard().push_back(std::move(a));
        std::erase_if(actions_, [](const std::unique_ptr<Action>& a) { return !a; });
    }
}

void Node::stopAllActions() {
    // Stops actions without taking them off the list, so an action may call this from its own
    // step; updateActions() sweeps them out.
    for (auto& a : actions_)
        if (a) a->stop();
}

void Node::stopAction(Action* action) {
    for (auto& a : actions_)
        if (a.get() == action) a->stop();
}

// Stops only the first live action with this tag; others that share it go on.
void Node::stopActionByTag(int tag) {
    for (auto& a : actions_)
        if (a && a->tag() == tag && !a->isStopped() && !a->isDone()) {
            a->stop();
            return;
        }
}

int Node::numberOfRunningActions() const {
    int n = 0;
    for (auto& a : actions_)
        if (a && !a->isDone() && !a->isStopped()) ++n;
    return n;
}

// --- Timers --------------------------------------------------------------------------------

void Node::schedule(const std::string& key, TimerFn fn, float interval, unsigned repeat,
                    float delay) {
    // One live timer per key: scheduling again replaces the old one. Done from inside a timer
    // callback, the new timer first counts on the next update.
    unschedule(key);
    Timer t;
    t.key = key;
    t.fn = std::move(fn);
    t.interval = interval;
    t.delay = delay;
    // Counts the calls after the first: a repeat of 2 gives three calls, with remaining going 2,
    // 1, 0 and the timer cancelled at 0.
    t.remaining = repeat;
    timers_.push_back(std::move(t));
}

void Node::scheduleOnce(const std::string& key, TimerFn fn, float delay) {
    schedule(key, std::move(fn), delay, 0, delay);
}

void Node::unschedule(const std::string& key) {
    for (auto& t : timers_)
        if (t.key == key) t.cancelled = true;
    // While timers are being updated they are only flagged, as erasing would shift the entries the
    // loop is indexing.
    if (updatingTimers_ == 0) std::erase_if(timers_, [](const Timer& t) { return t.cancelled; });
}

void Node::unscheduleAll() {
    for (auto& t : timers_) t.cancelled = true;
    if (updatingTimers_ == 0) timers_.clear();
}

bool Node::isScheduled(const std::string& key) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return t.key == key && !t.cancelled; });
}

void Node::updateTimers(double dt) {
    ++updatingTimers_;
    size_t n = timers_.size();
    for (size_t i = 0; i < n && i < timers_.size(); ++i) {
        if (timers_[i].cancelled) continue;
        // This reference is good only until fn runs, as the callback may add timers and move the
        // storage.
        Timer& t = timers_[i];
        t.elapsed += dt;
        // Without a delay the first call comes one interval after scheduling.
        double due = t.first && t.delay > 0 ? t.delay : t.interval;
        if (t.elapsed + kTimeEpsilon < due) continue;
        // The overshoot carries over, so late frames do not add up to drift. With interval 0.1 and
        // dt 0.35 the timer fires once and keeps 0.25, then fires again on the next update. The
        // clamp covers a call made slightly early through the epsilon.
        t.elapsed = std::max(0.0, t.elapsed - due);
        t.first = false;
        if (t.remaining == 0)
            t.cancelled = true;
        else if (t.remaining != kRepeatForever)
            --t.remaining;
        TimerFn fn = t.fn; // the vector may grow while it runs
        // The callback gets this frame's dt, not the time since its last call.
        fn(static_cast<float>(dt));
    }
    --updatingTimers_;
    if (updatingTimers_ == 0) std::erase_if(timers_, [](const Timer& t) { return t.cancelled; });
}

// --- Input ---------------------------------------------------------------------------------

TouchListener* Node::addTouchListener(std::shared_ptr<TouchListener> listener) {
    touch_.push_back(std::move(listener));
    return touch_.back().get();
}

KeyListener* Node::addKeyListener(std::shared_ptr<KeyListener> listener) {
    keys_.push_back(std::move(listener));
    return keys_.back().get();
}

// --- Lifecycle -----------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the actions start, so children they attach enter through attachChild(); the loop
    // below then skips those as already running.
    running_ = true;
    startPendingActions();
    auto copy = children();
    for (Node* c : copy)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onExit() {
    running_ = false;
    auto copy = children();
    for (Node* c : copy)
        if (c->running_) c->onExit();
}

void Node::purgeGraveyard() {
    // Destroying nodes may retire more actions; loop until both are empty.
    while (!nodeGraveyard().empty() || !actionGraveyard().empty()) {
        // Moved into a local first, so destructors that retire more nodes or actions add to the
        // emptied list and not to the one being cleared.
        auto nodes = std::move(nodeGraveyard());
        nodeGraveyard().clear();
        nodes.clear();
        auto actions = std::move(actionGraveyard());
        actionGraveyard().clear();
        actions.clear();
    }
}

// --- Layers --------------------------------------------------------------------------------

Layer::Layer() {
    // The anchor stays at the centre for scaling and rotation, while ignoring it for position puts
    // the layer's origin at its position.
    setContentSize(visibleSize());
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
}

LayerColor::LayerColor(Color4B c) {
    // The alpha goes into the node's opacity, so draw() follows later colour and opacity changes.
    setColor({c.r, c.g, c.b});
    setOpacity(c.a);
}

void LayerColor::draw(Renderer& r, const Affine& world) {
    Color3B c = color();
    r.fillRect(world, contentSize(), {c.r, c.g, c.b, opacity()});
}

// Placed like a Layer: it fills the visible size, turns about its centre and is positioned by its
// origin.
Scene::Scene() {
    setContentSize(visibleSize());
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
}

} // namespace tw
