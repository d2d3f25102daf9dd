// The game mode menu: the five packs with their progress and locks, the unlock popup that opens a
// locked pack for a rewarded video, and the more-games, rate, sound and music buttons.
#pragma once

#include "app/ScreenKit.h"
#include "engine/InputLock.h"
#include "engine/Node.h"

#include <array>
#include <memory>

namespace tw {
class Label;
class Menu;
class MenuItemImage;
class ProgressBar;
class Sprite;
struct KeyListener;
struct Touch;
} // namespace tw

class LMBallSort : public tw::Layer {
public:
    static constexpr int kPacks = 5;

    LMBallSort();
    static std::unique_ptr<LMBallSort> create();
    // A new scene holding one menu layer.
    static std::unique_ptr<tw::Scene> scene();

    // Plays the button click, "tap wood level.mp3".
    void clickedSound();
    // Opens the unlock popup for the pending pack.
    void funHintPopup();
    // The popup's unlock button: closes the popup, then asks for the unlock video.
    void ResumeBtnClicked();
    // The popup's close button: closes the popup and nothing more.
    void cancleBtnClicked();
    // Per-frame poll for the outcome of the unlock video.
    void reward();

    tw::Sprite* packButton(int pack) const { return packButtons_[pack]; }
    tw::Sprite* packIcon(int pack) const { return packIcons_[pack]; }
    tw::Label* progressLabel(int pack) const { return progressLabels_[pack]; }
    tw::ProgressBar* progressBar(int pack) const { return progressBars_[pack]; }
    bool isPackOpen(int pack) const { return packOpen_[pack]; }
    int pendingPack() const { return pendingPack_; }
    // The popup's nodes; null while it is closed.
    tw::Sprite* popupBoard() const { return board_; }
    tw::MenuItemImage* unlockButton() const { return unlockItem_; }
    tw::MenuItemImage* closeButton() const { return closeItem_; }

    const char* typeName() const override { return "LMBallSort"; }

private:
    bool onTouchBegan(const tw::Touch& touch);
    void openPack(int pack);
    // Shrinks the popup away; `pressed` gets the press animation first. Then the popup's nodes
    // are removed and, for the unlock button, the video is asked for.
    void closePopup(tw::Node* pressed, bool requestVideo);
    void setTouchOn();

    tw::Sprite* background_ = nullptr;
    std::array<tw::Sprite*, kPacks> packButtons_{};
    std::array<tw::Sprite*, kPacks> packIcons_{};
    std::array<tw::Label*, kPacks> progressLabels_{};
    std::array<tw::ProgressBar*, kPacks> progressBars_{};
    std::array<bool, kPacks> packOpen_{};
    // A pack button is busy while it flies in, while its press runs, and for good once opened.
    std::array<bool, kPacks> packBusy_{};
    tw::Sprite* soundButton_ = nullptr;
    tw::Sprite* musicButton_ = nullptr;
    tw::Sprite* moreGamesButton_ = nullptr;
    tw::Sprite* rateButton_ = nullptr;
    tw::Label* title_ = nullptr;
    kit::PressMark sound_, music_, rate_, moreGames_;
    int pendingPack_ = -1;
    int solvedCount_ = 0;
    // The unlock popup.
    tw::Menu* backdropMenu_ = nullptr;
    tw::Sprite* board_ = nullptr;
    tw::MenuItemImage* unlockItem_ = nullptr;
    tw::MenuItemImage* closeItem_ = nullptr;
    tw::Menu* buttonMenu_ = nullptr;
    // Growing in or shrinking away: its buttons do not answer.
    bool popupMoving_ = false;
    tw::KeyListener* backKey_ = nullptr;
    // Input stays off through the entrance, and from opening a pack until the menu is gone.
    tw::InputLock entranceLock_, leavingLock_;
    // The menu ignores its touches through the entrance.
    tw::InputLock screenLock_;
};
