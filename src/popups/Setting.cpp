#include "popups/Setting.h"

#include "app/Globals.h"
#include "engine/Input.h"

Setting::Setting() {
    tw::addTouchListener(
        this, [this](const tw::Touch&) { return close(), true; }, {}, {}, true);
    tw::addBackKeyListener(this, [this](tw::KeyCode key) {
        if (key == tw::KeyCode::Back) close();
    });
}

std::unique_ptr<Setting> Setting::create() {
    return std::make_unique<Setting>();
}

// Closed on the next frame, so the Back key that closes it does not reach the screen beneath
// while it still counts as open.
void Setting::close() {
    if (closing_) return;
    closing_ = true;
    scheduleOnce(
        "close",
        [this](float) {
            isPushScene = false;
            removeFromParent();
        },
        0);
}
