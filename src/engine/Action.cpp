/*
 * Turns frame time into changes of a node. An action's start binds the node and records the values
 * to begin from, then repeated step calls feed it time. Interval actions convert that time to a
 * progress from 0 to 1 and set one property from it, while instant ones act once and hand the time
 * back. Sequence and Repeat own inner actions and drive them the same way, starting the next one
 * when the previous is done and passing on the time left over. The factories at the end are the
 * way in from outside.
 */
#include "engine/Action.h"

#include "engine/Node.h"

#include <algorithm>
#include <cmath>

namespace tw {
namespace {
// Summed frame times carry rounding errors: ten steps of 0.1 add up to slightly less than 1. The
// margin lets a one-second action end on that tenth step instead of one frame later.
constexpr double kEpsilon = 1e-7;

Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
} // namespace

void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
}

// With a duration of 0.2, 0.15 elapsed and a dt of 0.1, the action ends and returns the unused
// 0.05. A zero duration ends on the first step, before the division below is reached.
double IntervalAction::step(double dt) {
    if (done_) return dt;
    elapsed_ += dt;
    if (elapsed_ + kEpsilon >= duration_) {
        update(1.0f);
        done_ = true;
        // An end reached through the margin leaves a tiny negative difference, which must not be
        // passed on as time.
        return std::max(0.0, elapsed_ - duration_);
    }
    update(static_cast<float>(elapsed_ / duration_));
    return 0;
}

double InstantAction::step(double dt) {
    if (done_) return dt;
    done_ = true; // before executing: the call may inspect or stop its own node's actions
    execute();
    // The whole dt goes back, so the next step of a sequence runs in the same frame.
    return dt;
}

namespace {

class MoveTo : public IntervalAction {
public:
    MoveTo(double d, Vec2 to, bool relative) : IntervalAction(d), to_(to), relative_(relative) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        from_ = t->position();
        // Worked out at start, not at construction, so a repeated relative move continues from
        // where the last pass ended.
        end_ = relative_ ? from_ + to_ : to_;
    }
    // The end point is set directly, so no interpolation rounding is left in the final position.
    void update(float t) override { target_->setPosition(t >= 1 ? end_ : lerp(from_, end_, t)); }

private:
    Vec2 to_, from_, end_;
    bool relative_;
};

class JumpBy : public IntervalAction {
public:
    JumpBy(double d, Vec2 by, float h, int jumps, bool absolute)
        : IntervalAction(d), by_(by), height_(h), jumps_(std::max(1, jumps)), absolute_(absolute) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        from_ = t->position();
        // In absolute mode by_ holds a destination, turned here into an offset from the starting
        // position.
        delta_ = absolute_ ? by_ - from_ : by_;
    }
    void update(float t) override {
        if (t >= 1) {
            target_->setPosition(from_ + delta_);
            return;
        }
        // Each hop is a parabola over its own share of the time. With 2 jumps and t at 0.25, frac
        // is 0.5 and the lift equals the full height; at t 0.5 frac is 0 and the node is back on
        // the straight path.
        float frac = std::fmod(t * jumps_, 1.0f);
        float lift = height_ * 4 * frac * (1 - frac);
        target_->setPosition(from_.x + delta_.x * t, from_.y + delta_.y * t + lift);
    }

private:
    Vec2 by_, from_, delta_;
    float height_;
    int jumps_;
    bool absolute_;
};

class ScaleTo : public IntervalAction {
public:
    ScaleTo(double d, float sx, float sy, bool relative)
        : IntervalAction(d), sx_(sx), sy_(sy), relative_(relative) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        fx_ = t->scaleX();
        fy_ = t->scaleY();
        // A relative factor multiplies the scale found at start: scaleBy 2 on a node at 1.5 ends
        // at 3.
        ex_ = relative_ ? fx_ * sx_ : sx_;
        ey_ = relative_ ? fy_ * sy_ : sy_;
    }
    void update(float t) override {
        if (t >= 1)
            target_->setScale(ex_, ey_);
        else
            target_->setScale(fx_ + (ex_ - fx_) * t, fy_ + (ey_ - fy_) * t);
    }

private:
    float sx_, sy_, fx_ = 1, fy_ = 1, ex_ = 1, ey_ = 1;
    bool relative_;
};

class RotateTo : public IntervalAction {
public:
    RotateTo(double d, float deg, bool relative) : IntervalAction(d), deg_(deg), rel_(relative) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        from_ = t->rotation();
        // Angles are plain numbers with no wrap-around: rotating to 10 from 350 turns back through
        // 340 degrees.
        end_ = rel_ ? from_ + deg_ : deg_;
    }
    void update(float t) override {
        target_->setRotation(t >= 1 ? end_ : from_ + (end_ - from_) * t);
    }

private:
    float deg_, from_ = 0, end_ = 0;
    bool rel_;
};

class FadeTo : public IntervalAction {
public:
    FadeTo(double d, uint8_t to) : IntervalAction(d), to_(to) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        from_ = t->opacity();
    }
    void update(float t) override {
        if (t >= 1) {
            target_->setOpacity(to_);
            return;
        }
        // The fraction is cut off: halfway from 255 to 0 gives 127.
        target_->setOpacity(static_cast<uint8_t>(from_ + (int(to_) - int(from_)) * t));
    }

private:
    uint8_t to_, from_ = 255;
};

class Delay : public IntervalAction {
public:
    using IntervalAction::IntervalAction;
    // Changes nothing; the base class still counts the time.
    void update(float) override {}
};

class CallFunc : public InstantAction {
public:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    void execute() override {
        if (fn_) fn_();
    }

private:
    std::function<void()> fn_;
};

// An instant change of the node itself.
class OnTarget : public InstantAction {
public:
    explicit OnTarget(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    void execute() override { fn_(target_); }

private:
    std::function<void(Node*)> fn_;
};

class Sequence : public Action {
public:
    explicit Sequence(std::vector<ActionPtr> steps) : steps_(std::move(steps)) {
        // Null steps are dropped here, so the loops below can use every pointer unchecked.
        std::erase_if(steps_, [](const ActionPtr& a) { return !a; });
    }
    void start(Node* t) override {
        Action::start(t);
        index_ = 0;
        // Later steps are started when reached, so they record the node's values as the earlier
        // steps left them.
        if (!steps_.empty()) steps_[0]->start(t);
    }
    // Runs as many steps as dt covers. For a delay of 0.1 followed by a move of 0.2, a dt of 0.15
    // finishes the delay and gives the move 0.05, a quarter of its way. The stop flag is read
    // after a step returns, so this object must still exist even if that step stopped it.
    double step(double dt) override {
        if (done_) return dt;
        double left = dt;
        while (index_ < steps_.size()) {
            Action* cur = steps_[index_].get();
            left = cur->step(left);
            if (isStopped()) return 0; // a step stopped its own sequence
            if (!cur->isDone()) return 0;
            if (++index_ < steps_.size()) steps_[index_]->start(target_);
        }
        done_ = true;
        return left;
    }
    double duration() const override {
        double d = 0;
        for (auto& s : steps_) d += s->duration();
        return d;
    }

private:
    std::vector<ActionPtr> steps_;
    size_t index_ = 0;
};

class Repeat : public Action {
public:
    Repeat(ActionPtr inner, unsigned times, bool forever)
        : inner_(std::move(inner)), times_(times), forever_(forever) {}
    void start(Node* t) override {
        Action::start(t);
        count_ = 0;
        if (inner_) inner_->start(t);
        // Zero repeats count as done at once, and step then returns its whole dt.
        if (!forever_ && times_ == 0) done_ = true;
    }
    // Restarts the inner action with the time left over. For an inner duration of 0.5, a dt of 1.2
    // completes two passes and puts 0.2 into the third.
    double step(double dt) override {
        if (done_ || !inner_) return dt;
        double left = dt;
        // An inner action of no duration repeats at most once per frame, never in a tight loop.
        int guard = inner_->duration() > 0 ? 10000 : 1;
        while (guard-- > 0) {
            left = inner_->step(left);
            if (isStopped()) return 0;
            if (!inner_->isDone()) return 0;
            ++count_;
            if (!forever_ && count_ >= times_) {
                done_ = true;
                return left;
            }
            inner_->start(target_);
        }
        // Reached when the guard runs out; the remaining time is dropped. Three repeats of an
        // instant action therefore take three frames.
        return 0;
    }
    double duration() const override {
        // An endless repeat reports 0, so it adds nothing to the duration of a sequence around it.
        return forever_ ? 0 : (inner_ ? inner_->duration() * times_ : 0);
    }

private:
    ActionPtr inner_;
    unsigned times_, count_ = 0;
    bool forever_;
};

} // namespace

ActionPtr moveTo(double d, Vec2 to) {
    return std::make_unique<MoveTo>(d, to, false);
}
ActionPtr moveBy(double d, Vec2 by) {
    return std::make_unique<MoveTo>(d, by, true);
}
ActionPtr jumpBy(double d, Vec2 by, float h, int jumps) {
    return std::make_unique<JumpBy>(d, by, h, jumps, false);
}
ActionPtr jumpTo(double d, Vec2 to, float h, int jumps) {
    // Passes the destination in the offset's place; the final true makes start convert it.
    return std::make_unique<JumpBy>(d, to, h, jumps, true);
}
ActionPtr scaleTo(double d, float s) {
    return std::make_unique<ScaleTo>(d, s, s, false);
}
ActionPtr scaleTo(double d, float sx, float sy) {
    return std::make_unique<ScaleTo>(d, sx, sy, false);
}
ActionPtr scaleBy(double d, float s) {
    return std::make_unique<ScaleTo>(d, s, s, true);
}
ActionPtr rotateBy(double d, float deg) {
    return std::make_unique<RotateTo>(d, deg, true);
}
ActionPtr rotateTo(double d, float deg) {
    return std::make_unique<RotateTo>(d, deg, false);
}
ActionPtr fadeIn(double d) {
    // Fades from the current opacity, so a node already at 255 shows no change.
    return std::make_unique<FadeTo>(d, 255);
}
ActionPtr fadeOut(double d) {
    return std::make_unique<FadeTo>(d, 0);
}
ActionPtr fadeTo(double d, uint8_t o) {
    return std::make_unique<FadeTo>(d, o);
}
ActionPtr delay(double d) {
    return std::make_unique<Delay>(d);
}
ActionPtr show() {
    return std::make_unique<OnTarget>([](Node* n) { n->setVisible(true); });
}
ActionPtr hide() {
    return std::make_unique<OnTarget>([](Node* n) { n->setVisible(false); });
}
ActionPtr place(Vec2 at) {
    return std::make_unique<OnTarget>([at](Node* n) { n->setPosition(at); });
}
ActionPtr callFunc(std::function<void()> fn) {
    return std::make_unique<CallFunc>(std::move(fn));
}
ActionPtr removeSelf() {
    return std::make_unique<OnTarget>([](Node* n) { n->removeFromParent(); });
}
ActionPtr repeat(ActionPtr inner, unsigned times) {
    return std::make_unique<Repeat>(std::move(inner), times, false);
}
ActionPtr repeatForever(ActionPtr inner) {
    // The count of 0 is ignored because the endless flag is set.
    return std::make_unique<Repeat>(std::move(inner), 0, true);
}
ActionPtr sequence(std::vector<ActionPtr> steps) {
    return std::make_unique<Sequence>(std::move(steps));
}

} // namespace tw
