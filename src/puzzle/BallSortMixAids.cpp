// The game scene's play aids: undo (three free per level, three more per rewarded video),
// restart, the extra-stand offer and its unlock, skipping a level, and the reward polls.
#include "puzzle/BallSortMix.h"

#include "app/GameState.h"
#include "app/Navigator.h"
#include "app/Progress.h"
#include "app/ScreenKit.h"
#include "app/StoredKeys.h"
#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "platform/PlatformBridge.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kUndoPerVideo = 3;
constexpr float kBallsHome = 0.2f, kBallsHomeBounce = 0.2f; // a restart's flight home and jump
constexpr tw::Vec2 kOfferPanelAt{384, 550}, kWatchAt{384, 325}, kCloseAt{670, 830};
constexpr float kOfferZ = 10;

tw::SettingsStore& store() {
    return tw::engine().settings();
}
tw::ActionPtr bounce(double seconds) {
    return tw::jumpBy(seconds, {0, 0}, 15 * tw::visibleSize().height / 1024, 1);
}
std::string number(int v) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", v);
    return text;
}
// Grows a popup node in after `wait`.
tw::ActionPtr growIn(double wait) {
    return tw::seq(tw::delay(wait), tw::scaleTo(0.1, 1.1f), tw::scaleTo(0.2, 1));
}

} // namespace

bool BallSortMix::startRewardedVideo(const char* poll, void (BallSortMix::*step)()) {
    if (!PlatformBridge::tryRewardAd()) return false;
    schedule(poll, [this, step](float) { (this->*step)(); });
    return true;
}

// --- Undo ------------------------------------------------------------------------------------

void BallSortMix::undoPressed() {
    clickedSound();
    const int left = store().getInt(keys::globleUndo);
    auto press = [](std::function<void()> fn) {
        return kit::pressThen(tw::callFunc(std::move(fn)), tw::delay(0.3));
    };
    if (left >= 1 && valUndo() >= 1) {
        kit::playEffect("hint.mp3");
        store().setInt(keys::globleUndo, left - 1);
        store().flush();
        undoCount_->setString(number(left - 1));
        animate(undoButton_, press([this] { undoStep(); }));
    } else if (left >= 1) {
        // Nothing recorded to take back.
    } else {
        animate(undoButton_,
                press([this] { startRewardedVideo("getReward1", &BallSortMix::getReward1); }));
    }
}

void BallSortMix::undoStep() {
    // A ball still flying belongs to a move the play already holds: the undo waits for it to
    // land, when hand, history and board agree again.
    const auto events = play_.undo();
    if (!events) {
        scheduleOnce(
            "undoStep", [this](float) { undoStep(); }, 0);
        return;
    }
    bool tookBack = false;
    for (const PlayEvent& e : *events) {
        tookBack = tookBack || e.kind == PlayEvent::Kind::TakenBack;
        tw::Sprite* b = ball(e.ball);
        if (!b) {
            landed(e.flight); // nothing to show: the ball is down at once
            continue;
        }
        if (e.kind == PlayEvent::Kind::PutBack) {
            // The ball in hand goes back first.
            b->runAction(tw::seq(tw::moveTo(0.05, slotPosition(e.stand, e.slot)), bounce(0.03),
                                 tw::callFunc([this, f = e.flight] { landed(f); })));
            b->setLocalZOrder(e.slot + 1);
        } else if (e.kind == PlayEvent::Kind::TakenBack) {
            // Back over the stands into its old slot.
            refreshStand(e.from);
            refreshStand(e.stand);
            b->setLocalZOrder(e.slot + 1);
            b->runAction(tw::seq(tw::delay(0.15), tw::moveTo(0.05, liftPosition(e.stand)),
                                 tw::moveTo(0.05, slotPosition(e.stand, e.slot)), bounce(0.03),
                                 tw::callFunc([this, f = e.flight] { landed(f); })));
            tw::log("valUndo=%d", e.count);
        }
    }

    // A move finished during the press may have completed a stand and emptied the history:
    // the undo paid for at the press took nothing back, so the player gets it back.
    if (!tookBack) {
        const int left = store().getInt(keys::globleUndo) + 1;
        store().setInt(keys::globleUndo, left);
        store().flush();
        undoCount_->setString(number(left));
    }
    // The free undos are used up: the button offers a video now.
    if (store().getInt(keys::globleUndo) == 0) {
        undoCount_->setScale(0);
        undoButton_->setTexture(gameState().flgSkin >= 4 ? "b2_undo_video_btn.png"
                                                         : "undo_video_btn.png");
    }
}

void BallSortMix::getReward1() {
    switch (PlatformBridge::pollReward()) {
    case PlatformBridge::RewardPoll::Pending:
        return;
    case PlatformBridge::RewardPoll::Failed:
        unschedule("getReward1");
        undoButton_->setOpacity(255);
        return;
    case PlatformBridge::RewardPoll::Granted:
        break;
    }
    unschedule("getReward1");
    animate(undoButton_, tw::seq(tw::delay(2), tw::fadeIn(0)));
    plusThree_->runAction(tw::seq(tw::place(kit::kCentre), tw::show(), tw::scaleTo(0.2, 1.2f),
                                  tw::scaleTo(0.2, 1), tw::scaleTo(0.2, 1.2f), tw::scaleTo(0.2, 1),
                                  tw::moveTo(1, undoButton_->position()), tw::hide()));
    store().setInt(keys::globleUndo, store().getInt(keys::globleUndo) + kUndoPerVideo);
    store().flush();
    scheduleOnce(
        "undoRefilled",
        [this](float) {
            undoCount_->setScale(1);
            undoButton_->setTexture(gameState().flgSkin > 3 ? "b2_undo_btn.png" : "b_undo_btn.png");
            kit::playEffect("collect.mp3");
            undoCount_->setString(number(store().getInt(keys::globleUndo)));
        },
        1.8f);
}

// --- Restart ---------------------------------------------------------------------------------

void BallSortMix::restartPressed() {
    clickedSound();
    play_.hold();
    animate(restartButton_, kit::pressThen(tw::callFunc([this] { restartStep(); }), tw::delay(1),
                                           tw::callFunc([this] { play_.release(); })));
}

// Every second restart since the menus were last shown is carried out late.
void BallSortMix::restartStep() {
    ++gameState().adFlg;
    if (gameState().adFlg == 2) {
        gameState().adFlg = 0;
        // By then the player has the board again: the reset waits for a ball in flight to land,
        // and holds the play while the balls fly home.
        runAction(tw::seq(tw::delay(0.5), tw::delay(1), tw::callFunc([this] {
                              schedule("lateReset", [this](float) {
                                  if (play_.busy()) return;
                                  unschedule("lateReset");
                                  play_.hold();
                                  resetBoard();
                                  runAction(tw::seq(tw::delay(kBallsHome + kBallsHomeBounce),
                                                    tw::callFunc([this] { play_.release(); })));
                              });
                          })));
    } else {
        resetBoard();
    }
}

// Both ways here reset only while no ball that holds the player up is in flight (the press holds
// the play from its tap on; the late reset waits), so the play does not refuse.
void BallSortMix::resetBoard() {
    const auto events = play_.restart();
    if (!events) return;
    for (const PlayEvent& e : *events) {
        if (e.kind == PlayEvent::Kind::Restarted) {
            tw::log("complete=%d", e.count);
            continue;
        }
        tw::Sprite* b = ball(e.ball);
        if (!b) {
            landed(e.flight); // nothing to show: the ball is down at once
            continue;
        }
        b->runAction(tw::seq(tw::moveTo(kBallsHome, slotPosition(e.stand, e.slot)),
                             bounce(kBallsHomeBounce),
                             tw::callFunc([this, f = e.flight] { landed(f); })));
        b->setLocalZOrder(e.slot + 1);
    }
    for (int s = 0; s < index_; ++s) refreshStand(s);
}

// --- The extra-stand offer -------------------------------------------------------------------

void BallSortMix::funHintPopup() {
    auto blocker = tw::Menu::create();
    auto* blank = blocker->addChild(tw::MenuItemImage::create("bg_blank.png", "bg_blank.png"));
    blank->setPosition(kit::kCentre);
    blank->setScale(2);
    blank->setGlobalZOrder(kOfferZ);
    offerBlocker_ = addChild(std::move(blocker));

    offerPanel_ = addChild(tw::Sprite::create("unlock_tube_pop.png"));
    offerPanel_->setPosition(kOfferPanelAt);
    offerPanel_->setScale(0);
    offerPanel_->setGlobalZOrder(kOfferZ);

    auto buttons = tw::Menu::create();
    watchButton_ = buttons->addChild(tw::MenuItemImage::create(
        "u_watch_now_btn.png", "u_watch_now_btn.png", [this](tw::Node*) { ResumeBtnClicked(); }));
    watchButton_->setPosition(kWatchAt);
    closeButton_ = buttons->addChild(tw::MenuItemImage::create(
        "close_button.png", "close_button.png", [this](tw::Node*) { cancleBtnClicked(); }));
    closeButton_->setPosition(kCloseAt);
    for (tw::Node* b : {watchButton_, closeButton_}) {
        b->setScale(0);
        b->setGlobalZOrder(kOfferZ);
    }
    offerButtons_ = addChild(std::move(buttons));

    offerGrowing_ = 3;
    auto grown = [this] { --offerGrowing_; };
    offerPanel_->runAction(tw::seq(growIn(0.1), tw::callFunc(grown)));
    watchButton_->runAction(tw::seq(growIn(0.2), tw::callFunc(grown)));
    closeButton_->runAction(tw::seq(growIn(0.2), tw::callFunc(grown)));
    keyPadDisable();
}

void BallSortMix::ResumeBtnClicked() {
    closeOffer(true);
}
void BallSortMix::cancleBtnClicked() {
    closeOffer(false);
}

void BallSortMix::closeOffer(bool watch) {
    if (!offerPanel_ || offerGrowing_ > 0 || offerClosing_) return;
    offerClosing_ = true;
    tw::Node* pressed = watch ? watchButton_ : closeButton_;
    pressed->runAction(tw::seq(tw::scaleTo(0.1, 0.9f), tw::scaleTo(0.1, 1), tw::delay(0.1)));
    for (tw::Node* n : {static_cast<tw::Node*>(offerPanel_), watchButton_, closeButton_})
        n->runAction(tw::seq(tw::delay(0.3), tw::scaleTo(0.1, 1.1f), tw::scaleTo(0.1, 0)));
    clickedSound();
    runAction(tw::seq(tw::delay(0.4), tw::callFunc([] { kit::playEffect("pop back.mp3"); }),
                      tw::delay(0.3), tw::callFunc([this, watch] {
                          offerBlocker_->removeFromParent();
                          offerButtons_->removeFromParent();
                          offerPanel_->removeFromParent();
                          offerBlocker_ = offerButtons_ = nullptr;
                          offerPanel_ = nullptr;
                          watchButton_ = closeButton_ = nullptr;
                          offerClosing_ = false;
                          keyPadEnable();
                          if (watch) startRewardedVideo("getReward", &BallSortMix::getReward);
                      })));
}

void BallSortMix::getReward() {
    const auto poll = PlatformBridge::pollReward();
    if (poll == PlatformBridge::RewardPoll::Pending) return;
    unschedule("getReward");
    if (poll == PlatformBridge::RewardPoll::Failed) return;
    const int target = play_.unlockTarget();
    play_.open(target);
    if (tw::Sprite* icon = lockIconOver(target)) icon->setOpacity(0);
}

// --- Skip ------------------------------------------------------------------------------------

void BallSortMix::skipPressed() {
    clickedSound();
    // Marked (254) while pressed, until the video has been asked for.
    animate(skipButton_,
            tw::seq(tw::fadeTo(0, 254), kit::pressThen(tw::callFunc([this] {
                                                           startRewardedVideo(
                                                               "getRewardSkipLvl",
                                                               &BallSortMix::getRewardSkipLvl);
                                                       }),
                                                       tw::fadeTo(0, 255), tw::delay(2))));
}

void BallSortMix::getRewardSkipLvl() {
    const auto poll = PlatformBridge::pollReward();
    if (poll == PlatformBridge::RewardPoll::Pending) return;
    unschedule("getRewardSkipLvl");
    if (poll == PlatformBridge::RewardPoll::Failed) {
        skipButton_->setOpacity(255);
        return;
    }
    animate(skipButton_,
            tw::seq(tw::delay(1), tw::callFunc([this] { skipStep(); }), tw::fadeIn(0)));
}

// A replayed level does not raise the progress; the next one is opened either way.
void BallSortMix::skipStep() {
    // A damaged stored count is read within the pack's range, so it can be neither raised past
    // the pack nor below zero.
    const int solved = storedProgress(gameState().whichLevel);
    const int packSize = packLevels(gameState().whichLevel);
    if (gameState().whichSubLevel >= solved && solved < packSize) {
        store().setInt(keys::gTWCrntLvl(gameState().whichLevel), solved + 1);
        store().flush();
    }
    ++gameState().whichSubLevel;
    navigator().goTo(gameState().whichSubLevel < packSize ? Screen::Game : Screen::GameModeMenu, 1);
}
