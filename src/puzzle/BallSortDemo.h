// The tutorial level "DEMO": two stands of capacity 4, three balls on the right and one on the
// left, and a pulsing hand that shows the two taps (lift on the left, drop on the right). The
// single move stores "isBallSortDemo" and starts the first real level.
//
// Board conventions as in the game scene: a stand holds 255 − (its opacity) balls, a ball's
// colour is its tag, and a ball's place is the slot whose position equals its own exactly.
#pragma once

#include "engine/Geometry.h"
#include "engine/Node.h"

#include <array>
#include <memory>

namespace tw {
class Label;
class Sprite;
struct Touch;
} // namespace tw

class BallSortDemo : public tw::Layer {
public:
    static constexpr int kStands = 2, kCapacity = 4, kRows = 1;
    static constexpr int kLift = kCapacity; // slot index of the lift position

    BallSortDemo();
    static std::unique_ptr<BallSortDemo> create();
    // A new scene holding one tutorial layer.
    static std::unique_ptr<tw::Scene> scene();

    void setTouchOn();
    // Lifts the top ball of the destination stand.
    void funCommon();
    void vibrateOnOff();

    tw::Sprite* stand(int s) const { return stands_[s]; }
    tw::Sprite* ball(int j) const { return balls_[0][j]; }
    tw::Sprite* hand() const { return hand_; }
    tw::Vec2 slot(int s, int j) const { return slots_[s][j]; }
    bool isBusy() const { return busy_; }
    int source() const { return source_; }

    const char* typeName() const override { return "BallSortDemo"; }

private:
    bool onTouchBegan(const tw::Touch& touch);
    // The ball standing exactly on slot j of stand s, or null.
    tw::Sprite* ballAt(int s, int j, int* row = nullptr, int* col = nullptr) const;
    void complete();

    tw::Sprite* background_ = nullptr;
    tw::Sprite* panel_ = nullptr;
    tw::Label* title_ = nullptr;
    std::array<tw::Sprite*, kStands> stands_{};
    std::array<tw::Vec2, kStands> standPositions_{};
    std::array<std::array<tw::Vec2, kCapacity + 1>, kStands> slots_{};
    std::array<std::array<tw::Sprite*, kCapacity>, kRows> balls_{};
    std::array<std::array<int, kCapacity>, kRows> colours_{};
    tw::Sprite* hand_ = nullptr;
    int standCount_ = kStands, tubeRows_ = kRows;
    // What is held: −1 when nothing is.
    int liftedRow_ = -1, liftedSlot_ = -1, source_ = -1, destination_ = -1;
    int scratch_ = 0;
    bool busy_ = false;
};
