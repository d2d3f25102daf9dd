// The level-complete panel: build order, the timeline of the opening, the tenth-level reward, the
// next button's coins and the Back key.
#include "rewards/LCBallSort.h"

#include "app/GameState.h"
#include "app/ScreenKit.h"
#include "app/StoredKeys.h"
#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Particles.h"
#include "engine/ProgressBar.h"
#include "engine/Sprite.h"

#include <cstdio>

namespace {

// Layout, in the panel's design space; "above middle" is measured from the board's centre.
constexpr float kShineAtWidth = 0.5f, kShineAtHeight = 0.7f;
constexpr float kLevelAboveMiddle = 125;
constexpr tw::Vec2 kTubeAt{384, 480};
constexpr float kPoleBelowMiddle = 90;
constexpr float kBarY = 148, kPercentY = 40;
constexpr float kPercentSize = 28, kRewardSize = 35, kRewardBelowLevel = 50;
constexpr tw::Vec2 kNextAt{384, 330};
constexpr tw::Vec2 kCoinsGatherAt{384, 600};

constexpr double kShineTurn = 10, kTubeTurn = 5;
// The timeline of the opening, in seconds from creation.
constexpr double kLevelPop = 0.3, kRewardPop = 0.6, kBarRun = 0.9, kPercentPop = 1.2,
                 kNextPop = 1.5, kTubePop = 0.9;
constexpr double kBarRunTime = 1, kBarRunTimeTenth = 0.3;

// The next button: press, then the coin flight and the payout's sounds that end in going on.
constexpr double kCoinsAppear = 0.5, kCoinsFly = 1;
constexpr double kCoinSoundAfter = 0.3, kCollectSoundAfter = 0.8;

bool isTenthLevel() {
    return (gameState().whichSubLevel + 1) % 10 == 0;
}

} // namespace

LCBallSort::LCBallSort() = default;

std::unique_ptr<LCBallSort> LCBallSort::create() {
    auto layer = std::make_unique<LCBallSort>();
    LCBallSort& p = *layer;
    LCBallSort* self = &p;

    // The game scene beneath ignores its own input from now on.
    p.screenLock_ = gameState().pushScene.acquire();
    kit::playEffect("level_complete.mp3");

    // Backdrop, board, the turning shine behind it and the level label.
    p.board_ = panel::addBackdropAndBoard(self);
    tw::Size bs = p.board_->contentSize();
    p.shine_ = panel::onTop(p.board_->addChild(tw::Sprite::create("lvl_c_ani.png"), -1));
    p.shine_->setPosition(bs.width * kShineAtWidth, bs.height * kShineAtHeight);
    p.shine_->runAction(tw::repeatForever(tw::rotateBy(kShineTurn, 360)));
    p.levelLabel_ = panel::addLevelLabel(p.board_, kLevelAboveMiddle);

    // The prize tube, the pole with its bar and percent label, the reward label.
    p.tube_ = panel::onTop(p.addChild(tw::Sprite::create("lc_tube_fill_animationl_.png")));
    p.tube_->setPosition(kTubeAt);
    p.tube_->setScale(0);
    p.buildPole();

    // The next button.
    p.next_ = panel::onTop(p.addChild(tw::Sprite::create("lc_next_btn.png")));
    p.next_->setPosition(kNextAt);
    p.next_->setScale(0);

    // The coin counter.
    p.counter_ = panel::addCoinCounter(self);

    // The timeline, with the tenth level's reward.
    p.runTimeline(isTenthLevel());

    // The burst and the coins waiting for the next button.
    p.burst_ = panel::addBurst(self);
    p.shower_.build(self, p.next_->position());

    // How the player did against the fewest moves, once the buttons are in.
    p.movesLine_ = panel::addMovesLine(self, kNextPop + panel::kMovesLineAfterButtons);

    // Input: all of it off until the opening is over.
    tw::addTouchListener(
        self, [self](const tw::Touch& t) { return self->onTouchBegan(t); }, {}, {}, true);
    p.backKey_ = tw::addBackKeyListener(self, [self](tw::KeyCode k) { self->onBackKey(k); });
    panel::lockInput(self, p.backKey_, p.openingLock_, [self] { self->keyBackStart(); });

    // The pack's progress.
    panel::raiseProgress();
    return layer;
}

void LCBallSort::buildPole() {
    tw::Size bs = board_->contentSize();
    pole_ = panel::onTop(board_->addChild(tw::Sprite::create("lc_poll.png")));
    pole_->setPosition(bs.width / 2, bs.height / 2 - kPoleBelowMiddle);
    tw::Size ps = pole_->contentSize();

    bar_ = panel::onTop(pole_->addChild(tw::ProgressBar::create("poll_progress.png")));
    bar_->setMidpoint({0.5f, 0});
    bar_->setBarChangeRate({0, 1});
    bar_->setPosition(ps.width / 2, kBarY);
    startPercent_ = static_cast<float>((gameState().whichSubLevel % 10) * 10);
    bar_->setPercentage(startPercent_);

    char shown[16];
    std::snprintf(shown, sizeof shown, "%.0f%%", static_cast<double>(startPercent_ + 10));
    percent_ =
        panel::onTop(pole_->addChild(tw::Label::create(shown, "calibrib.ttf", kPercentSize)));
    percent_->setColor(tw::kBlack);
    percent_->setScale(0);
    percent_->setPosition(ps.width / 2, kPercentY);

    reward_ = panel::onTop(
        board_->addChild(tw::Label::create("GET REWARD AFTER 100%", "calibrib.ttf", kRewardSize)));
    reward_->setScale(0);
    reward_->setColor(levelLabel_->color());
    reward_->setPosition(bs.width / 2, levelLabel_->position().y - kRewardBelowLevel);
}

void LCBallSort::runTimeline(bool tenthLevel) {
    if (tenthLevel) {
        reward_->setString("EXTRA TUBE USE IN NEXT LEVEL");
        tw::SettingsStore& store = tw::engine().settings();
        store.setBool(keys::BallSortLvl10, true);
        store.flush();
        tube_->runAction(tw::seq(tw::delay(kTubePop), tw::scaleTo(0.1, 1)));
        tube_->runAction(tw::repeatForever(tw::rotateBy(kTubeTurn, 360)));
    }
    levelLabel_->runAction(panel::popAfter(kLevelPop));
    reward_->runAction(panel::popAfter(kRewardPop));
    bar_->runAction(
        tw::seq(tw::delay(kBarRun), tenthLevel ? tw::progressTo(kBarRunTimeTenth, 100)
                                               : tw::progressTo(kBarRunTime, startPercent_ + 10)));
    percent_->runAction(panel::popAfter(kPercentPop));
    next_->runAction(tw::seq(panel::popAfter(kNextPop), panel::pulse()));
}

void LCBallSort::posCheck(int index) {
    shower_.index = index;
    shower_.posCheck(index);
}

void LCBallSort::clickedSound() {
    kit::playEffect("tap wood level.mp3");
}

void LCBallSort::keyBackStart() {
    panel::unlockInput(backKey_, openingLock_);
}

bool LCBallSort::onTouchBegan(const tw::Touch& touch) {
    const tw::Vec2 at = convertToNodeSpace(touch.location);
    if (gameState().isRateUsPopup) return true;
    if (panel::hits(next_, at) && !nextChosen_) nextPressed();
    return true;
}

void LCBallSort::nextPressed() {
    clickedSound();
    // The pulse would fight the press over the button's scale.
    next_->stopAllActions();
    nextChosen_ = true;
    next_->setOpacity(254); // shows the choice: the button is dead from now on
    next_->runAction(kit::pressThen(tw::delay(1)));
    // Off until the panel goes with its screen.
    leavingLock_ = tw::engine().events().lock();
    panel::payCoins(panel::nextButtonCoins());
    shower_.fly(kCoinsGatherAt, kCoinsAppear, kCoinsFly, true, counter_.icon->position());
    panel::payOutThenGoOn(this, counter_, kCoinSoundAfter, kCollectSoundAfter);
}

void LCBallSort::onBackKey(tw::KeyCode key) {
    if (key != tw::KeyCode::Back || gameState().isRateUsPopup) return;
    panel::leaveForLevelSelect(backKey_);
}
