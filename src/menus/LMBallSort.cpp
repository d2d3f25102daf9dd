/*
 * Builds the pack menu once in the constructor, then runs it from touches, timed actions and a
 * scheduled poll. The bottom-row and pack buttons are plain sprites, so onTouchBegan does the hit
 * testing itself and uses busy flags to ignore repeated presses. An open pack leads through
 * openPack to another screen; a locked one leads through funHintPopup and closePopup to a reward
 * video, whose outcome reward() reads from gameState(). The pack being unlocked is remembered in
 * pendingPack_ across all those steps. Unlocks and sound settings go to the settings store and are
 * flushed at once.
 */
#include "menus/LMBallSort.h"

#include "app/Config.h"
#include "app/GameState.h"
#include "app/Navigator.h"
#include "app/Progress.h"
#include "app/ScreenFit.h"
#include "app/ScreenKit.h"
#include "app/StoredKeys.h"
#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/ProgressBar.h"
#include "engine/Sprite.h"
#include "platform/PlatformBridge.h"
#include "platform/Plugins.h"

#include <cstdio>
#include <string>

namespace {

// Layout of the menu in design units.
namespace layout {
constexpr tw::Vec2 kTitle{384, 1130};
constexpr float kTitleSize = 70;
constexpr tw::Color3B kInk{0, 47, 70}; // title and progress labels
// Bottom row: more games, rate, sound, music.
constexpr float kRowYTall = 20, kRowYPhone = 50;
constexpr float kMoreGamesX = 320, kRateX = 448, kSoundX = 576, kMusicX = 704;
// Pack buttons stacked down the screen.
constexpr float kPackX = 384;
// The centre of pack i is top minus step times i: the last pack, i = 4, lands at 1000 - 4 * 190 =
// 240 with these values and at 960 - 4 * 185 = 220 with the phone ones.
constexpr float kPackTopTall = 1000, kPackStepTall = 190;
constexpr float kPackTopPhone = 960, kPackStepPhone = 185;
// Horizontal distance of the fly-in. From the resting x of 384, even packs start at -1116 and odd
// ones at 1884.
constexpr float kEntranceShift = 1500;
// Inside a pack button.
constexpr float kLabelX = 450, kLabelHeightShare = 0.65f, kLabelSize = 38;
constexpr tw::Vec2 kBar{227, 33.5f};
// The insets are measured from the button's right edge, the raise upwards from its middle.
constexpr float kOpenIconInset = 58, kLockIconInset = 63, kIconRaise = 3;
// The unlock popup.
constexpr tw::Vec2 kBoard{384, 570};
constexpr tw::Vec2 kUnlock{384, 430};
constexpr tw::Vec2 kClose{660, 780};
// The popup's buttons live in a menu of their own with a higher order than the board, so the board
// does not cover them.
constexpr int kPopupZ = 150, kPopupButtonsZ = 250;
} // namespace layout

// Volume while music is switched on; switching it off sets 0 rather than stopping the track.
// Effects play at 1.0.
constexpr float kMusicVolume = 0.2f;
constexpr float kEntranceLock = 1; // seconds without input after the menu appears

const char* kClick = "tap wood level.mp3";

// The pattern is handed to snprintf as the format, so it must hold exactly one integer conversion:
// "bsp_l_%d.png" with pack 3 gives "bsp_l_3.png". Names longer than 31 characters would be cut to
// fit the buffer.
std::string packImage(const char* pattern, int pack) {
    char buf[32];
    std::snprintf(buf, sizeof buf, pattern, pack);
    return buf;
}

// Where a pack's icon sits in its button: the play icon a little further right than the lock.
tw::Vec2 iconPosition(const tw::Node* button, bool open) {
    // For a button 600 wide and 150 high, the play icon goes to (600 - 58, 75 + 3) = (542, 78) and
    // the lock to (537, 78).
    tw::Size s = button->contentSize();
    float inset = open ? layout::kOpenIconInset : layout::kLockIconInset;
    return {s.width - inset, s.height * 0.5f + layout::kIconRaise};
}

// One breath takes 2.4 seconds, 1.2 up to 103 % and 1.2 back to normal size. It repeats without
// end, so it is started once per icon, when the pack is or becomes open.
tw::ActionPtr iconPulse() {
    return tw::repeatForever(tw::seq(tw::scaleTo(1.2, 1.03f), tw::scaleTo(1.2, 1)));
}

// The point must be in the coordinates of the button's parent, which here is the layer.
// mark.button is dereferenced without a check, so the constructor has to fill in each mark before
// touches arrive.
bool isLive(const kit::PressMark& mark, tw::Vec2 at) {
    return !mark.busy && mark.button->boundingBox().containsPoint(at);
}

} // namespace

LMBallSort::LMBallSort() {
    tw::Engine& engine = tw::engine();
    tw::SettingsStore& store = engine.settings();
    // Taken before anything is built. onTouchBegan returns early while isPushScene() holds, and
    // setTouchOn gives this lock back.
    screenLock_ = gameState().pushScene.acquire();
    gameState().adFlg = 0;

    background_ = addChild(tw::Sprite::create("bg_1.png"));
    background_->setPosition(kit::kCentre);

    soundButton_ = addChild(
        tw::Sprite::create(gameState().SFX ? "ms_sound_on_button.png" : "ms_sound_off_button.png"));
    // Volume is set from the same flag as the button's picture, so what is heard matches what is
    // shown from the start.
    engine.audio().setEffectsVolume(gameState().SFX ? 1.0f : 0);
    musicButton_ = addChild(tw::Sprite::create(gameState().MUSIC ? "ms_music_on_button.png"
                                                                 : "ms_music_off_button.png"));
    engine.audio().setBackgroundMusicVolume(gameState().MUSIC ? kMusicVolume : 0);
    moreGamesButton_ = addChild(tw::Sprite::create("more_game.png"));

    title_ = addChild(tw::Label::create("GAME MODE", "calibrib.ttf", layout::kTitleSize));
    title_->setColor(layout::kInk);
    title_->setPosition(layout::kTitle);

    rateButton_ = addChild(tw::Sprite::create("rate_us_button.png"));
    sound_.button = soundButton_;
    music_.button = musicButton_;
    rate_.button = rateButton_;
    moreGames_.button = moreGamesButton_;

    const float rowY = gameState().isIphoneX ? layout::kRowYTall : layout::kRowYPhone;
    moreGamesButton_->setPosition(layout::kMoreGamesX, rowY);
    rateButton_->setPosition(layout::kRateX, rowY);
    soundButton_->setPosition(layout::kSoundX, rowY);
    musicButton_->setPosition(layout::kMusicX, rowY);

    // A complete pack opens the next one without a video.
    for (int p = 2; p < kPacks; ++p) {
        // Packs 0 and 1 are not handled here; the first one that can open this way is pack 2, once
        // pack 1 is finished. The test for more than zero levels matters because an empty pack
        // would otherwise count as complete, 0 >= 0, and open its successor.
        if (!packUnlocked(p) && packLevels(p - 1) > 0 &&
            storedProgress(p - 1) >= packLevels(p - 1)) {
            // Must be stored before the loop below, which reads the lock state through
            // packUnlocked to choose between play and lock icon.
            store.setBool(keys::gTWisLvlOpen(p), true);
            store.flush();
        }
    }

    for (int i = 0; i < kPacks; ++i) {
        packOpen_[i] = packUnlocked(i);
        auto* button = addChild(tw::Sprite::create(packImage("bsp_m_%d.png", i)));
        packButtons_[i] = button;
        button->setPosition(layout::kPackX,
                            gameState().isIphoneX
                                ? layout::kPackTopTall - layout::kPackStepTall * i
                                : layout::kPackTopPhone - layout::kPackStepPhone * i);

        // Even packs fly in from the left, odd ones from the right, one after the other; the
        // trailing wait keeps the button unpressable a moment longer.
        const float shift = i % 2 == 0 ? layout::kEntranceShift : -layout::kEntranceShift;
        // Moves the button back by the same shift that the moveBy below adds, so it ends exactly
        // at the position just set.
        button->setPosition(button->position() - tw::Vec2{shift, 0});
        packBusy_[i] = true;
        // Pack i becomes pressable after 0.3 + 0.2 * i + 1 + 1 seconds: 2.3 for the first pack,
        // 3.1 for the last. That is later than the one-second entrance lock, so the busy flag is
        // what guards a pack in the meantime.
        button->runAction(tw::seq(tw::delay(0.3 + 0.2 * i), tw::moveBy(1, {shift, 0}), tw::delay(1),
                                  tw::callFunc([this, i] { packBusy_[i] = false; })));

        const int solved = storedProgress(i);
        tw::log("isLvlOpen[%d]=%d lvlDone[%d]=%d", i, packOpen_[i] ? 1 : 0, i, solved);
        const tw::Size bs = button->contentSize();

        auto* label = button->addChild(
            tw::Label::create(std::to_string(solved) + "/" + std::to_string(packLevels(i)),
                              "calibrib.ttf", layout::kLabelSize, {}, tw::TextAlign::Right));
        label->setColor(layout::kInk);
        label->enableBold();
        // Anchored at its right edge, so a longer text such as "120/360" grows to the left and the
        // right edge stays at kLabelX.
        label->setAnchorPoint({1, 0.5f});
        label->setPosition(layout::kLabelX, layout::kLabelHeightShare * bs.height);
        progressLabels_[i] = label;

        auto* bar = button->addChild(tw::ProgressBar::create("progress.png"));
        bar->setMidpoint({0, 0.5f});
        bar->setBarChangeRate({1, 0});
        bar->setPosition(layout::kBar);
        // The float factor keeps the division from truncating: 45 of 120 solved gives 37.5. A pack
        // without levels shows an empty bar instead of dividing by zero.
        bar->setPercentage(packLevels(i) > 0 ? solved * 100.0f / packLevels(i) : 0);
        progressBars_[i] = bar;

        tw::Sprite* icon;
        if (packOpen_[i]) {
            icon = button->addChild(tw::Sprite::create(packImage("bsp_p_%d.png", i)));
            icon->runAction(iconPulse());
        } else {
            icon = button->addChild(tw::Sprite::create(packImage("bsp_l_%d.png", i)));
        }
        icon->setPosition(iconPosition(button, packOpen_[i]));
        // Kept so that reward() can turn a lock into the play icon without rebuilding the button.
        packIcons_[i] = icon;
    }

    tw::addTouchListener(this, [this](const tw::Touch& t) { return onTouchBegan(t); });
    backKey_ = tw::addBackKeyListener(this, [](tw::KeyCode key) {
        if (key == tw::KeyCode::Back) PlatformBridge::exitGame();
    });

    // Nothing reacts until the entrance has settled.
    backKey_->enabled = false;
    // Paired with the screen lock and the disabled Back key; setTouchOn undoes all three together
    // after kEntranceLock seconds.
    entranceLock_ = engine.events().lock();
    scheduleOnce(
        "setTouchOn", [this](float) { setTouchOn(); }, kEntranceLock);

    fitToScreenClass(*this, *background_);
}

std::unique_ptr<LMBallSort> LMBallSort::create() {
    return std::make_unique<LMBallSort>();
}

std::unique_ptr<tw::Scene> LMBallSort::scene() {
    return kit::sceneOf<LMBallSort>();
}

// Runs once, from the timer set in the constructor. Packs may still be flying in at this point and
// stay unpressable through packBusy_, while the bottom row already answers.
void LMBallSort::setTouchOn() {
    screenLock_.release();
    backKey_->enabled = true;
    entranceLock_.release();
}

void LMBallSort::clickedSound() {
    kit::playEffect(kClick);
}

bool LMBallSort::onTouchBegan(const tw::Touch& touch) {
    // The buttons' bounding boxes are in this layer's space, so the touch is converted before any
    // comparison.
    const tw::Vec2 at = convertToNodeSpace(touch.location);
    if (gameState().isPushScene()) return true;
    tw::Engine& engine = tw::engine();
    tw::SettingsStore& store = engine.settings();

    if (isLive(sound_, at)) {
        kit::pressMarked(sound_, 0.5);
        // Switching off plays no click. Switching on raises the volume first and clicks
        // afterwards, as a click at volume 0 could not be heard.
        if (gameState().SFX) {
            soundButton_->setTexture("ms_sound_off_button.png");
            gameState().SFX = false;
            engine.audio().setEffectsVolume(0);
        } else {
            soundButton_->setTexture("ms_sound_on_button.png");
            gameState().SFX = true;
            engine.audio().setEffectsVolume(1.0f);
            clickedSound();
        }
        store.setBool(keys::isSFX, gameState().SFX);
        store.flush();
    } else if (isLive(music_, at)) {
        kit::pressMarked(music_, 0.5);
        clickedSound();
        if (gameState().MUSIC) {
            musicButton_->setTexture("ms_music_off_button.png");
            gameState().MUSIC = false;
            engine.audio().setBackgroundMusicVolume(0);
        } else {
            musicButton_->setTexture("ms_music_on_button.png");
            gameState().MUSIC = true;
            engine.audio().setBackgroundMusicVolume(kMusicVolume);
        }
        store.setBool(keys::isMUSIC, gameState().MUSIC);
        store.flush();
    } else if (isLive(rate_, at)) {
        clickedSound();
        kit::pressMarked(rate_, 1);
        plugins().review->show(true);
    } else if (isLive(moreGames_, at)) {
        clickedSound();
        kit::pressMarked(moreGames_, 1);
        PlatformBridge::MoreGameLink(kMoreGamesUrl);
    }

    // Reached whichever bottom-row branch ran. The search ends at the first pack that is under the
    // touch and not busy, and the popup is offered just for packs 2 and up.
    for (int i = 0; i < kPacks; ++i) {
        tw::Sprite* button = packButtons_[i];
        // Still flying in, or already pressed.
        if (packBusy_[i] || !button->boundingBox().containsPoint(at)) continue;
        if (packOpen_[i]) {
            openPack(i);
        } else if (i >= 2) {
            // One popup at a time: a second locked pack pressed while the first one's popup is
            // on its way would stack a second popup whose backdrop nothing ever removes.
            const bool popupComing =
                board_ || (pendingPack_ >= 0 && pendingPack_ < kPacks && packBusy_[pendingPack_]);
            if (popupComing) break;
            clickedSound();
            // Stays set after the popup has closed, since reward() needs it later. That is why the
            // test above also looks at packBusy_ and does not take a set pendingPack_ alone as a
            // popup on its way.
            pendingPack_ = i;
            packBusy_[i] = true;
            // board_ is still null until funHintPopup runs, so the busy flag bridges that gap. It
            // is cleared a second after the popup opens, when board_ has taken over as the sign.
            button->runAction(kit::pressThen(tw::callFunc([this] { funHintPopup(); }), tw::delay(1),
                                             tw::callFunc([this, i] { packBusy_[i] = false; })));
        }
        break;
    }
    return true;
}

void LMBallSort::openPack(int pack) {
    tw::Engine& engine = tw::engine();
    tw::Sprite* button = packButtons_[pack];
    // Stays pressed: the menu is on its way out.
    packBusy_[pack] = true;
    button->setOpacity(254);
    button->runAction(kit::pressThen(tw::delay(2)));
    clickedSound();
    leavingLock_ = engine.events().lock();
    backKey_->enabled = false;

    // Written before navigating, because the next screen takes its pack from gameState() and not
    // from an argument.
    gameState().whichLevel = pack;
    solvedCount_ = storedProgress(pack);
    // Once the tutorial is done an unfinished pack goes straight on; otherwise the list.
    if (engine.settings().getBool(keys::isBallSortDemo) && solvedCount_ < packLevels(pack)) {
        // With 12 of 60 levels solved the game starts at sub-level 12. With all 60 solved the
        // condition above fails and the level list opens.
        gameState().whichSubLevel = solvedCount_;
        navigator().goTo(Screen::Game, 1);
    } else {
        navigator().goTo(Screen::LevelSelect, 1);
    }
}

void LMBallSort::funHintPopup() {
    kit::playEffect("pop open 2.mp3");

    // The backdrop is a menu item without a callback: it takes every touch while the popup is up.
    backdropMenu_ = addChild(tw::Menu::create(), layout::kPopupZ);
    backdropMenu_->setPosition(0, 0);
    auto* backdrop =
        backdropMenu_->addChild(tw::MenuItemImage::create("bg_blank.png", "bg_blank.png"));
    backdrop->setPosition(kit::kCentre);
    backdrop->setScale(2, 2);

    board_ = addChild(tw::Sprite::create("gm_game_mode_pop.png"), layout::kPopupZ);
    board_->setPosition(layout::kBoard);
    board_->setScale(0);

    // Both items are held as locals while they are set up and handed to the menu at the end; the
    // members then keep plain pointers to nodes the menu owns.
    auto unlock = tw::MenuItemImage::create("gm_unlock_now_btn.png", "gm_unlock_now_btn.png",
                                            [this](tw::Node*) { ResumeBtnClicked(); });
    unlock->setScale(0);
    unlock->setPosition(layout::kUnlock);
    auto close = tw::MenuItemImage::create("close_button.png", "close_button.png",
                                           [this](tw::Node*) { cancleBtnClicked(); });
    close->setScale(0);
    close->setPosition(layout::kClose);

    // The buttons answer once they have grown in; the board is in place before them.
    popupMoving_ = true;
    board_->runAction(tw::seq(tw::delay(0.1), tw::scaleTo(0.1, 1.1f), tw::scaleTo(0.1, 1)));
    unlock->runAction(tw::seq(tw::delay(0.2), tw::scaleTo(0.2, 1.1f), tw::scaleTo(0.2, 1)));
    close->runAction(tw::seq(tw::delay(0.2), tw::scaleTo(0.2, 1.1f), tw::scaleTo(0.2, 1),
                             tw::callFunc([this] { popupMoving_ = false; })));

    buttonMenu_ = addChild(tw::Menu::create(), layout::kPopupButtonsZ);
    buttonMenu_->setPosition(0, 0);
    unlockItem_ = buttonMenu_->addChild(std::move(unlock));
    closeItem_ = buttonMenu_->addChild(std::move(close));
    // Back would quit the game from under the popup. closePopup enables the key again once the
    // nodes are gone.
    backKey_->enabled = false;
}

void LMBallSort::ResumeBtnClicked() {
    closePopup(unlockItem_, true);
}

void LMBallSort::cancleBtnClicked() {
    closePopup(closeItem_, false);
}

// Shared by both popup buttons, which differ in the node that shows the press and in whether a
// video is requested afterwards.
void LMBallSort::closePopup(tw::Node* pressed, bool requestVideo) {
    if (!board_ || !unlockItem_ || !closeItem_) return;
    // Still appearing or already closing.
    if (popupMoving_) return;
    // Blocks a second press during the closing. It stays true after the popup is gone; the next
    // popup clears it when its buttons have grown in.
    popupMoving_ = true;
    clickedSound();
    pressed->runAction(kit::pressThen(tw::delay(0.1)));
    for (tw::Node* n : {static_cast<tw::Node*>(board_), static_cast<tw::Node*>(unlockItem_),
                        static_cast<tw::Node*>(closeItem_)})
        n->runAction(tw::seq(tw::delay(0.6), tw::scaleTo(0.1, 1.1f), tw::scaleTo(0.2, 0)));

    // Run on the layer rather than on a popup node, because the last step removes those nodes.
    // They have shrunk to nothing after 0.6 + 0.1 + 0.2 = 0.9 seconds, and the removal follows at
    // 0.8 + 0.5 = 1.3.
    runAction(tw::seq(tw::delay(0.8), tw::callFunc([] { kit::playEffect("pop back.mp3"); }),
                      tw::delay(0.5), tw::callFunc([this, requestVideo] {
                          backdropMenu_->removeFromParent();
                          // Takes the unlock and close items with it, as they are its children;
                          // their pointers are cleared below for that reason.
                          buttonMenu_->removeFromParent();
                          board_->removeFromParent();
                          backdropMenu_ = buttonMenu_ = nullptr;
                          // A null board_ tells onTouchBegan that a locked pack may open a popup
                          // again.
                          board_ = nullptr;
                          unlockItem_ = closeItem_ = nullptr;
                          backKey_->enabled = true;
                          // With no video anywhere the ad plug-in is only asked to load one; the
                          // pack stays locked.
                          if (requestVideo && PlatformBridge::tryRewardAd())
                              schedule("reward", [this](float) { reward(); });
                      })));
}

// Polls until the flags report an outcome: 1 while isVideoRunning is set unlocks the pending pack,
// 2 ends the wait with the pack still locked. Any other state changes nothing and leaves the poll
// scheduled.
void LMBallSort::reward() {
    if (gameState().isVideoRunning && gameState().flgAds == 1) {
        tw::log("adView =1");
        unschedule("reward");
        // pendingPack_ starts at -1 and is set to 2 or more by the touch handler; the check keeps
        // any other value from being used as an index or stored as an unlock.
        if (pendingPack_ < 2 || pendingPack_ >= kPacks) return;
        tw::SettingsStore& store = tw::engine().settings();
        store.setBool(keys::gTWisLvlOpen(pendingPack_), true);
        store.flush();
        // Reads the state back through packUnlocked, the same source the constructor uses, so the
        // flag agrees with what the menu would show when built anew.
        packOpen_[pendingPack_] = packUnlocked(pendingPack_);
        // The lock turns into the pulsing play icon in place.
        tw::Sprite* icon = packIcons_[pendingPack_];
        icon->setTexture(packImage("bsp_p_%d.png", pendingPack_));
        // The play icon's inset is 58 instead of 63, so the icon moves 5 units to the right.
        icon->setPosition(iconPosition(packButtons_[pendingPack_], true));
        icon->runAction(iconPulse());
        // The reward flags stay as they are: the next rewardAd() resets them.
    } else if (gameState().flgAds == 2) {
        // Reset here so that this outcome is not read again by a later poll.
        gameState().flgAds = 0;
        tw::log("adView =2");
        unschedule("reward");
    }
}
