// The level-complete panel over the game scene: the level number, the progress pole that fills by
// a tenth per level and owes an extra stand every tenth level, the pack's progress, and the next
// button, which pays 7 to 15 coins and goes on to the next level (Back: the level select).
#pragma once

#include "engine/Node.h"
#include "rewards/PanelParts.h"

#include <memory>

namespace tw {
class Label;
class ParticleSystem;
class ProgressBar;
class Sprite;
struct KeyListener;
struct Touch;
} // namespace tw

class LCBallSort : public tw::Layer {
public:
    LCBallSort();
    static std::unique_ptr<LCBallSort> create();
    const char* typeName() const override { return "LCBallSort"; }

    // Scatters coin `index` to a random resting point clear of the coins before it.
    void posCheck(int index);
    // Plays the button click, "tap wood level.mp3".
    void clickedSound();
    // Ends the opening's input lock: the Back key and all input answer again.
    void keyBackStart();

    // --- What tests look at ---------------------------------------------------------------------
    tw::Sprite* board() const { return board_; }
    tw::Sprite* shine() const { return shine_; }
    tw::Label* levelLabel() const { return levelLabel_; }
    tw::Sprite* tube() const { return tube_; }
    tw::Sprite* pole() const { return pole_; }
    tw::ProgressBar* progressBar() const { return bar_; }
    tw::Label* percentLabel() const { return percent_; }
    tw::Label* rewardLabel() const { return reward_; }
    tw::Sprite* nextButton() const { return next_; }
    tw::Sprite* coinIcon() const { return counter_.icon; }
    tw::Label* coinCountLabel() const { return counter_.count; }
    tw::ParticleSystem* burst() const { return burst_; }
    tw::Sprite* coin(int i) const { return shower_.coins[static_cast<size_t>(i)]; }
    tw::Vec2 coinTarget(int i) const { return shower_.targets[static_cast<size_t>(i)]; }
    tw::KeyListener* backKey() const { return backKey_; }
    // "MOVES n · BEST m" or "PERFECT" under the buttons; null when no level was solved.
    tw::Label* movesLine() const { return movesLine_; }

private:
    bool onTouchBegan(const tw::Touch& touch);
    void onBackKey(tw::KeyCode key);
    void nextPressed();
    void buildPole();
    void runTimeline(bool tenthLevel);

    tw::Sprite* board_ = nullptr;
    tw::Sprite* shine_ = nullptr;
    tw::Label* levelLabel_ = nullptr;
    tw::Sprite* tube_ = nullptr;
    tw::Sprite* pole_ = nullptr;
    tw::ProgressBar* bar_ = nullptr;
    tw::Label* percent_ = nullptr;
    tw::Label* reward_ = nullptr;
    tw::Sprite* next_ = nullptr;
    panel::CoinCounter counter_;
    tw::ParticleSystem* burst_ = nullptr;
    panel::CoinShower shower_;
    tw::KeyListener* backKey_ = nullptr;
    tw::Label* movesLine_ = nullptr;
    // All input is off through the opening, and from the next button until the panel goes.
    tw::InputLock openingLock_, leavingLock_;
    // The game scene beneath ignores its touches and Back key for as long as the panel lives.
    tw::InputLock screenLock_;
    float startPercent_ = 0;
    // The next button has been pressed: it pays once and the panel goes on.
    bool nextChosen_ = false;
};
