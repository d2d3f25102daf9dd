// The gift panel: build order and opening timeline, the free-gift video and its payout, the next
// button's coins and the Back key.
#include "rewards/LCBallSortGift.h"

#include "app/GameState.h"
#include "app/ScreenKit.h"
#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Particles.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "platform/PlatformBridge.h"

namespace {

// Layout, in the panel's design space; the box's parts sit at its centre.
constexpr float kLevelAboveMiddle = 120;
constexpr float kBoxAtHeight = 0.43f;
constexpr tw::Vec2 kFreeGiftAt{254, 330}, kNextAt{514, 330};
constexpr tw::Vec2 kNextCoinsGatherAt{384, 600}, kGiftCoinsGatherAt{339, 630};

// The timeline of the opening, in seconds from creation.
constexpr double kLevelPop = 0.3, kBoxPop = 0.6, kFreeGiftPop = 0.9, kNextPop = 1.2;

// The next button: as the level-complete panel.
constexpr double kNextCoinsAppear = 0.5, kNextCoinsFly = 1;
constexpr double kNextCoinSound = 0.3, kNextCollectSound = 0.8;

// The paid gift: the box opens, the prize rises and fades, the coins fly from the box.
constexpr tw::Vec2 kLidUp{0, 100}, kLidAside{500, 0}, kPrizeRise{0, 51};
constexpr double kLidStep = 0.5, kGemsGrow = 0.1, kPrizeAppear = 0.5, kPrizeRiseTime = 0.5,
                 kPrizeHold = 0.5, kPrizeFade = 1;
constexpr double kGiftCoinsAppear = 1, kGiftCoinsFly = 1.5;
constexpr double kGiftCoinSound = 0.8, kGiftCollectSound = 0.8;

// How the buttons show their state: live, pressed (or dead after the next button), switched off
// after the payout.
constexpr uint8_t kLive = 255, kPressed = 254, kSpent = 100;

constexpr const char* kPoll = "getReward";

} // namespace

LCBallSortGift::LCBallSortGift() = default;

std::unique_ptr<LCBallSortGift> LCBallSortGift::create() {
    auto layer = std::make_unique<LCBallSortGift>();
    LCBallSortGift& p = *layer;
    LCBallSortGift* self = &p;

    // The game scene beneath ignores its own input from now on.
    p.screenLock_ = gameState().pushScene.acquire();
    kit::playEffect("level_complete.mp3");

    // Backdrop, board and the level label.
    p.board_ = panel::addBackdropAndBoard(self);
    tw::Size bs = p.board_->contentSize();
    p.levelLabel_ = panel::addLevelLabel(p.board_, kLevelAboveMiddle);

    // The closed box: body, gems, the prize drawn now, the lid over them.
    p.box_ = panel::onTop(p.board_->addChild(tw::Sprite::create("gift_box_down.png")));
    p.box_->setPosition(bs.width / 2, bs.height * kBoxAtHeight);
    p.box_->setScale(0);
    tw::Size xs = p.box_->contentSize();
    const tw::Vec2 boxCentre{xs.width / 2, xs.height / 2};
    p.gems_ = panel::onTop(p.box_->addChild(tw::Sprite::create("gift_box_gems.png")));
    p.gems_->setPosition(boxCentre);
    p.gems_->setScale(0);
    p.gemIndex_ = static_cast<int>(tw::arc4random() % kPrizes);
    p.prize_ = panel::onTop(
        p.box_->addChild(tw::Sprite::create(panel::formatInt("%d_gems.png", p.gemIndex_))));
    p.prize_->setPosition(boxCentre);
    p.prize_->setScale(0);
    p.lid_ = panel::onTop(p.box_->addChild(tw::Sprite::create("gift_box_up.png")));
    p.lid_->setPosition(boxCentre);

    // The two buttons.
    p.gift_ = panel::onTop(p.addChild(tw::Sprite::create("free_gift_btn.png")));
    p.gift_->setPosition(kFreeGiftAt);
    p.gift_->setScale(0);
    p.next_ = panel::onTop(p.addChild(tw::Sprite::create("next_btn_2.png")));
    p.next_->setPosition(kNextAt);
    p.next_->setScale(0);

    // The coin counter.
    p.counter_ = panel::addCoinCounter(self);

    // The timeline.
    p.levelLabel_->runAction(panel::popAfter(kLevelPop));
    p.box_->runAction(panel::popAfter(kBoxPop));
    p.gift_->runAction(tw::seq(panel::popAfter(kFreeGiftPop), panel::pulse()));
    p.next_->runAction(panel::popAfter(kNextPop));

    // The burst and the coins waiting for a button.
    p.burst_ = panel::addBurst(self);
    p.shower_.build(self, kNextAt);

    // How the player did against the fewest moves, once the buttons are in.
    p.movesLine_ = panel::addMovesLine(self, kNextPop + panel::kMovesLineAfterButtons);

    // Input off until the opening is over; the pack's progress.
    tw::addTouchListener(
        self, [self](const tw::Touch& t) { return self->onTouchBegan(t); }, {}, {}, true);
    p.backKey_ = tw::addBackKeyListener(self, [self](tw::KeyCode k) { self->onBackKey(k); });
    panel::lockInput(self, p.backKey_, p.openingLock_, [self] { self->keyBackStart(); });
    panel::raiseProgress();
    return layer;
}

void LCBallSortGift::posCheck(int index) {
    shower_.index = index;
    shower_.posCheck(index);
}

void LCBallSortGift::clickedSound() {
    kit::playEffect("tap wood level.mp3");
}

void LCBallSortGift::keyBackStart() {
    panel::unlockInput(backKey_, openingLock_);
}

bool LCBallSortGift::isPolling() const {
    return isScheduled(kPoll);
}

bool LCBallSortGift::onTouchBegan(const tw::Touch& touch) {
    const tw::Vec2 at = convertToNodeSpace(touch.location);
    if (gameState().isRateUsPopup) return true;
    if (buttons_ != Buttons::Live) return true;
    if (panel::hits(next_, at))
        nextPressed();
    else if (panel::hits(gift_, at))
        freeGiftPressed();
    return true;
}

void LCBallSortGift::nextPressed() {
    clickedSound();
    // A video still pending can no longer pay: the player has chosen to go on without it, and a
    // late payout would go on a second time.
    unschedule(kPoll);
    setButtons(Buttons::NextChosen);
    next_->runAction(kit::pressThen(tw::delay(1)));
    leavingLock_ = tw::engine().events().lock();
    panel::payCoins(panel::nextButtonCoins());
    shower_.fly(kNextCoinsGatherAt, kNextCoinsAppear, kNextCoinsFly, true,
                counter_.icon->position());
    panel::payOutThenGoOn(this, counter_, kNextCoinSound, kNextCollectSound);
}

void LCBallSortGift::freeGiftPressed() {
    clickedSound();
    // The pulse would fight the press over the button's scale; it starts again afterwards.
    gift_->stopAllActions();
    gift_->runAction(tw::seq(tw::callFunc([this] { setButtons(Buttons::GiftPressed); }),
                             kit::pressThen(tw::callFunc([this] { freeGiftAction(); }),
                                            tw::callFunc([this] { setButtons(Buttons::Live); }),
                                            tw::delay(1), tw::callFunc([this] {
                                                if (buttons_ == Buttons::Live)
                                                    gift_->runAction(panel::pulse());
                                            }))));
}

void LCBallSortGift::freeGiftAction() {
    if (PlatformBridge::tryRewardAd()) schedule(kPoll, [this](float) { getReward(); });
}

void LCBallSortGift::getReward() {
    const auto poll = PlatformBridge::pollReward();
    if (poll == PlatformBridge::RewardPoll::Pending) return;
    unschedule(kPoll);
    if (poll == PlatformBridge::RewardPoll::Failed) {
        setButtons(Buttons::Live);
        return;
    }
    payGift();
}

void LCBallSortGift::payGift() {
    levelLabel_->setString("YOU WIN GEMS");
    setButtons(Buttons::Spent);
    panel::payCoins(prizeCoins(gemIndex_));

    lid_->runAction(
        tw::seq(tw::moveBy(kLidStep, kLidUp), tw::moveBy(kLidStep, kLidAside), tw::scaleTo(0, 0)));
    gems_->runAction(tw::scaleTo(kGemsGrow, 1));
    prize_->runAction(tw::seq(tw::delay(kPrizeAppear), tw::scaleTo(0, 1),
                              tw::moveBy(kPrizeRiseTime, kPrizeRise), tw::delay(kPrizeHold),
                              tw::fadeOut(kPrizeFade)));
    // The coins rise one above the other from the box, not from scattered points.
    shower_.fly(kGiftCoinsGatherAt, kGiftCoinsAppear, kGiftCoinsFly, false,
                counter_.icon->position());
    panel::payOutThenGoOn(this, counter_, kGiftCoinSound, kGiftCollectSound);
}

void LCBallSortGift::setButtons(Buttons b) {
    buttons_ = b;
    switch (b) {
    case Buttons::Live:
        gift_->setOpacity(kLive);
        next_->setOpacity(kLive);
        break;
    case Buttons::GiftPressed:
        gift_->setOpacity(kPressed);
        break;
    case Buttons::NextChosen:
        gift_->setOpacity(kPressed);
        next_->setOpacity(kPressed);
        break;
    case Buttons::Spent:
        gift_->setOpacity(kSpent);
        next_->setOpacity(kSpent);
        break;
    }
}

void LCBallSortGift::onBackKey(tw::KeyCode key) {
    if (key != tw::KeyCode::Back || gameState().isRateUsPopup) return;
    panel::leaveForLevelSelect(backKey_);
}
