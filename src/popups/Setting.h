// The settings popup over a running level: switches for sound effects, music and vibration that
// take effect at once and are stored, and buttons to close, to open the theme shop on top, to
// leave for the level select and to leave for the game mode menu.
#pragma once

#include "app/ScreenKit.h"
#include "engine/Input.h"
#include "engine/InputLock.h"
#include "engine/Node.h"

#include <memory>

namespace tw {
class Sprite;
} // namespace tw

class Setting : public tw::Layer {
public:
    Setting();
    static std::unique_ptr<Setting> create();
    const char* typeName() const override { return "Setting"; }

    // Plays the button click, "tap wood level.mp3".
    void clickedSound();
    // Closes the popup: it shrinks away, gives input back and removes itself.
    void close();
    // Polled every frame while the theme shop is open over the popup.
    void settingClose();

    // --- What tests look at ---------------------------------------------------------------------
    tw::Sprite* dimmer() const { return dimmer_; }
    tw::Sprite* panel() const { return panel_; }
    tw::Sprite* levelsButton() const { return levels_; }
    tw::Sprite* closeButton() const { return close_; }
    tw::Sprite* soundSwitch() const { return sound_; }
    tw::Sprite* musicSwitch() const { return music_; }
    tw::Sprite* homeButton() const { return home_; }
    tw::Sprite* themeButton() const { return theme_; }
    tw::Sprite* vibrationSwitch() const { return vibrate_; }
    tw::Sprite* alertIcon() const { return alert_; }
    tw::KeyListener* backKey() const { return backKey_; }

private:
    void build();
    bool onTouchBegan(const tw::Touch& touch);
    void onBackKey(tw::KeyCode key);
    void soundPressed();
    void musicPressed();
    void vibrationPressed();
    void openTheme();
    void leave(tw::Sprite* button, bool& busy, bool home);
    // The dimmer shows the closing by its opacity, 254.
    void markClosing();
    // Holds input and the Back key off while the popup closes or leaves.
    void inputOff();

    // In declaration order of the popup's members.
    tw::Sprite* dimmer_ = nullptr;
    tw::Sprite* panel_ = nullptr;
    tw::Sprite* levels_ = nullptr;
    tw::Sprite* close_ = nullptr;
    tw::Sprite* sound_ = nullptr;
    tw::Sprite* music_ = nullptr;
    tw::Sprite* home_ = nullptr;
    tw::Sprite* theme_ = nullptr;
    tw::Sprite* vibrate_ = nullptr;
    tw::Sprite* alert_ = nullptr;
    tw::KeyListener* backKey_ = nullptr;
    // Input is off for the first half second, and from a press that closes or leaves until the
    // close lets it go again (or, leaving, until the popup is gone with its screen).
    tw::InputLock openingLock_, closingLock_;
    // The level beneath ignores its touches and Back key from the opening until 0.1 s into the
    // close.
    tw::InputLock screenLock_;
    // Closing or leaving for another screen: the theme shop no longer opens.
    bool leaving_ = false;
    // Closing: the Back key no longer counts.
    bool closing_ = false;
    // The buttons that answer only while they are not animating (growing in, or their press).
    bool closeBusy_ = false, themeBusy_ = false, levelsBusy_ = false, homeBusy_ = false;
    // The switches, busy for their press.
    kit::PressMark soundPress_, musicPress_, vibratePress_;
};
