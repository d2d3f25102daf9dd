// The banner that tells the player the position in front of them can no longer be solved, and
// what to do about it, and where on the game screen it goes.
#pragma once

#include "engine/Sprite.h"
#include "puzzle/model/DeadEndWatch.h"

#include <memory>
#include <utility>
#include <vector>

namespace tw {
class Label;
}

// Two lines on a card: "NO WAY OUT", then what helps. It has no touch listener, so every tap
// goes to the stands and buttons as if it were not there.
class NoWayOutBanner : public tw::Sprite {
public:
    static constexpr const char* kTitle = "NO WAY OUT";
    static constexpr const char* kUndoOrRestart = "UNDO OR RESTART";
    static constexpr const char* kOpenSpareStand = "OPEN A SPARE STAND";

    // `darkSkin`: the card and words for the dark backgrounds.
    NoWayOutBanner(DeadEnd reason, bool darkSkin);
    static std::unique_ptr<NoWayOutBanner> create(DeadEnd reason, bool darkSkin) {
        return std::make_unique<NoWayOutBanner>(reason, darkSkin);
    }
    const char* typeName() const override { return "NoWayOutBanner"; }

    // The card and words for the light or the dark backgrounds.
    void setDarkSkin(bool darkSkin);
    tw::Label* title() const { return title_; }
    tw::Label* advice() const { return advice_; }
    // Grows in from nothing, as the game's popups do.
    void popIn();

private:
    tw::Label* title_ = nullptr;
    tw::Label* advice_ = nullptr;
};

// Where a banner `height` tall goes between heights `bottom` and `top` so that it covers none
// of the spans in `taken` (each from its lower to its upper height): the middle of the highest
// free gap that holds it, or of the tallest gap when none does. `room` is that gap's height.
struct BannerPlace {
    float y = 0;
    float room = 0;
};
BannerPlace placeBanner(std::vector<std::pair<float, float>> taken, float bottom, float top,
                        float height);
