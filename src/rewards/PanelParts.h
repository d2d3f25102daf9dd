// What the two end-of-level panels have in common: the dimmed backdrop, the board, the coin
// counter, the scattered coins and their flight into the counter, the input lock of the opening,
// the pack's progress key, the coin payment and the way on to the next level.
#pragma once

#include "engine/Action.h"
#include "engine/Geometry.h"
#include "engine/Input.h"
#include "engine/InputLock.h"
#include "engine/Node.h"

#include <array>
#include <functional>
#include <string>

namespace tw {
class Label;
class ParticleSystem;
class Sprite;
} // namespace tw

namespace panel {

inline constexpr int kCoins = 30;
inline constexpr float kGlobalZ = 2, kCountGlobalZ = 3;
inline constexpr tw::Vec2 kBoardAt{384, 630};
inline constexpr tw::Vec2 kCoinIconAt{690, 1143};
inline constexpr tw::Vec2 kCoinCountOffset{27, -2}; // from the icon's centre
inline constexpr float kLevelLabelSize = 55, kCoinCountSize = 40;
inline constexpr tw::Color3B kLabelBlue{0, 60, 111};
// Coins are scattered inside this rectangle before they fly, each kept clear of the 25 × 25 box
// above and to the right of every earlier coin.
inline constexpr tw::Rect kScatter{184, 450, 400, 350};
inline constexpr float kCoinClearance = 25;
inline constexpr double kInputLock = 1.8;
// The moves line under the buttons, and how long after the panel's last button it grows in.
inline constexpr tw::Vec2 kMovesLineAt{384, 240};
inline constexpr float kMovesLineSize = 36;
inline constexpr double kMovesLineAfterButtons = 0.2;

// "LEVEL %d" and the like.
std::string formatInt(const char* pattern, int value);

// Gives a node the panels' global z-order and returns it.
template <class T> T* onTop(T* node, float globalZ = kGlobalZ) {
    node->setGlobalZOrder(globalZ);
    return node;
}

// The two full-screen dimmers (the second at opacity 100) and the board.
tw::Sprite* addBackdropAndBoard(tw::Node* panel);
// "LEVEL %d" with whichSubLevel + 1, popped in later; `aboveMiddle` from the board's centre.
tw::Label* addLevelLabel(tw::Sprite* board, float aboveMiddle);

// What the moves line says: "MOVES %d · BEST %d", or "PERFECT" when the player used the fewest
// moves, or "MOVES %d" alone where there is no figure to compare with (`fewest` < 0).
std::string movesLineText(int moves, int fewest);
// The line for the level just solved (the game state's moves and spares, the table's fewest for
// the stands the player had open) on its plate, growing in after `appearAfter` s; null, and
// nothing added, when no level was solved.
tw::Label* addMovesLine(tw::Node* panel, double appearAfter);

struct CoinCounter {
    tw::Sprite* icon = nullptr;
    tw::Label* count = nullptr;
};
// The coin icon with the stored balance beside it.
CoinCounter addCoinCounter(tw::Node* panel);
void refreshCoinCount(const CoinCounter& counter);

// The celebration burst at the centre, started at once.
tw::ParticleSystem* addBurst(tw::Node* panel);

// The 30 coins and their resting points, placed once while the panel is built.
struct CoinShower {
    std::array<tw::Sprite*, kCoins> coins{};
    std::array<tw::Vec2, kCoins> targets{};
    int index = 0;
    bool overlap = false;
    // Where the coins rest; set before build().
    tw::Rect area = kScatter;

    // Adds the coins at `start` (scale 0) and scatters each with posCheck.
    void build(tw::Node* panel, tw::Vec2 start);
    // Moves coin `i` to a random point of `area` that no earlier coin's clearance box meets.
    void posCheck(int i);
    // The coins gather at `from` (appearing one after another from `appearAfter` s, 0.01 s apart)
    // and, from `flyAfter` s, fly into the counter at `counterAt` and vanish. With `scatter` they
    // first spread out to their resting points.
    void fly(tw::Vec2 from, double appearAfter, double flyAfter, bool scatter, tw::Vec2 counterAt);
};

// A pop: wait, scale to 3 at once, then to 1 in 0.1 s.
tw::ActionPtr popAfter(double seconds);
// The button pulse: 0.95 in 1 s, back to 1 in 1 s, for as long as the panel lives.
tw::ActionPtr pulse();

// Holds the Back key and all input of the app off for the opening; `keyBackStart` runs after it.
// A rate-us popup opened over the panel answers at once, so the panel lets go of `opening` as
// soon as it sees one open (the Back key stays off until keyBackStart).
void lockInput(tw::Node* panel, tw::KeyListener* backKey, tw::InputLock& opening,
               std::function<void()> keyBackStart);
void unlockInput(tw::KeyListener* backKey, tw::InputLock& opening);

// Raises the pack's "gTWCrntLvl_%d" by one when this level is the frontier (an earlier level
// solved again leaves it as it was), and flushes.
void raiseProgress();
// Adds coins to "gCoin" (never past the largest balance the store can hold) and flushes.
void payCoins(int amount);
// The next button's coins: 7 to 15, each equally likely.
int nextButtonCoins();
// Next level of the pack with a 1 s fade, or the game mode menu after the pack's last level.
void goOn();
// The payout's sounds and counter while the coins fly: "coin go effect.mp3" after `coinSound` s,
// "buy_dressup_coin.mp3" `collectSound` s later, the counter 0.3 s after that, and 0.3 s later
// the way on (goOn).
void payOutThenGoOn(tw::Node* panel, const CoinCounter& counter, double coinSound,
                    double collectSound);
// Back key: the level select at once.
void leaveForLevelSelect(tw::KeyListener* backKey);

// The button's bounding box holds `at`, a point in the panel's coordinates.
bool hits(const tw::Node* button, tw::Vec2 at);

} // namespace panel
