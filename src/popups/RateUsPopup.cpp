// The rate-us popup: build, the stars, the rate and later buttons and the Back key.
#include "popups/RateUsPopup.h"

#include "app/Config.h"
#include "app/GameState.h"
#include "app/ScreenKit.h"
#include "app/StoredKeys.h"
#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Sprite.h"
#include "platform/PlatformBridge.h"

namespace {

namespace layout {
constexpr tw::Vec2 kBoardAt{384, 562};
constexpr float kFirstStarX = 160, kStarStep = 110, kStarY = 520;
constexpr tw::Vec2 kRateAt{244, 375}, kLaterAt{524, 375};
} // namespace layout

constexpr float kGlobalZ = 3;

// Scale to `from` at once, then to 1 in 0.1 s.
tw::ActionPtr popIn(float from) {
    return tw::seq(tw::scaleTo(0, from), tw::scaleTo(0.1, 1));
}

} // namespace

RateUsPopup::RateUsPopup() = default;

std::unique_ptr<RateUsPopup> RateUsPopup::create() {
    auto layer = std::make_unique<RateUsPopup>();
    layer->build();
    return layer;
}

void RateUsPopup::build() {
    RateUsPopup* self = this;
    // The panel beneath ignores its touches and Back key while the popup is open.
    gameState().isRateUsPopup = true;
    backKey_ = tw::addBackKeyListener(self, [self](tw::KeyCode k) { self->onBackKey(k); });
    backKey_->enabled = true;

    auto add = [](tw::Node* parent, const char* image, tw::Vec2 at, int z = 0) {
        tw::Sprite* s = parent->addChild(tw::Sprite::create(image), z);
        s->setGlobalZOrder(kGlobalZ);
        s->setPosition(at);
        return s;
    };
    // Dimmer, board and the five stars, each filled star hidden over its outline.
    dimmer_ = add(this, "bg_blank.png", kit::kCentre);
    dimmer_->setScale(2, 2);
    board_ = add(this, "rateus_pop.png", layout::kBoardAt);
    board_->setScale(0);
    board_->runAction(popIn(3));
    for (int i = 0; i < kStars; ++i) {
        const tw::Vec2 at{layout::kFirstStarX + layout::kStarStep * static_cast<float>(i),
                          layout::kStarY};
        tw::Sprite* outline = add(this, "star_shadow.png", at);
        outline->setScale(0);
        kit::runBusy(outline, starBusy_[static_cast<size_t>(i)], popIn(3));
        tw::Sprite* fill = add(this, "star_fill.png", at, 1);
        fill->setScale(0);
        stars_[static_cast<size_t>(i)] = outline;
        filled_[static_cast<size_t>(i)] = fill;
    }

    // The two buttons pop in after 0.7 s.
    rate_ = add(this, "rate_us_btn.png", layout::kRateAt);
    rate_->setScale(0);
    kit::runBusy(rate_, rateBusy_, tw::seq(tw::delay(0.7), popIn(3)));
    later_ = add(this, "later_button.png", layout::kLaterAt);
    later_->setScale(0);
    kit::runBusy(later_, laterBusy_, tw::seq(tw::delay(0.7), popIn(2)));

    // Input. The popup answers at once: the panel beneath lets go of its opening lock as soon
    // as it sees the popup open.
    tw::addTouchListener(
        self, [self](const tw::Touch& t) { return self->onTouchBegan(t); }, {}, {}, true);
}

bool RateUsPopup::onTouchBegan(const tw::Touch& touch) {
    const tw::Vec2 at = convertToNodeSpace(touch.location);
    if (answered_) return true;
    auto hit = [at](const tw::Node* n) { return n->boundingBox().containsPoint(at); };
    // A button or star answers once it has popped in.
    const bool buttonsFree = !rateBusy_ && !laterBusy_;
    auto press = [](tw::Sprite* b, bool& busy) {
        kit::runBusy(b, busy, tw::seq(tw::scaleTo(0.1, 1.1f), tw::scaleTo(0.1, 1), tw::delay(0.5)));
    };

    if (hit(later_) && buttonsFree) {
        kit::playEffect("tap wood level.mp3");
        press(later_, laterBusy_);
        answer(0.8, false);
        return true;
    }
    if (hit(rate_) && buttonsFree) {
        kit::playEffect("tap wood level.mp3");
        press(rate_, rateBusy_);
        answer(0.8, true);
        return true;
    }
    for (starIndex_ = 0; starIndex_ < kStars; ++starIndex_) {
        tw::Sprite* outline = stars_[static_cast<size_t>(starIndex_)];
        if (!hit(outline) || starBusy_[static_cast<size_t>(starIndex_)] || !buttonsFree) continue;
        kit::playEffect("tap wood level.mp3");
        answer(1, true);
        for (fillIndex_ = 0; fillIndex_ <= starIndex_; ++fillIndex_)
            filled_[static_cast<size_t>(fillIndex_)]->runAction(
                tw::seq(tw::delay(0.1 * fillIndex_), tw::scaleTo(0.1, 1.1f), tw::scaleTo(0.1, 1),
                        tw::delay(0.5)));
        break;
    }
    return true;
}

void RateUsPopup::answer(double after, bool rated) {
    answered_ = true;
    if (rated) {
        tw::SettingsStore& store = tw::engine().settings();
        store.setBool(keys::FirstTimeRateUs, true);
        store.flush();
    }
    runAction(tw::seq(tw::delay(after), tw::callFunc([this, rated] {
                          gameState().isRateUsPopup = false;
                          if (rated) PlatformBridge::MoreGameLink(kRateUsUrl);
                          closeFun();
                      })));
}

void RateUsPopup::closeFun() {
    runAction(tw::seq(tw::delay(0.46), tw::removeSelf()));
}

void RateUsPopup::onBackKey(tw::KeyCode key) {
    // Once answered, the answer's own close is on its way (and may still open the store page).
    if (key != tw::KeyCode::Back || answered_) return;
    runAction(tw::seq(tw::delay(0.5), tw::callFunc([this] {
                          gameState().isRateUsPopup = false;
                          closeFun();
                      })));
}
