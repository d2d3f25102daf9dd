// The rate-us popup over the level-complete panel: five stars, a rate button and a later button.
// A star or the rate button opens the game's store page and records that the player has rated,
// so the popup is not offered again; the later button and the Back key only close it.
#pragma once

#include "engine/Input.h"
#include "engine/Node.h"

#include <array>
#include <memory>

namespace tw {
class Sprite;
} // namespace tw

class RateUsPopup : public tw::Layer {
public:
    static constexpr int kStars = 5;

    RateUsPopup();
    static std::unique_ptr<RateUsPopup> create();
    const char* typeName() const override { return "RateUsPopup"; }

    // Removes the popup 0.46 s later.
    void closeFun();

    // --- What tests look at ---------------------------------------------------------------------
    tw::Sprite* board() const { return board_; }
    tw::Sprite* laterButton() const { return later_; }
    tw::Sprite* rateButton() const { return rate_; }
    tw::Sprite* star(int i) const { return stars_[static_cast<size_t>(i)]; }
    tw::Sprite* filledStar(int i) const { return filled_[static_cast<size_t>(i)]; }
    tw::KeyListener* backKey() const { return backKey_; }

private:
    void build();
    bool onTouchBegan(const tw::Touch& touch);
    void onBackKey(tw::KeyCode key);
    // The player's answer: after `after` s the popup closes, opening the store page if rated.
    void answer(double after, bool rated);

    int starIndex_ = 0;
    int fillIndex_ = 0;
    tw::Sprite* dimmer_ = nullptr;
    tw::Sprite* board_ = nullptr;
    tw::Sprite* later_ = nullptr;
    std::array<tw::Sprite*, kStars> stars_{};
    std::array<tw::Sprite*, kStars> filled_{};
    tw::Sprite* rate_ = nullptr;
    // Popping in (or pressed): a button or star answers only while it is not.
    bool rateBusy_ = false, laterBusy_ = false;
    std::array<bool, kStars> starBusy_{};
    tw::KeyListener* backKey_ = nullptr;
    // Set by the first answer; later taps must not open the store page a second time.
    bool answered_ = false;
};
