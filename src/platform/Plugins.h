// The four outside plug-ins the game talks to: the ad plug-in and the second ad network
// (rewarded videos by placement name), push notifications and the review prompt. Each is an
// interface; the program or the test harness installs the current set. Every plug-in delivers
// its listener callbacks on the main loop, through tw::engine().director().post(...).
#pragma once

#include <string>

// Callbacks of the ad plug-in, in slot order. Every one defaults to doing nothing.
class AdListener {
public:
    virtual ~AdListener() = default;
    virtual void onAdReceived(const std::string& /*name*/) {}
    virtual void onAdFailedToLoad(const std::string& /*name*/, const std::string& /*message*/) {}
    // The video is about to be presented.
    virtual void onAdWillPresent(const std::string& /*name*/) {}
    virtual void onAdClosed(const std::string& /*name*/) {}
    // The video is about to close.
    virtual void onAdWillClose(const std::string& /*name*/) {}
    virtual void onAdLeftApplication(const std::string& /*name*/) {}
    virtual void onRewardEarned(const std::string& /*name*/, const std::string& /*currency*/,
                                double /*amount*/) {}
    virtual void onAdFailedToPresent(const std::string& /*name*/, const std::string& /*message*/) {}
};

class AdPlugin {
public:
    virtual ~AdPlugin() = default;
    // Must precede the other calls.
    virtual void init() = 0;
    // Starts loading the placement; no result.
    virtual void cache(const std::string& placement) = 0;
    // True when a loaded video can be shown now.
    virtual bool isAvailable(const std::string& placement) = 0;
    // Plays it full screen; the outcome comes through the listener.
    virtual void show(const std::string& placement) = 0;
    virtual void hide(const std::string& placement) = 0;
    virtual void setListener(AdListener* listener) { listener_ = listener; }
    AdListener* listener() const { return listener_; }

protected:
    AdListener* listener_ = nullptr;
};

// Callbacks of the second ad network, in slot order.
class VideoListener {
public:
    // Finish states of onFinished.
    static constexpr int kFinishError = 0, kFinishSkipped = 1, kFinishCompleted = 2;

    virtual ~VideoListener() = default;
    virtual void onClicked(const std::string& /*placement*/) {}
    virtual void onPlacementStateChanged(const std::string& /*placement*/, int /*oldState*/,
                                         int /*newState*/) {}
    virtual void onReady(const std::string& /*placement*/) {}
    virtual void onError(int /*code*/, const std::string& /*message*/) {}
    virtual void onStarted(const std::string& /*placement*/) {}
    virtual void onFinished(const std::string& /*placement*/, int /*finishState*/) {}
    virtual void onBannerLoaded(const std::string& /*placement*/) {}
    virtual void onBannerUnloaded(const std::string& /*placement*/) {}
    virtual void onBannerShown(const std::string& /*placement*/) {}
    virtual void onBannerHidden(const std::string& /*placement*/) {}
    virtual void onBannerClicked(const std::string& /*placement*/) {}
    virtual void onBannerError(const std::string& /*placement*/, const std::string& /*message*/) {}
};

class VideoNetwork {
public:
    virtual ~VideoNetwork() = default;
    virtual void init() = 0;
    // True when a video can be shown now.
    virtual bool isReady(const std::string& placement) = 0;
    virtual void show(const std::string& placement) = 0;
    virtual void setListener(VideoListener* listener) { listener_ = listener; }
    VideoListener* listener() const { return listener_; }

protected:
    VideoListener* listener_ = nullptr;
};

// Callbacks of the push plug-in; the game ignores every one of them.
class PushListener {
public:
    virtual ~PushListener() = default;
    virtual void onPermissionAnswered(bool /*accepted*/) {}
    virtual void onTagSent(const std::string& /*key*/, const std::string& /*value*/) {}
    virtual void onTagsReceived(const std::string& /*tagsJson*/) {}
    virtual void onIdsAvailable(const std::string& /*userId*/, const std::string& /*pushToken*/) {}
    virtual void onNotificationPosted(const std::string& /*payloadJson*/) {}
    virtual void onNotificationReceivedInFocus(const std::string& /*payloadJson*/) {}
    virtual void onNotificationOpened(const std::string& /*payloadJson*/) {}
    virtual void onNotificationReceived(const std::string& /*payloadJson*/) {}
};

class PushPlugin {
public:
    virtual ~PushPlugin() = default;
    virtual void init() = 0;
    virtual void setSubscription(bool on) = 0;
    virtual void requestDeviceIds() = 0;
    virtual void setInAppAlertNotifications(bool on) = 0;
    virtual void promptLocation() = 0;
    virtual void setListener(PushListener* listener) { listener_ = listener; }
    PushListener* listener() const { return listener_; }

protected:
    PushListener* listener_ = nullptr;
};

class ReviewPlugin {
public:
    virtual ~ReviewPlugin() = default;
    // Initialises with no configuration.
    virtual void init() = 0;
    // Shows the review prompt.
    virtual void show(bool force) = 0;
};

// The current set of plug-ins. The pointers are not owned: whoever installs them keeps them
// alive while they are installed.
struct Plugins {
    AdPlugin* ad = nullptr;
    VideoNetwork* video = nullptr;
    PushPlugin* push = nullptr;
    ReviewPlugin* review = nullptr;
};

// Always complete: a plug-in that was never installed is replaced by one that does nothing,
// reports nothing available and delivers no callbacks.
Plugins& plugins();
// Installs a set; missing members take the do-nothing stand-ins. installPlugins({}) resets.
void installPlugins(Plugins set);
