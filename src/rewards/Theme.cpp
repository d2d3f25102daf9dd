#include "rewards/Theme.h"

#include "app/Globals.h"
#include "engine/Input.h"

Theme::Theme() {
    tw::addTouchListener(
        this, [this](const tw::Touch&) { return close(), true; }, {}, {}, true);
    tw::addBackKeyListener(this, [this](tw::KeyCode key) {
        if (key == tw::KeyCode::Back) close();
    });
}

std::unique_ptr<Theme> Theme::create() {
    return std::make_unique<Theme>();
}

// Closed on the next frame, so the Back key that closes it does not reach the screen beneath
// while it still counts as open.
void Theme::close() {
    if (closing_) return;
    closing_ = true;
    scheduleOnce(
        "close",
        [this](float) {
            isTheme = false;
            removeFromParent();
        },
        0);
}
