// The game scene's board: the level decode, the stand count and positions, the stand order of
// late levels, and the stands, bursts, lock icons and balls.
#include "puzzle/BallSortMix.h"

#include "app/GameState.h"
#include "app/StoredKeys.h"
#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "puzzle/StandLayout.h"
#include "puzzle/model/Catalogue.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr float kSmallScale = 0.8f;
constexpr tw::Vec2 kStandAnchor{0.5f, 0.13f};

// Slots above a stand's anchor: first slot, step, and how far above the top slot the lift is.
struct SlotRule {
    float first, step, liftAbove;
    float burstAbove, lockAbove;
};
constexpr SlotRule kNormalSlots{50, 40, 100, 80, 95};
constexpr SlotRule kSmallSlots{40, 32, 80, 55, 78};
constexpr float kCapacitySixDrop = 10; // six balls would reach too high otherwise

// Pack 0 from level 151 and packs 1 to 3 from level 251 show their filled stands shuffled.
bool shufflesStands(int pack, int level) {
    if (pack == 0) return level >= 150;
    return pack >= 1 && pack <= 3 && level >= 250;
}

} // namespace

tw::Sprite* BallSortMix::ball(Cell c) const {
    if (c.row < 0 || c.row >= kTubeSlots || c.slot < 0 || c.slot >= kMaxBallsPerTube)
        return nullptr;
    return balls_[static_cast<size_t>(c.row)][static_cast<size_t>(c.slot)];
}

void BallSortMix::funLvl() {
    const LevelEntry& entry = levelEntry(gameState().whichLevel, gameState().whichSubLevel);
    level_ = decodeLevel(entry.tubes, entry.extraStand);
    for (const std::string& line : level_.checkLines) tw::log("%s", line.c_str());
    funTubeSet();
}

void BallSortMix::funTubeSet() {
    small_ = false;
    // More stands than the board can hold cannot be drawn; the catalogue never asks for them.
    index_ =
        std::clamp(standCount(level_.indexBall, level_.extraStand, level_.maxStack), 0, kTubeSlots);
    const std::vector<tw::Vec2> table = standLayout(level_.maxStack, index_);
    for (size_t s = 0; s < standPos_.size(); ++s)
        standPos_[s] = s < table.size() ? table[s] : tw::Vec2{0, 0};
    small_ = usesSmallBalls(level_.maxStack, index_);
    generateRand();
    tw::log("whichLevel=%d whichSubLevel=%d indexBall=%d index=%d maxStack=%d complete=%d",
            gameState().whichLevel, gameState().whichSubLevel, level_.indexBall, index_,
            level_.maxStack, level_.complete);
}

void BallSortMix::generateRand() {
    const int n = std::clamp(level_.indexBall, 0, kTubeSlots);
    if (n == 0) return;
    for (int i = 0; i < n; ++i) {
        int v;
        do {
            v = static_cast<int>(tw::arc4random() % static_cast<uint32_t>(n));
        } while (std::find(order_.begin(), order_.begin() + i, v) != order_.begin() + i);
        order_[static_cast<size_t>(i)] = v;
    }
}

float BallSortMix::standScale() const {
    return small_ ? kSmallScale : 1;
}

void BallSortMix::buildBoard() {
    // The free stand earned by the tenth level before this one.
    const int level = gameState().whichSubLevel;
    const bool earned =
        level >= 10 && level % 10 == 0 && tw::engine().settings().getBool(keys::BallSortLvl10);
    play_ = Play::forLevel(level_, earned);
    const int cap = level_.maxStack;
    const float scale = standScale();
    const SlotRule& rule = small_ ? kSmallSlots : kNormalSlots;
    char name[64];

    // Stands and their bursts.
    std::snprintf(name, sizeof name, "stand_%d_new.png", cap);
    for (int s = 0; s < index_; ++s) {
        tw::Sprite* stand = addChild(tw::Sprite::create(name), cap + 1);
        stand->setAnchorPoint(kStandAnchor);
        stand->setScale(scale);
        stands_[static_cast<size_t>(s)] = stand;
        auto* burst = addChild(tw::ParticleSystem::create(cap == 3 ? "particle_texture1.plist"
                                                                   : "particle_texture.plist"),
                               cap + 1);
        burst->setScale(scale);
        burst->setGlobalZOrder(2);
        burst->stopSystem();
        emitters_[static_cast<size_t>(s)] = burst;
    }

    // Placement, slots and bursts. Shuffled levels move only the filled stands.
    shuffled_ = shufflesStands(gameState().whichLevel, gameState().whichSubLevel);
    const auto table = standPos_;
    for (int s = 0; s < index_; ++s) {
        const size_t su = static_cast<size_t>(s);
        const tw::Vec2 at =
            shuffled_ && s < level_.indexBall ? table[static_cast<size_t>(order_[su])] : table[su];
        standPos_[su] = at;
        stands_[su]->setPosition(at);
        for (int j = 0; j < cap && j < kGridPositions - 1; ++j)
            slots_[su][static_cast<size_t>(j)] = {at.x + 1,
                                                  at.y + rule.step * float(j) + rule.first};
        slots_[su][static_cast<size_t>(std::min(cap, kGridPositions - 1))] = {
            at.x + 1, at.y + rule.step * float(cap) + rule.liftAbove};
        emitters_[su]->setPosition(at.x, at.y + rule.burstAbove);
        // Capacity six sits lower; the lift position stays.
        if (cap == 6)
            for (int j = 0; j < 6; ++j) slots_[su][static_cast<size_t>(j)].y -= kCapacitySixDrop;
    }

    buildLocks(earned);
    buildBalls();
}

void BallSortMix::buildLocks(bool earned) {
    const SlotRule& rule = small_ ? kSmallSlots : kNormalSlots;
    for (int i = 0; i < 2; ++i) {
        const int s = std::max(index_ - 2 + i, 0);
        tw::Sprite* icon = addChild(tw::Sprite::create("stand_video_icon.png"), 10, 0);
        const tw::Vec2 at = standPos_[static_cast<size_t>(s)];
        icon->setPosition(at.x, at.y + rule.lockAbove);
        icon->setScale(i == 0 ? standScale() : locks_[0]->scale());
        locks_[static_cast<size_t>(i)] = icon;
    }
    // Below capacity five only the last stand is locked: the first icon is there, transparent.
    for (int i = 0; i < 2; ++i)
        if (play_.lock(index_ - 2 + i) == StandLock::Open)
            locks_[static_cast<size_t>(i)]->setOpacity(0);

    // The earned stand's icon pulses three times and goes; then the stand is open.
    for (int i = 0; i < 2 && earned; ++i) {
        const int s = index_ - 2 + i;
        if (play_.lock(s) != StandLock::Opening) continue;
        tw::Sprite* icon = locks_[static_cast<size_t>(i)];
        icon->setTag(1);
        const float big = small_ ? 0.7f : 1.1f, normal = standScale();
        icon->runAction(tw::seq(
            tw::delay(1), tw::repeat(tw::seq(tw::scaleTo(0.3, big), tw::scaleTo(0.3, normal)), 3),
            tw::fadeOut(0), tw::callFunc([this, s] { play_.open(s); })));
    }
    tw::SettingsStore& store = tw::engine().settings();
    store.setBool(keys::BallSortLvl10, false);
    store.flush();
}

// Nine ball styles; a stored choice out of range (a hand-edited settings file) shows the first.
std::string BallSortMix::ballImage(const char* part, int colour) {
    const int style = gameState().flgBall >= 0 && gameState().flgBall < 9 ? gameState().flgBall : 0;
    char name[64];
    std::snprintf(name, sizeof name, "ring_%d_%s_%d.png", style + 1, part, colour + 1);
    return name;
}

void BallSortMix::buildBalls() {
    const float scale = standScale();
    for (int s = 0; s < index_; ++s) {
        const auto& balls = play_.stand(s);
        for (size_t j = 0; j < balls.size(); ++j) {
            const PlayBall& pb = balls[j];
            const int c = pb.colour;
            tw::Sprite* b = addChild(tw::Sprite::create(ballImage("full", c)), int(j) + 1, c);
            b->setPosition(slots_[static_cast<size_t>(s)][j]);
            b->setScale(scale);
            tw::Sprite* ring = b->addChild(tw::Sprite::create(ballImage("back", c)));
            ring->setPosition(b->contentSize().width / 2, b->contentSize().height / 2);
            ring->setGlobalZOrder(1);
            balls_[static_cast<size_t>(pb.id.row)][static_cast<size_t>(pb.id.slot)] = b;
            ringBacks_[static_cast<size_t>(pb.id.row)][static_cast<size_t>(pb.id.slot)] = ring;
        }
    }
    for (int s = 0; s < index_; ++s) refreshStand(s);
}

std::vector<BallSortMix::Cell> BallSortMix::standBalls(int s) const {
    std::vector<Cell> out;
    if (s < 0 || s >= play_.standCount()) return out;
    for (const PlayBall& b : play_.stand(s)) out.push_back(b.id);
    return out;
}

void BallSortMix::refreshStand(int s) {
    const size_t su = static_cast<size_t>(s);
    if (s < 0 || s >= index_ || !stands_[su]) return;
    const int balls = std::clamp(play_.count(s), 0, 255);
    stands_[su]->setOpacity(
        static_cast<uint8_t>(play_.isCompleted(s) ? 254 - level_.maxStack : 255 - balls));
    if (!play_.isCompleted(s)) uncap(s);
}

tw::Sprite* BallSortMix::lockIconOver(int s) const {
    if (s == index_ - 2) return locks_[0];
    if (s == index_ - 1) return locks_[1];
    return nullptr;
}
