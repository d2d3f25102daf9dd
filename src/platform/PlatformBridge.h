// The game's dealings with the ad plug-ins, the push plug-in and the host activity: static
// operations that screens call, and one long-lived listener that turns the plug-ins' callbacks
// into the reward flags flgAds and isVideoRunning, which the screen that asked polls.
#pragma once

#include "engine/Node.h"
#include "platform/Plugins.h"
#include "platform/RewardFlags.h"

#include <string>

class PlatformBridge : public tw::Layer,
                       public AdListener,
                       public VideoListener,
                       public PushListener {
public:
    // Creates the listener, registers it with the ad plug-in, the second network and the push
    // plug-in (in that order) and keeps the banner hidden. Later calls do nothing more.
    static void ShowBannerAds();
    // Resets the reward flags and shows a rewarded video from the first network that has one.
    static void rewardAd();
    static void hideAd();
    static void showAd();
    // Hands the address, as given, to the device's open-URL service (system browser or store
    // app), which refuses what it cannot open safely.
    static void MoreGameLink(const std::string& url);
    // Hands the exit request to the host activity; nothing happens when it has no such method.
    static void exitGame();

    // The check every video-asking screen makes: when either network has a video, ask for it and
    // return true (the caller then polls); otherwise ask the ad plug-in to load one for next time.
    static bool tryRewardAd();
    enum class RewardPoll { Pending, Granted, Failed };
    // One step of a screen's per-frame poll. Granted and Failed consume the result (the flags
    // are reset); the caller stops its poll on either.
    static RewardPoll pollReward();

    // The listener, once ShowBannerAds has run.
    static PlatformBridge* instance();
    // In the product the listener lives to the end of the process; the test harness, which
    // makes a fresh engine per test, unregisters and drops it here.
    static void shutdown();

    // --- Ad plug-in --------------------------------------------------------------------------
    void onAdReceived(const std::string& name) override;
    void onAdFailedToLoad(const std::string& name, const std::string& message) override;
    void onAdWillPresent(const std::string& name) override;
    void onAdClosed(const std::string& name) override;
    void onAdWillClose(const std::string& name) override;
    void onAdLeftApplication(const std::string& name) override;
    void onRewardEarned(const std::string& name, const std::string& currency,
                        double amount) override;
    void onAdFailedToPresent(const std::string& name, const std::string& message) override;

    // --- Second ad network -------------------------------------------------------------------
    void onClicked(const std::string& placement) override;
    void onPlacementStateChanged(const std::string& placement, int oldState, int newState) override;
    void onReady(const std::string& placement) override;
    void onError(int code, const std::string& message) override;
    void onStarted(const std::string& placement) override;
    void onFinished(const std::string& placement, int finishState) override;
    void onBannerLoaded(const std::string& placement) override;
    void onBannerUnloaded(const std::string& placement) override;
    void onBannerShown(const std::string& placement) override;
    void onBannerHidden(const std::string& placement) override;
    void onBannerClicked(const std::string& placement) override;
    void onBannerError(const std::string& placement, const std::string& message) override;

    // Push callbacks: the base's do-nothing versions are the game's answer to every one.

    const char* typeName() const override { return "PlatformBridge"; }
};

// JNI class path of the app's host activity, a build setting; the desktop host registers its
// methods under this name.
inline constexpr const char* AppActivityClassName = TINTWELL_ACTIVITY_CLASS;

// Placement names.
inline constexpr const char* kRewardedPlacement = "rewarded";           // ad plug-in
inline constexpr const char* kRewardedVideoPlacement = "rewardedVideo"; // second network
inline constexpr const char* kBannerPlacement = "home";                 // ad plug-in, kept hidden
