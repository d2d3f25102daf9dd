// The settings popup: build, the three switches, the theme shop on top, leaving for the level
// select or the menu, closing and the Back key.
#include "popups/Setting.h"

#include "app/GameState.h"
#include "app/Navigator.h"
#include "app/Overlays.h"
#include "app/ScreenKit.h"
#include "app/StoredKeys.h"
#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Sprite.h"

namespace {

namespace layout {
constexpr tw::Vec2 kPanelAt{384, 600};
constexpr tw::Vec2 kLevelsAt{384, 400};
constexpr tw::Vec2 kCloseAt{650, 980};
constexpr tw::Vec2 kSoundAt{512, 830};
constexpr float kMusicY = 745; // x from the sound switch
constexpr tw::Vec2 kHomeAt{384, 290};
constexpr tw::Vec2 kThemeAt{384, 510};
constexpr tw::Vec2 kVibrateAt{384, 620};
constexpr float kAlertInset = 10; // from the theme button's top right corner
} // namespace layout

constexpr float kGlobalZ = 2;
constexpr int kThemeZ = 100;
constexpr float kEffectsMuted = 0.01f, kEffectsOn = 1.0f, kMusicOn = 0.2f, kMusicOff = 0;

const char* soundImage(bool on) {
    return on ? "bs_sound_on_btn.png" : "bs_sound_off_btn.png";
}
const char* vibrateImage(bool on) {
    return on ? "bs_vibrate_on_btn.png" : "bs_vibrate_off_btn.png";
}

tw::ActionPtr popIn(double wait) {
    return tw::seq(tw::delay(wait), tw::scaleTo(0.1, 1.1f), tw::scaleTo(0.2, 1));
}

// A switch stays pressed for 1.4 s; it shows it by its opacity, 254.
void switchFeedback(kit::PressMark& s) {
    s.set(true);
    s.button->runAction(tw::seq(tw::scaleTo(0.2, 0.98f), tw::scaleTo(0.2, 1), tw::delay(1),
                                tw::callFunc([&s] { s.set(false); })));
}

void storeSwitch(const char* key, bool on) {
    tw::SettingsStore& store = tw::engine().settings();
    store.setBool(key, on);
    store.flush();
}

} // namespace

Setting::Setting() = default;

std::unique_ptr<Setting> Setting::create() {
    auto layer = std::make_unique<Setting>();
    layer->build();
    return layer;
}

void Setting::build() {
    // The level beneath ignores its own input from now on.
    screenLock_ = gameState().pushScene.acquire();
    kit::playEffect("pop open 2.mp3");

    // The members, all but the dimmer and the alert icon growing in from nothing.
    auto add = [this](const char* image, tw::Vec2 at) {
        tw::Sprite* s = addChild(tw::Sprite::create(image));
        s->setGlobalZOrder(kGlobalZ);
        s->setPosition(at);
        s->setScale(0);
        return s;
    };
    dimmer_ = add("bg_blank.png", kit::kCentre);
    dimmer_->setScale(2);
    panel_ = add("bs_setting_pop.png", layout::kPanelAt);
    close_ = add("close_button.png", layout::kCloseAt);
    sound_ = add(soundImage(gameState().SFX), layout::kSoundAt);
    music_ = add(soundImage(gameState().MUSIC), {layout::kSoundAt.x, layout::kMusicY});
    vibrate_ = add(vibrateImage(gameState().VIBRATE), layout::kVibrateAt);
    levels_ = add("bs_levels_btn.png", layout::kLevelsAt);
    theme_ = add("bs_theme_btn.png", layout::kThemeAt);
    const tw::Size ts = theme_->contentSize();
    alert_ = theme_->addChild(tw::Sprite::create("alert_icon.png"));
    alert_->setGlobalZOrder(kGlobalZ);
    alert_->setPosition(ts.width - layout::kAlertInset, ts.height - layout::kAlertInset);
    home_ = add("bs_home_btn.png", layout::kHomeAt);

    // The alert icon hops for as long as it lives; the board and the buttons grow in.
    alert_->runAction(tw::repeatForever(tw::seq(tw::delay(1), tw::jumpBy(1.5, {0, 0}, 5, 3))));
    panel_->runAction(popIn(0.1));
    soundPress_.button = sound_;
    musicPress_.button = music_;
    vibratePress_.button = vibrate_;
    kit::runBusy(close_, closeBusy_, popIn(0.3));
    for (tw::Sprite* s : {sound_, music_, vibrate_}) s->runAction(popIn(0.3));
    kit::runBusy(theme_, themeBusy_, popIn(0.3));
    kit::runBusy(levels_, levelsBusy_, popIn(0.3));
    kit::runBusy(home_, homeBusy_, popIn(0.3));

    // Input: none for the first half second.
    Setting* self = this;
    tw::addTouchListener(
        self, [self](const tw::Touch& t) { return self->onTouchBegan(t); }, {}, {}, false);
    backKey_ = tw::addBackKeyListener(self, [self](tw::KeyCode k) { self->onBackKey(k); });
    backKey_->enabled = false;
    openingLock_ = tw::engine().events().lock();
    scheduleOnce(
        "inputOn",
        [self](float) {
            self->openingLock_.release();
            self->backKey_->enabled = true;
        },
        0.5f);
}

void Setting::markClosing() {
    closing_ = true;
    dimmer_->setOpacity(254);
}

void Setting::clickedSound() {
    kit::playEffect("tap wood level.mp3");
}

void Setting::inputOff() {
    closingLock_ = tw::engine().events().lock();
    backKey_->enabled = false;
}

bool Setting::onTouchBegan(const tw::Touch& touch) {
    const tw::Vec2 at = convertToNodeSpace(touch.location);
    // Once closing or leaving no button answers: input comes back before the popup has gone,
    // and a press started then would go with it and leave input off.
    if (gameState().isTheme || leaving_) return true;
    auto ready = [at](const tw::Sprite* b, bool busy) {
        return !busy && b->boundingBox().containsPoint(at);
    };
    auto switchReady = [at](const kit::PressMark& s) {
        return !s.busy && s.button->boundingBox().containsPoint(at);
    };
    if (ready(close_, closeBusy_)) {
        clickedSound();
        leaving_ = true;
        inputOff();
        kit::runBusy(close_, closeBusy_,
                     tw::seq(tw::scaleTo(0.2, 1.1f), tw::scaleTo(0.2, 1),
                             tw::callFunc([this] { close(); }), tw::delay(0.5)));
    } else if (switchReady(soundPress_)) {
        soundPressed();
    } else if (switchReady(musicPress_)) {
        musicPressed();
    } else if (switchReady(vibratePress_)) {
        vibrationPressed();
    } else if (ready(theme_, themeBusy_)) {
        clickedSound();
        kit::runBusy(theme_, themeBusy_,
                     kit::pressThen(tw::callFunc([this] { openTheme(); }), tw::delay(1)));
    } else if (ready(levels_, levelsBusy_)) {
        leave(levels_, levelsBusy_, false);
    } else if (ready(home_, homeBusy_)) {
        leave(home_, homeBusy_, true);
    }
    return true;
}

void Setting::soundPressed() {
    switchFeedback(soundPress_);
    tw::Audio& audio = tw::engine().audio();
    if (gameState().SFX) {
        sound_->setTexture(soundImage(false));
        gameState().SFX = false;
        audio.setEffectsVolume(kEffectsMuted);
    } else {
        // Still at the muted volume: the click is barely heard.
        clickedSound();
        sound_->setTexture(soundImage(true));
        gameState().SFX = true;
        audio.setEffectsVolume(kEffectsOn);
    }
    storeSwitch(keys::isSFX, gameState().SFX);
}

void Setting::musicPressed() {
    switchFeedback(musicPress_);
    tw::Audio& audio = tw::engine().audio();
    if (gameState().MUSIC) {
        music_->setTexture(soundImage(false));
        gameState().MUSIC = false;
        audio.setBackgroundMusicVolume(kMusicOff);
    } else {
        clickedSound();
        music_->setTexture(soundImage(true));
        gameState().MUSIC = true;
        audio.setBackgroundMusicVolume(kMusicOn);
    }
    storeSwitch(keys::isMUSIC, gameState().MUSIC);
}

void Setting::vibrationPressed() {
    clickedSound();
    switchFeedback(vibratePress_);
    if (gameState().VIBRATE) {
        vibrate_->setTexture(vibrateImage(false));
        gameState().VIBRATE = false;
    } else {
        tw::engine().device().vibrate(0.1f);
        vibrate_->setTexture(vibrateImage(true));
        gameState().VIBRATE = true;
    }
    storeSwitch(keys::isVIBRATE, gameState().VIBRATE);
}

void Setting::openTheme() {
    // Closed or left while the theme button was still pressed: a shop opened now would go with
    // the popup and leave isTheme set, and the screen beneath deaf to touches.
    if (leaving_) return;
    gameState().isTheme = true;
    schedule("settingClose", [this](float) { settingClose(); });
    overlays().open(Overlay::ThemeShop, this, kThemeZ);
}

// Levels: the level select with a 1 s fade at once; home: the menu after a further second. Input
// stays off until the next screen switches it on.
void Setting::leave(tw::Sprite* button, bool& busy, bool home) {
    clickedSound();
    leaving_ = true;
    inputOff();
    auto go = tw::callFunc(
        [home] { navigator().goTo(home ? Screen::GameModeMenu : Screen::LevelSelect, 1); });
    if (home)
        kit::runBusy(button, busy, kit::pressThen(tw::delay(1), std::move(go), tw::delay(1)));
    else
        kit::runBusy(button, busy, kit::pressThen(std::move(go), tw::delay(1)));
}

void Setting::settingClose() {
    if (gameState().isTheme) return;
    unschedule("settingClose");
    if (tw::engine().settings().getBool(keys::isThemeChange)) close();
}

void Setting::close() {
    // Closing: the Back key no longer counts (the theme shop's close may hand it straight on).
    markClosing();
    leaving_ = true;
    kit::playEffect("pop back.mp3");
    runAction(tw::seq(tw::delay(0.1), tw::callFunc([this] {
                          closingLock_.release();
                          backKey_->enabled = true;
                          screenLock_.release();
                      }),
                      tw::scaleBy(0.1, 0.1f), tw::scaleTo(0.1, 0), tw::removeSelf()));
}

void Setting::onBackKey(tw::KeyCode key) {
    if (key != tw::KeyCode::Back || gameState().isTheme || !gameState().isPushScene() || closing_)
        return;
    markClosing();
    inputOff();
    close();
}
