// The scene graph: nodes that own their children, carry a transform, run actions and timers, and
// hold their own input listeners. Layers and scenes are nodes that cover the visible area.
#pragma once

#include "engine/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tw {

class Action;
class Renderer;
struct TouchListener;
struct KeyListener;

inline constexpr int kNoTag = -1;

class Node {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- Tree ------------------------------------------------------------------------------
    // Adds a child; the parent owns it. Returns the child for further set-up.
    template <class T> T* addChild(std::unique_ptr<T> child, int localZ = 0, int tag = kNoTag) {
        T* raw = child.get();
        attachChild(std::unique_ptr<Node>(std::move(child)), localZ, tag);
        return raw;
    }
    // Detaches from the parent, stops its actions and timers, and destroys it (and its
    // subtree) at the end of the frame, so code running on its behalf may finish safely.
    void removeFromParent();
    void removeChild(Node* child);
    void removeAllChildren();
    Node* parent() const { return parent_; }
    // Children in drawing order: local z-order, then the order they were added or reordered.
    const std::vector<Node*>& children() const;
    size_t childCount() const { return children_.size(); }
    Node* childByTag(int tag) const;
    // True when this node is attached to a running scene.
    bool isRunning() const { return running_; }

    // --- Properties ------------------------------------------------------------------------
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 position() const { return position_; }
    void setPositionX(float x) { position_.x = x; }
    void setPositionY(float y) { position_.y = y; }
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Vec2 anchorPoint() const { return anchor_; }
    virtual void setContentSize(Size s) { contentSize_ = s; }
    Size contentSize() const { return contentSize_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx, scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // The common scale; meaningful when x and y are equal.
    float scale() const { return scaleX_; }
    void setRotation(float degrees) { rotation_ = degrees; }
    float rotation() const { return rotation_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t opacity() const { return opacity_; }
    virtual void setColor(Color3B c) { color_ = c; }
    Color3B color() const { return color_; }
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    void setTag(int t) { tag_ = t; }
    int tag() const { return tag_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& name() const { return name_; }
    void setLocalZOrder(int z);
    int localZOrder() const { return localZ_; }
    void setGlobalZOrder(float z) { globalZ_ = z; }
    float globalZOrder() const { return globalZ_; }
    // Layers and scenes are positioned by their lower-left corner but still scale and rotate
    // about their anchor point.
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }
    bool ignoresAnchorPointForPosition() const { return ignoreAnchor_; }

    // --- Geometry --------------------------------------------------------------------------
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    // The content rectangle transformed into the parent's coordinates (axis-aligned bounds).
    Rect boundingBox() const;
    // The same in world (visible design) coordinates.
    Rect worldBoundingBox() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    // False when a zero scale makes the transform singular (nothing can be hit then).
    bool isTransformInvertible() const;

    // --- Actions ---------------------------------------------------------------------------
    Action* runAction(std::unique_ptr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    int numberOfRunningActions() const;

    // --- Timers ----------------------------------------------------------------------------
    using TimerFn = std::function<void(float dt)>;
    static constexpr unsigned kRepeatForever = 0xffffffffu;
    // Calls fn every `interval` seconds (0 = every frame) after `delay`, `repeat` + 1 times
    // (kRepeatForever = until cancelled). A key already scheduled is replaced.
    void schedule(const std::string& key, TimerFn fn, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    // Calls fn once after `delay` seconds.
    void scheduleOnce(const std::string& key, TimerFn fn, float delay);
    void unschedule(const std::string& key);
    void unscheduleAll();
    bool isScheduled(const std::string& key) const;

    // --- Input -----------------------------------------------------------------------------
    TouchListener* addTouchListener(std::shared_ptr<TouchListener> listener);
    KeyListener* addKeyListener(std::shared_ptr<KeyListener> listener);
    const std::vector<std::shared_ptr<TouchListener>>& touchListeners() const { return touch_; }
    const std::vector<std::shared_ptr<KeyListener>>& keyListeners() const { return keys_; }

    // --- Lifecycle and drawing -------------------------------------------------------------
    virtual void onEnter();
    virtual void onExit();
    // Draws this node only (children are drawn by the director in order).
    virtual void draw(Renderer&, const Affine& /*world*/) {}
    // A node that clips its subtree to its own content rectangle: descendants lying entirely
    // outside it are not drawn, the others are cut to it through Renderer::setClip.
    virtual bool clipsChildren() const { return false; }
    // With clipsChildren: how far up from its lower edge (in its own units) the clip fades what
    // it cuts out, 0 for a hard edge.
    virtual float clipFadeBelow() const { return 0; }
    // For scene dumps: the kind of node and its image or text.
    virtual const char* typeName() const { return "Node"; }
    virtual std::string describe() const { return {}; }

    // Called by the director once per frame for running nodes.
    void updateActions(double dt);
    void updateTimers(double dt);
    bool hasWork() const { return !actions_.empty() || !timers_.empty(); }
    // Nodes stopped or removed while their own code runs are destroyed here, at the frame's end.
    static void purgeGraveyard();

private:
    void attachChild(std::unique_ptr<Node> child, int localZ, int tag);
    std::unique_ptr<Node> detachChild(Node* child);
    void startPendingActions();
    void sortChildren() const;

    struct Timer {
        std::string key;
        TimerFn fn;
        double interval, delay, elapsed = 0;
        unsigned remaining; // fires left after the first, or kRepeatForever
        bool first = true, cancelled = false;
    };

    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    mutable std::vector<Node*> sorted_;
    mutable bool sortDirty_ = true;
    unsigned arrival_ = 0;

    Vec2 position_, anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0, globalZ_ = 0;
    uint8_t opacity_ = 255;
    Color3B color_ = kWhite;
    bool visible_ = true, ignoreAnchor_ = false, running_ = false;
    int tag_ = kNoTag, localZ_ = 0;
    std::string name_;

    std::vector<std::unique_ptr<Action>> actions_;
    std::vector<Timer> timers_;
    int updatingActions_ = 0, updatingTimers_ = 0;

    std::vector<std::shared_ptr<TouchListener>> touch_;
    std::vector<std::shared_ptr<KeyListener>> keys_;
};

// A full-screen node: content size = the visible size, positioned by its lower-left corner and
// scaled about its centre.
class Layer : public Node {
public:
    Layer();
    const char* typeName() const override { return "Layer"; }
};

class LayerColor : public Layer {
public:
    explicit LayerColor(Color4B color);
    void draw(Renderer& r, const Affine& world) override;
    const char* typeName() const override { return "LayerColor"; }
};

class Scene : public Node {
public:
    Scene();
    const char* typeName() const override { return "Scene"; }
};

// Convenience for screens: make_unique under the engine's name.
template <class T, class... A> std::unique_ptr<T> create(A&&... args) {
    return std::make_unique<T>(std::forward<A>(args)...);
}

} // namespace tw
