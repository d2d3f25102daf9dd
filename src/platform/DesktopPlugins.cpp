#include "platform/DesktopPlugins.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "platform/OverlayPrompt.h"

#include <cmath>
#include <memory>

namespace {

constexpr const char* kFont = "calibrib.ttf";
constexpr const char* kVideoNodeName = "placeholderVideo";

// The design space is stretched over the frame in both directions, so on a frame taller than 3:4
// text would come out tall and narrow; the screens undo that with their own vertical scale, and
// the stand-in's labels do the same here.
template <class N> N* upright(N* label) {
    const tw::Director& d = tw::engine().director();
    tw::Size frame = d.frameSize(), design = d.designResolution();
    // With any size still at zero the label keeps its own scale, which avoids a division by zero.
    // Example: a 600x800 design on a 600x1200 frame gives 1 / 1.5 = 0.667, which cancels the 1.5
    // vertical stretch.
    if (frame.width > 0 && frame.height > 0 && design.width > 0 && design.height > 0)
        label->setScaleY((frame.width / design.width) / (frame.height / design.height));
    return label;
}

// Keeps every key from the screens beneath the node.
tw::KeyListener* swallowKeys(tw::Node* node) {
    auto keys = std::make_shared<tw::KeyListener>();
    keys->swallow = true;
    return node->addKeyListener(std::move(keys));
}

// Delivers a callback on the main loop, reading the listener when it arrives.
template <class Plugin, class F> void deliver(Plugin* plugin, F cb) {
    // The raw plug-in pointer travels with the posted call, so the plug-in has to outlive the
    // queue. A null listener at that point just drops the callback.
    tw::engine().director().post([plugin, cb = std::move(cb)] {
        if (auto* l = plugin->listener()) cb(*l);
    });
}

} // namespace

// The match is exact and case-sensitive; any other text gives nullopt, which leaves the choice of
// a default to the caller.
std::optional<AdsMode> parseAdsMode(const std::string& text) {
    if (text == "ok") return AdsMode::Ok;
    if (text == "none") return AdsMode::None;
    if (text == "fail") return AdsMode::Fail;
    return std::nullopt;
}

// --- Overlay pieces
// --------------------------------------------------------------------------------

tw::Node* playPlaceholderVideo(std::function<void()> onEnd) {
    if (overlayChild(kVideoNodeName)) return nullptr;
    tw::Size vs = tw::visibleSize();
    auto* video = tw::engine().director().overlay()->addChild(
        std::make_unique<tw::LayerColor>(tw::Color4B{12, 12, 16, 240}));
    video->setName(kVideoNodeName);
    auto* title = upright(video->addChild(tw::Label::create("Rewarded video", kFont, 56)));
    title->setPosition(vs.width / 2, vs.height / 2 + 60);
    auto* count = upright(video->addChild(tw::Label::create("", kFont, 96)));
    count->setPosition(vs.width / 2, vs.height / 2 - 80);
    // A full-screen video takes every key and touch while it plays, as on a phone: the Back key
    // does nothing, and the screen beneath hears nothing until the video has ended.
    tw::addTouchListener(
        video, [](const tw::Touch&) { return true; }, {}, {}, /*swallow=*/true);
    swallowKeys(video);

    auto elapsed = std::make_shared<double>(0);
    auto show = [count](double left) { count->setString(std::to_string(int(std::ceil(left)))); };
    show(kPlaceholderVideoSeconds);
    video->schedule("countdown", [video, elapsed, show, onEnd = std::move(onEnd)](float dt) {
        *elapsed += dt;
        double left = kPlaceholderVideoSeconds - *elapsed;
        if (left > 1e-6) {
            show(left);
            return;
        }
        auto end = onEnd; // this timer dies with the node
        video->unschedule("countdown");
        video->removeFromParent();
        if (end) end();
    });
    return video;
}

// --- Ad plug-in
// ------------------------------------------------------------------------------------

bool DesktopAdPlugin::isAvailable(const std::string& placement) {
    // Fail still counts as available: the video plays and only the reward is withheld.
    return mode_ != AdsMode::None && placement == "rewarded";
}

void DesktopAdPlugin::show(const std::string& placement) {
    if (!isAvailable(placement)) return;
    // The outcome is settled when the video starts and carried into the end callback.
    bool rewarded = mode_ == AdsMode::Ok;
    auto* played = playPlaceholderVideo([this, placement, rewarded] {
        // The reward is posted ahead of the close, so a listener that settles matters in
        // onAdClosed already knows of it.
        if (rewarded)
            deliver(this, [placement](AdListener& l) { l.onRewardEarned(placement, "coins", 1); });
        deliver(this, [placement](AdListener& l) { l.onAdClosed(placement); });
    });
    // This is posted at once, the other callbacks only after the countdown, so it comes first. A
    // show refused because a video is running sends no callbacks.
    if (played) deliver(this, [placement](AdListener& l) { l.onAdWillPresent(placement); });
}

// --- Second network
// --------------------------------------------------------------------------------

bool DesktopVideoNetwork::isReady(const std::string& placement) {
    return mode_ != AdsMode::None && placement == "rewardedVideo";
}

void DesktopVideoNetwork::show(const std::string& placement) {
    if (!isReady(placement)) return;
    // This interface has one closing callback, so the state carries what the ad plug-in reports
    // with a separate reward call.
    int state =
        mode_ == AdsMode::Ok ? VideoListener::kFinishCompleted : VideoListener::kFinishSkipped;
    auto* played = playPlaceholderVideo([this, placement, state] {
        deliver(this, [placement, state](VideoListener& l) { l.onFinished(placement, state); });
    });
    if (played) deliver(this, [placement](VideoListener& l) { l.onStarted(placement); });
}

// --- Review
// ----------------------------------------------------------------------------------------

void DesktopReviewPlugin::show(bool /*force*/) {
    // The empty action means Close only removes the prompt. Repeated calls while it is up do not
    // stack.
    showOverlayPrompt("reviewPrompt", "Enjoying Tintwell?", {{"Close", {}}});
}

// --- Host activity
// ---------------------------------------------------------------------------------

void registerDesktopHost(tw::HostBridge& host, const std::string& className) {
    // "()V" is the JNI signature for no arguments and no result. Since a button removes its prompt
    // before acting, Yes ends the director with the prompt already gone.
    host.registerStaticMethod(className, "popup1", "()V", [] {
        showOverlayPrompt("quitPrompt", "Quit Tintwell?",
                          {{"Yes", [] { tw::engine().director().end(); }}, {"No", {}}});
    });
}
