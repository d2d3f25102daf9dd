// Desktop stand-ins for the plug-ins, chosen by --ads: "ok" plays a short full-screen
// placeholder and rewards it, "none" never has a video, "fail" plays videos that end without a
// reward. The push stand-in does nothing; the review stand-in shows a small prompt
// (OverlayPrompt.h). Everything they show lives on the director's overlay, above every scene.
#pragma once

#include "platform/Plugins.h"

#include <functional>
#include <optional>
#include <string>

namespace tw {
class HostBridge;
class Node;
} // namespace tw

enum class AdsMode { Ok, None, Fail };
// "ok", "none" or "fail".
std::optional<AdsMode> parseAdsMode(const std::string& text);

// How long the placeholder video runs.
inline constexpr double kPlaceholderVideoSeconds = 2.0;

class DesktopAdPlugin : public AdPlugin {
public:
    explicit DesktopAdPlugin(AdsMode mode) : mode_(mode) {}
    void init() override {}
    void cache(const std::string&) override {}
    bool isAvailable(const std::string& placement) override;
    void show(const std::string& placement) override;
    void hide(const std::string&) override {}

private:
    AdsMode mode_;
};

class DesktopVideoNetwork : public VideoNetwork {
public:
    explicit DesktopVideoNetwork(AdsMode mode) : mode_(mode) {}
    void init() override {}
    bool isReady(const std::string& placement) override;
    void show(const std::string& placement) override;

private:
    AdsMode mode_;
};

class DesktopPushPlugin : public PushPlugin {
public:
    void init() override {}
    void setSubscription(bool) override {}
    void requestDeviceIds() override {}
    void setInAppAlertNotifications(bool) override {}
    void promptLocation() override {}
};

class DesktopReviewPlugin : public ReviewPlugin {
public:
    void init() override {}
    // Shows "Enjoying Tintwell?" with a button that closes it.
    void show(bool force) override;
};

struct DesktopPlugins {
    explicit DesktopPlugins(AdsMode mode) : ad(mode), video(mode) {}
    DesktopPlugins(const DesktopPlugins&) = delete;
    DesktopPlugins& operator=(const DesktopPlugins&) = delete;
    Plugins set() { return {&ad, &video, &push, &review}; }

    DesktopAdPlugin ad;
    DesktopVideoNetwork video;
    DesktopPushPlugin push;
    DesktopReviewPlugin review;
};

// The full-screen placeholder video: a dark backdrop, "Rewarded video" and a countdown, which
// takes every touch and key (Back does nothing while it plays) and calls onEnd when it has run.
// Returns nullptr (and does nothing) while one is already playing.
tw::Node* playPlaceholderVideo(std::function<void()> onEnd);

// The desktop's host activity: "popup1" asks "Quit Tintwell?"; Yes ends the game, No (or Back)
// goes on playing.
void registerDesktopHost(tw::HostBridge& host, const std::string& className);
