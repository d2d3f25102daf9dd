// Scripted plug-ins for tests. The test says what is available or ready, every call of the four
// fakes is recorded in one shared log in order ("push.init", "ad.cache rewarded",
// "ad.show rewarded", ...), and the test fires any listener callback: at once, on the next frame
// like a real plug-in, or scripted to follow a show.
#pragma once

#include "platform/Plugins.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

using CallLog = std::vector<std::string>;

class FakeAdPlugin : public AdPlugin {
public:
    using Callback = std::function<void(AdListener&)>;
    explicit FakeAdPlugin(CallLog& log) : log_(log) {}

    void init() override { log_.push_back("ad.init"); }
    void cache(const std::string& placement) override;
    bool isAvailable(const std::string& placement) override;
    void show(const std::string& placement) override;
    void hide(const std::string& placement) override { log_.push_back("ad.hide " + placement); }
    void setListener(AdListener* l) override;

    // Placements that report available.
    std::set<std::string> available;
    // A cache() makes the placement available (delivered without a callback).
    bool cacheLoads = false;
    // Callbacks that follow a show of the placement, each delivered on the main loop in order.
    std::map<std::string, std::vector<Callback>> afterShow;

    // Delivers a callback the way a plug-in does: posted to the main loop.
    void fire(Callback cb);
    // Calls the listener at once.
    void fireNow(const Callback& cb);

    // Ready-made scripts: a watched video (about to present, reward earned, closed) and one the
    // player closes early (about to present, about to close, closed).
    static std::vector<Callback> watched(const std::string& placement);
    static std::vector<Callback> closedEarly(const std::string& placement);

private:
    CallLog& log_;
};

class FakeVideoNetwork : public VideoNetwork {
public:
    using Callback = std::function<void(VideoListener&)>;
    explicit FakeVideoNetwork(CallLog& log) : log_(log) {}

    void init() override { log_.push_back("video.init"); }
    bool isReady(const std::string& placement) override;
    void show(const std::string& placement) override;
    void setListener(VideoListener* l) override;

    std::set<std::string> ready;
    std::map<std::string, std::vector<Callback>> afterShow;

    void fire(Callback cb);
    void fireNow(const Callback& cb);
    // Started, then finished with the given state.
    static std::vector<Callback> finished(const std::string& placement, int finishState);

private:
    CallLog& log_;
};

class FakePushPlugin : public PushPlugin {
public:
    explicit FakePushPlugin(CallLog& log) : log_(log) {}
    void init() override { log_.push_back("push.init"); }
    void setSubscription(bool on) override;
    void requestDeviceIds() override { log_.push_back("push.requestDeviceIds"); }
    void setInAppAlertNotifications(bool on) override;
    void promptLocation() override { log_.push_back("push.promptLocation"); }
    void setListener(PushListener* l) override;

private:
    CallLog& log_;
};

class FakeReviewPlugin : public ReviewPlugin {
public:
    explicit FakeReviewPlugin(CallLog& log) : log_(log) {}
    void init() override { log_.push_back("review.init"); }
    void show(bool force) override {
        log_.push_back(force ? "review.show true" : "review.show false");
    }

private:
    CallLog& log_;
};

// The four fakes on one call log. install() makes them the current plug-ins; the destructor
// puts the do-nothing set back.
struct FakePlugins {
    FakePlugins() = default;
    ~FakePlugins();
    FakePlugins(const FakePlugins&) = delete;
    FakePlugins& operator=(const FakePlugins&) = delete;

    void install();
    Plugins set() { return {&ad, &video, &push, &review}; }

    // Calls with this exact text, or this text followed by arguments ("ad.show" counts
    // "ad.show rewarded").
    int count(const std::string& call) const;
    bool called(const std::string& call) const { return count(call) > 0; }
    // Calls other than the availability queries, which screens make freely.
    CallLog actions() const;

    CallLog calls;
    FakeAdPlugin ad{calls};
    FakeVideoNetwork video{calls};
    FakePushPlugin push{calls};
    FakeReviewPlugin review{calls};
};
