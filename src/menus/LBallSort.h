// The level select: every level of the pack whichLevel as a scrolling grid of numbered buttons,
// five a row, with the solved, next and locked faces; a header with back and theme buttons.
#pragma once

#include "app/ScreenKit.h"
#include "engine/Button.h"
#include "engine/Input.h"
#include "engine/InputLock.h"
#include "engine/Node.h"

#include <array>
#include <memory>

namespace tw {
class Label;
class ScrollView;
class Sprite;
} // namespace tw

class LBallSort : public tw::Layer {
public:
    // Enough buttons for the largest pack.
    static constexpr int kMaxLevels = 360;

    LBallSort();
    static std::unique_ptr<LBallSort> create();
    // A new scene holding one level select layer.
    static std::unique_ptr<tw::Scene> scene();

    // The touch callback of every level button.
    void onButtonClick(tw::Button* sender, tw::Button::TouchEventType type);
    // Leaves for the chosen level: the tutorial first until it has been completed.
    void playLvl();
    // Plays the button click, "tap wood level.mp3".
    void clickedSound();

    int current() const { return current_; }
    int levelCount() const { return levelCount_; }
    tw::ScrollView* scrollView() const { return scroll_; }
    tw::Button* levelButton(int i) const { return levelButtons_[i]; }
    tw::Sprite* levelFace(int i) const { return levelFaces_[i]; }
    tw::Label* levelLabel(int i) const { return levelLabels_[i]; }
    tw::Sprite* backButton() const { return backButton_; }
    tw::Sprite* themeButton() const { return themeButton_; }

    const char* typeName() const override { return "LBallSort"; }

private:
    bool onTouchBegan(const tw::Touch& touch);
    void onBackKey(tw::KeyCode key);

    tw::Sprite* background_ = nullptr;
    tw::Sprite* panel_ = nullptr;
    tw::Sprite* backButton_ = nullptr;
    tw::Sprite* themeButton_ = nullptr;
    tw::Sprite* levelTag_ = nullptr;
    bool backBusy_ = false; // the back button's press is running
    kit::PressMark theme_;  // the theme button, busy until the shop is open
    tw::ScrollView* scroll_ = nullptr;
    int rowStart_ = 0, row_ = 0;
    int current_ = 0;
    int levelCount_ = 0;
    std::array<tw::Button*, kMaxLevels> levelButtons_{};
    std::array<tw::Sprite*, kMaxLevels> levelFaces_{};
    std::array<tw::Label*, kMaxLevels> levelLabels_{};
    tw::KeyListener* backKey_ = nullptr;
    // Held from the choice of a level or the way back until the screen is gone.
    tw::InputLock leavingLock_;
};
