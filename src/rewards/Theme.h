// The theme shop: a popup over the screen that opens it, with a page of nine ball styles and a
// page of nine background skins. Item 0 of each page is always owned; the others are bought at
// random (a marker hops over the locked items and unlocks the one it stops on) or not at all. A
// rewarded video pays 150 coins. Choosing an owned item stores it as the player's choice.
#pragma once

#include "engine/Input.h"
#include "engine/InputLock.h"
#include "engine/Node.h"
#include "rewards/PanelParts.h"

#include <array>
#include <memory>

namespace tw {
class Label;
class Sprite;
} // namespace tw

class Theme : public tw::Layer {
public:
    static constexpr int kPages = 2, kItems = 9;
    static constexpr int kBallPage = 0, kSkinPage = 1;
    // Coins a random unlock costs on each page, and what a watched video pays.
    static constexpr int kPrice[kPages] = {150, 200};
    static constexpr int kVideoCoins = 150;
    static constexpr uint8_t kSpent = 150; // unlock button opacity once nothing is left to buy

    // What a button is doing, in place of asking it for its running actions: a scale animation
    // (which a page switch may take over) or a press. It answers taps only while it does neither.
    struct Motion {
        bool scaling = false, pressing = false;
        bool busy() const { return scaling || pressing; }
    };

    struct Page {
        tw::Sprite* tab = nullptr;
        tw::Sprite* title = nullptr;
        std::array<tw::Sprite*, kItems> cells{};
        std::array<tw::Sprite*, kItems> pictures{};
        std::array<tw::Sprite*, kItems> locks{};
        tw::Sprite* highlight = nullptr;
        tw::Sprite* video = nullptr;
        tw::Sprite* unlock = nullptr;
        // Item i is owned; the lock over its cell only shows it (opacity 0 owned, 255 locked).
        std::array<bool, kItems> owned{};
        // Nothing left to buy: the unlock button shows it by its opacity (kSpent).
        bool spent = false;
        std::array<Motion, kItems> cellMotion{};
        Motion tabMotion, videoMotion, unlockMotion, highlightMotion;
    };

    Theme();
    ~Theme() override;
    static std::unique_ptr<Theme> create();
    const char* typeName() const override { return "Theme"; }

    // Closes the shop: it shrinks away, gives input back and removes itself.
    void close();
    // Scatters coin `index` to a random resting point clear of the coins before it.
    void posCheck(int index);
    // Plays the button click, "tap wood level.mp3".
    void clickedSound();
    // Polled every frame while a rewarded video is pending; pays 150 coins when it has paid.
    void getReward();

    // --- What tests look at ---------------------------------------------------------------------
    const Page& page(int p) const { return pages_[static_cast<size_t>(p)]; }
    int currentPage() const { return current_; }
    int selectedItem() const { return selected_; }
    bool isOwned(int p, int item) const;
    bool isRolling() const { return rolling_; }
    int rollCursor() const { return cursor_; }
    tw::Sprite* closeButton() const { return close_; }
    tw::Sprite* board() const { return board_; }
    tw::Sprite* marker() const { return marker_; }
    tw::Label* coinCountLabel() const { return counter_.count; }
    tw::Sprite* coinIcon() const { return counter_.icon; }
    tw::Label* notEnoughLabel() const { return notEnough_; }
    tw::Sprite* coin(int k) const { return shower_.coins[static_cast<size_t>(k)]; }
    tw::Vec2 coinTarget(int k) const { return shower_.targets[static_cast<size_t>(k)]; }
    tw::KeyListener* backKey() const { return backKey_; }

private:
    void build();
    void buildPage(int p);
    void showOwnership();
    bool onTouchBegan(const tw::Touch& touch);
    void onBackKey(tw::KeyCode key);
    void switchPage(int q);
    void buttonPressed(int p, bool video);
    void videoButtonAction();
    void unlockButtonAction(int p);
    void showNotEnough();
    void startRoll(int p);
    void hop(int p);
    void reveal(int p);
    void chooseItem(int i);
    int lockedCount(int p) const;
    void setOwned(int p, int item);
    void setSpent(int p);
    void storeChoice(int p, int item);

    tw::Sprite* dimmer_ = nullptr;
    tw::Sprite* board_ = nullptr;
    tw::Sprite* close_ = nullptr;
    panel::CoinCounter counter_;
    tw::Label* notEnough_ = nullptr;
    tw::Sprite* marker_ = nullptr;
    panel::CoinShower shower_;
    std::array<Page, kPages> pages_;
    tw::KeyListener* backKey_ = nullptr;
    Motion closeMotion_;
    bool notEnoughShowing_ = false; // the "Not Enough Diamonds" message is rising
    // All input is off from the close button or the Back key until the close lets it go.
    tw::InputLock closingLock_;

    int current_ = kBallPage;
    int selected_ = 0;
    int cursor_ = 0;
    int rollSteps_ = 0;
    int ownedCount_ = 0;
    // One roll at a time: a second press before the reveal would share the cursor and charge
    // twice.
    bool rolling_ = false;
    bool closing_ = false;
};
