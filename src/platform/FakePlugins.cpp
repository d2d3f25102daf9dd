/*
 * Scripted plug-ins that write their calls to a log as text and answer from sets and tables the
 * caller fills in. A show uses up the placement, then posts the callbacks listed for it in
 * afterShow, in order; fireNow skips the queue and calls the listener directly. The set's count
 * and actions read the recorded calls back.
 */
#include "platform/FakePlugins.h"

#include "engine/Engine.h"

#include <algorithm>

namespace {
// The reference is to the plug-in's own listener member, so the plug-in must live until the queue
// has run.
template <class L, class F> void post(L* const& listenerRef, F cb) {
    // The listener is read when the callback is delivered, not when it was posted.
    tw::engine().director().post([&listenerRef, cb = std::move(cb)] {
        if (listenerRef) cb(*listenerRef);
    });
}
} // namespace

// --- Ad plug-in ---------------------------------------------------------------------------------

void FakeAdPlugin::cache(const std::string& placement) {
    log_.push_back("ad.cache " + placement);
    // With cacheLoads off the request is logged but availability does not change, which acts out a
    // load that brings nothing.
    if (cacheLoads) available.insert(placement);
}

bool FakeAdPlugin::isAvailable(const std::string& placement) {
    log_.push_back("ad.isAvailable " + placement);
    return available.count(placement) != 0;
}

void FakeAdPlugin::show(const std::string& placement) {
    log_.push_back("ad.show " + placement);
    // A shown video is used up.
    available.erase(placement);
    // Availability is not checked here. A placement without a script is logged and used up but
    // gets no callbacks.
    auto it = afterShow.find(placement);
    if (it == afterShow.end()) return;
    // Each callback is copied into the queue, so the same script answers the next show too.
    for (auto& cb : it->second) fire(cb);
}

void FakeAdPlugin::setListener(AdListener* l) {
    // Setting and clearing the listener leave the same entry.
    log_.push_back("ad.setListener");
    AdPlugin::setListener(l);
}

void FakeAdPlugin::fire(Callback cb) {
    post(listener_, std::move(cb));
}

// The listener runs inside this call, before it returns, ahead of anything still queued.
void FakeAdPlugin::fireNow(const Callback& cb) {
    if (listener_) cb(*listener_);
}

std::vector<FakeAdPlugin::Callback> FakeAdPlugin::watched(const std::string& placement) {
    // The lambdas copy the placement, so they stay valid after the argument is gone.
    return {[=](AdListener& l) { l.onAdWillPresent(placement); },
            [=](AdListener& l) { l.onRewardEarned(placement, "coins", 1); },
            [=](AdListener& l) { l.onAdClosed(placement); }};
}

// Same opening and ending as watched, but onAdWillClose stands where the reward would be.
std::vector<FakeAdPlugin::Callback> FakeAdPlugin::closedEarly(const std::string& placement) {
    return {[=](AdListener& l) { l.onAdWillPresent(placement); },
            [=](AdListener& l) { l.onAdWillClose(placement); },
            [=](AdListener& l) { l.onAdClosed(placement); }};
}

// --- Second network -----------------------------------------------------------------------------

bool FakeVideoNetwork::isReady(const std::string& placement) {
    log_.push_back("video.isReady " + placement);
    return ready.count(placement) != 0;
}

void FakeVideoNetwork::show(const std::string& placement) {
    log_.push_back("video.show " + placement);
    ready.erase(placement);
    auto it = afterShow.find(placement);
    if (it == afterShow.end()) return;
    for (auto& cb : it->second) fire(cb);
}

void FakeVideoNetwork::setListener(VideoListener* l) {
    log_.push_back("video.setListener");
    VideoNetwork::setListener(l);
}

void FakeVideoNetwork::fire(Callback cb) {
    post(listener_, std::move(cb));
}

void FakeVideoNetwork::fireNow(const Callback& cb) {
    if (listener_) cb(*listener_);
}

// The state is passed on unchanged, so one helper serves completed and skipped videos alike.
std::vector<FakeVideoNetwork::Callback> FakeVideoNetwork::finished(const std::string& placement,
                                                                   int finishState) {
    return {[=](VideoListener& l) { l.onStarted(placement); },
            [=](VideoListener& l) { l.onFinished(placement, finishState); }};
}

// --- Push ---------------------------------------------------------------------------------------

void FakePushPlugin::setSubscription(bool on) {
    // The value is part of the entry, so count can look for one setting or, given the bare call
    // name, for both.
    log_.push_back(on ? "push.setSubscription true" : "push.setSubscription false");
}

void FakePushPlugin::setInAppAlertNotifications(bool on) {
    log_.push_back(on ? "push.setInAppAlertNotifications true"
                      : "push.setInAppAlertNotifications false");
}

void FakePushPlugin::setListener(PushListener* l) {
    log_.push_back("push.setListener");
    PushPlugin::setListener(l);
}

// --- The set ------------------------------------------------------------------------------------

FakePlugins::~FakePlugins() {
    // One matching pointer is enough to clear the whole installed set, so that no pointer to a
    // destroyed member is left behind. If another set has been installed since, it stays.
    Plugins& now = plugins();
    if (now.ad == &ad || now.video == &video || now.push == &push || now.review == &review)
        installPlugins({});
}

void FakePlugins::install() {
    installPlugins(set());
}

// Matches the whole entry or a prefix that ends at a space: "ad.show" counts "ad.show rewarded"
// but would not count "ad.shown". The size test comes first and keeps the index in range.
int FakePlugins::count(const std::string& call) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
        return c == call || (c.size() > call.size() && c.compare(0, call.size(), call) == 0 &&
                             c[call.size()] == ' ');
    }));
}

CallLog FakePlugins::actions() const {
    CallLog out;
    // Finding the text at position 0 means the entry starts with it. Availability queries are left
    // out, so the number of polls does not affect the result; the rest keep their order.
    for (auto& c : calls)
        if (c.rfind("ad.isAvailable", 0) != 0 && c.rfind("video.isReady", 0) != 0) out.push_back(c);
    return out;
}
