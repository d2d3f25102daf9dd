// The theme shop: build, page switch, choosing an item, the random unlock with its roll, the
// rewarded video and closing.
#include "rewards/Theme.h"

#include "app/GameState.h"
#include "app/ScreenKit.h"
#include "app/StoredKeys.h"
#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "platform/PlatformBridge.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace layout {
constexpr tw::Vec2 kBoardAt{384, 418};
constexpr tw::Vec2 kCloseAt{650, 1033};
constexpr tw::Vec2 kTabAt[Theme::kPages] = {{192, 915}, {576, 915}};
constexpr float kTitleBelowTop = 57;
// The 3 × 3 grid: item i in column i mod 3, row i div 3, from the top left.
constexpr float kFirstColumn = 154, kColumnStep = 230, kFirstRow = 730, kRowStep = 220;
constexpr tw::Vec2 kVideoAt{214, 95}, kUnlockAt{554, 95};
// The roll marker is hidden by its position alone; moving it onto a cell is enough to show it.
constexpr tw::Vec2 kParked{10000, 10000};
constexpr tw::Rect kCoinScatter{184, 312, 400, 400};
constexpr tw::Vec2 kCoinsGatherAt{384, 500};
constexpr float kNotEnoughRise = 75;
constexpr float kLabelSize = 40;
} // namespace layout

// The shop's parts lie at 3, the highlights, roll marker and coins at 4, and the message above
// them all at 5.
constexpr float kGlobalZ = 3, kMarkerZ = 4, kNotEnoughZ = 5;
constexpr uint8_t kOwned = 0; // the lock over an owned item is hidden
// Scale animations carry this tag, so a page switch can take them over without cutting short
// the timing of a press that is still on its way to its action.
constexpr int kScaleTag = 7;

// Indexed by page number, so the order must match the pages; storeChoice and reveal write through
// it.
const char* const kChoiceKey[Theme::kPages] = {keys::globleBall, keys::globleSkin};

template <class T> T* onTop(T* node, float z = kGlobalZ) {
    node->setGlobalZOrder(z);
    return node;
}

// Item 5 falls in column 2, row 1, which gives x = 154 + 460 = 614 and y = 730 - 220 = 510. Both
// pages use the same cells.
tw::Vec2 cellPosition(int i) {
    const int column = i % 3, row = i / 3;
    return {layout::kFirstColumn + layout::kColumnStep * static_cast<float>(column),
            layout::kFirstRow - layout::kRowStep * static_cast<float>(row)};
}

// A stored choice out of range (a hand-edited settings file) highlights the first item.
int itemOrFirst(int item) {
    return item >= 0 && item < Theme::kItems ? item : 0;
}

// The value comes back unchecked, so callers pass it through itemOrFirst before using it as an
// index.
int storedChoice(int p) {
    return p == Theme::kBallPage ? gameState().flgBall : gameState().flgSkin;
}

// Wait, grow past full size, settle.
tw::ActionPtr popIn(double wait) {
    return tw::seq(tw::delay(wait), tw::scaleTo(0.1, 1.1f), tw::scaleTo(0.2, 1));
}

using Motion = Theme::Motion;

// `scaling` stays true until the whole action has run. The callback keeps a reference to `m`, so
// the Motion must outlive the node's actions. The tag sits on the full sequence, which lets
// scaleOver stop it as one.
void runScale(tw::Node* node, Motion& m, tw::ActionPtr action) {
    m.scaling = true;
    node->runAction(tw::seq(std::move(action), tw::callFunc([&m] { m.scaling = false; })))
        ->setTag(kScaleTag);
}

// Takes the node's scale over: whatever scale animation ran is dropped first.
void scaleOver(tw::Node* node, Motion& m, double seconds, float to) {
    node->stopActionByTag(kScaleTag);
    // Stopping the sequence also drops the callback that would clear the flag, so it is cleared
    // here. Otherwise the node would count as scaling for good.
    m.scaling = false;
    if (seconds <= 0)
        node->setScale(to);
    else
        runScale(node, m, tw::scaleTo(seconds, to));
}

// Runs beside a scale animation on the same node, each clearing just its own flag. It has no tag,
// so scaleOver leaves it running and its action still happens after a page switch.
void runPress(tw::Node* node, Motion& m, tw::ActionPtr action) {
    m.pressing = true;
    node->runAction(tw::seq(std::move(action), tw::callFunc([&m] { m.pressing = false; })));
}

bool hits(const tw::Node* node, tw::Vec2 at) {
    return node->boundingBox().containsPoint(at);
}

} // namespace

Theme::Theme() = default;

// Gone with the screen beneath (a scene change) without closing: the shop is no longer open.
Theme::~Theme() {
    // A regular close clears the flag itself, before the shop removes itself.
    if (!closing_) gameState().isTheme = false;
}

std::unique_ptr<Theme> Theme::create() {
    auto layer = std::make_unique<Theme>();
    layer->build();
    return layer;
}

// The order matters: buildPage hangs each title on `board_`, showOwnership needs the locks and
// unlock buttons of both pages, and the touch listener comes last, once everything it reads
// exists.
void Theme::build() {
    Theme* self = this;

    // The shop is open from now on; it answers the Back key itself.
    kit::playEffect("pop open 2.mp3");
    gameState().isTheme = true;
    backKey_ = tw::addBackKeyListener(self, [self](tw::KeyCode k) { self->onBackKey(k); });
    backKey_->enabled = true;

    // Dimmer, board, close button, coin counter, the "not enough" message.
    dimmer_ = onTop(addChild(tw::Sprite::create("bg_blank.png")));
    dimmer_->setPosition(kit::kCentre);
    dimmer_->setScale(2);
    board_ = onTop(addChild(tw::Sprite::create("hoop_s_pop.png")));
    board_->setPosition(layout::kBoardAt);
    close_ = onTop(addChild(tw::Sprite::create("hoop_s_close_btn.png")));
    close_->setScale(0);
    close_->setPosition(layout::kCloseAt);
    runScale(close_, closeMotion_, popIn(0.3));
    counter_ = panel::addCoinCounter(self);
    // The icon comes at the shared panels' depth of 2 and would lie beneath the shop's dimmer at
    // 3.
    onTop(counter_.icon);
    onTop(counter_.count);
    notEnough_ = onTop(
        addChild(tw::Label::create("Not Enough Diamonds", "calibrib.ttf", layout::kLabelSize)),
        kNotEnoughZ);
    notEnough_->setColor(tw::kRed);
    notEnough_->enableBold();
    notEnough_->enableOutline({0, 0, 0, 255});
    notEnough_->setOpacity(0);
    // Starts invisible over the unlock button; showNotEnough lets it rise from there and puts it
    // back.
    notEnough_->setPosition(layout::kUnlockAt);

    // Both pages, hidden, and the roll marker parked off screen.
    for (int p = 0; p < kPages; ++p) buildPage(p);
    marker_ = onTop(addChild(tw::Sprite::create("h_lock_playing_btn.png")), kMarkerZ);
    marker_->setPosition(layout::kParked);

    // Open on the ball page.
    gameState().flgBall = tw::engine().settings().getInt(keys::globleBall);
    current_ = kBallPage;
    selected_ = itemOrFirst(gameState().flgBall);
    Page& balls = pages_[kBallPage];
    Page& skins = pages_[kSkinPage];
    balls.tab->setTexture("pop_0_icon_btn_1.png");
    skins.tab->setTexture("pop_1_icon_btn_0.png");
    // Only the ball page is shown now. The skin page's parts keep the scale 0 from buildPage until
    // switchPage grows them.
    balls.title->setScale(1);
    skins.title->setScale(0);
    for (int i = 0; i < kItems; ++i)
        runScale(balls.cells[static_cast<size_t>(i)], balls.cellMotion[static_cast<size_t>(i)],
                 popIn(0.1));
    runScale(balls.video, balls.videoMotion, popIn(0.1));
    runScale(balls.unlock, balls.unlockMotion, popIn(0.1));
    runScale(balls.highlight, balls.highlightMotion, popIn(0.1));
    balls.highlight->setPosition(cellPosition(selected_));
    // Placed although its page is hidden, because switchPage only scales a highlight and does not
    // position it.
    skins.highlight->setPosition(cellPosition(itemOrFirst(gameState().flgSkin)));
    tw::log("flgBall=%d  flgSkin=%d", gameState().flgBall, gameState().flgSkin);

    // Tabs and ownership.
    for (Page& pg : pages_) runScale(pg.tab, pg.tabMotion, popIn(0.1));
    showOwnership();

    // The coins a video pays, waiting at the video button.
    shower_.area = layout::kCoinScatter;
    shower_.build(self, layout::kVideoAt);
    // build gives the coins the shared panels' depth of 2, so they are raised here to fly over the
    // shop.
    for (tw::Sprite* coin : shower_.coins) onTop(coin, kMarkerZ);

    // A fresh visit: nothing chosen yet.
    tw::SettingsStore& store = tw::engine().settings();
    // storeChoice and reveal set this to true, so after the visit it tells whether anything was
    // chosen or unlocked.
    store.setBool(keys::isThemeChange, false);
    store.flush();
    tw::addTouchListener(
        self, [self](const tw::Touch& t) { return self->onTouchBegan(t); }, {}, {}, true);
}

// Everything is created at scale 0 and with its lock showing; build and switchPage make it
// visible, showOwnership removes locks. Cells, buttons and highlight are children of the shop, not
// of the board, so touches, highlight and roll marker all use the same coordinates.
void Theme::buildPage(int p) {
    Page& pg = pages_[static_cast<size_t>(p)];
    pg.tab = onTop(addChild(
        tw::Sprite::create(p == kBallPage ? "pop_0_icon_btn_1.png" : "pop_1_icon_btn_0.png")));
    pg.tab->setScale(0);
    pg.tab->setPosition(layout::kTabAt[p]);

    char name[48];
    std::snprintf(name, sizeof name, "theme_tex_%d.png", p);
    pg.title = onTop(board_->addChild(tw::Sprite::create(name)));
    pg.title->setScale(0);
    const tw::Size bs = board_->contentSize();
    pg.title->setPosition(bs.width / 2, bs.height - layout::kTitleBelowTop);

    for (int i = 0; i < kItems; ++i) {
        tw::Sprite* cell = onTop(addChild(tw::Sprite::create("h_done_btn.png")));
        cell->setScale(0);
        cell->setPosition(cellPosition(i));
        const tw::Size cs = cell->contentSize();
        std::snprintf(name, sizeof name, "h_theme_%d_%d.png", p, i);
        // Picture and lock are children of the cell, so scaling the cell shows, hides or presses
        // all three together.
        tw::Sprite* picture = onTop(cell->addChild(tw::Sprite::create(name)));
        picture->setPosition(cs.width / 2, cs.height / 2);
        tw::Sprite* lock = onTop(cell->addChild(tw::Sprite::create("h_lock_btn.png")));
        lock->setPosition(cs.width / 2, cs.height / 2);
        pg.cells[static_cast<size_t>(i)] = cell;
        pg.pictures[static_cast<size_t>(i)] = picture;
        pg.locks[static_cast<size_t>(i)] = lock;
    }
    pg.highlight = onTop(addChild(tw::Sprite::create("h_select_bg_btn.png")), kMarkerZ);
    pg.highlight->setScale(0);

    pg.video = onTop(addChild(tw::Sprite::create("h_coin_+150_video_btn.png")));
    pg.video->setScale(0);
    pg.video->setPosition(layout::kVideoAt);
    std::snprintf(name, sizeof name, "h_%d_unlock_random_btn.png", p);
    pg.unlock = onTop(addChild(tw::Sprite::create(name)));
    pg.unlock->setScale(0);
    pg.unlock->setPosition(layout::kUnlockAt);
}

// Brings the stored purchases into `owned` and the locks. `ownedCount_` starts again for each
// page, so afterwards it holds the last page's count; later checks use lockedCount instead.
void Theme::showOwnership() {
    tw::SettingsStore& store = tw::engine().settings();
    for (int p = 0; p < kPages; ++p) {
        ownedCount_ = 0;
        for (int i = 0; i < kItems; ++i) {
            // Item 0 is owned without any stored entry, so each page has something to choose from
            // the start.
            if (i == 0 || store.getBool(keys::gTheme(p, i))) {
                setOwned(p, i);
                ++ownedCount_;
            }
        }
        if (ownedCount_ == kItems) setSpent(p);
    }
}

// Changes only the memory and the picture; whoever unlocks an item must also store it, as reveal
// does.
void Theme::setOwned(int p, int item) {
    Page& pg = pages_[static_cast<size_t>(p)];
    pg.owned[static_cast<size_t>(item)] = true;
    pg.locks[static_cast<size_t>(item)]->setOpacity(kOwned);
}

void Theme::setSpent(int p) {
    Page& pg = pages_[static_cast<size_t>(p)];
    // onTouchBegan checks this flag, so a spent unlock button no longer takes touches.
    pg.spent = true;
    pg.unlock->setOpacity(kSpent);
}

bool Theme::isOwned(int p, int item) const {
    // Numbers out of range count as not owned instead of reaching the arrays.
    if (p < 0 || p >= kPages || item < 0 || item >= kItems) return false;
    return pages_[static_cast<size_t>(p)].owned[static_cast<size_t>(item)];
}

int Theme::lockedCount(int p) const {
    int locked = 0;
    // Item 0 is left out because it is owned from the start, so the result runs from 0 to 8.
    for (int i = 1; i < kItems; ++i)
        if (!isOwned(p, i)) ++locked;
    return locked;
}

void Theme::posCheck(int index) {
    shower_.index = index;
    shower_.posCheck(index);
}

void Theme::clickedSound() {
    kit::playEffect("tap wood level.mp3");
}

// --- Touch -----------------------------------------------------------------------------------

bool Theme::onTouchBegan(const tw::Touch& touch) {
    // The targets are tried in a fixed order: close, the other tab, video, unlock, cells. The
    // first one that is hit and idle takes the touch; a busy one lets it pass on to the later
    // tests.
    const tw::Vec2 at = convertToNodeSpace(touch.location);
    // Closing: input is back before the shop has gone, and a press started now would go with it
    // and leave input off.
    if (closing_) return true;
    tw::Engine& engine = tw::engine();
    Page& pg = pages_[static_cast<size_t>(current_)];
    // Works because there are exactly two pages, 0 and 1.
    const int other = 1 - current_;

    if (hits(close_, at) && !closeMotion_.busy()) {
        clickedSound();
        // Taken at the press, not in close(), so nothing else can be started while the button
        // animates. close() releases it.
        closingLock_ = engine.events().lock();
        backKey_->enabled = false;
        runPress(close_, closeMotion_,
                 kit::pressThen(tw::callFunc([this] { close(); }), tw::delay(0.1)));
        return true;
    }
    Page& otherPage = pages_[static_cast<size_t>(other)];
    // Only the tab of the hidden page is tested; a touch on the current tab does nothing here.
    if (hits(otherPage.tab, at) && !otherPage.tabMotion.busy()) {
        switchPage(other);
        return true;
    }
    for (bool video : {true, false}) {
        tw::Sprite* button = video ? pg.video : pg.unlock;
        const bool busy = (video ? pg.videoMotion : pg.unlockMotion).busy();
        const bool spent = !video && pg.spent;
        if (hits(button, at) && !busy && !spent) {
            buttonPressed(current_, video);
            return true;
        }
    }
    for (int i = 0; i < kItems; ++i) {
        tw::Sprite* cell = pg.cells[static_cast<size_t>(i)];
        // The selected item is skipped, as choosing it again would change nothing. A locked cell
        // does get through, and chooseItem turns it away.
        if (i != selected_ && hits(cell, at) && !pg.cellMotion[static_cast<size_t>(i)].busy()) {
            chooseItem(i);
            break;
        }
    }
    return true;
}

void Theme::onBackKey(tw::KeyCode key) {
    if (key != tw::KeyCode::Back || closing_) return;
    // There is no button animation on this path, so the lock that close() will release is taken
    // here.
    closingLock_ = tw::engine().events().lock();
    backKey_->enabled = false;
    close();
}

// `q` must be the page not on show, since the page to leave is worked out as 1 - q. Running rolls,
// videos and presses are left alone; only scale animations are taken over.
void Theme::switchPage(int q) {
    clickedSound();
    Page& to = pages_[static_cast<size_t>(q)];
    Page& from = pages_[static_cast<size_t>(1 - q)];
    // The closing delay keeps the tab pressed for 1.4 s in all, longer than its visible 0.4 s.
    runPress(to.tab, to.tabMotion,
             tw::seq(tw::scaleTo(0.2, 1.05f), tw::scaleTo(0.2, 1), tw::delay(1)));
    // Changed at once, so a touch during the 0.2 s of animation already goes to the new page.
    current_ = q;
    pages_[kBallPage].tab->setTexture(q == kBallPage ? "pop_0_icon_btn_1.png"
                                                     : "pop_0_icon_btn_0.png");
    pages_[kSkinPage].tab->setTexture(q == kSkinPage ? "pop_1_icon_btn_1.png"
                                                     : "pop_1_icon_btn_0.png");
    to.title->setScale(1);
    from.title->setScale(0);
    // Hidden without animation, because both highlights move over the same grid and two would show
    // for a moment.
    scaleOver(from.highlight, from.highlightMotion, 0, 0);
    scaleOver(to.highlight, to.highlightMotion, 0.2, 1);
    for (size_t i = 0; i < kItems; ++i) {
        scaleOver(to.cells[i], to.cellMotion[i], 0.2, 1);
        scaleOver(from.cells[i], from.cellMotion[i], 0.2, 0);
    }
    scaleOver(to.video, to.videoMotion, 0.2, 1);
    scaleOver(to.unlock, to.unlockMotion, 0.2, 1);
    scaleOver(from.video, from.videoMotion, 0.2, 0);
    scaleOver(from.unlock, from.unlockMotion, 0.2, 0);
    // Taken from the stored choice, so `selected_` again matches the item under this page's
    // highlight.
    selected_ = itemOrFirst(storedChoice(q));
}

void Theme::buttonPressed(int p, bool video) {
    clickedSound();
    Page& pg = pages_[static_cast<size_t>(p)];
    tw::Sprite* button = video ? pg.video : pg.unlock;
    Motion& m = video ? pg.videoMotion : pg.unlockMotion;
    runScale(button, m, tw::seq(tw::scaleTo(0.2, 1.1f), tw::scaleTo(0.2, 1)));
    runPress(button, m,
             tw::seq(tw::delay(0.7), tw::callFunc([this, p, video] {
                         if (video)
                             videoButtonAction();
                         else
                             unlockButtonAction(p);
                     }),
                     tw::delay(0.5)));
}

// --- Rewarded video --------------------------------------------------------------------------

void Theme::videoButtonAction() {
    // Polling starts only when the request is accepted; otherwise the press has no further effect.
    if (PlatformBridge::tryRewardAd()) schedule("getReward", [this](float) { getReward(); });
}

void Theme::getReward() {
    switch (PlatformBridge::pollReward()) {
    case PlatformBridge::RewardPoll::Pending:
        return;
    case PlatformBridge::RewardPoll::Failed:
        unschedule("getReward");
        return;
    case PlatformBridge::RewardPoll::Granted:
        break;
    }
    // Ended before the payment, so that one granted video pays only once.
    unschedule("getReward");
    // The balance is stored at once and the animation only follows it. The counter keeps the old
    // number until 1.4 s, when the coins are arriving.
    panel::payCoins(kVideoCoins);
    shower_.fly(layout::kCoinsGatherAt, 0.5, 1, true, counter_.icon->position());
    runAction(tw::seq(tw::delay(0.3), tw::callFunc([] { kit::playEffect("coin go effect.mp3"); }),
                      tw::delay(0.8), tw::callFunc([] { kit::playEffect("buy_dressup_coin.mp3"); }),
                      tw::delay(0.3), tw::callFunc([this] { panel::refreshCoinCount(counter_); })));
}

// --- Random unlock ---------------------------------------------------------------------------

void Theme::unlockButtonAction(int p) {
    // Only a check: the price is taken in reveal, when the item is known. It comes before the
    // rolling test, so a short balance is reported even while a roll runs.
    if (tw::engine().settings().getInt(keys::gCoin) < kPrice[p]) {
        showNotEnough();
        return;
    }
    // Both pages share `cursor_` and the one marker, so only one roll can run at a time.
    if (rolling_) return;
    startRoll(p);
}

void Theme::showNotEnough() {
    if (notEnoughShowing_) return;
    // The rise is relative, so without the final place each showing would start 75 higher than the
    // last. The whole run takes 1.45 s, and further requests in that time are ignored.
    kit::runBusy(notEnough_, notEnoughShowing_,
                 tw::seq(tw::fadeIn(0.1), tw::moveBy(0.75, {0, layout::kNotEnoughRise}),
                         tw::fadeOut(0.5), tw::place(layout::kUnlockAt), tw::delay(0.1)));
}

// Builds the whole roll as one sequence on the shop itself, so it continues through a page switch.
// `cursor_` carries the result: whichever item it rests on when reveal runs is the one unlocked.
void Theme::startRoll(int p) {
    const int locked = lockedCount(p);
    if (locked == 0) {
        // Nothing left to buy (the button should already be spent): never start a roll that
        // could not stop.
        setSpent(p);
        return;
    }
    rolling_ = true;
    std::vector<tw::ActionPtr> steps;
    // With a single locked item there is nothing to draw: the marker goes straight to it after 0.2
    // s, and reveal follows 1 s later.
    if (locked == 1) {
        for (int i = 1; i < kItems; ++i)
            if (!isOwned(p, i)) cursor_ = i;
        rollSteps_ = 0;
        steps.push_back(tw::delay(0.2));
        steps.push_back(tw::callFunc([this, p] {
            marker_->setPosition(
                pages_[static_cast<size_t>(p)].cells[static_cast<size_t>(cursor_)]->position());
        }));
        steps.push_back(tw::delay(1.0));
    } else {
        cursor_ = 0;
        // Gives 1 to 5, so the roll makes 11 to 15 hops and lasts 1.3 to 1.7 s. The number of hops
        // alone decides the item: with only 3 and 7 locked, 11 hops end on 3 and 12 end on 7.
        rollSteps_ = 1 + static_cast<int>(tw::arc4random() % 5);
        for (int t = 1; t <= rollSteps_ + 10; ++t) {
            steps.push_back(tw::delay(0.1));
            steps.push_back(tw::callFunc([this, p] { hop(p); }));
        }
        steps.push_back(tw::delay(0.2));
    }
    steps.push_back(tw::callFunc([this, p] { reveal(p); }));
    runAction(tw::sequence(std::move(steps)));
}

void Theme::hop(int p) {
    const Page& pg = pages_[static_cast<size_t>(p)];
    // At least one item is locked while a roll runs, so this stops within eight steps.
    do {
        // Runs through 1 to 8 and round again: 0 gives 1, 7 gives 8, 8 gives 1. Item 0 is never
        // reached, as it is always owned.
        cursor_ = cursor_ % (kItems - 1) + 1;
    } while (isOwned(p, cursor_));
    marker_->setPosition(pg.cells[static_cast<size_t>(cursor_)]->position());
}

// Ends the roll: marks the item owned, takes the price and makes the item the page's choice.
// startRoll must have left `cursor_` on a locked item, or the price would be paid for one already
// owned.
void Theme::reveal(int p) {
    Page& pg = pages_[static_cast<size_t>(p)];
    const int item = cursor_;
    rolling_ = false;
    // The page's own highlight moves; the selection of the page on show follows only when the
    // roll's page is the one on show.
    if (p == current_) selected_ = item;
    marker_->setPosition(layout::kParked);
    setOwned(p, item);
    // Moved even when the roll's page is hidden, so it is in place when the player switches back.
    pg.highlight->setPosition(pg.cells[static_cast<size_t>(item)]->position());

    tw::SettingsStore& store = tw::engine().settings();
    // Ownership, price and choice are all set before the single flush below, so they are written
    // out together.
    store.setBool(keys::gTheme(p, item), true);
    store.setInt(keys::gCoin, store.getInt(keys::gCoin) - kPrice[p]);
    panel::refreshCoinCount(counter_);
    tw::log("%d %d = %d", p, item, store.getBool(keys::gTheme(p, item)) ? 1 : 0);
    store.setInt(kChoiceKey[p], item);
    store.setBool(keys::isThemeChange, true);
    store.flush();
    // The game state mirrors the store, so other code that reads these two sees the new choice at
    // once.
    gameState().flgBall = store.getInt(keys::globleBall);
    gameState().flgSkin = store.getInt(keys::globleSkin);
    // Counted after setOwned, so the item just won is included and the last one switches the
    // button off.
    if (lockedCount(p) == 0) setSpent(p);
}

// --- Choosing an owned item ------------------------------------------------------------------

void Theme::chooseItem(int i) {
    Page& pg = pages_[static_cast<size_t>(current_)];
    // A locked item is ignored without a sound; it can only be had through the random unlock.
    if (i >= 1 && !isOwned(current_, i)) return;
    clickedSound();
    tw::Sprite* cell = pg.cells[static_cast<size_t>(i)];
    // Drops to 0.9 at once and grows back in 0.1 s; the last delay keeps the cell scaling for 0.2
    // s in all.
    runScale(cell, pg.cellMotion[static_cast<size_t>(i)],
             tw::seq(tw::scaleTo(0, 0.9f), tw::scaleTo(0.1, 1), tw::delay(0.1)));
    selected_ = i;
    pg.highlight->setPosition(cell->position());
    storeChoice(current_, i);
    tw::log("flgBallTheme=%d flgSkinTheme=%d", gameState().flgBall, gameState().flgSkin);
}

// Saves the choice for one page without checking ownership, which is up to the caller. Both
// choices are then read back, so the game state matches the store.
void Theme::storeChoice(int p, int item) {
    tw::SettingsStore& store = tw::engine().settings();
    store.setInt(kChoiceKey[p], item);
    store.setBool(keys::isThemeChange, true);
    store.flush();
    gameState().flgBall = store.getInt(keys::globleBall);
    gameState().flgSkin = store.getInt(keys::globleSkin);
}

// --- Closing ---------------------------------------------------------------------------------

void Theme::close() {
    // Both the close button and the Back key lead here, and only the first call may start the
    // removal.
    if (closing_) return;
    closing_ = true;
    kit::playEffect("pop back.mp3");
    // Input comes back after 0.1 s, before the shop has shrunk away; `closing_` makes it ignore
    // touches and the Back key in that time. removeSelf must stay last, as the steps before it
    // still use the shop.
    runAction(tw::seq(tw::delay(0.1), tw::callFunc([this] {
                          closingLock_.release();
                          backKey_->enabled = true;
                          gameState().isTheme = false;
                      }),
                      tw::scaleTo(0.1, 0), tw::removeSelf()));
}
