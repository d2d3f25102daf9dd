// The game scene: one level of the puzzle on one screen. Stands of balls built from the level
// catalogue, the heads-up buttons (settings, restart, undo, skip), the theme button and start
// hint shown until the first tap, the moves, the completion check and the play aids.
#pragma once

#include "engine/Action.h"
#include "engine/Geometry.h"
#include "engine/InputLock.h"
#include "engine/Node.h"
#include "puzzle/model/DeadEndWatch.h"
#include "puzzle/model/LevelDecode.h"
#include "puzzle/model/Play.h"

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tw {
class Label;
class Menu;
class ParticleSystem;
class Sprite;
struct KeyListener;
struct Touch;
} // namespace tw
class NoWayOutBanner;

// The rules of the board live in the play model; the scene turns taps into calls on it and
// what happened into animations, sounds, opacities and tags.
class BallSortMix : public tw::Layer {
public:
    static constexpr int kHistorySize = Play::kHistorySize; // moves that can be taken back
    // Local z-orders of what opens over the game: the settings popup and theme shop, the
    // end-of-level panels, and the rate-us popup above a panel.
    static constexpr int kPopupZ = 500, kPanelZ = 1000, kRateUsZ = 2000;

    BallSortMix();
    ~BallSortMix() override;
    // A new game scene for the level the game state names, built and waiting out its entrance.
    static std::unique_ptr<BallSortMix> create();
    // The same, wrapped in a new scene.
    static std::unique_ptr<tw::Scene> scene();
    const char* typeName() const override { return "BallSortMix"; }

    // --- Creation (level decode and board build) ----------------------------------------------
    // Decodes the chosen level from the catalogue and logs its check lines.
    void funLvl();
    // Works out how many stands the level has and where they stand.
    void funTubeSet();
    // Draws the random order in which late levels show their filled stands.
    void generateRand();

    // --- Input ----------------------------------------------------------------------------------
    bool onTouchBegan(const tw::Touch& touch);
    // The entrance is over: the screen answers touches.
    void setTouchOn();
    // The Back key answers, or not.
    void keyPadEnable();
    void keyPadDisable();
    // Each frame while the settings popup (updateSetting) or the theme shop (updateSetting1) is
    // open; once it has closed, re-skins the scene with the player's choices.
    void updateSetting();
    void updateSetting1();

    // --- Moves and completion -------------------------------------------------------------------
    // Shows a lift: the ball rises over its stand.
    void funCommon(const PlayEvent& lifted);
    // The button click.
    void clickedSound();
    // A short buzz, when the player has vibration on.
    void vibrateOnOff();
    // The completion check: bursts every stand just finished; 1 when the level is solved (its
    // ending is under way), else 0.
    int pzlDone();

    // --- Finished stands and the solved level -------------------------------------------------
    // Stand s has just finished: its burst leaves the mouth in its balls' colour (made to stand
    // out on the skin) and a cap in that colour comes down onto it.
    void celebrateStand(int s);
    // The cap a finished stand wears until a ball leaves it, or null.
    tw::Sprite* cap(int s) const;
    // The bursts take the colours of the skin now chosen.
    void retintFinished();
    // The level is solved: before its panel, every stand with its balls, cap and lock gives a
    // small bounce, from left to right.
    void solvedBeat();

    // --- Play aids ------------------------------------------------------------------------------
    // Opens the offer to unlock the tapped stand for a rewarded video.
    void funHintPopup();
    // The offer's watch-now and close buttons: the offer closes, and watch-now starts the video.
    void ResumeBtnClicked();
    void cancleBtnClicked();
    // Per-frame polls of a rewarded video: for the unlock, for three more undos, for the skip.
    void getReward();
    void getReward1();
    void getRewardSkipLvl();

    // --- No way out -----------------------------------------------------------------------------
    // Each frame: the position in front of the player is judged a slice further, and the banner
    // comes or goes with the answer.
    void judgeSlice();
    // The banner saying why the player is stuck, or none; it goes where it covers no stand and
    // no heads-up button.
    void showNoWayOut(DeadEnd reason);
    NoWayOutBanner* noWayOutBanner() const { return banner_; }

    // --- What tests and the other screens look at -----------------------------------------------
    using Cell = BallId;
    const LevelFields& level() const { return level_; }
    const Play& play() const { return play_; }
    int index() const { return index_; }
    bool smallBalls() const { return small_; }
    int complete() const { return play_.complete(); }
    int valUndo() const { return play_.valUndo(); }
    bool isBusy() const { return play_.busy(); }
    int sourceStand() const { return play_.sourceStand(); }
    Cell liftedCell() const { return play_.heldBall(); }
    int unlockTarget() const { return play_.unlockTarget(); }
    const std::array<int, kTubeSlots>& standOrder() const { return order_; }
    bool isShuffled() const { return shuffled_; }
    bool isCompleted(int s) const { return play_.isCompleted(s); }
    // Balls on stand s, bottom first (a lifted ball still counts on its stand).
    std::vector<Cell> standBalls(int s) const;
    // The position for the solver: colours per stand, and the stands still locked.
    Board board() const { return play_.board(); }
    tw::Sprite* stand(int s) const { return stands_[static_cast<size_t>(s)]; }
    tw::Sprite* ball(Cell c) const;
    tw::Vec2 slotPosition(int s, int j) const {
        return slots_[static_cast<size_t>(s)][static_cast<size_t>(j)];
    }
    tw::ParticleSystem* emitter(int s) const { return emitters_[static_cast<size_t>(s)]; }
    tw::Sprite* lockIcon(int i) const { return locks_[static_cast<size_t>(i)]; }
    tw::Sprite* background() const { return background_; }
    tw::Sprite* startHint() const { return startHint_; }
    tw::Sprite* themeButton() const { return themeButton_; }
    tw::Sprite* settingsButton() const { return settingsButton_; }
    tw::Sprite* restartButton() const { return restartButton_; }
    tw::Sprite* undoButton() const { return undoButton_; }
    tw::Sprite* skipButton() const { return skipButton_; }
    tw::Sprite* plusThreeIcon() const { return plusThree_; }
    tw::Label* levelLabel() const { return levelLabel_; }
    tw::Label* undoCountLabel() const { return undoCount_; }
    tw::Sprite* offerPanel() const { return offerPanel_; }
    tw::Menu* offerButtons() const { return offerButtons_; }
    tw::KeyListener* backKey() const { return backKey_; }

private:
    // Creation steps.
    void buildHeadsUp();
    void layoutHeadsUp();
    void buildBoard();
    void placeStands();
    void buildLocks(bool earned);
    void buildBalls();
    void applySkinImages();
    // "ring_%d_full_%d.png" or "ring_%d_back_%d.png" for a colour in the current ball style.
    static std::string ballImage(const char* part, int colour);

    // Touch steps.
    // `at`: the touch in the layer's coordinates.
    bool themeButtonTouched(tw::Vec2 at);
    void startRule(tw::Vec2 at);
    bool buttonsTouched(tw::Vec2 at, bool& continueToStands);
    void standScan(tw::Vec2 at);
    // What the play answered to a tap on the stands, as the player sees it.
    void showTap(const PlayEvent& e);
    void putBack(const PlayEvent& e);
    void moveTo(const PlayEvent& e);
    void swapWith(const PlayEvent& e);
    void dropIntoEmpty(const PlayEvent& e);
    void unlockOffer(int stand);
    void ending();

    // Aids.
    void undoPressed();
    void undoStep();
    void restartPressed();
    void restartStep();
    void resetBoard();
    void skipPressed();
    void skipStep();
    void closeOffer(bool watch);
    bool startRewardedVideo(const char* poll, void (BallSortMix::*reward)());

    // Runs an animation on a heads-up button; the button answers taps only while none of its
    // animations is running.
    void animate(tw::Sprite* button, tw::ActionPtr action);
    bool isLive(const tw::Sprite* button) const;
    // The background's opacity shows the marker: 254 marked, 255 not.
    void setMarked(bool marked);

    // The ball's flight is over: the play hears of it, and what follows is shown.
    void landed(int flight);
    // Stand opacity carries the ball count: 255 − count, or 254 − maxStack once completed; a
    // stand no longer completed loses its cap.
    void refreshStand(int s);
    void uncap(int s);
    // The lock icon over stand s (the second-to-last or the last), or null.
    tw::Sprite* lockIconOver(int s) const;
    tw::Vec2 liftPosition(int s) const { return slotPosition(s, level_.maxStack); }
    // Stands and balls are drawn smaller on crowded boards.
    float standScale() const;
    // The colour of stand s's bottom ball (of all its balls once it is finished), or -1.
    int finishedColour(int s) const;

    // The level as decoded; what changes in play lives in play_.
    LevelFields level_;
    Play play_;
    int index_ = 0;
    bool small_ = false, shuffled_ = false;
    std::array<int, kTubeSlots> order_{};
    std::array<tw::Sprite*, kTubeSlots> stands_{};
    std::array<std::array<tw::Vec2, kGridPositions>, kTubeSlots> slots_{};
    std::array<tw::Vec2, kTubeSlots> standPos_{};
    // Each ball's sprite and ring back, by the cell the ball was created in.
    std::array<std::array<tw::Sprite*, kMaxBallsPerTube>, kTubeSlots> balls_{};
    std::array<std::array<tw::Sprite*, kMaxBallsPerTube>, kTubeSlots> ringBacks_{};
    std::array<tw::ParticleSystem*, kTubeSlots> emitters_{};
    std::array<tw::Sprite*, 2> locks_{};
    std::array<tw::Sprite*, kTubeSlots> caps_{}; // of the finished stands

    // Heads-up. The game has started with the first tap (the start hint is then transparent).
    // The background is marked by the first tap and while the theme shop is open, and unmarked
    // when a popup or the shop has closed.
    bool started_ = false, marked_ = false;
    std::unordered_map<const tw::Sprite*, int> animating_; // running animations per button
    tw::Sprite* background_ = nullptr;
    tw::Sprite* topPanel_ = nullptr;
    tw::Sprite* levelBadge_ = nullptr;
    tw::Label* levelLabel_ = nullptr;
    tw::Sprite* settingsButton_ = nullptr;
    tw::Sprite* restartButton_ = nullptr;
    tw::Sprite* undoButton_ = nullptr;
    tw::Label* undoCount_ = nullptr;
    tw::Sprite* skipButton_ = nullptr;
    tw::Sprite* plusThree_ = nullptr;
    tw::Sprite* themeButton_ = nullptr;
    tw::Sprite* startHint_ = nullptr;
    tw::KeyListener* backKey_ = nullptr;
    tw::InputLock entranceLock_; // no input until the entrance is over
    // The scene ignores its own touches and Back key through the entrance, and from a press of
    // the settings button until the popup is open (the popup then holds its own).
    tw::InputLock screenLock_, settingsLock_;

    // Whether the position has a way out, and the banner while it has none.
    DeadEndWatch deadEnd_;
    NoWayOutBanner* banner_ = nullptr;

    // The extra-stand offer while it is open. Its buttons answer once it has grown in (none of
    // its three parts still growing), and no more once one of them has been pressed.
    int offerGrowing_ = 0;
    bool offerClosing_ = false;
    tw::Menu* offerBlocker_ = nullptr;
    tw::Sprite* offerPanel_ = nullptr;
    tw::Menu* offerButtons_ = nullptr;
    tw::Node* watchButton_ = nullptr;
    tw::Node* closeButton_ = nullptr;
};
