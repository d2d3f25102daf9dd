#include "puzzle/BallSortDemo.h"

#include "app/GameState.h"
#include "app/Navigator.h"
#include "app/Progress.h"
#include "app/ScreenFit.h"
#include "app/ScreenKit.h"
#include "app/StoredKeys.h"
#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

namespace layout {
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
// The line that says what to do, over the board: the game's ink on the light skins, white on the
// dark ones, as the game scene's level label.
constexpr tw::Vec2 kTipAt{384, 860};
constexpr float kTipSize = 46;
constexpr int kFirstDarkSkin = 4;
} // namespace layout

// What the line says before the lift and while the ball is held.
constexpr const char* kTipLift = "TAP A BALL TO LIFT IT";
constexpr const char* kTipDrop = "NOW TAP A STAND OF ITS COLOUR";
constexpr double kTipFade = 0.3;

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
    screenLock_ = gameState().pushScene.acquire();
    gameState().isRateUsPopup = false;

    background_ =
        addChild(tw::Sprite::create(image("bg_%d.png", shownChoice(gameState().flgSkin) + 1)));
    background_->setPosition(kit::kCentre);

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

    for (int s = 0; s < kStands; ++s) {
        const tw::Vec2 at{layout::kFirstStandX - layout::kStandStep * s, layout::kStandY};
        auto* stand = addChild(tw::Sprite::create("stand_4_new.png"), layout::kStandZ);
        stand->setAnchorPoint(layout::kStandAnchor);
        stand->setPosition(at);
        stands_[s] = stand;
        for (int j = 0; j < kCapacity; ++j)
            slots_[s][j] = {at.x, at.y + layout::kSlotBase + layout::kSlotStep * j};
        slots_[s][kLift] = {at.x, at.y + layout::kLiftHeight};
    }

    // Four balls of one colour: three on the right stand, the fourth alone on the left one, the
    // ball the player is to move.
    std::vector<PlayBall> row;
    row.reserve(kCapacity);
    for (int j = 0; j < kCapacity; ++j) row.push_back({{0, j}, 0});
    play_ = Play(kCapacity, {{row[0], row[1], row[2]}, {row[3]}});
    for (int j = 0; j < kCapacity; ++j) {
        const int c = row[j].colour;
        auto* ball =
            addChild(tw::Sprite::create(
                         image("ring_%d_full_%d.png", shownChoice(gameState().flgBall) + 1, c + 1)),
                     j + 1, c);
        auto* back = ball->addChild(tw::Sprite::create(
            image("ring_%d_back_%d.png", shownChoice(gameState().flgBall) + 1, c + 1)));
        tw::Size bs = ball->contentSize();
        back->setPosition(bs.width / 2, bs.height / 2);
        back->setGlobalZOrder(1);
        balls_[j] = ball;
    }
    for (int s = 0; s < kStands; ++s) {
        const auto& balls = play_.stand(s);
        for (size_t i = 0; i < balls.size(); ++i)
            balls_[balls[i].id.slot]->setPosition(slots_[s][i]);
        stands_[s]->setOpacity(static_cast<uint8_t>(255 - play_.count(s)));
    }

    tip_ = addChild(tw::Label::create(kTipLift, "calibrib.ttf", layout::kTipSize));
    tip_->setPosition(layout::kTipAt);
    tip_->setColor(shownChoice(gameState().flgSkin) >= layout::kFirstDarkSkin ? tw::kWhite
                                                                              : layout::kTitleInk);

    hand_ = addChild(tw::Sprite::create("hand_ind.png"), layout::kHandZ);
    placeHand();
    hand_->setScale(layout::kHandScale);
    hand_->setAnchorPoint(layout::kHandAnchor);
    hand_->setGlobalZOrder(layout::kHandGlobalZ);
    hand_->runAction(tw::repeatForever(
        tw::seq(tw::scaleTo(0.3, layout::kHandScale), tw::scaleTo(0.3, layout::kHandPulseScale))));

    tw::addTouchListener(this, [this](const tw::Touch& t) { return onTouchBegan(t); });
    entranceLock_ = tw::engine().events().lock();
    scheduleOnce(
        "setTouchOn", [this](float) { setTouchOn(); }, kEntranceLock);

    fitToScreenClass(*this, *background_);
}

std::unique_ptr<BallSortDemo> BallSortDemo::create() {
    return std::make_unique<BallSortDemo>();
}

std::unique_ptr<tw::Scene> BallSortDemo::scene() {
    return kit::sceneOf<BallSortDemo>();
}

void BallSortDemo::setTouchOn() {
    screenLock_.release();
    entranceLock_.release();
}

void BallSortDemo::vibrateOnOff() {
    if (gameState().VIBRATE) tw::engine().device().vibrate(0.03f);
}

void BallSortDemo::placeHand() {
    hand_->setPosition(pointedStand_ == kNoStand ? layout::kOutOfSight : slots_[pointedStand_][0]);
}

void BallSortDemo::funCommon(const PlayEvent& e) {
    tw::Sprite* ball = balls_[e.ball.slot];
    kit::playEffect("pop.mp3");
    ball->runAction(tw::seq(tw::moveTo(kStep, slots_[e.stand][kLift]),
                            tw::callFunc([this, f = e.flight] { play_.landed(f); })));
    ball->setLocalZOrder(layout::kHeldBallZ);
}

void BallSortDemo::showMove(const PlayEvent& e) {
    stands_[e.from]->setOpacity(static_cast<uint8_t>(255 - play_.count(e.from)));
    stands_[e.stand]->setOpacity(static_cast<uint8_t>(255 - play_.count(e.stand)));
    const float jump = layout::kJumpHeight * tw::visibleSize().height / 1024;
    balls_[e.ball.slot]->runAction(
        tw::seq(tw::moveTo(kStep, slots_[e.from][kLift]), tw::moveTo(kStep, slots_[e.stand][kLift]),
                tw::callFunc([this] {
                    kit::playEffect("put.mp3");
                    vibrateOnOff();
                }),
                tw::moveTo(kStep, slots_[e.stand][e.slot]), tw::jumpBy(kStep, {0, 0}, jump, 1),
                tw::delay(1), tw::callFunc([this, f = e.flight] {
                    play_.landed(f);
                    complete();
                })));
}

bool BallSortDemo::onTouchBegan(const tw::Touch& touch) {
    const tw::Vec2 at = convertToNodeSpace(touch.location);
    if (gameState().isRateUsPopup || gameState().isPushScene() || play_.busy()) return true;

    for (int s = 0; s < kStands; ++s) {
        // Only the stand the hand points at takes part: the tutorial allows its two steps only.
        if (s != pointedStand_ || !stands_[s]->boundingBox().containsPoint(at)) continue;
        // On this board the pointed stands can only lift and then take the ball: three balls of
        // its colour wait on the right.
        for (const PlayEvent& e : play_.tap(s)) {
            if (e.kind == PlayEvent::Kind::Lifted) {
                funCommon(e);
                vibrateOnOff();
                pointedStand_ = 0;
                tip_->setString(kTipDrop);
            } else if (e.kind == PlayEvent::Kind::Moved) {
                pointedStand_ = kNoStand;
                showMove(e);
                // Done: the line goes while the ball flies over.
                tip_->runAction(tw::fadeOut(kTipFade));
            }
            placeHand();
        }
    }
    return true;
}

void BallSortDemo::complete() {
    tw::Engine& engine = tw::engine();
    engine.settings().setBool(keys::isBallSortDemo, true);
    engine.settings().flush();
    // The first real level is always in pack 0; whichSubLevel keeps the level select's choice,
    // unless that came from a longer pack (a damaged store lets a new player choose one).
    gameState().whichLevel = 0;
    if (gameState().whichSubLevel < 0 || gameState().whichSubLevel >= packLevels(0))
        gameState().whichSubLevel = storedProgress(0);
    gameState().whichSubLevel =
        std::clamp(gameState().whichSubLevel, 0, std::max(packLevels(0) - 1, 0));
    navigator().goTo(Screen::Game, 1);
}
