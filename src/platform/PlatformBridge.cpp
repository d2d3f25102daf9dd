/*
 * Asks the ad plug-in for a rewarded video first and the second network only when the first has
 * none, then turns what they report into a result that can be polled. A request clears the reward
 * flags, the listener's callbacks write them as the video runs, and pollReward reads and consumes
 * the outcome. The listener must be registered through ShowBannerAds before a request, since
 * without it no callback reaches the flags. The banner is only ever hidden here, even by showAd.
 */
#include "platform/PlatformBridge.h"

#include "engine/Device.h"
#include "engine/Engine.h"

#include <memory>

namespace {

// Sole owner of the listener. The plug-ins hold plain pointers to it, so they must be cleared
// before it is destroyed.
std::unique_ptr<PlatformBridge> listener;

// The engine pauses when the app goes to the background, which a full-screen video can cause;
// its callbacks bring the game back.
void resumeIfPaused() {
    // Goes through current() and tests for null, so a callback that arrives while no engine exists
    // does nothing here.
    tw::Engine* e = tw::Engine::current();
    if (e && e->director().isPaused()) e->director().resume();
}

bool isRewarded(const std::string& name) {
    return name == kRewardedPlacement;
}

} // namespace

// --- Static operations
// ----------------------------------------------------------------------------

void PlatformBridge::ShowBannerAds() {
    // Registration happens once, on the plug-ins installed at that moment. A set installed later
    // gets no listener unless shutdown runs first and this is called again.
    if (!listener) {
        listener = std::make_unique<PlatformBridge>();
        plugins().ad->setListener(listener.get());
        plugins().video->setListener(listener.get());
        plugins().push->setListener(listener.get());
    }
    hideAd();
}

// The flags are cleared before show, so a result left from an earlier video is not taken for this
// one, and anything reported during show is kept. When the second network plays, the ad plug-in is
// told to load meanwhile, so it may serve the next request. With no video at all, only that load
// starts and flgAds stays 0 until a callback changes it.
void PlatformBridge::rewardAd() {
    rewardFlags().flgAds = 0;
    rewardFlags().isVideoRunning = false;
    Plugins& p = plugins();
    if (p.ad->isAvailable(kRewardedPlacement)) {
        p.ad->show(kRewardedPlacement);
        return;
    }
    if (p.video->isReady(kRewardedVideoPlacement)) {
        if (!p.ad->isAvailable(kRewardedPlacement)) p.ad->cache(kRewardedPlacement);
        p.video->show(kRewardedVideoPlacement);
        return;
    }
    if (!p.ad->isAvailable(kRewardedPlacement)) p.ad->cache(kRewardedPlacement);
}

void PlatformBridge::hideAd() {
    plugins().ad->hide(kBannerPlacement);
}

void PlatformBridge::showAd() {
    hideAd();
}

void PlatformBridge::MoreGameLink(const std::string& url) {
    // Which addresses can be opened is the device's to say: a phone opens its store app's
    // addresses, a desktop only web ones.
    tw::engine().device().openURL(url);
}

void PlatformBridge::exitGame() {
    tw::engine().host().callStaticVoidMethod(AppActivityClassName, "popup1", "()V");
}

// On false the flags are left untouched, so there is no new request to poll for.
bool PlatformBridge::tryRewardAd() {
    Plugins& p = plugins();
    if (p.ad->isAvailable(kRewardedPlacement) || p.video->isReady(kRewardedVideoPlacement)) {
        rewardAd();
        return true;
    }
    if (!p.ad->isAvailable(kRewardedPlacement)) p.ad->cache(kRewardedPlacement);
    return false;
}

// A watched video from the ad plug-in moves flgAds from 0 to 3, the earned reward sets
// isVideoRunning, and closing makes flgAds 1: the next poll returns Granted and the one after it
// Pending. Values 0 and 3 both give Pending.
PlatformBridge::RewardPoll PlatformBridge::pollReward() {
    if (rewardFlags().isVideoRunning && rewardFlags().flgAds == 1) {
        rewardFlags().flgAds = 0;
        rewardFlags().isVideoRunning = false;
        return RewardPoll::Granted;
    }
    if (rewardFlags().flgAds == 2) {
        rewardFlags().flgAds = 0;
        return RewardPoll::Failed;
    }
    return RewardPoll::Pending;
}

PlatformBridge* PlatformBridge::instance() {
    return listener.get();
}

// Each plug-in is cleared only if it still points to this listener, so one registered by someone
// else stays. Clearing comes before the reset, which would otherwise leave dangling pointers.
void PlatformBridge::shutdown() {
    if (!listener) return;
    Plugins& p = plugins();
    if (p.ad->listener() == listener.get()) p.ad->setListener(nullptr);
    if (p.video->listener() == listener.get()) p.video->setListener(nullptr);
    if (p.push->listener() == listener.get()) p.push->setListener(nullptr);
    listener.reset();
}

// --- Ad plug-in callbacks
// -------------------------------------------------------------------------

void PlatformBridge::onAdReceived(const std::string& name) {
    // A banner that finishes loading is hidden again, as showAd only hides.
    if (name == kBannerPlacement) showAd();
}

void PlatformBridge::onAdFailedToLoad(const std::string& name, const std::string& /*message*/) {
    if (isRewarded(name)) rewardFlags().flgAds = 2;
    resumeIfPaused();
}

void PlatformBridge::onAdWillPresent(const std::string& name) {
    if (isRewarded(name)) rewardFlags().flgAds = 3;
    resumeIfPaused();
}

void PlatformBridge::onAdClosed(const std::string& name) {
    // Only the closed report decides between a reward and none.
    if (isRewarded(name)) rewardFlags().flgAds = rewardFlags().isVideoRunning ? 1 : 2;
    resumeIfPaused();
}

void PlatformBridge::onAdWillClose(const std::string& name) {
    if (isRewarded(name)) rewardFlags().flgAds = 2;
    resumeIfPaused();
}

void PlatformBridge::onAdLeftApplication(const std::string& /*name*/) {}

void PlatformBridge::onRewardEarned(const std::string& name, const std::string& /*currency*/,
                                    double /*amount*/) {
    // Records the reward without ending the wait: flgAds is not touched, so pollReward stays
    // Pending until the close is reported.
    if (isRewarded(name)) rewardFlags().isVideoRunning = true;
}

void PlatformBridge::onAdFailedToPresent(const std::string& /*name*/,
                                         const std::string& /*message*/) {}

// --- Second network callbacks
// ---------------------------------------------------------------------

void PlatformBridge::onClicked(const std::string& /*placement*/) {}
void PlatformBridge::onPlacementStateChanged(const std::string& /*placement*/, int /*oldState*/,
                                             int /*newState*/) {}
void PlatformBridge::onReady(const std::string& /*placement*/) {}

// The report names no placement, so any error of this network counts as a failed video.
void PlatformBridge::onError(int /*code*/, const std::string& /*message*/) {
    rewardFlags().flgAds = 2;
}

void PlatformBridge::onStarted(const std::string& /*placement*/) {}

void PlatformBridge::onFinished(const std::string& /*placement*/, int finishState) {
    switch (finishState) {
    case kFinishError:
    case kFinishSkipped:
        rewardFlags().flgAds = 2;
        break;
    // This network has no separate reward callback, so completion sets both flags that pollReward
    // needs for Granted.
    case kFinishCompleted:
        rewardFlags().isVideoRunning = true;
        rewardFlags().flgAds = 1;
        break;
    default:
        break;
    }
}

void PlatformBridge::onBannerLoaded(const std::string& /*placement*/) {}
void PlatformBridge::onBannerUnloaded(const std::string& /*placement*/) {}
void PlatformBridge::onBannerShown(const std::string& /*placement*/) {}
void PlatformBridge::onBannerHidden(const std::string& /*placement*/) {}
void PlatformBridge::onBannerClicked(const std::string& /*placement*/) {}
void PlatformBridge::onBannerError(const std::string& /*placement*/,
                                   const std::string& /*message*/) {}
