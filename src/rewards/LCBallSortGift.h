// The gift panel over the game scene: a closed gift box holding one of three coin prizes. The
// free-gift button plays a rewarded video that opens the box, pays the prize and goes on by itself;
// the next button pays 7 to 15 coins and goes on without the gift (Back: the level select).
#pragma once

#include "engine/Node.h"
#include "rewards/PanelParts.h"

#include <memory>

namespace tw {
class Label;
class ParticleSystem;
class Sprite;
struct KeyListener;
struct Touch;
} // namespace tw

class LCBallSortGift : public tw::Layer {
public:
    static constexpr int kPrizes = 3;

    LCBallSortGift();
    static std::unique_ptr<LCBallSortGift> create();
    const char* typeName() const override { return "LCBallSortGift"; }

    // Scatters coin `index` to a random resting point clear of the coins before it.
    void posCheck(int index);
    // Plays the button click, "tap wood level.mp3".
    void clickedSound();
    // Ends the opening's input lock: the Back key and all input answer again.
    void keyBackStart();
    // Polled every frame while a rewarded video is pending.
    void getReward();

    // Coins the prize of gem index 0, 1 or 2 pays.
    static int prizeCoins(int gemIndex) { return 125 + 25 * gemIndex; }

    // --- What tests look at ---------------------------------------------------------------------
    tw::Sprite* board() const { return board_; }
    tw::Label* levelLabel() const { return levelLabel_; }
    tw::Sprite* box() const { return box_; }
    tw::Sprite* gemBed() const { return gems_; }
    tw::Sprite* prize() const { return prize_; }
    tw::Sprite* lid() const { return lid_; }
    int gemIndex() const { return gemIndex_; }
    tw::Sprite* freeGiftButton() const { return gift_; }
    tw::Sprite* nextButton() const { return next_; }
    tw::Sprite* coinIcon() const { return counter_.icon; }
    tw::Label* coinCountLabel() const { return counter_.count; }
    tw::ParticleSystem* burst() const { return burst_; }
    tw::Sprite* coin(int i) const { return shower_.coins[static_cast<size_t>(i)]; }
    tw::Vec2 coinTarget(int i) const { return shower_.targets[static_cast<size_t>(i)]; }
    tw::KeyListener* backKey() const { return backKey_; }
    // "MOVES n · BEST m" or "PERFECT" under the buttons; null when no level was solved.
    tw::Label* movesLine() const { return movesLine_; }
    bool isPolling() const;

private:
    bool onTouchBegan(const tw::Touch& touch);
    void onBackKey(tw::KeyCode key);
    void nextPressed();
    void freeGiftPressed();
    void freeGiftAction();
    void payGift();
    // Both buttons answer only while Live; each state shows itself in the buttons' opacities.
    enum class Buttons { Live, GiftPressed, NextChosen, Spent };
    void setButtons(Buttons b);

    tw::Sprite* board_ = nullptr;
    tw::Label* levelLabel_ = nullptr;
    tw::Sprite* box_ = nullptr;
    tw::Sprite* gems_ = nullptr;
    tw::Sprite* prize_ = nullptr;
    tw::Sprite* lid_ = nullptr;
    int gemIndex_ = 0;
    tw::Sprite* gift_ = nullptr;
    tw::Sprite* next_ = nullptr;
    panel::CoinCounter counter_;
    tw::ParticleSystem* burst_ = nullptr;
    panel::CoinShower shower_;
    tw::KeyListener* backKey_ = nullptr;
    tw::Label* movesLine_ = nullptr;
    Buttons buttons_ = Buttons::Live;
    // All input is off through the opening, and from the next button until the panel goes.
    tw::InputLock openingLock_, leavingLock_;
    // The game scene beneath ignores its touches and Back key for as long as the panel lives.
    tw::InputLock screenLock_;
};
