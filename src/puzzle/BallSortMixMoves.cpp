// The game scene's touch handler and moves: lift, put back, move, swap, drop into an empty
// stand, drop back and re-lift, the unlock offer on a locked stand, and the completion check
// with the level's ending.
#include "puzzle/BallSortMix.h"

#include "app/GameState.h"
#include "app/Overlays.h"
#include "app/ScreenKit.h"
#include "app/StoredKeys.h"
#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Sprite.h"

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

} // namespace

bool BallSortMix::onTouchBegan(const tw::Touch& touch) {
    const tw::Vec2 at = convertToNodeSpace(touch.location);
    if (themeButtonTouched(at)) return true;
    startRule(at);
    if (gameState().isRateUsPopup || play_.busy() || gameState().isPushScene() ||
        gameState().isTheme)
        return true;
    bool toStands = false;
    if (buttonsTouched(at, toStands) && !toStands) return true;
    standScan(at);
    return true;
}

// Heads-up buttons in their order, first match wins; a button answers only while none of its
// animations is running. The restart button lets the stand scan run after it.
bool BallSortMix::buttonsTouched(tw::Vec2 at, bool& continueToStands) {
    auto hit = [this, at](tw::Sprite* b) {
        return isLive(b) && b->boundingBox().containsPoint(at);
    };
    // Not once the level is solved: see the Back key.
    if (play_.complete() != 0 && hit(settingsButton_)) {
        clickedSound();
        // The level ignores its input from the press on; the popup holds it off once it is open.
        settingsLock_ = gameState().pushScene.acquire();
        schedule("updateSetting", [this](float) { updateSetting(); });
        animate(settingsButton_, kit::pressThen(tw::callFunc([this] {
                                                    overlays().open(Overlay::Settings, this,
                                                                    kPopupZ);
                                                    settingsLock_.release();
                                                }),
                                                tw::delay(1)));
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
    std::vector<int> hit;
    for (int i = 0; i < index_; ++i)
        if (stands_[static_cast<size_t>(i)]->boundingBox().containsPoint(at)) hit.push_back(i);
    if (hit.empty()) return;
    for (const PlayEvent& e : play_.tap(hit)) showTap(e);
}

void BallSortMix::showTap(const PlayEvent& e) {
    switch (e.kind) {
    case PlayEvent::Kind::Lifted:
        funCommon(e);
        vibrateOnOff();
        break;
    case PlayEvent::Kind::PutBack:
        putBack(e);
        break;
    case PlayEvent::Kind::Moved:
        moveTo(e);
        break;
    case PlayEvent::Kind::DroppedIntoEmpty:
        dropIntoEmpty(e);
        break;
    case PlayEvent::Kind::Swapped:
    case PlayEvent::Kind::DroppedBack:
        swapWith(e);
        break;
    case PlayEvent::Kind::UnlockOffered:
        unlockOffer(e.stand);
        break;
    default:
        break;
    }
}

void BallSortMix::landed(int flight) {
    for (const PlayEvent& e : play_.landed(flight))
        if (e.kind == PlayEvent::Kind::Lifted) funCommon(e);
}

void BallSortMix::funCommon(const PlayEvent& e) {
    tw::Sprite* b = ball(e.ball);
    if (!b) return landed(e.flight); // nothing to show: the ball is down at once
    kit::playEffect("pop.mp3");
    b->runAction(tw::seq(tw::moveTo(kStep, liftPosition(e.stand)),
                         tw::callFunc([this, f = e.flight] { landed(f); })));
    b->setLocalZOrder(kLiftedZ);
}

void BallSortMix::putBack(const PlayEvent& e) {
    tw::Sprite* b = ball(e.ball);
    if (!b) return landed(e.flight); // nothing to show: the ball is down at once
    b->runAction(tw::seq(tw::moveTo(kStep, slotPosition(e.stand, e.slot)), bounce(),
                         tw::callFunc([this, b, e] {
                             b->setLocalZOrder(e.slot + 1);
                             landed(e.flight);
                         })));
    kit::playEffect("put.mp3");
    vibrateOnOff();
}

void BallSortMix::moveTo(const PlayEvent& e) {
    tw::Sprite* b = ball(e.ball);
    refreshStand(e.from);
    refreshStand(e.stand);
    if (!b) return landed(e.flight); // nothing to show: the ball is down at once
    b->runAction(tw::seq(tw::moveTo(kStep, liftPosition(e.from)),
                         tw::moveTo(kStep, liftPosition(e.stand)), tw::callFunc([this] {
                             kit::playEffect("put.mp3");
                             vibrateOnOff();
                         }),
                         tw::moveTo(kStep, slotPosition(e.stand, e.slot)), bounce(),
                         tw::callFunc([this, b, e] {
                             b->setLocalZOrder(e.slot + 1);
                             landed(e.flight);
                             pzlDone();
                         })));
}

// The held ball goes back and, once it is down, the tapped stand's top ball is lifted instead;
// onto a full stand the completion check follows a moment later.
void BallSortMix::swapWith(const PlayEvent& e) {
    tw::Sprite* b = ball(e.ball);
    if (!b) return landed(e.flight); // nothing to show: the ball is down at once
    std::vector<tw::ActionPtr> steps;
    steps.push_back(tw::moveTo(kStep, slotPosition(e.stand, e.slot)));
    steps.push_back(bounce());
    steps.push_back(tw::callFunc([this, b, e] {
        b->setLocalZOrder(e.slot + 1);
        landed(e.flight);
    }));
    if (e.kind == PlayEvent::Kind::DroppedBack) {
        steps.push_back(tw::delay(0.1));
        steps.push_back(tw::callFunc([this] { pzlDone(); }));
    }
    b->runAction(tw::sequence(std::move(steps)));
    kit::playEffect("put.mp3");
    vibrateOnOff();
}

void BallSortMix::dropIntoEmpty(const PlayEvent& e) {
    kit::playEffect("pop.mp3");
    refreshStand(e.from);
    refreshStand(e.stand);
    tw::Sprite* b = ball(e.ball);
    if (!b) return landed(e.flight); // nothing to show: the ball is down at once
    b->runAction(tw::seq(tw::moveTo(kStep, liftPosition(e.stand)), tw::callFunc([this] {
                             kit::playEffect("put.mp3");
                             vibrateOnOff();
                         }),
                         tw::moveTo(kStep, slotPosition(e.stand, 0)), bounce(),
                         tw::callFunc([this, b, e] {
                             b->setLocalZOrder(1);
                             landed(e.flight);
                         })));
}

void BallSortMix::unlockOffer(int stand) {
    if (tw::Sprite* icon = lockIconOver(stand)) icon->runAction(tw::delay(3));
    clickedSound();
    funHintPopup();
}

// --- Completion ------------------------------------------------------------------------------

int BallSortMix::pzlDone() {
    for (const PlayEvent& e : play_.checkFinished()) {
        if (e.kind == PlayEvent::Kind::Solved) {
            solvedBeat();
            ending();
            return 1;
        }
        tw::log("complete=%d", e.count);
        refreshStand(e.stand);
        kit::playEffect("particle.mp3");
        celebrateStand(e.stand);
    }
    return 0;
}

void BallSortMix::ending() {
    // For the panel: how the player did.
    gameState().solvedMoves = play_.moveCount();
    gameState().solvedSpares = play_.openedSpares();
    const bool rated = tw::engine().settings().getBool(keys::FirstTimeRateUs);
    const bool rateUsLevel = gameState().whichSubLevel == 4 || gameState().whichSubLevel == 14 ||
                             gameState().whichSubLevel == 24;
    if (gameState().whichLevel == 0 && !rated && rateUsLevel) {
        runAction(tw::seq(
            tw::delay(1.5),
            tw::callFunc([this] { overlays().open(Overlay::LevelComplete, this, kPanelZ); }),
            tw::delay(1),
            tw::callFunc([this] { overlays().open(Overlay::RateUs, this, kRateUsZ); })));
        return;
    }
    // Every fourth level brings the gift, except the tenth levels, which have their own reward.
    const bool gift =
        (gameState().whichSubLevel + 1) % 10 != 0 && gameState().whichSubLevel % 4 == 3;
    runAction(tw::seq(tw::delay(1), tw::callFunc([this, gift] {
                          overlays().open(gift ? Overlay::Gift : Overlay::LevelComplete, this,
                                          kPanelZ);
                      })));
}
