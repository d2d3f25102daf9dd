// The tutorial level "DEMO": two stands of capacity 4, three balls on the right and one on the
// left, a pulsing hand that shows the two taps (lift on the left, drop on the right) and a line
// over the board that says them. The single move stores "isBallSortDemo" and starts the first
// real level.
//
// The board is a play model of its own; the tutorial lets only the stand the hand points at
// answer, and shows what the play does with the tap. Stand opacities carry the ball counts
// (255 − count) and ball tags the colours, as in the game scene.
#pragma once

#include "engine/Geometry.h"
#include "engine/InputLock.h"
#include "engine/Node.h"
#include "puzzle/model/Play.h"

#include <array>
#include <memory>

namespace tw {
class Label;
class Sprite;
struct Touch;
} // namespace tw

class BallSortDemo : public tw::Layer {
public:
    static constexpr int kStands = 2, kCapacity = 4;
    static constexpr int kLift = kCapacity; // slot index of the lift position

    BallSortDemo();
    static std::unique_ptr<BallSortDemo> create();
    // A new scene holding one tutorial layer.
    static std::unique_ptr<tw::Scene> scene();

    // The entrance is over: the tutorial answers touches.
    void setTouchOn();
    // Shows a lift: the ball rises over its stand.
    void funCommon(const PlayEvent& lifted);
    // A short buzz, when the player has vibration on.
    void vibrateOnOff();

    tw::Sprite* stand(int s) const { return stands_[s]; }
    tw::Sprite* ball(int j) const { return balls_[j]; }
    tw::Sprite* hand() const { return hand_; }
    // The line over the board that says what to do; it fades once the move is made.
    tw::Label* tip() const { return tip_; }
    tw::Vec2 slot(int s, int j) const { return slots_[s][j]; }
    bool isBusy() const { return play_.busy(); }
    int source() const { return play_.sourceStand(); }
    const Play& play() const { return play_; }

    const char* typeName() const override { return "BallSortDemo"; }

private:
    static constexpr int kNoStand = -1;

    bool onTouchBegan(const tw::Touch& touch);
    // The move: the held ball flies over to the other stand, and a moment after it lands the
    // tutorial is over.
    void showMove(const PlayEvent& moved);
    // The hand points at the bottom slot of `pointedStand_`, or is out of sight.
    void placeHand();
    // Stores that the tutorial is done and goes on to the first real level.
    void complete();

    tw::Sprite* background_ = nullptr;
    tw::Sprite* panel_ = nullptr;
    tw::Label* title_ = nullptr;
    std::array<tw::Sprite*, kStands> stands_{};
    std::array<std::array<tw::Vec2, kCapacity + 1>, kStands> slots_{};
    // The sprites of the single tube row, by the slot each ball was created in.
    std::array<tw::Sprite*, kCapacity> balls_{};
    tw::Sprite* hand_ = nullptr;
    tw::Label* tip_ = nullptr;
    Play play_;
    tw::InputLock entranceLock_; // no input until the entrance is over
    tw::InputLock screenLock_;   // its own touches are ignored through the entrance
    // The stand the hand points at: the left one, then the right one, then none.
    int pointedStand_ = 1;
};
