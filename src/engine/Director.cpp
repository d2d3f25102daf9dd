/*
 * Keeps the stack of scenes, steps the running ones once per frame and paints them by z-order with
 * an overlay node on top. Scene changes asked for while a scene runs are queued in pending_ and
 * carried out by applyPending at the end of frame, after the actions and timers that may have
 * asked for them. During a fade both scenes live in transition_ instead of on stack_, until
 * finishTransition puts the incoming one on the stack. frame advances the fade; draw only reads
 * how far it has come.
 */
#include "engine/Director.h"

#include "engine/EdgeFade.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>

namespace tw {

// One queued request. `scene` is null for Pop only, and `seconds` and `color` matter to Fade only.
struct Director::Pending {
    enum Kind { Replace, Fade, Push, Pop } kind;
    std::unique_ptr<Scene> scene;
    double seconds = 0;
    Color3B color;
};

// A fade under way, owning both scenes: `out` has been taken off the stack and `in` is not on it
// yet. `seconds` is above 0, as applyPending starts no fade otherwise, so draw can divide by half
// of it.
struct Director::Transition {
    std::unique_ptr<Scene> out, in;
    double seconds, elapsed = 0;
    Color3B color;
};

Director::Director() : events_(*this), overlay_(std::make_unique<Node>()) {
    overlay_->setContentSize(design_);
    overlay_->onEnter();
}

void Director::post(std::function<void()> fn, double seconds) {
    // The counter gives each posted call a key of its own ("post#0", "post#1"), so two calls
    // waiting at once are never taken for the same timer.
    std::string key = "post#" + std::to_string(posted_++);
    overlay_->scheduleOnce(
        key, [fn = std::move(fn)](float) { fn(); }, static_cast<float>(seconds));
}
Director::~Director() {
    // Scenes leave the stage before they are destroyed, as they would in a scene change.
    if (transition_) {
        if (transition_->out && transition_->out->isRunning()) transition_->out->onExit();
        if (transition_->in && transition_->in->isRunning()) transition_->in->onExit();
    }
    for (auto& s : stack_)
        if (s->isRunning()) s->onExit();
    transition_.reset();
    stack_.clear();
    overlay_->onExit();
    overlay_.reset();
    // Scenes still queued never entered the stage, so they are destroyed without an onExit.
    pending_.clear();
    Node::purgeGraveyard();
}

void Director::createView(const std::string& name) {
    hasView_ = true;
    viewName_ = name;
}

// Sizes without a positive width and height are ignored, which keeps zero out of the divisions in
// designToFrame.
void Director::setDesignResolution(Size design, FitPolicy) {
    if (design.width > 0 && design.height > 0) design_ = design;
}

// Scales each axis by itself and turns y over. With a frame of 540 x 960 and a design of 768 x
// 1024, pixel (270, 240) gives x = 270 * 768 / 540 = 384 and y = (960 - 240) * 1024 / 960 = 768.
Vec2 Director::frameToDesign(Vec2 px) const {
    float w = frameSize_.width > 0 ? frameSize_.width : 1;
    float h = frameSize_.height > 0 ? frameSize_.height : 1;
    return {px.x * design_.width / w, (h - px.y) * design_.height / h};
}

Vec2 Director::designToFrame(Vec2 d) const {
    return {d.x * frameSize_.width / design_.width,
            frameSize_.height - d.y * frameSize_.height / design_.height};
}

// --- Scenes --------------------------------------------------------------------------------

Scene* Director::runningScene() const {
    if (transition_) return transition_->in.get();
    return stack_.empty() ? nullptr : stack_.back().get();
}

// Only a first scene enters at once, as there is none to leave; otherwise the call becomes a
// queued replace.
void Director::runWithScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    if (!stack_.empty() || transition_) {
        replaceScene(std::move(scene));
        return;
    }
    stack_.push_back(std::move(scene));
    stack_.back()->onEnter();
}

void Director::replaceScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    pending_.push_back(
        std::make_unique<Pending>(Pending{Pending::Replace, std::move(scene), 0, kBlack}));
}

void Director::replaceSceneWithFade(std::unique_ptr<Scene> scene, double seconds, Color3B color) {
    if (!scene) return;
    pending_.push_back(
        std::make_unique<Pending>(Pending{Pending::Fade, std::move(scene), seconds, color}));
}

void Director::pushScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    pending_.push_back(
        std::make_unique<Pending>(Pending{Pending::Push, std::move(scene), 0, kBlack}));
}

void Director::popScene() {
    pending_.push_back(std::make_unique<Pending>(Pending{Pending::Pop, nullptr, 0, kBlack}));
}

// Ends the fade, whether its time is up or a new request cuts it short. `in` had its onEnter when
// the fade began, so it is not called again here.
void Director::finishTransition() {
    if (!transition_) return;
    // Moved out first, so that transition_ is already null when the old scene's onExit runs.
    auto t = std::move(transition_);
    if (t->out) {
        if (t->out->isRunning()) t->out->onExit();
        t->out->stopAllActions();
        t->out.reset(); // the scene's own nodes were never handed out; safe to release now
    }
    stack_.push_back(std::move(t->in));
}

void Director::applyPending() {
    // Later requests win over earlier ones of the same frame, as each one replaces the scene.
    auto requests = std::move(pending_);
    // Emptied before any scene code runs: a request made inside an onEnter or onExit goes to the
    // new list and waits for the next frame, instead of changing the list being walked.
    pending_.clear();
    for (auto& p : requests) {
        // The fade may have been started by the previous request of this very loop; finishing it
        // puts its new scene on the stack, where the cases below expect it.
        if (transition_) finishTransition();
        switch (p->kind) {
        case Pending::Replace:
        case Pending::Fade: {
            std::unique_ptr<Scene> out;
            if (!stack_.empty()) {
                out = std::move(stack_.back());
                stack_.pop_back();
            }
            Scene* in = p->scene.get();
            // Without an old scene or a positive duration there is nothing to fade, and the
            // request is handled as a plain replace.
            if (p->kind == Pending::Fade && out && p->seconds > 0) {
                transition_ = std::make_unique<Transition>();
                transition_->out = std::move(out);
                transition_->in = std::move(p->scene);
                transition_->seconds = p->seconds;
                transition_->color = p->color;
                in->onEnter();
            } else {
                if (out && out->isRunning()) out->onExit();
                out.reset();
                stack_.push_back(std::move(p->scene));
                in->onEnter();
            }
            break;
        }
        case Pending::Push:
            // The covered scene leaves the stage but stays on the stack; a later Pop calls its
            // onEnter again.
            if (!stack_.empty() && stack_.back()->isRunning()) stack_.back()->onExit();
            stack_.push_back(std::move(p->scene));
            stack_.back()->onEnter();
            break;
        case Pending::Pop:
            if (stack_.size() > 1) {
                if (stack_.back()->isRunning()) stack_.back()->onExit();
                stack_.pop_back();
                stack_.back()->onEnter();
            } else {
                // The last scene is not popped: it stays on the stack, and frame does nothing from
                // now on.
                ended_ = true;
            }
            break;
        }
    }
}

// In a fade the old scene comes first, so that at equal global z the new one counts as in front.
// Scenes covered by a push are left out and get neither updates nor input.
std::vector<Scene*> Director::liveScenes() const {
    std::vector<Scene*> scenes;
    if (transition_) {
        if (transition_->out) scenes.push_back(transition_->out.get());
        scenes.push_back(transition_->in.get());
    } else if (!stack_.empty()) {
        scenes.push_back(stack_.back().get());
    }
    return scenes;
}

// --- Frame ---------------------------------------------------------------------------------

namespace {
void collectWorking(Node* n, std::vector<Node*>& out) {
    if (n->hasWork()) out.push_back(n);
    for (Node* c : n->children()) collectWorking(c, out);
}

struct DrawItem {
    Node* node;
    Affine world;
    float globalZ;
    size_t order;
    bool clipped = false;
    Rect clip;      // world rectangle the node is cut to when clipped
    float fade = 0; // world units at the clip's lower edge that fade the node out
    Rect bounds;    // the node's own world rectangle
};

// A clipping ancestor's rectangle and fading band.
struct Clip {
    Rect rect;
    float fade = 0;
};

// Rectangles that do not meet give a size of 0, not a negative one: x ranges 0..10 and 20..30 make
// x0 = 20 and x1 = 10, so the width is 0.
Rect intersection(const Rect& a, const Rect& b) {
    float x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    float x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// `clip` (drawing only): the world rectangle a clipping ancestor allows; nodes entirely outside
// it are left out, their children are still looked at.
void collectDrawn(Node* n, const Affine& parentWorld, bool onlyVisible, std::vector<DrawItem>& out,
                  const Clip* clip = nullptr) {
    if (onlyVisible && !n->isVisible()) return;
    Affine world = parentWorld * n->nodeToParentTransform();
    Size size = n->contentSize();
    Rect bounds = world.applyToRect({0, 0, size.width, size.height});
    bool culled = clip && !bounds.intersectsRect(clip->rect);
    const Clip* incoming = clip; // the node itself is cut by its ancestors only
    Clip own;
    if (onlyVisible && n->clipsChildren()) {
        own.rect = clip ? intersection(clip->rect, bounds) : bounds;
        // The band keeps its height in the world, however the node is scaled.
        own.fade = std::max(n->clipFadeBelow(), 0.0f) * std::hypot(world.c, world.d);
        clip = &own;
    }
    const auto& kids = n->children();
    size_t i = 0;
    // Children with a negative local z-order go behind the node, the others in front. Stopping at
    // the first that is not negative relies on children() being sorted by local z-order.
    for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i)
        collectDrawn(kids[i], world, onlyVisible, out, clip);
    if (!culled)
        out.push_back({n, world, n->globalZOrder(), out.size(), incoming != nullptr,
                       incoming ? incoming->rect : Rect{}, incoming ? incoming->fade : 0, bounds});
    for (; i < kids.size(); ++i) collectDrawn(kids[i], world, onlyVisible, out, clip);
}

std::vector<DrawItem> drawList(const std::vector<Scene*>& scenes, bool onlyVisible) {
    std::vector<DrawItem> items;
    for (Scene* s : scenes) collectDrawn(s, Affine{}, onlyVisible, items);
    // The sort has to be stable: nodes of equal global z keep the local and tree order in which
    // they were collected.
    std::stable_sort(items.begin(), items.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.globalZ < b.globalZ; });
    return items;
}
} // namespace

void Director::frame(double dt) {
    // When stopped or ended, frames_ and time_ stand still too; when paused, they go on counting.
    if (!animating_ || ended_) return;
    ++frames_;
    time_ += dt;
    if (!paused_) {
        // The nodes are listed before any callback runs, so callbacks can change the tree without
        // upsetting the walk. A node that first gets work during this frame, and is not listed,
        // starts with the next one.
        std::vector<Node*> working;
        for (Scene* s : liveScenes()) collectWorking(s, working);
        collectWorking(overlay_.get(), working);
        // isRunning is asked before each call, since the callback of an earlier node may have
        // taken this one off the stage.
        for (Node* n : working)
            if (n->isRunning()) n->updateActions(dt);
        for (Node* n : working)
            if (n->isRunning()) n->updateTimers(dt);
        if (transition_) {
            transition_->elapsed += dt;
            // The tolerance absorbs rounding in the summed steps: ten steps of 0.1 add up to
            // slightly less than 1, yet still end a fade of 1 second on time.
            if (transition_->elapsed + 1e-7 >= transition_->seconds) finishTransition();
        }
    } else if (overlay_->isRunning()) {
        // The main loop goes on while the game is paused: posted calls (plug-in callbacks,
        // which may be what resumes the game) are still delivered.
        overlay_->updateTimers(dt);
    }
    // Scene changes are made while paused as well, but a fade begun then stands still until
    // resume.
    applyPending();
    Node::purgeGraveyard();
}

std::vector<Node*> Director::nodesInDrawOrder() const {
    std::vector<Node*> nodes;
    std::vector<Scene*> scenes = liveScenes();
    for (auto& item : drawList(scenes, false)) nodes.push_back(item.node);
    // The overlay is front-most of all.
    std::vector<DrawItem> over;
    collectDrawn(overlay_.get(), Affine{}, false, over);
    std::stable_sort(over.begin(), over.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.globalZ < b.globalZ; });
    for (auto& item : over) nodes.push_back(item.node);
    return nodes;
}

void Director::draw(Renderer& renderer) {
    std::vector<Scene*> scenes;
    float overlay = 0;
    Color3B overlayColor;
    if (transition_) {
        // For a fade of 1 second, half is 0.5: at 0.25 the old scene is covered at 0.25 / 0.5 =
        // 0.5, at 0.75 the new one at 1 - 0.25 / 0.5 = 0.5. The scenes swap at full cover, so the
        // change itself is not seen.
        double half = transition_->seconds / 2;
        double e = transition_->elapsed;
        // First half: the old scene darkens; second half: the new one brightens.
        if (e < half) {
            scenes.push_back(transition_->out.get());
            overlay = static_cast<float>(e / half);
        } else {
            scenes.push_back(transition_->in.get());
            overlay = static_cast<float>(1 - (e - half) / half);
        }
        overlayColor = transition_->color;
    } else if (!stack_.empty()) {
        scenes.push_back(stack_.back().get());
    }
    for (auto& item : drawList(scenes, true)) {
        // Only a node reaching into the band is drawn strip by strip. With a clip starting at y =
        // 100 and a fade of 30, that means a lower edge below 130.
        if (item.clipped && item.fade > 0 && item.bounds.minY() < item.clip.minY() + item.fade) {
            drawFadingOut(renderer, *item.node, item.world, item.bounds, item.clip, item.fade);
            continue;
        }
        // Set for every item, null included, so that the clip of the item before does not cut this
        // one.
        renderer.setClip(item.clipped ? &item.clip : nullptr);
        item.node->draw(renderer, item.world);
    }
    renderer.setClip(nullptr);
    if (overlay > 0) {
        auto a = static_cast<uint8_t>(std::clamp(overlay, 0.0f, 1.0f) * 255);
        renderer.fillRect(Affine{}, design_, {overlayColor.r, overlayColor.g, overlayColor.b, a});
    }
    std::vector<DrawItem> over;
    // Painted after the fade colour, so a scene fade does not darken the overlay.
    collectDrawn(overlay_.get(), Affine{}, true, over);
    std::stable_sort(over.begin(), over.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.globalZ < b.globalZ; });
    for (auto& item : over) item.node->draw(renderer, item.world);
}

Size visibleSize() {
    Engine* e = Engine::current();
    return e ? e->director().visibleSize() : Size{768, 1024};
}

} // namespace tw
