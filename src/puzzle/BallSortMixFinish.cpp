// The game scene's finished stands and solved level: a finished stand's burst leaves its mouth in
// its balls' colour and the stand wears a cap in that colour until a ball leaves it;
// as the last stand finishes, every stand gives a small bounce before the panel comes.
#include "puzzle/BallSortMix.h"

#include "app/GameState.h"
#include "engine/Action.h"
#include "engine/Particles.h"
#include "engine/Sprite.h"
#include "puzzle/StandTints.h"

#include <algorithm>

namespace {

// Above a stand's anchor, in the stand image's units: the top of the tube's rim, and the
// cap's centre with its bottom edge on the bottom of the rim (the rim is 10 high, the cap's
// picture 34 with its lid's bottom 3 above its own).
float rimTopAbove(int capacity) {
    return 40.0f * static_cast<float>(capacity) + 37;
}
float capAbove(int capacity) {
    return rimTopAbove(capacity) - 10 + 14;
}
// The cap comes down onto the stand.
constexpr float kCapDrop = 36;
constexpr double kCapDown = 0.15, kCapFade = 0.1;

// The solved level's beat: after the last burst has left, the stands bounce from left to right.
constexpr double kBeatAfter = 0.25, kBeatSweep = 0.2, kBeatJump = 0.3;
constexpr float kBeatHeight = 22;

} // namespace

tw::Sprite* BallSortMix::cap(int s) const {
    return s >= 0 && s < kTubeSlots ? caps_[static_cast<size_t>(s)] : nullptr;
}

int BallSortMix::finishedColour(int s) const {
    const auto& balls = play_.stand(s);
    return balls.empty() ? -1 : balls.front().colour;
}

void BallSortMix::celebrateStand(int s) {
    const size_t su = static_cast<size_t>(s);
    const int colour = finishedColour(s);
    const tw::Vec2 at = standPos_[su];
    const float scale = standScale();

    // The burst, from the mouth: the emitter keeps its place, its particles start higher.
    tw::ParticleSystem* burst = emitters_[su];
    burst->setColor(burstTint(gameState().flgSkin, colour));
    const float mouth = at.y + rimTopAbove(level_.maxStack) * scale;
    burst->setSourcePosition({0, (mouth - burst->position().y) / burst->scale()});
    burst->resetSystem();

    // The cap comes down onto the mouth.
    uncap(s);
    tw::Sprite* c = addChild(tw::Sprite::create("stand_cap.png"), level_.maxStack + 1);
    const tw::Vec2 on{at.x, at.y + capAbove(level_.maxStack) * scale};
    c->setScale(scale);
    c->setColor(capTint(colour));
    c->setOpacity(0);
    c->setPosition(on.x, on.y + kCapDrop * scale);
    c->runAction(tw::moveTo(kCapDown, on));
    c->runAction(tw::fadeIn(kCapFade));
    caps_[su] = c;
}

void BallSortMix::uncap(int s) {
    if (s < 0 || s >= kTubeSlots) return;
    tw::Sprite*& c = caps_[static_cast<size_t>(s)];
    if (c) c->removeFromParent();
    c = nullptr;
}

void BallSortMix::retintFinished() {
    for (int s = 0; s < index_; ++s)
        if (caps_[static_cast<size_t>(s)])
            emitters_[static_cast<size_t>(s)]->setColor(
                burstTint(gameState().flgSkin, finishedColour(s)));
}

void BallSortMix::solvedBeat() {
    float left = 1e9f, right = -1e9f;
    for (int s = 0; s < index_; ++s) {
        left = std::min(left, standPos_[static_cast<size_t>(s)].x);
        right = std::max(right, standPos_[static_cast<size_t>(s)].x);
    }
    const float height = kBeatHeight * standScale();
    for (int s = 0; s < index_; ++s) {
        const size_t su = static_cast<size_t>(s);
        const float across = right > left ? (standPos_[su].x - left) / (right - left) : 0;
        const double wait = kBeatAfter + kBeatSweep * across;
        std::vector<tw::Node*> moving{stands_[su], caps_[su], lockIconOver(s)};
        for (const PlayBall& b : play_.stand(s)) moving.push_back(ball(b.id));
        for (tw::Node* n : moving)
            if (n) n->runAction(tw::seq(tw::delay(wait), tw::jumpBy(kBeatJump, {0, 0}, height, 1)));
    }
}
