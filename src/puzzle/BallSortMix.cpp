// The game scene: creation, the heads-up layout by screen class, the theme and settings buttons,
// the Back key, re-skinning after a popup closes, and switching input on after the entrance.
#include "puzzle/BallSortMix.h"

#include "app/GameState.h"
#include "app/Overlays.h"
#include "app/ScreenKit.h"
#include "app/StoredKeys.h"
#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Sprite.h"
#include "puzzle/NoWayOutBanner.h"

#include <cstdio>
#include <string>

namespace {

// Heads-up layout by screen class; Y is the level label's height.
struct HeadsUpLayout {
    float labelY;
    float panelDy, panelScaleY;
    float themeDy;
    float layerScaleY, backgroundScaleY;
};
constexpr HeadsUpLayout kPhone{1130, 0, 1, -10, 0.76f, 1.02f};
constexpr HeadsUpLayout kTallPhone{1200, 30, 1.7f, 0, 0.63f, 1.22f};

constexpr float kLabelX = 330, kPanelX = 384, kSettingsX = 50, kRestartX = 140, kUndoX = 540,
                kSkipX = 688;
constexpr float kSkipAside = 150; // the skip button waits off to the right until the start
constexpr float kHintBelowLabel = 100;
constexpr tw::Vec2 kUndoCountAt{90, 43};
constexpr tw::Color3B kLabelBlue{2, 54, 81};

// The heads-up images: the first set for the light skins 0 to 3, the "b2_" set for 4 and more.
struct SkinImages {
    const char *badge, *settings, *restart, *undo, *undoVideo, *skip, *plusThree, *hint;
};
constexpr SkinImages kLightSkinImages{
    "lvl_ui_btn.png",     "b_setting_btn.png", "b_suffle_btn.png",   "b_undo_btn.png",
    "undo_video_btn.png", "skip_lvl_btn.png",  "b_hint_+3_icon.png", "tap_to_s_tex_0.png"};
constexpr SkinImages kDarkSkinImages{
    "b2_lvl_ui_btn.png",     "b2_setting_btn.png",  "b2_suffle_btn.png",   "b2_undo_btn.png",
    "b2_undo_video_btn.png", "b2_skip_lvl_btn.png", "b2_hint_+3_icon.png", "tap_to_s_tex_1.png"};

const SkinImages& skinImages() {
    return gameState().flgSkin > 3 ? kDarkSkinImages : kLightSkinImages;
}
tw::Color3B labelColour() {
    return gameState().flgSkin > 3 ? tw::kWhite : kLabelBlue;
}
const HeadsUpLayout& headsUpLayout() {
    return gameState().isIphoneX ? kTallPhone : kPhone;
}

// Nine skins; a stored choice out of range (a hand-edited settings file) shows the first.
std::string backgroundImage() {
    return "bg_" +
           std::to_string(
               gameState().flgSkin >= 0 && gameState().flgSkin < 9 ? gameState().flgSkin + 1 : 1) +
           ".png";
}

} // namespace

BallSortMix::BallSortMix() = default;
BallSortMix::~BallSortMix() = default;

std::unique_ptr<BallSortMix> BallSortMix::create() {
    auto layer = std::make_unique<BallSortMix>();
    tw::SettingsStore& store = tw::engine().settings();
    BallSortMix& m = *layer;

    // The screen stays locked until its entrance is over.
    m.screenLock_ = gameState().pushScene.acquire();
    gameState().isRateUsPopup = false;
    gameState().solvedMoves = -1; // nothing solved yet in this scene

    // Background and heads-up; every level starts with three free undos.
    m.buildHeadsUp();
    store.setInt(keys::globleUndo, 3);
    store.flush();
    char count[16];
    std::snprintf(count, sizeof count, "%d", store.getInt(keys::globleUndo));
    m.undoCount_ = m.undoButton_->addChild(tw::Label::create(count, "calibrib.ttf", 50));
    m.undoCount_->setPosition(kUndoCountAt);
    m.levelLabel_->setColor(labelColour());
    m.undoCount_->setColor(m.levelLabel_->color());
    m.plusThree_ = m.addChild(tw::Sprite::create(skinImages().plusThree), 100);
    m.plusThree_->setPosition(kit::kCentre);
    m.plusThree_->setVisible(false);
    m.plusThree_->setGlobalZOrder(3);
    m.themeButton_ = m.addChild(tw::Sprite::create("hoop_pop_btn.png"));
    tw::Size tb = m.themeButton_->contentSize();
    auto* alert = m.themeButton_->addChild(tw::Sprite::create("hoop_pop_alert_btn.png"));
    alert->setPosition(tb.width - 9, tb.height - 10);
    alert->runAction(tw::repeatForever(tw::seq(tw::scaleTo(0.5, 1.1f), tw::scaleTo(0.5, 1))));
    m.layoutHeadsUp();

    // The level and its board.
    m.funLvl();
    m.buildBoard();
    // Whether the position still has a way out, found out a slice each frame.
    m.schedule("judgeSlice", [self = &m](float) { self->judgeSlice(); });

    // Input: off now, on again half a second after the entrance.
    BallSortMix* self = &m;
    tw::addTouchListener(
        self, [self](const tw::Touch& t) { return self->onTouchBegan(t); }, {}, {}, true);
    m.backKey_ = tw::addBackKeyListener(self, [self](tw::KeyCode key) {
        // Once the level is solved its panel is on the way; a popup under it would outlive
        // the panel's way out and leave the next screen without input.
        if (gameState().isPushScene() || self->complete() == 0) return;
        // Once the game has started, Back opens the settings popup. A theme chosen through it
        // shows as it closes, as when the settings button opened it.
        if (key == tw::KeyCode::Back && self->started_) {
            overlays().open(Overlay::Settings, self, kPopupZ);
            self->schedule("updateSetting", [self](float) { self->updateSetting(); });
        }
    });
    m.keyPadDisable();
    m.entranceLock_ = tw::engine().events().lock();
    m.scheduleOnce(
        "setTouchOn", [self](float) { self->setTouchOn(); }, 0.5f);
    m.scheduleOnce(
        "keyPadEnable", [self](float) { self->keyPadEnable(); }, 0.5f);

    // Screen-class fit, about the layer's centre.
    if (gameState().isIphone || gameState().isIphoneX) {
        const HeadsUpLayout& l = headsUpLayout();
        m.setScaleY(m.scaleY() * l.layerScaleY);
        m.background_->setScaleY(m.background_->scaleY() * l.backgroundScaleY);
    }
    return layer;
}

std::unique_ptr<tw::Scene> BallSortMix::scene() {
    return kit::sceneOf<BallSortMix>();
}

void BallSortMix::buildHeadsUp() {
    const SkinImages& img = skinImages();
    background_ = addChild(tw::Sprite::create(backgroundImage()));
    background_->setPosition(kit::kCentre);
    topPanel_ = addChild(tw::Sprite::create("bg_up_panel.png"));
    levelBadge_ = addChild(tw::Sprite::create(img.badge));
    char text[32];
    std::snprintf(text, sizeof text, "LVL %d", gameState().whichSubLevel + 1);
    levelLabel_ = addChild(tw::Label::create(text, "calibrib.ttf", 60));
    settingsButton_ = addChild(tw::Sprite::create(img.settings));
    restartButton_ = addChild(tw::Sprite::create(img.restart));
    skipButton_ = addChild(tw::Sprite::create(img.skip));
    undoButton_ = addChild(tw::Sprite::create(img.undo));
    startHint_ = addChild(tw::Sprite::create(img.hint));
    startHint_->runAction(
        tw::repeatForever(tw::seq(tw::scaleTo(0.75, 1.1f), tw::scaleTo(0.75, 1))));
}

void BallSortMix::layoutHeadsUp() {
    const HeadsUpLayout& l = headsUpLayout();
    const float y = l.labelY;
    levelLabel_->setPosition(kLabelX, y);
    levelBadge_->setPosition(levelLabel_->position());
    topPanel_->setPosition(kPanelX, y + l.panelDy);
    topPanel_->setScaleY(topPanel_->scaleY() * l.panelScaleY);
    settingsButton_->setPosition(kSettingsX, y);
    restartButton_->setPosition(kRestartX, y);
    undoButton_->setPosition(kUndoX, y);
    skipButton_->setPosition(kSkipX, y);
    // The theme button holds the skip button's place until the game starts.
    themeButton_->setPosition(skipButton_->position().x, y + l.themeDy);
    skipButton_->setPositionX(kSkipX + kSkipAside);
    startHint_->setPosition(384, y - kHintBelowLabel);
}

void BallSortMix::setTouchOn() {
    screenLock_.release();
    entranceLock_.release();
}

void BallSortMix::keyPadEnable() {
    if (backKey_) backKey_->enabled = true;
}

void BallSortMix::keyPadDisable() {
    if (backKey_) backKey_->enabled = false;
}

void BallSortMix::clickedSound() {
    kit::playEffect("tap wood level.mp3");
}

void BallSortMix::vibrateOnOff() {
    if (gameState().VIBRATE) tw::engine().device().vibrate(0.03f);
}

// --- Theme button, start rule, settings ---------------------------------------------------------

void BallSortMix::animate(tw::Sprite* button, tw::ActionPtr action) {
    ++animating_[button];
    button->runAction(tw::seq(std::move(action), tw::callFunc([this, button] {
                                  if (--animating_[button] == 0) animating_.erase(button);
                              })));
}

bool BallSortMix::isLive(const tw::Sprite* button) const {
    return animating_.find(button) == animating_.end();
}

void BallSortMix::setMarked(bool marked) {
    marked_ = marked;
    background_->setOpacity(marked ? 254 : 255);
}

bool BallSortMix::themeButtonTouched(tw::Vec2 at) {
    if (!themeButton_->boundingBox().containsPoint(at)) return false;
    if (!isLive(themeButton_) || started_ || marked_) return false;
    clickedSound();
    gameState().isTheme = true;
    setMarked(true);
    schedule("updateSetting1", [this](float) { updateSetting1(); });
    animate(themeButton_, kit::pressThen(tw::callFunc([this] {
                                             overlays().open(Overlay::ThemeShop, this, kPopupZ);
                                         }),
                                         tw::delay(1)));
    return true;
}

void BallSortMix::startRule(tw::Vec2 at) {
    if (!isLive(skipButton_) || marked_ || started_ ||
        !background_->boundingBox().containsPoint(at))
        return;
    setMarked(true);
    started_ = true;
    startHint_->setOpacity(0);
    animate(skipButton_, tw::moveBy(0.5, {-kSkipAside, 0}));
    animate(themeButton_, tw::seq(tw::moveBy(0.5, {kSkipAside, 0}), tw::scaleTo(0, 0)));
}

// --- Re-skin ---------------------------------------------------------------------------------

void BallSortMix::updateSetting() {
    if (gameState().isPushScene()) return;
    unschedule("updateSetting");
    setMarked(false);
    tw::log("hi");
    applySkinImages();
}

void BallSortMix::updateSetting1() {
    if (gameState().isTheme) return;
    unschedule("updateSetting1");
    setMarked(false);
    tw::log("hi");
    applySkinImages();
}

void BallSortMix::applySkinImages() {
    background_->setTexture(backgroundImage());
    for (int s = 0; s < play_.standCount(); ++s)
        for (const PlayBall& pb : play_.stand(s)) {
            tw::Sprite* b = ball(pb.id);
            if (!b) continue;
            b->setTexture(ballImage("full", pb.colour));
            tw::Sprite* back =
                ringBacks_[static_cast<size_t>(pb.id.row)][static_cast<size_t>(pb.id.slot)];
            back->setTexture(ballImage("back", pb.colour));
            back->setPosition(b->contentSize().width / 2, b->contentSize().height / 2);
        }
    const SkinImages& img = skinImages();
    levelBadge_->setTexture(img.badge);
    settingsButton_->setTexture(img.settings);
    restartButton_->setTexture(img.restart);
    skipButton_->setTexture(img.skip);
    plusThree_->setTexture(img.plusThree);
    startHint_->setTexture(img.hint);
    undoButton_->setTexture(tw::engine().settings().getInt(keys::globleUndo) < 1 ? img.undoVideo
                                                                                 : img.undo);
    levelLabel_->setColor(labelColour());
    undoCount_->setColor(levelLabel_->color());
    if (banner_) banner_->setDarkSkin(gameState().flgSkin > 3);
    retintFinished();
}
