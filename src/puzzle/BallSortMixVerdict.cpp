// The game scene's no-way-out banner: the position is judged a slice each frame, and when it
// can no longer be solved with the stands open, a banner says so in the free gap over the
// board nearest the heads-up row.
#include "puzzle/BallSortMix.h"

#include "app/GameState.h"
#include "engine/Sprite.h"
#include "puzzle/NoWayOutBanner.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int kBannerZ = 0;        // over the background, under the balls that fly past it
constexpr float kBannerMargin = 8; // kept clear above and below it

} // namespace

void BallSortMix::judgeSlice() {
    if (deadEnd_.update(play_)) showNoWayOut(deadEnd_.shown());
}

void BallSortMix::showNoWayOut(DeadEnd reason) {
    if (banner_) banner_->removeFromParent();
    banner_ = nullptr;
    if (reason == DeadEnd::None) return;
    auto banner = NoWayOutBanner::create(reason, gameState().flgSkin > 3);

    // Heights taken in the layer: every stand with its ball in hand over it and its lock icon,
    // and everything from the heads-up row up.
    std::vector<std::pair<float, float>> taken;
    auto take = [&taken](const tw::Rect& r) { taken.emplace_back(r.minY(), r.maxY()); };
    float ballHalf = 0;
    for (const auto& row : balls_)
        for (const tw::Sprite* b : row)
            if (b) ballHalf = std::max(ballHalf, b->boundingBox().height() / 2);
    for (int s = 0; s < index_; ++s) {
        take(stands_[static_cast<size_t>(s)]->boundingBox());
        const float lift = liftPosition(s).y;
        taken.emplace_back(lift - ballHalf, lift + ballHalf);
    }
    for (const tw::Sprite* icon : locks_)
        if (icon) take(icon->boundingBox());
    float top = topPanel_->boundingBox().minY();
    for (const tw::Node* n : std::initializer_list<const tw::Node*>{
             levelBadge_, settingsButton_, restartButton_, undoButton_, skipButton_})
        top = std::min(top, n->boundingBox().minY());
    const float bottom = convertToNodeSpace({0, 0}).y;

    const float height = banner->contentSize().height + 2 * kBannerMargin;
    const BannerPlace place = placeBanner(std::move(taken), bottom, top, height);
    // A gap too small for it (no layout of the catalogue has one) gets it shrunk to fit.
    if (place.room < height)
        banner->setScale(std::max(place.room - 2 * kBannerMargin, 0.0f) /
                         banner->contentSize().height);
    banner->setPosition(384, place.y);
    banner_ = addChild(std::move(banner), kBannerZ);
    banner_->popIn();
}
