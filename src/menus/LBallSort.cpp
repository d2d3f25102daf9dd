/*
 * Builds a level-choice screen as a scrolling five-column grid and leads from a tap to the chosen
 * level. The constructor does the whole layout from the selected pack and the stored progress in
 * it; that progress, used as an index, parts done, next and locked levels both for the faces and
 * for the tap check. Level taps arrive through the buttons, header taps through the screen's touch
 * listener and Back through a key listener. Each way out takes an event lock and disables the Back
 * listener, so a second exit cannot start. The shared isTheme flag silences all three inputs.
 */
#include "menus/LBallSort.h"

#include "app/GameState.h"
#include "app/Navigator.h"
#include "app/Overlays.h"
#include "app/Progress.h"
#include "app/ScreenFit.h"
#include "app/ScreenKit.h"
#include "app/StoredKeys.h"
#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <string>

namespace {

namespace layout {
// Header: everything hangs off the back button's height.
constexpr tw::Vec2 kBackTall{60, 1220}, kBackPhone{60, 1130};
// Offsets from the back button on tall screens: with the button at 1220 the panel sits at 1240,
// stretched by 1.4, and the tag at 1210. On other screens all three share one height.
constexpr float kPanelRaiseTall = 20, kPanelScaleYTall = 1.4f;
constexpr float kTagDropTall = 10;
constexpr float kHeaderX = 384, kThemeX = 708;
// The list's frame.
constexpr tw::Vec2 kFrameTall{384, 530}, kFramePhone{384, 520};
constexpr float kFrameHeightTall = 1245, kFrameHeightPhone = 1100;
// The list fades out over the frame's lowest units rather than ending in a hard edge.
constexpr float kFrameFade = 110;
// The grid: five columns, level 1 at the top left.
constexpr int kColumns = 5;
// The columns are centred on kHeaderX: the third is at 96.8 + 2 × 143.6 = 384, the first and last
// at 96.8 and 671.2.
constexpr float kFirstX = 96.8f, kColumnStep = 143.6f, kRowStep = 130;
constexpr float kLabelSize = 55, kLabelSizeFrom100 = 48;
constexpr tw::Color3B kNumber{184, 0, 19};
constexpr int kThemeZ = 500;
} // namespace layout

// Per pack: the first row's height in the list, the list's height in level faces, and the share
// of the list (in percent) that one row of the grid takes when scrolling to it.
struct PackGrid {
    // These three belong together: a taller list makes one row a smaller share of it, so changing
    // the height or the number of rows means measuring percentPerRow again.
    float firstRowY, heightInFaces, percentPerRow;
};
constexpr PackGrid kPack0{6430, 54.6f, 2.408f};
constexpr PackGrid kPacks1to3{9030, 76.4f, 1.63f};
constexpr PackGrid kPack4{7730, 65.5f, 1.945f};

// Any pack number other than 0 and 4 gets the middle grid, so an unexpected one still yields a
// usable layout.
const PackGrid& gridOf(int pack) {
    if (pack == 0) return kPack0;
    if (pack == 4) return kPack4;
    return kPacks1to3;
}

// The rows near either end of the list ask for positions beyond it.
float scrollablePercent(float percent) {
    // In pack 0 a player on row 0 would settle at (0 - 3) × 2.408 = -7.2 percent, which becomes 0,
    // the top of the list.
    return std::clamp(percent, 0.0f, 100.0f);
}

} // namespace

LBallSort::LBallSort() {
    const tw::Size visible = tw::visibleSize();
    gameState().adFlg = 0;
    backKey_ = tw::addBackKeyListener(this, [this](tw::KeyCode key) { onBackKey(key); });
    backKey_->enabled = true;

    background_ = addChild(tw::Sprite::create("b_lvl_bg.png"));
    background_->setPosition(kit::kCentre);
    panel_ = addChild(tw::Sprite::create("b_lvl_panel.png"));
    backButton_ = addChild(tw::Sprite::create("b_lvl_back_btn.png"));
    themeButton_ = addChild(tw::Sprite::create("b_lvl_theme_btn.png"));
    theme_.button = themeButton_;
    levelTag_ = addChild(tw::Sprite::create("level_tag.png"));

    if (gameState().isIphoneX) {
        backButton_->setPosition(layout::kBackTall);
        panel_->setPosition(layout::kHeaderX, backButton_->position().y + layout::kPanelRaiseTall);
        panel_->setScaleY(layout::kPanelScaleYTall);
        levelTag_->setPosition(layout::kHeaderX, backButton_->position().y - layout::kTagDropTall);
    } else {
        backButton_->setPosition(layout::kBackPhone);
        panel_->setPosition(layout::kHeaderX, backButton_->position().y);
        levelTag_->setPosition(layout::kHeaderX, backButton_->position().y);
    }
    themeButton_->setPosition(layout::kThemeX, backButton_->position().y);

    scroll_ = addChild(tw::ScrollView::create());
    scroll_->setBounceEnabled(true);
    scroll_->setTouchEnabled(true);
    scroll_->setScrollBarOpacity(100);
    scroll_->setBottomFade(layout::kFrameFade);
    scroll_->setAnchorPoint({0.5f, 0.5f});

    const int pack = gameState().whichLevel;
    const PackGrid& grid = gridOf(pack);
    // A zero-based index: levels below it are done, the one equal to it is next, those above are
    // locked. It can reach levelCount_ or more, and then no level is marked as next.
    current_ = storedProgress(pack);
    // The cap bounds the index into the per-level buttons, faces and labels filled below.
    levelCount_ = std::min(packLevels(pack), kMaxLevels);
    tw::log("maxLvlBallSort[%d]=%d", pack, packLevels(pack));

    float firstRowY = grid.firstRowY;
    for (int i = 0; i < levelCount_; ++i) {
        // The tag i is how onButtonClick learns which level was tapped.
        auto* button = scroll_->addItem(tw::Button::create("b_level_lock_btn.png", "", ""), 0, i);
        button->setEnabled(true);
        button->addTouchEventListener([this](tw::Button* sender, tw::Button::TouchEventType type) {
            onButtonClick(sender, type);
        });
        // Row and column advance with i: i = 7 has rowStart_ 5 and row_ 1, so it lands in column 2
        // at x 384, one kRowStep below the first row.
        if (i > 0 && i % layout::kColumns == 0) {
            rowStart_ += layout::kColumns;
            ++row_;
        }
        button->setPosition(layout::kFirstX + layout::kColumnStep * (i - rowStart_),
                            firstRowY - layout::kRowStep * row_);
        // Only the tap target: the face shows the state.
        button->setOpacity(0);
        levelButtons_[i] = button;

        const char* face = i < current_    ? "b_level_btn.png"
                           : i == current_ ? "b_level_select_btn.png"
                                           : "b_level_lock_btn.png";
        auto* sprite = button->addChild(tw::Sprite::create(face), 0, i);
        tw::Size bs = button->contentSize();
        sprite->setPosition(bs.width / 2, bs.height / 2);
        levelFaces_[i] = sprite;

        // Three-digit numbers get a smaller size to fit the face.
        auto* label = sprite->addChild(
            tw::Label::create(std::to_string(i + 1), "calibrib.ttf",
                              i < 99 ? layout::kLabelSize : layout::kLabelSizeFrom100));
        tw::Size fs = sprite->contentSize();
        label->setPosition(fs.width / 2, fs.height / 2);
        // A locked level keeps its label, shrunk to nothing, so the number does not show on the
        // lock face.
        if (i > current_)
            label->setScale(0);
        else
            label->setColor(layout::kNumber);
        levelLabels_[i] = label;
    }

    // The next level's face swells and shrinks over two seconds to draw the eye. The test guards
    // the array when the pack is finished or empty.
    if (current_ >= 0 && current_ < levelCount_)
        levelFaces_[current_]->runAction(
            tw::repeatForever(tw::seq(tw::scaleTo(1, 1.05f), tw::scaleTo(1, 1))));

    // An empty pack has no first face to measure.
    const float faceHeight = levelCount_ > 0 ? levelFaces_[0]->contentSize().height : 0;
    scroll_->setInnerContainerSize({visible.width, faceHeight * grid.heightInFaces});
    const int currentRow = current_ / layout::kColumns;
    // Two rows past the current one: on row 8 of pack 0 this is 10 × 2.408 = 24.08 percent, and
    // the later glide ends at 5 × 2.408 = 12.04.
    scroll_->jumpToPercentVertical(scrollablePercent((currentRow + 2) * grid.percentPerRow));

    if (gameState().isIphoneX) {
        scroll_->setContentSize({visible.width, layout::kFrameHeightTall});
        scroll_->setPosition(layout::kFrameTall);
    } else {
        scroll_->setContentSize({visible.width, layout::kFrameHeightPhone});
        scroll_->setPosition(layout::kFramePhone);
    }

    // The list shows a little further down first, then glides up towards the next level's row.
    const float settle = scrollablePercent((currentRow - 3) * grid.percentPerRow);
    // The one-second wait leaves the first position in view before the half-second glide.
    scheduleOnce(
        "scrollToCurrent",
        [this, settle](float) { scroll_->scrollToPercentVertical(settle, 0.5f, false); }, 1);

    // Input is on at once: whatever the screen before held off went with it.
    tw::addTouchListener(this, [this](const tw::Touch& t) { return onTouchBegan(t); });

    fitToScreenClass(*this, *background_);
}

std::unique_ptr<LBallSort> LBallSort::create() {
    return std::make_unique<LBallSort>();
}

std::unique_ptr<tw::Scene> LBallSort::scene() {
    return kit::sceneOf<LBallSort>();
}

void LBallSort::clickedSound() {
    kit::playEffect("tap wood level.mp3");
}

void LBallSort::onButtonClick(tw::Button* sender, tw::Button::TouchEventType type) {
    // A drag that the list took over arrives as Canceled and chooses nothing.
    if (gameState().isTheme || type != tw::Button::TouchEventType::Ended) return;
    const int t = sender->tag();
    // Locked levels have working buttons too, so they are turned away here: with current_ at 7,
    // tags 0 to 7 pass.
    if (t < 0 || t >= levelCount_ || t > current_) return;

    gameState().whichSubLevel = t;
    levelFaces_[t]->runAction(kit::pressThen(tw::delay(1)));
    clickedSound();
    // The list must hold still during the second before playLvl runs.
    scroll_->setTouchEnabled(false);
    // Kept in a member so that the lock outlasts this handler.
    leavingLock_ = tw::engine().events().lock();
    backKey_->enabled = false;
    tw::log("whichLevel=%d whichSubLevel=%d", gameState().whichLevel, gameState().whichSubLevel);
    scheduleOnce(
        "playLvl", [this](float) { playLvl(); }, 1);
}

// Runs a second after the tap, once the level choice is stored; players without the isBallSortDemo
// setting go through the tutorial first.
void LBallSort::playLvl() {
    tw::Engine& engine = tw::engine();
    if (engine.settings().getBool(keys::isBallSortDemo))
        navigator().goTo(Screen::Game, 1);
    else
        navigator().goTo(Screen::Tutorial, 1);
}

bool LBallSort::onTouchBegan(const tw::Touch& touch) {
    // The buttons' boxes are in this node's coordinates, so the touch has to be brought there
    // before the tests.
    const tw::Vec2 at = convertToNodeSpace(touch.location);
    if (gameState().isTheme) return true;
    tw::Engine& engine = tw::engine();

    if (backButton_->boundingBox().containsPoint(at) && !backBusy_) {
        // Set before the press animation and cleared at its end, so repeated taps during it do
        // nothing.
        backBusy_ = true;
        backButton_->runAction(
            kit::pressThen(tw::delay(1), tw::callFunc([this] { backBusy_ = false; })));
        clickedSound();
        navigator().goTo(Screen::GameModeMenu, 1);
        leavingLock_ = engine.events().lock();
        backKey_->enabled = false;
    } else if (themeButton_->boundingBox().containsPoint(at) && !theme_.busy) {
        clickedSound();
        // Raised at the tap, not when the shop opens, so level taps and the Back key are already
        // ignored while the button's press plays.
        gameState().isTheme = true;
        theme_.set(true);
        themeButton_->runAction(kit::pressThen(
            tw::callFunc([this] { overlays().open(Overlay::ThemeShop, this, layout::kThemeZ); }),
            tw::delay(0.3), tw::callFunc([this] { theme_.set(false); })));
    }
    return true;
}

void LBallSort::onBackKey(tw::KeyCode key) {
    // The theme shop answers the Back key itself while it is open.
    if (key != tw::KeyCode::Back || gameState().isTheme) return;
    tw::Engine& engine = tw::engine();
    leavingLock_ = engine.events().lock();
    backKey_->enabled = false;
    // Leaves for the same screen as the back button, with no press or sound to play and half the
    // time given to the navigator.
    navigator().goTo(Screen::GameModeMenu, 0.5);
}
