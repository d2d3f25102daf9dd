#include "puzzle/BallSortDemo.h"

#include "app/GameState.h"
#include "app/Progress.h"
#include "app/ScreenFit.h"
#include "app/StoredKeys.h"
#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "puzzle/BallSortMix.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

namespace layout {
constexpr tw::Vec2 kCentre{384, 512};
constexpr float kTitleSize = 55;
constexpr tw::Color3B kTitleInk{2, 54, 81};
constexpr tw::Vec2 kTitleTall{384, 1200}, kTitlePhone{384, 1130};
constexpr float kPanelRaiseTall = 30, kPanelScaleYTall = 1.7f;
// Stand s stands at (kFirstStandX − kStandStep × s, kStandY): stand 0 on the right.
constexpr float kFirstStandX = 534, kStandStep = 300, kStandY = 450;
constexpr tw::Vec2 kStandAnchor{0.5f, 0.13f};
constexpr int kStandZ = 6;
// Slots 35 apart from 45 above the stand's position; the lift position 260 above it.
constexpr float kSlotBase = 45, kSlotStep = 35, kLiftHeight = 260;
constexpr int kHeldBallZ = 5; // below the stands while held
constexpr int kHandZ = 100;
constexpr float kHandGlobalZ = 10, kHandScale = 0.5f, kHandPulseScale = 0.6f;
constexpr tw::Vec2 kHandAnchor{0.4f, 0.8f};
constexpr tw::Vec2 kOutOfSight{10000, 10000};
constexpr float kJumpHeight = 15; // per 1024 units of visible height
} // namespace layout

// Every step of the tutorial's ball is slower than in the game, so the move can be followed.
constexpr double kStep = 0.15;
constexpr float kEntranceLock = 0.5f;

std::string image(const char* pattern, int a, int b = 0) {
    char buf[48];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

// Nine skins and nine ball styles; a stored choice out of range (a hand-edited settings file)
// shows the first rather than a missing image.
constexpr int kThemeItems = 9;
int shownChoice(int choice) {
    return choice >= 0 && choice < kThemeItems ? choice : 0;
}

} // namespace

BallSortDemo::BallSortDemo() {
    gameState().isPushScene = true;
    gameState().isRateUsPopup = false;

    background_ =
        addChild(tw::Sprite::create(image("bg_%d.png", shownChoice(gameState().flgSkin) + 1)));
    background_->setPosition(layout::kCentre);

    panel_ = addChild(tw::Sprite::create("bg_up_panel.png"));
    title_ = addChild(tw::Label::create("DEMO", "calibrib.ttf", layout::kTitleSize));
    title_->setColor(layout::kTitleInk);
    if (gameState().isIphoneX) {
        title_->setPosition(layout::kTitleTall);
        panel_->setPosition(layout::kTitleTall.x, title_->position().y + layout::kPanelRaiseTall);
        panel_->setScaleY(layout::kPanelScaleYTall);
    } else {
        title_->setPosition(layout::kTitlePhone);
        panel_->setPosition(layout::kTitlePhone.x, title_->position().y);
    }

    standCount_ = kStands;
    tubeRows_ = kRows;
    colours_[0] = {0, 0, 0, 0};

    for (int s = 0; s < standCount_; ++s) {
        standPositions_[s] = {layout::kFirstStandX - layout::kStandStep * s, layout::kStandY};
        auto* stand = addChild(tw::Sprite::create("stand_4_new.png"), layout::kStandZ);
        stand->setAnchorPoint(layout::kStandAnchor);
        stand->setPosition(standPositions_[s]);
        stands_[s] = stand;
        for (int j = 0; j < kCapacity; ++j)
            slots_[s][j] = {standPositions_[s].x,
                            standPositions_[s].y + layout::kSlotBase + layout::kSlotStep * j};
        slots_[s][kLift] = {standPositions_[s].x, standPositions_[s].y + layout::kLiftHeight};
    }

    for (int j = 0; j < kCapacity; ++j) {
        const int c = colours_[0][j];
        auto* ball =
            addChild(tw::Sprite::create(
                         image("ring_%d_full_%d.png", shownChoice(gameState().flgBall) + 1, c + 1)),
                     j + 1, c);
        ball->setPosition(slots_[0][j]);
        stands_[0]->setOpacity(stands_[0]->opacity() - 1);
        auto* back = ball->addChild(tw::Sprite::create(
            image("ring_%d_back_%d.png", shownChoice(gameState().flgBall) + 1, c + 1)));
        tw::Size bs = ball->contentSize();
        back->setPosition(bs.width / 2, bs.height / 2);
        back->setGlobalZOrder(1);
        balls_[0][j] = ball;
    }

    // The fourth ball starts alone on the left stand: the one the player is to move.
    balls_[0][3]->setPosition(slots_[1][0]);
    stands_[0]->setOpacity(252);
    stands_[1]->setOpacity(254);

    hand_ = addChild(tw::Sprite::create("hand_ind.png"), layout::kHandZ);
    hand_->setPosition(balls_[0][3]->position());
    hand_->setScale(layout::kHandScale);
    hand_->setAnchorPoint(layout::kHandAnchor);
    hand_->setGlobalZOrder(layout::kHandGlobalZ);
    hand_->runAction(tw::repeatForever(
        tw::seq(tw::scaleTo(0.3, layout::kHandScale), tw::scaleTo(0.3, layout::kHandPulseScale))));

    tw::addTouchListener(this, [this](const tw::Touch& t) { return onTouchBegan(t); });
    tw::engine().events().setEnabled(false);
    scheduleOnce(
        "setTouchOn", [this](float) { setTouchOn(); }, kEntranceLock);

    liftedRow_ = liftedSlot_ = source_ = destination_ = -1;
    busy_ = false;

    fitToScreenClass(*this, *background_);
}

std::unique_ptr<BallSortDemo> BallSortDemo::create() {
    return std::make_unique<BallSortDemo>();
}

std::unique_ptr<tw::Scene> BallSortDemo::scene() {
    auto scene = std::make_unique<tw::Scene>();
    scene->addChild(create());
    return scene;
}

void BallSortDemo::setTouchOn() {
    gameState().isPushScene = false;
    tw::engine().events().setEnabled(true);
}

void BallSortDemo::vibrateOnOff() {
    if (gameState().VIBRATE) tw::engine().device().vibrate(0.03f);
}

tw::Sprite* BallSortDemo::ballAt(int s, int j, int* row, int* col) const {
    if (j < 0 || j > kCapacity) return nullptr;
    for (int r = 0; r < tubeRows_; ++r)
        for (int k = 0; k < kCapacity; ++k)
            if (balls_[r][k]->position() == slots_[s][j]) {
                if (row) *row = r;
                if (col) *col = k;
                return balls_[r][k];
            }
    return nullptr;
}

void BallSortDemo::funCommon() {
    scratch_ = 254 - stands_[destination_]->opacity();
    int row = -1, col = -1;
    tw::Sprite* ball = ballAt(destination_, scratch_, &row, &col);
    if (!ball) return;
    tw::engine().audio().playEffect("pop.mp3");
    busy_ = true;
    liftedRow_ = row;
    liftedSlot_ = col;
    source_ = destination_;
    ball->runAction(tw::seq(tw::moveTo(kStep, slots_[destination_][kLift]),
                            tw::callFunc([this] { busy_ = false; })));
    ball->setLocalZOrder(layout::kHeldBallZ);
}

bool BallSortDemo::onTouchBegan(const tw::Touch& touch) {
    const tw::Vec2 at = convertToNodeSpace(touch.location);
    if (gameState().isRateUsPopup || gameState().isPushScene || busy_) return true;

    for (int s = 0; s < standCount_; ++s) {
        tw::Sprite* stand = stands_[s];
        if (!stand->boundingBox().containsPoint(at)) continue;
        // Only the stand the hand points at takes part: the tutorial allows its two steps only.
        if (stand->position().x != hand_->position().x) continue;
        const int opacity = stand->opacity();
        if (opacity < 251 || opacity == 255) continue;

        if (source_ == -1) {
            destination_ = s;
            funCommon();
            vibrateOnOff();
            hand_->setPosition(balls_[0][0]->position());
        } else if (liftedRow_ != -1 && liftedSlot_ != -1 && s != source_ && opacity >= 252) {
            scratch_ = 254 - opacity;
            tw::Sprite* top = ballAt(s, scratch_);
            tw::Sprite* held = balls_[liftedRow_][liftedSlot_];
            if (!top || top->tag() != held->tag()) continue;

            hand_->setPosition(layout::kOutOfSight);
            stands_[source_]->setOpacity(stands_[source_]->opacity() + 1);
            destination_ = s;
            stand->setOpacity(stand->opacity() - 1);
            scratch_ = 254 - stand->opacity();
            busy_ = true;

            const float jump = layout::kJumpHeight * tw::visibleSize().height / 1024;
            held->runAction(tw::seq(tw::moveTo(kStep, slots_[source_][kLift]),
                                    tw::moveTo(kStep, slots_[s][kLift]), tw::callFunc([this] {
                                        tw::engine().audio().playEffect("put.mp3");
                                        vibrateOnOff();
                                    }),
                                    tw::moveTo(kStep, slots_[s][scratch_]),
                                    tw::jumpBy(kStep, {0, 0}, jump, 1), tw::delay(1),
                                    tw::callFunc([this] { complete(); })));
        }
    }
    return true;
}

void BallSortDemo::complete() {
    tw::Engine& engine = tw::engine();
    engine.settings().setBool(keys::isBallSortDemo, true);
    engine.settings().flush();
    liftedRow_ = liftedSlot_ = source_ = destination_ = -1;
    busy_ = false;
    // The first real level is always in pack 0; whichSubLevel keeps the level select's choice,
    // unless that came from a longer pack (a damaged store lets a new player choose one).
    gameState().whichLevel = 0;
    if (gameState().whichSubLevel < 0 || gameState().whichSubLevel >= packLevels(0))
        gameState().whichSubLevel = storedProgress(0);
    gameState().whichSubLevel =
        std::clamp(gameState().whichSubLevel, 0, std::max(packLevels(0) - 1, 0));
    engine.director().replaceSceneWithFade(BallSortMix::scene(), 1);
}
