// The game scene: one level of the puzzle on one screen. Stands of balls built from the level
// catalogue, the heads-up buttons (settings, restart, undo, skip), the theme button and start
// hint shown until the first tap, the moves, the completion check and the play aids.
#pragma once

#include "engine/Geometry.h"
#include "engine/Node.h"
#include "puzzle/model/LevelDecode.h"

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace tw {
class Label;
class Menu;
class ParticleSystem;
class Sprite;
struct KeyListener;
struct Touch;
} // namespace tw

class BallSortMix : public tw::Layer {
public:
    static constexpr int kHistorySize = 50; // moves that can be taken back

    BallSortMix();
    ~BallSortMix() override;
    static std::unique_ptr<BallSortMix> create();
    static std::unique_ptr<tw::Scene> scene();
    const char* typeName() const override { return "BallSortMix"; }

    // --- Creation (level decode and board build) ----------------------------------------------
    void funLvl();
    void funTubeSet();
    void generateRand();

    // --- Input ----------------------------------------------------------------------------------
    bool onTouchBegan(const tw::Touch& touch);
    void setTouchOn();
    void keyPadEnable();
    void keyPadDisable();
    void updateSetting();
    void updateSetting1();

    // --- Moves and completion -------------------------------------------------------------------
    void funCommon();
    void clickedSound();
    void vibrateOnOff();
    int pzlDone();

    // --- Play aids ------------------------------------------------------------------------------
    void funHintPopup();
    void ResumeBtnClicked();
    void cancleBtnClicked();
    void getReward();
    void getReward1();
    void getRewardSkipLvl();

    // --- What tests and the other screens look at -----------------------------------------------
    struct Cell {
        int row = -1, slot = -1;
        friend bool operator==(const Cell&, const Cell&) = default;
    };
    const LevelFields& level() const { return level_; }
    int index() const { return index_; }
    bool smallBalls() const { return small_; }
    int complete() const { return level_.complete; }
    int valUndo() const { return static_cast<int>(history_.size()); }
    bool isBusy() const { return busy_; }
    int sourceStand() const { return source_; }
    Cell liftedCell() const { return lifted_; }
    int unlockTarget() const { return unlockTarget_; }
    const std::array<int, kTubeSlots>& standOrder() const { return order_; }
    bool isShuffled() const { return shuffled_; }
    bool isCompleted(int s) const { return completed_[static_cast<size_t>(s)]; }
    // Balls on stand s, bottom first (a lifted ball still counts on its stand).
    const std::vector<Cell>& standBalls(int s) const { return stacks_[static_cast<size_t>(s)]; }
    // The board in the model the solver and the catalogue tool use: colours per stand, and the
    // stands whose lock icon still counts as locked.
    Board board() const;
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
    struct UndoEntry {
        int dst = -1, src = -1;
        Cell cell;
        tw::Vec2 pos;
    };

    // Creation steps.
    void buildHeadsUp();
    void layoutHeadsUp();
    void buildBoard();
    void placeStands();
    void buildLocks();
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
    void putBack();
    void moveTo(int to);
    void swapWith(int to, bool thenCheck);
    void dropIntoEmpty(int to);
    void recordMove(int to);
    void unlockOffer(int stand, tw::Sprite* icon);
    void ending();

    // Aids.
    void undoPressed();
    void undoStep();
    void takeBackLastMove();
    void restartPressed();
    void restartStep();
    void resetBoard();
    void skipPressed();
    void skipStep();
    void closeOffer(bool watch);
    bool startRewardedVideo(const char* poll, void (BallSortMix::*reward)());

    // Model helpers.
    int count(int s) const {
        return s >= 0 && s < board_.standCount() ? static_cast<int>(board_.stand(s).size()) : 0;
    }
    // The top ball of `from` goes onto `to`, in the colours and in the cells alike; `from` is no
    // longer completed. False (nothing changed) when the board cannot take it.
    bool shiftTop(int from, int to);
    // Every ball back in the cell it was created in; all stands open and not completed.
    void resetStands();
    int topIndex(int s) const { return count(s) - 1; }
    bool hasBallInHand() const { return source_ != -1; }
    void clearHand();
    // Stand opacity carries the ball count: 255 − count, or 254 − maxStack once completed.
    void refreshStand(int s);
    bool lockedStand(int s) const;
    tw::Vec2 liftPosition(int s) const { return slotPosition(s, level_.maxStack); }

    LevelFields level_;
    int index_ = 0;
    bool small_ = false, shuffled_ = false;
    std::array<int, kTubeSlots> order_{};
    std::array<tw::Sprite*, kTubeSlots> stands_{};
    std::array<std::array<tw::Vec2, kGridPositions>, kTubeSlots> slots_{};
    std::array<tw::Vec2, kTubeSlots> standPos_{};
    std::array<std::array<tw::Sprite*, kMaxBallsPerTube>, kTubeSlots> balls_{};
    std::array<std::array<tw::Sprite*, kMaxBallsPerTube>, kTubeSlots> ringBacks_{};
    std::array<tw::ParticleSystem*, kTubeSlots> emitters_{};
    std::array<bool, kTubeSlots> completed_{};
    // The board: colours per stand in the shared model, and beside it the cell of the ball sprite
    // that stands for each of those balls. Both change only together (shiftTop, resetStands).
    Board board_;
    std::array<std::vector<Cell>, kTubeSlots> stacks_;
    std::array<tw::Sprite*, 2> locks_{};

    // The ball in hand and the stands of the move under way.
    Cell lifted_;
    int source_ = -1, destination_ = -1;
    bool busy_ = false;
    // Finished moves, oldest first; only the latest kHistorySize are kept. The lift writes the
    // entry that a following move or drop completes.
    std::deque<UndoEntry> history_;
    UndoEntry pendingLift_;
    int unlockTarget_ = -1;

    // Heads-up.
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

    // The extra-stand offer while it is open.
    tw::Menu* offerBlocker_ = nullptr;
    tw::Sprite* offerPanel_ = nullptr;
    tw::Menu* offerButtons_ = nullptr;
    tw::Node* watchButton_ = nullptr;
    tw::Node* closeButton_ = nullptr;
};
