/*
 * Holds the one current set of plug-ins and fills each gap with a static do-nothing object, so
 * callers can use any of the four pointers without a null test. These objects inherit setListener,
 * so registering and unregistering work on them as well.
 */
#include "platform/Plugins.h"

namespace {

// An absent plug-in: nothing is ever available and no callback is ever delivered.
struct NullAd final : AdPlugin {
    void init() override {}
    void cache(const std::string&) override {}
    bool isAvailable(const std::string&) override { return false; }
    void show(const std::string&) override {}
    void hide(const std::string&) override {}
};
struct NullVideo final : VideoNetwork {
    void init() override {}
    bool isReady(const std::string&) override { return false; }
    void show(const std::string&) override {}
};
struct NullPush final : PushPlugin {
    void init() override {}
    void setSubscription(bool) override {}
    void requestDeviceIds() override {}
    void setInAppAlertNotifications(bool) override {}
    void promptLocation() override {}
};
struct NullReview final : ReviewPlugin {
    void init() override {}
    void show(bool) override {}
};

NullAd nullAd;
NullVideo nullVideo;
NullPush nullPush;
NullReview nullReview;

Plugins current{&nullAd, &nullVideo, &nullPush, &nullReview};

} // namespace

Plugins& plugins() {
    return current;
}

// Replaces the whole set: a null member does not keep the plug-in installed before. Listeners are
// not carried over, since each plug-in stores its own. References from plugins() see the change at
// once.
void installPlugins(Plugins set) {
    current.ad = set.ad ? set.ad : &nullAd;
    current.video = set.video ? set.video : &nullVideo;
    current.push = set.push ? set.push : &nullPush;
    current.review = set.review ? set.review : &nullReview;
}
