/*
 * Slides an inner container vertically behind a fixed frame, driven by a finger, a timed glide or
 * leftover speed. Touch callbacks move the container at once through dragBy and record the
 * distance; the per-frame update turns that into a speed, which carries on after release. Update
 * serves one source of motion at a time: a glide first, then a held finger, then the spring back
 * from an edge, then inertia. The container's y runs from minus the scroll range, the top of the
 * list, up to 0, the bottom, and all positions and percentages build on that.
 */
#include "engine/ScrollView.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Renderer.h"

#include <cmath>

namespace tw {
namespace {
constexpr const char* kUpdateKey = "tw.ScrollView.update";
constexpr float kBarWidth = 6, kBarMargin = 4, kBarMinLength = 24;
constexpr float kDragResistance = 0.4f; // share of the finger's move applied beyond an edge
constexpr float kFriction = 4;          // inertia decays as exp(-kFriction * t)
constexpr float kSpring = 12;           // over-scroll springs back as exp(-kSpring * t)
constexpr float kMinSpeed = 5;          // units/s below which inertia stops
constexpr float kSettle = 0.5f;         // units from the edge at which a spring-back snaps

bool visibleChain(const Node* n) {
    for (; n; n = n->parent())
        if (!n->isVisible()) return false;
    return true;
}
} // namespace

// The scroll bar: a thin bar along the frame's right edge, above the items.
class ScrollView::Bar : public Node {
public:
    explicit Bar(const ScrollView& view) : view_(view) {}
    void draw(Renderer& r, const Affine& world) override {
        Size frame = view_.contentSize();
        float inner = view_.innerSize_.height;
        uint8_t alpha = static_cast<uint8_t>(view_.barOpacity_ * view_.opacity() / 255);
        if (alpha == 0 || inner <= frame.height || frame.height <= 0) return;
        // The bar's share of the frame equals the frame's share of the list: a frame of 400 over a
        // list of 1000 gives 160, never less than the minimum, so it stays visible on long lists.
        float length = std::max(kBarMinLength, frame.height * frame.height / inner);
        float p = std::clamp(view_.percentVertical(), 0.0f, 100.0f) / 100;
        // In that example the bar's top goes from 396 at the start of the list to 164 at its end,
        // where its bottom rests on the margin at 4.
        float top = frame.height - kBarMargin - (frame.height - 2 * kBarMargin - length) * p;
        Affine at = world * Affine{1, 0, 0, 1, frame.width - kBarMargin - kBarWidth, top - length};
        r.fillRect(at, {kBarWidth, length}, {60, 60, 60, alpha});
    }
    const char* typeName() const override { return "ScrollBar"; }

private:
    const ScrollView& view_;
};

ScrollView::ScrollView() {
    inner_ = addChild(std::make_unique<Node>());
    // The very high z-order keeps the bar in front of the inner container.
    bar_ = addChild(std::make_unique<Bar>(*this), 1 << 30);

    auto l = std::make_shared<TouchListener>();
    l->owner = this;
    l->swallow = true;
    l->onBegan = [this](const Touch& t) {
        // Returning false leaves the touch unclaimed. An accepted touch also stops a running glide
        // and any inertia, so a finger can catch a moving list.
        if (!isRunning() || !visibleChain(this) || !frameContains(t.location)) return false;
        touching_ = true;
        dragging_ = autoScroll_ = false;
        velocity_ = frameDrag_ = 0;
        return true;
    };
    l->onMoved = [this](const Touch& t) {
        if (!touching_ || !isTransformInvertible()) return;
        Vec2 from = t.previous;
        if (!dragging_) {
            Vec2 d = t.location - t.start;
            if (std::hypot(d.x, d.y) <= kDragThreshold) return;
            dragging_ = true;
            from = t.start; // the list catches up with the finger at once
            cancelItemTouches(t.id);
        }
        // Both points are converted before subtracting, so the list follows the finger even when
        // the view is scaled or rotated.
        dragBy(convertToNodeSpace(t.location).y - convertToNodeSpace(from).y);
    };
    auto release = [this](const Touch&) {
        // A touch that never became a drag leaves no speed; after a drag the speed stays for
        // update to run down.
        if (!dragging_) velocity_ = 0;
        touching_ = dragging_ = false;
    };
    l->onEnded = release;
    l->onCancelled = release;
    listener_ = addTouchListener(std::move(l));
}

void ScrollView::onEnter() {
    Node::onEnter();
    schedule(kUpdateKey, [this](float dt) { update(dt); });
}

void ScrollView::setTouchEnabled(bool on) {
    listener_->enabled = on;
    // A disabled listener hears no more of its touch: forget the finger.
    if (!on) touching_ = dragging_ = false;
}
bool ScrollView::isTouchEnabled() const {
    return listener_->enabled;
}

bool ScrollView::frameContains(Vec2 world) const {
    // A view scaled to zero has no inverse transform, so no point can be mapped into it.
    if (!isTransformInvertible()) return false;
    Size s = contentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(convertToNodeSpace(world));
}

// --- Geometry ------------------------------------------------------------------------------

float ScrollView::scrollRange() const {
    return std::max(0.0f, inner_->contentSize().height - contentSize().height);
}

float ScrollView::yForPercent(float percent) const {
    float p = percent >= 0 ? std::min(percent, 100.0f) : 0.0f; // NaN → top
    // With a range of 600, percent 25 gives -600 × 0.75 = -450; percentVertical reverses this.
    return -scrollRange() * (1 - p / 100);
}

float ScrollView::percentVertical() const {
    float range = scrollRange();
    return range > 0 ? (1 + inner_->position().y / range) * 100 : 0;
}

bool ScrollView::outOfBounds() const {
    float y = inner_->position().y;
    return y > 0 || y < topY();
}

void ScrollView::setInnerY(float y) {
    inner_->setPosition(0, y);
}

void ScrollView::layoutInner(float keepPercent) {
    Size frame = contentSize();
    bar_->setContentSize(frame);
    // The container is at least as large as the frame, which keeps the scroll range from going
    // negative. innerSize_ keeps the size asked for, so a later, smaller frame can make the list
    // scroll again.
    inner_->setContentSize(
        {std::max(innerSize_.width, frame.width), std::max(innerSize_.height, frame.height)});
    autoScroll_ = false;
    velocity_ = 0;
    setInnerY(yForPercent(keepPercent));
}

void ScrollView::setContentSize(Size s) {
    // Read before the size changes, because the percentage depends on the old range.
    float keep = percentVertical();
    Node::setContentSize(s);
    layoutInner(keep);
}

void ScrollView::setInnerContainerSize(Size s) {
    float keep = percentVertical();
    innerSize_ = s;
    layoutInner(keep);
}

// --- Scrolling -----------------------------------------------------------------------------

void ScrollView::jumpToPercentVertical(float percent) {
    autoScroll_ = false;
    velocity_ = 0;
    setInnerY(yForPercent(percent));
}

void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated) {
    // Written this way round so that NaN also jumps, and update never divides by a zero duration.
    if (!(seconds > 0)) {
        jumpToPercentVertical(percent);
        return;
    }
    autoScroll_ = true;
    attenuated_ = attenuated;
    autoFrom_ = inner_->position().y;
    autoTo_ = yForPercent(percent);
    autoSeconds_ = seconds;
    autoElapsed_ = 0;
    velocity_ = 0;
}

void ScrollView::dragBy(float dy) {
    float y = inner_->position().y, top = topY();
    if (bounce_) {
        // Resistance applies only when the list already stands at or past an edge: from y = 0 a
        // move of 10 shifts it by 4. Moves back inward keep their full length.
        bool outward = (y >= 0 && dy > 0) || (y <= top && dy < 0);
        if (outward) dy *= kDragResistance;
        // Never more than a third of the frame past an edge.
        float limit = contentSize().height / 3;
        y = std::clamp(y + dy, top - limit, limit);
    } else {
        y = std::clamp(y + dy, top, 0.0f);
    }
    // Records the distance the list really moved, not the finger's, so pushing against a hard edge
    // builds up no speed.
    frameDrag_ += y - inner_->position().y;
    setInnerY(y);
}

void ScrollView::cancelItemTouches(int touchId) {
    // Collected first: a cancelled button's callback may remove nodes.
    std::vector<std::shared_ptr<TouchListener>> claimed;
    auto& events = engine().events();
    std::vector<Node*> stack{inner_};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        for (auto& l : n->touchListeners())
            if (events.isClaimedBy(l.get(), touchId)) claimed.push_back(l);
        for (Node* c : n->children()) stack.push_back(c);
    }
    for (auto& l : claimed) events.cancelTouchFor(l.get(), touchId);
}

void ScrollView::update(float dt) {
    if (dt <= 0) return;
    if (autoScroll_) {
        autoElapsed_ += dt;
        // The small tolerance absorbs rounding in the summed frame times, which could otherwise
        // cost one more frame.
        float t = autoElapsed_ + 1e-6f >= autoSeconds_ ? 1 : autoElapsed_ / autoSeconds_;
        // The eased curve is fast at first: at half the time it has covered 1 - 0.5³ = 0.875 of
        // the way.
        float e = attenuated_ ? 1 - (1 - t) * (1 - t) * (1 - t) : t;
        setInnerY(t >= 1 ? autoTo_ : autoFrom_ + (autoTo_ - autoFrom_) * e);
        if (t >= 1) autoScroll_ = false;
        return;
    }
    if (touching_) {
        // The finger's speed, smoothed over the last frames, carries on after release.
        if (dragging_) velocity_ = 0.5f * velocity_ + 0.5f * (frameDrag_ / dt);
        // Starts a new sum for the next frame. While dragging, a finger held still halves the
        // speed each frame, so pausing before release stops the throw.
        frameDrag_ = 0;
        return;
    }
    float y = inner_->position().y, top = topY();
    if (y > 0 || y < top) {
        float edge = std::clamp(y, top, 0.0f);
        velocity_ = 0;
        // The exponential makes the spring nearly independent of frame rate: at 60 frames a
        // second, 50 units past the edge become about 41 after one frame.
        y = edge + (y - edge) * std::exp(-kSpring * dt);
        setInnerY(std::fabs(y - edge) < kSettle ? edge : y);
        return;
    }
    if (velocity_ == 0) return;
    y += velocity_ * dt;
    // At 60 frames a second a speed of 600 moves the list 10 units and drops to about 561.
    velocity_ *= std::exp(-kFriction * dt);
    if (std::fabs(velocity_) < kMinSpeed) velocity_ = 0;
    // With bounce on, the list may run past the edge here; the next update then clears the speed
    // and springs it back.
    if (!bounce_ && (y > 0 || y < top)) {
        y = std::clamp(y, top, 0.0f);
        velocity_ = 0;
    }
    setInnerY(y);
}

} // namespace tw
