/*
 * Turns raw touches into button events and picks the image to show. The constructor installs one
 * touch listener whose lambdas run hitTest, keep highlighted_ up to date and pass the outcome to
 * report, which calls the user's callback. draw then reads the enabled and highlighted flags to
 * choose among the three images.
 */
#include "engine/Button.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Renderer.h"
#include "engine/ScrollView.h"

namespace tw {

Button::Button(std::string normal, std::string pressed, std::string disabled)
    : normal_(std::move(normal)), pressed_(std::move(pressed)), disabled_(std::move(disabled)) {
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(engine().resources().imageSize(normal_));

    auto l = std::make_shared<TouchListener>();
    l->owner = this;
    l->swallow = true;
    l->onBegan = [this](const Touch& t) {
        // Returning false declines the touch, so no later event of it is reported.
        if (!hitTest(t.location)) return false;
        // Inside a scroll view the touch must reach the scroll view as well (see the header).
        listener_->swallow = enclosingScrollView() == nullptr;
        highlighted_ = true;
        report(TouchEventType::Began);
        return true;
    };
    l->onMoved = [this](const Touch& t) {
        highlighted_ = hitTest(t.location);
        report(TouchEventType::Moved);
    };
    l->onEnded = [this](const Touch& t) {
        // A button disabled or hidden while the finger is down fails this test, so its release is
        // reported as Canceled.
        bool over = hitTest(t.location);
        highlighted_ = false;
        report(over ? TouchEventType::Ended : TouchEventType::Canceled);
    };
    l->onCancelled = [this](const Touch&) {
        highlighted_ = false;
        report(TouchEventType::Canceled);
    };
    // The lambdas use listener_ only once a touch arrives, after this assignment.
    listener_ = addTouchListener(std::move(l));
}

void Button::setEnabled(bool on) {
    enabled_ = on;
    if (!on) highlighted_ = false;
}

void Button::setTouchEnabled(bool on) {
    listener_->enabled = on;
}
bool Button::isTouchEnabled() const {
    return listener_->enabled;
}

ScrollView* Button::enclosingScrollView() const {
    for (Node* p = parent(); p; p = p->parent())
        if (auto* s = dynamic_cast<ScrollView*>(p)) return s;
    return nullptr;
}

// The invertibility check comes first because convertToNodeSpace has to undo the node's transform,
// which a scale of zero would make impossible.
bool Button::hitTest(Vec2 world) const {
    if (!enabled_ || !isRunning() || !isTransformInvertible()) return false;
    for (const Node* n = this; n; n = n->parent())
        if (!n->isVisible()) return false;
    Size s = contentSize();
    if (!Rect(0, 0, s.width, s.height).containsPoint(convertToNodeSpace(world))) return false;
    ScrollView* scroll = enclosingScrollView();
    return !scroll || scroll->frameContains(world);
}

void Button::report(TouchEventType type) {
    if (!callback_) return;
    Callback cb = callback_; // the callback may replace the listener or remove this button
    cb(this, type);
}

void Button::draw(Renderer& r, const Affine& world) {
    const std::string* img = &normal_;
    if (!enabled_ && !disabled_.empty())
        img = &disabled_;
    else if (enabled_ && highlighted_ && !pressed_.empty())
        img = &pressed_;
    // Opacity stops the drawing here but is not looked at in hitTest.
    if (img->empty() || opacity() == 0) return;
    Color3B c = color();
    r.drawImage(*img, world, contentSize(), {0, 0, 1, 1}, {c.r, c.g, c.b, opacity()});
}

} // namespace tw
