// Shared building blocks of the level-complete and gift panels.
#include "rewards/PanelParts.h"

#include "app/GameState.h"
#include "app/Navigator.h"
#include "app/Progress.h"
#include "app/ScreenKit.h"
#include "app/StoredKeys.h"
#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Particles.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "puzzle/model/FewestMoves.h"

#include <cstdio>
#include <limits>

namespace panel {

namespace {
// Names the poll that lockInput schedules. The poll cancels itself by this same key, so both uses
// must match.
constexpr const char* kYieldToRateUs = "yieldToRateUs";
constexpr tw::Color3B kPerfectGold{255, 200, 61};
constexpr float kMovesLinePlateMargin = 48; // the plate's round ends
} // namespace

// The pattern must take exactly one int. Text past 47 characters is cut off by snprintf, not
// written beyond the buffer.
std::string formatInt(const char* pattern, int value) {
    char text[48];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

tw::Sprite* addBackdropAndBoard(tw::Node* panel) {
    for (int i = 0; i < 2; ++i) {
        auto* dim = onTop(panel->addChild(tw::Sprite::create("bg_blank.png")));
        dim->setPosition(kit::kCentre);
        dim->setScale(2);
        if (i == 1) dim->setOpacity(100);
    }
    auto* board = onTop(panel->addChild(tw::Sprite::create("lvl_c_pop.png")));
    board->setPosition(kBoardAt);
    return board;
}

// The stored level counts from zero, so 9 shows as "LEVEL 10". The label starts at scale 0 and
// stays unseen until the caller runs popAfter on it.
tw::Label* addLevelLabel(tw::Sprite* board, float aboveMiddle) {
    auto* label = onTop(board->addChild(tw::Label::create(
        formatInt("LEVEL %d", gameState().whichSubLevel + 1), "calibrib.ttf", kLevelLabelSize)));
    tw::Size s = board->contentSize();
    label->setColor(kLabelBlue);
    label->setScale(0);
    label->setPosition(s.width / 2, s.height / 2 + aboveMiddle);
    return label;
}

// A negative fewest means no figure is known. 14 moves against 12 gives "MOVES 14 · BEST 12", and
// against -1 just "MOVES 14". The moves must not be negative, or -1 against -1 would read
// "PERFECT"; addMovesLine returns before that can happen.
std::string movesLineText(int moves, int fewest) {
    if (moves == fewest) return "PERFECT";
    std::string text = formatInt("MOVES %d", moves);
    if (fewest >= 0) text += formatInt(" \u00b7 BEST %d", fewest);
    return text;
}

// Returns the text, not the plate. Only the plate is animated, and the text grows with it as its
// child.
tw::Label* addMovesLine(tw::Node* panel, double appearAfter) {
    const GameState& g = gameState();
    if (g.solvedMoves < 0) return nullptr;
    const int fewest = fewestMoves(g.whichLevel, g.whichSubLevel, g.solvedSpares);
    auto* plate = onTop(panel->addChild(tw::Sprite::create("lc_moves_bg.png")));
    plate->setPosition(kMovesLineAt);
    plate->setScale(0);
    plate->runAction(
        tw::seq(tw::delay(appearAfter), tw::scaleTo(0.15, 1.15f), tw::scaleTo(0.1, 1)));
    auto* line = onTop(plate->addChild(
        tw::Label::create(movesLineText(g.solvedMoves, fewest), "calibrib.ttf", kMovesLineSize)));
    const tw::Size ps = plate->contentSize();
    line->setPosition(ps.width / 2, ps.height / 2);
    line->setColor(g.solvedMoves == fewest ? kPerfectGold : tw::kWhite);
    // A count past what the plate was made for is drawn smaller rather than over its rim.
    const float room = ps.width - kMovesLinePlateMargin, width = line->contentSize().width;
    if (width > room) line->setScale(room / width);
    return line;
}

CoinCounter addCoinCounter(tw::Node* panel) {
    CoinCounter c;
    c.icon = onTop(panel->addChild(tw::Sprite::create("h_coin_btn.png")));
    c.icon->setPosition(kCoinIconAt);
    tw::Size s = c.icon->contentSize();
    c.count = onTop(c.icon->addChild(tw::Label::create("", "calibrib.ttf", kCoinCountSize)),
                    kCountGlobalZ);
    c.count->setPosition(s.width / 2 + kCoinCountOffset.x, s.height / 2 + kCoinCountOffset.y);
    refreshCoinCount(c);
    return c;
}

// Reads the stored total afresh, so a payment stays off the label until this is called again.
void refreshCoinCount(const CoinCounter& counter) {
    counter.count->setString(formatInt("%d", tw::engine().settings().getInt(keys::gCoin)));
}

tw::ParticleSystem* addBurst(tw::Node* panel) {
    auto* burst = onTop(panel->addChild(tw::ParticleSystem::create("full_particle.plist")));
    burst->setPosition(kit::kCentre);
    burst->resetSystem();
    return burst;
}

// Coins are placed in rising order because posCheck compares each one with those before it. The
// start position is replaced at once by the scattered one, which is kept as the target for fly.
void CoinShower::build(tw::Node* panel, tw::Vec2 start) {
    for (int i = 0; i < kCoins; ++i) {
        auto* coin = onTop(panel->addChild(tw::Sprite::create("diamond_partical_0.png")));
        coin->setScale(0);
        coin->setPosition(start);
        coins[static_cast<size_t>(i)] = coin;
        index = i;
        posCheck(i);
        targets[static_cast<size_t>(i)] = coin->position();
    }
}

namespace {

tw::Vec2 randomScatterPoint(const tw::Rect& area) {
    // Two separate draws, x first.
    const float x = area.minX() + area.width() * static_cast<float>(tw::randomFraction());
    const float y = area.minY() + area.height() * static_cast<float>(tw::randomFraction());
    return {x, y};
}

} // namespace

// The first pass draws again for each clash, but a new point may land on a coin already checked,
// so the second pass tests them all again. There is no limit on the tries: the area must have room
// for all the coins at this clearance. Coin 0 keeps its first point.
void CoinShower::posCheck(int i) {
    if (i < 0 || i >= kCoins) return;
    tw::Sprite* coin = coins[static_cast<size_t>(i)];
    coin->setPosition(randomScatterPoint(area));
    auto meets = [&](int j) {
        tw::Vec2 o = coins[static_cast<size_t>(j)]->position();
        return coin->boundingBox().intersectsRect({o.x, o.y, kCoinClearance, kCoinClearance});
    };
    do {
        overlap = false;
        for (int j = 0; j < i; ++j)
            if (meets(j)) coin->setPosition(randomScatterPoint(area));
        for (int j = 0; j < i; ++j)
            if (meets(j)) overlap = true;
    } while (overlap);
}

// Each coin runs two sequences side by side, both timed from this call, so flyAfter must leave
// time for the appearance to finish. With 0.5 and 1, coin 5 appears at 0.55 s, reaches its target
// at 0.65, leaves at 1.05, meets the counter at 1.15 and has shrunk away by 1.25.
void CoinShower::fly(tw::Vec2 from, double appearAfter, double flyAfter, bool scatter,
                     tw::Vec2 counterAt) {
    for (int i = 0; i < kCoins; ++i) {
        tw::Sprite* coin = coins[static_cast<size_t>(i)];
        const double stagger = 0.01 * i;
        coin->runAction(tw::seq(
            tw::scaleTo(0, 0), tw::place(from), tw::delay(appearAfter + stagger), tw::scaleTo(0, 1),
            scatter ? tw::moveTo(0.1, targets[static_cast<size_t>(i)]) : nullptr));
        coin->runAction(tw::seq(tw::delay(flyAfter + stagger), tw::moveTo(0.1, counterAt),
                                tw::scaleTo(0.1, 0)));
    }
}

// Jumps to triple size without a transition, then shrinks to normal in a tenth of a second.
tw::ActionPtr popAfter(double seconds) {
    return tw::seq(tw::delay(seconds), tw::scaleTo(0, 3), tw::scaleTo(0.1, 1));
}

// Never finishes, so it must come last in a sequence, and it has to be stopped before another
// action scales the same node.
tw::ActionPtr pulse() {
    return tw::repeatForever(tw::seq(tw::scaleTo(1, 0.95f), tw::scaleTo(1, 1)));
}

// The poll holds a reference to the lock, so the lock must live as long as the panel's schedule;
// both panels keep it as a member.
void lockInput(tw::Node* panel, tw::KeyListener* backKey, tw::InputLock& opening,
               std::function<void()> keyBackStart) {
    backKey->enabled = false;
    opening = tw::engine().events().lock();
    panel->scheduleOnce(
        "keyBackStart", [fn = std::move(keyBackStart)](float) { fn(); }, kInputLock);
    // Gives input back early if the rating popup opens, as the popup needs touches. The panel's
    // Back key stays off until keyBackStart runs.
    panel->schedule(kYieldToRateUs, [panel, &opening](float) {
        if (!gameState().isRateUsPopup) return;
        opening.release();
        panel->unschedule(kYieldToRateUs);
    });
}

void unlockInput(tw::KeyListener* backKey, tw::InputLock& opening) {
    backKey->enabled = true;
    opening.release();
}

// Adds one at most, and only for a level not yet counted: with 7 solved, index 7 raises it to 8
// and index 3 changes nothing. It must run before goOn moves the level index.
void raiseProgress() {
    tw::SettingsStore& store = tw::engine().settings();
    const std::string key = keys::gTWCrntLvl(gameState().whichLevel);
    // Raised from the value the screens use, so a damaged stored count still moves on.
    const int solved = storedProgress(gameState().whichLevel);
    if (solved <= gameState().whichSubLevel) {
        store.setInt(key, solved + 1);
        store.flush();
    }
}

// Adds in 64 bits and stops at the largest 32-bit value, so a huge balance can't wrap to a
// negative one.
void payCoins(int amount) {
    tw::SettingsStore& store = tw::engine().settings();
    const int64_t sum = int64_t{store.getInt(keys::gCoin)} + amount;
    store.setInt(keys::gCoin,
                 static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max())));
    store.flush();
}

// The remainder is 0 to 8, which gives 7 to 15 coins.
int nextButtonCoins() {
    return 7 + static_cast<int>(tw::arc4random() % 9);
}

// Steps the index before comparing: in a pack of 50, finishing index 49 gives 50, which is past
// the end and leads to the menu.
void goOn() {
    ++gameState().whichSubLevel;
    // A pack number from nowhere has no levels: it falls back to the menu.
    const int packSize = gameState().whichLevel >= 0 && gameState().whichLevel < 5
                             ? gameState().maxLvlBallSort[gameState().whichLevel]
                             : 0;
    if (gameState().whichSubLevel < packSize)
        navigator().goTo(Screen::Game, 1);
    else
        navigator().goTo(Screen::GameModeMenu, 1);
}

// Each delay counts from the step before. The next button's 0.3 and 0.8 refresh the count at 1.4 s
// and go on at 1.7 s. The counter is captured by value because the callback runs after this call
// has returned.
void payOutThenGoOn(tw::Node* panel, const CoinCounter& counter, double coinSound,
                    double collectSound) {
    constexpr double kCountAfter = 0.3, kGoOnAfter = 0.3;
    panel->runAction(tw::seq(
        tw::delay(coinSound), tw::callFunc([] { kit::playEffect("coin go effect.mp3"); }),
        tw::delay(collectSound), tw::callFunc([] { kit::playEffect("buy_dressup_coin.mp3"); }),
        tw::delay(kCountAfter), tw::callFunc([counter] { refreshCoinCount(counter); }),
        tw::delay(kGoOnAfter), tw::callFunc([] { goOn(); })));
}

void leaveForLevelSelect(tw::KeyListener* backKey) {
    // Stops a second Back press from asking for the same move again.
    backKey->enabled = false;
    navigator().goTo(Screen::LevelSelect);
}

// The point must be in the space of the button's parent, as boundingBox is.
bool hits(const tw::Node* button, tw::Vec2 at) {
    return button->boundingBox().containsPoint(at);
}

} // namespace panel
