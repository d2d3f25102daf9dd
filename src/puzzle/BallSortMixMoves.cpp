// The game scene's touch handler and moves: lift, put back, move, swap, drop into an empty
// stand, drop back and re-lift, the unlock offer on a locked stand, and the completion check
// with the level's ending.
#include "puzzle/BallSortMix.h"

#include "app/GameState.h"
#include "app/StoredKeys.h"
#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Sprite.h"
#include "popups/RateUsPopup.h"
#include "popups/Setting.h"
#include "rewards/LCBallSort.h"
#include "rewards/LCBallSortGift.h"

namespace {

constexpr double kStep = 0.05; // each leg of a ball's flight
constexpr double kJump = 0.03; // the little bounce on arrival
constexpr int kLiftedZ = 5;

float jumpHeight() {
    return 15 * tw::visibleSize().height / 1024;
}
tw::ActionPtr bounce() {
    return tw::jumpBy(kJump, {0, 0}, jumpHeight(), 1);
}
void playEffect(const char* file) {
    tw::engine().audio().playEffect(file, false, 1, 0, 1);
}

} // namespace

bool BallSortMix::onTouchBegan(const tw::Touch& touch) {
    const tw::Vec2 at = convertToNodeSpace(touch.location);
    if (themeButtonTouched(at)) return true;
    startRule(at);
    if (gameState().isRateUsPopup || busy_ || gameState().isPushScene || gameState().isTheme)
        return true;
    bool toStands = false;
    if (buttonsTouched(at, toStands) && !toStands) return true;
    standScan(at);
    return true;
}

// Heads-up buttons in their order, first match wins; a button is live while it has no running
// action. The restart button lets the stand scan run after it.
bool BallSortMix::buttonsTouched(tw::Vec2 at, bool& continueToStands) {
    auto hit = [at](tw::Node* b) {
        return b->numberOfRunningActions() == 0 && b->boundingBox().containsPoint(at);
    };
    // Not once the level is solved: see the Back key.
    if (level_.complete != 0 && hit(settingsButton_)) {
        clickedSound();
        gameState().isPushScene = true;
        schedule("updateSetting", [this](float) { updateSetting(); });
        settingsButton_->runAction(
            tw::seq(tw::scaleTo(0.2, 0.9f), tw::scaleTo(0.2, 1),
                    tw::callFunc([this] { addChild(Setting::create(), 500); }), tw::delay(1)));
        return true;
    }
    if (hit(undoButton_)) {
        undoPressed();
        return true;
    }
    if (hit(restartButton_)) {
        restartPressed();
        continueToStands = true;
        return true;
    }
    if (hit(skipButton_)) {
        skipPressed();
        return true;
    }
    return false;
}

void BallSortMix::standScan(tw::Vec2 at) {
    for (int i = 0; i < index_; ++i) {
        const size_t iu = static_cast<size_t>(i);
        if (!stands_[iu]->boundingBox().containsPoint(at)) continue;
        if (!completed_[iu] && count(i) > 0) {
            if (!hasBallInHand()) {
                destination_ = i;
                funCommon();
                vibrateOnOff();
            } else if (lifted_.row == -1 || lifted_.slot == -1) {
                continue;
            } else if (i == source_) {
                putBack();
            } else if (count(i) < level_.maxStack) {
                if (board_.stand(i).back() == board_.stand(source_).back()) {
                    moveTo(i);
                    recordMove(i);
                } else {
                    swapWith(i, false);
                }
            } else {
                swapWith(i, true);
            }
        } else if (count(i) == 0 && hasBallInHand()) {
            if (lockedStand(i)) {
                unlockOffer(i, i == index_ - 2 ? locks_[0] : locks_[1]);
                return;
            }
            dropIntoEmpty(i);
            recordMove(i);
        } else if (count(i) == 0 && i == index_ - 2 && locks_[0]->opacity() != 0 &&
                   locks_[0]->tag() == 0) {
            unlockOffer(i, locks_[0]);
            return;
        } else if (count(i) == 0 && i == index_ - 1 && locks_[1]->opacity() != 0 &&
                   locks_[1]->tag() == 0) {
            unlockOffer(i, locks_[1]);
            return;
        }
    }
}

void BallSortMix::funCommon() {
    if (destination_ < 0 || destination_ >= index_ || count(destination_) == 0) return;
    const Cell c = stacks_[static_cast<size_t>(destination_)].back();
    tw::Sprite* b = ball(c);
    if (!b) return;
    playEffect("pop.mp3");
    source_ = destination_;
    lifted_ = c;
    pendingLift_ = {-1, source_, c, slotPosition(source_, topIndex(source_))};
    busy_ = true;
    b->runAction(
        tw::seq(tw::moveTo(kStep, liftPosition(source_)), tw::callFunc([this] { busy_ = false; })));
    b->setLocalZOrder(kLiftedZ);
}

void BallSortMix::putBack() {
    const int from = source_, top = topIndex(from);
    tw::Sprite* b = ball(lifted_);
    if (!b) return;
    busy_ = true;
    b->runAction(
        tw::seq(tw::moveTo(kStep, slotPosition(from, top)), bounce(), tw::callFunc([this, b, top] {
                    b->setLocalZOrder(top + 1);
                    clearHand();
                    busy_ = false;
                })));
    playEffect("put.mp3");
    vibrateOnOff();
}

void BallSortMix::moveTo(int to) {
    const int from = source_;
    const auto& src = stacks_[static_cast<size_t>(from)];
    tw::Sprite* b = ball(lifted_);
    if (!b || src.empty() || !(src.back() == lifted_) || !shiftTop(from, to)) return;
    destination_ = to;
    const int top = topIndex(to);
    busy_ = true;
    b->runAction(tw::seq(tw::moveTo(kStep, liftPosition(from)), tw::moveTo(kStep, liftPosition(to)),
                         tw::callFunc([this] {
                             playEffect("put.mp3");
                             vibrateOnOff();
                         }),
                         tw::moveTo(kStep, slotPosition(to, top)), bounce(),
                         tw::callFunc([this, b, top] {
                             b->setLocalZOrder(top + 1);
                             clearHand();
                             busy_ = false;
                             pzlDone();
                         })));
}

// The held ball goes back and the tapped stand's top ball is lifted instead; onto a full stand
// the completion check follows a moment later.
void BallSortMix::swapWith(int to, bool thenCheck) {
    const int from = source_, top = topIndex(from);
    tw::Sprite* b = ball(lifted_);
    if (!b) return;
    busy_ = true;
    destination_ = to;
    std::vector<tw::ActionPtr> steps;
    steps.push_back(tw::moveTo(kStep, slotPosition(from, top)));
    steps.push_back(bounce());
    steps.push_back(tw::callFunc([this, b, top] {
        b->setLocalZOrder(top + 1);
        clearHand();
        funCommon();
    }));
    if (thenCheck) {
        steps.push_back(tw::delay(0.1));
        steps.push_back(tw::callFunc([this] { pzlDone(); }));
    }
    b->runAction(tw::sequence(std::move(steps)));
    playEffect("put.mp3");
    vibrateOnOff();
}

void BallSortMix::dropIntoEmpty(int to) {
    playEffect("pop.mp3");
    const int from = source_;
    const auto& src = stacks_[static_cast<size_t>(from)];
    tw::Sprite* b = ball(lifted_);
    if (!b || src.empty() || !(src.back() == lifted_) || !shiftTop(from, to)) return;
    destination_ = to;
    busy_ = true;
    b->runAction(tw::seq(tw::moveTo(kStep, liftPosition(to)), tw::callFunc([this] {
                             playEffect("put.mp3");
                             vibrateOnOff();
                         }),
                         tw::moveTo(kStep, slotPosition(to, 0)), bounce(), tw::callFunc([this, b] {
                             b->setLocalZOrder(1);
                             clearHand();
                             busy_ = false;
                         })));
}

// Only the latest moves are kept: beyond the history's size the oldest falls out.
void BallSortMix::recordMove(int to) {
    UndoEntry e = pendingLift_;
    e.dst = to;
    history_.push_back(e);
    while (history_.size() > static_cast<size_t>(kHistorySize)) history_.pop_front();
}

void BallSortMix::unlockOffer(int stand, tw::Sprite* icon) {
    unlockTarget_ = stand;
    icon->runAction(tw::delay(3));
    clickedSound();
    funHintPopup();
}

// --- Completion ------------------------------------------------------------------------------

int BallSortMix::pzlDone() {
    const int cap = level_.maxStack;
    if (cap <= 0) return 0; // a board without balls has nothing to finish
    for (int i = 0; i < index_; ++i) {
        const size_t iu = static_cast<size_t>(i);
        if (completed_[iu] || count(i) != cap) continue;
        // A stand whose top ball is in hand is not whole yet, nor one whose last ball is still on
        // its way down (a move tapped just after a drop back, whose check comes 0.1 s later): it
        // is finished when that ball lands, by the move's own check.
        if (hasBallInHand() && i == source_) continue;
        const auto& cells = stacks_[iu];
        bool resting = true;
        for (int j = 0; j < cap && resting; ++j) {
            const tw::Sprite* b = ball(cells[static_cast<size_t>(j)]);
            resting = b && b->position() == slotPosition(i, j);
        }
        if (!resting) continue;
        int match = 1;
        const std::vector<int>& colours = board_.stand(i);
        const int firstColour = colours.front();
        for (int j = 1; j < cap; ++j) {
            if (colours[static_cast<size_t>(j)] != firstColour) continue;
            ++match;
            if (!completed_[iu] && match == cap && count(i) == cap) {
                history_.clear(); // moves before a finished stand cannot be taken back
                --level_.complete;
                tw::log("complete=%d", level_.complete);
                completed_[iu] = true;
                refreshStand(i);
                playEffect("particle.mp3");
                emitters_[iu]->resetSystem();
            }
        }
        if (match == cap && level_.complete == 0) {
            ending();
            return 1;
        }
    }
    return 0;
}

void BallSortMix::ending() {
    const bool rated = tw::engine().settings().getBool(keys::FirstTimeRateUs);
    const bool rateUsLevel = gameState().whichSubLevel == 4 || gameState().whichSubLevel == 14 ||
                             gameState().whichSubLevel == 24;
    if (gameState().whichLevel == 0 && !rated && rateUsLevel) {
        runAction(
            tw::seq(tw::delay(1.5), tw::callFunc([this] { addChild(LCBallSort::create(), 1000); }),
                    tw::delay(1), tw::callFunc([this] { addChild(RateUsPopup::create(), 2000); })));
        return;
    }
    // Every fourth level brings the gift, except the tenth levels, which have their own reward.
    const bool gift =
        (gameState().whichSubLevel + 1) % 10 != 0 && gameState().whichSubLevel % 4 == 3;
    runAction(tw::seq(tw::delay(1), tw::callFunc([this, gift] {
                          if (gift)
                              addChild(LCBallSortGift::create(), 1000);
                          else
                              addChild(LCBallSort::create(), 1000);
                      })));
}
