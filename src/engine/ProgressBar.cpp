#include "engine/ProgressBar.h"

#include "engine/Engine.h"
#include "engine/Renderer.h"

#include <algorithm>

namespace tw {
namespace {
Vec2 clamp01(Vec2 v) {
    return {std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f)};
}

// The shown interval of one axis: `extent` long, centred on the midpoint, pushed back inside 0..1.
void axisSpan(float mid, float extent, float& from, float& length) {
    from = std::clamp(mid - extent / 2, 0.0f, 1.0f - extent);
    length = extent;
}
} // namespace

ProgressBar::ProgressBar(const std::string& image) : image_(image) {
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(engine().resources().imageSize(image));
}

void ProgressBar::setMidpoint(Vec2 m) {
    midpoint_ = clamp01(m);
}
void ProgressBar::setBarChangeRate(Vec2 r) {
    rate_ = clamp01(r);
}
void ProgressBar::setPercentage(float percent) {
    // NaN falls to 0 rather than through the clamp.
    percent_ = percent >= 0 ? std::min(percent, 100.0f) : 0.0f;
}

Rect ProgressBar::filledRect() const {
    float alpha = percent_ / 100;
    // An axis with change rate 0 is always shown whole; rate 1 makes it grow with the percentage.
    float ex = (1 - rate_.x) + alpha * rate_.x, ey = (1 - rate_.y) + alpha * rate_.y;
    Rect r;
    axisSpan(midpoint_.x, ex, r.origin.x, r.size.width);
    axisSpan(midpoint_.y, ey, r.origin.y, r.size.height);
    return r;
}

void ProgressBar::draw(Renderer& r, const Affine& world) {
    Rect uv = filledRect();
    if (image_.empty() || opacity() == 0 || uv.size.width <= 0 || uv.size.height <= 0) return;
    Color3B c = color();
    r.drawImage(image_, world, contentSize(), uv, {c.r, c.g, c.b, opacity()});
}

namespace {
class ProgressTo : public IntervalAction {
public:
    ProgressTo(double d, float to) : IntervalAction(d), to_(to) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        bar_ = dynamic_cast<ProgressBar*>(t);
        from_ = bar_ ? bar_->percentage() : 0;
    }
    void update(float t) override {
        if (bar_) bar_->setPercentage(t >= 1 ? to_ : from_ + (to_ - from_) * t);
    }

private:
    float to_, from_ = 0;
    ProgressBar* bar_ = nullptr;
};
} // namespace

ActionPtr progressTo(double seconds, float percent) {
    return std::make_unique<ProgressTo>(seconds, percent);
}

} // namespace tw
