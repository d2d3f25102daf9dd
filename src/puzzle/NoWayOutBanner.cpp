// The no-way-out banner: its card, its two lines and its entrance, and the free gap it goes in.
#include "puzzle/NoWayOutBanner.h"

#include "engine/Action.h"
#include "engine/Label.h"

#include <algorithm>

namespace {

constexpr float kTitleSize = 50, kAdviceSize = 32;
// Heights of the two lines on the card, as shares of its height from the bottom.
constexpr float kTitleAt = 0.65f, kAdviceAt = 0.37f;
constexpr tw::Color3B kTitleRed{184, 0, 19}, kAdviceBlue{2, 54, 81};
constexpr tw::Color3B kTitleOnDark{255, 214, 208};

const char* cardImage(bool darkSkin) {
    return darkSkin ? "b2_no_way_out_banner.png" : "no_way_out_banner.png";
}

} // namespace

NoWayOutBanner::NoWayOutBanner(DeadEnd reason, bool darkSkin) : tw::Sprite(cardImage(darkSkin)) {
    const tw::Size size = contentSize();
    title_ = addChild(tw::Label::create(kTitle, "calibrib.ttf", kTitleSize));
    title_->setPosition(size.width / 2, size.height * kTitleAt);
    advice_ = addChild(
        tw::Label::create(reason == DeadEnd::OpenSpareStand ? kOpenSpareStand : kUndoOrRestart,
                          "calibrib.ttf", kAdviceSize));
    advice_->setPosition(size.width / 2, size.height * kAdviceAt);
    setDarkSkin(darkSkin);
}

void NoWayOutBanner::setDarkSkin(bool darkSkin) {
    setTexture(cardImage(darkSkin));
    title_->setColor(darkSkin ? kTitleOnDark : kTitleRed);
    advice_->setColor(darkSkin ? tw::kWhite : kAdviceBlue);
}

void NoWayOutBanner::popIn() {
    const float full = scaleX();
    setScale(0);
    runAction(tw::seq(tw::scaleTo(0.12, full * 1.08f), tw::scaleTo(0.08, full)));
}

BannerPlace placeBanner(std::vector<std::pair<float, float>> taken, float bottom, float top,
                        float height) {
    std::sort(taken.begin(), taken.end());
    // The free gaps from the bottom up, then tried from the top down.
    std::vector<std::pair<float, float>> gaps; // (lower, upper)
    float lower = bottom;
    for (const auto& [from, to] : taken) {
        if (to <= lower) continue;
        if (from > lower) gaps.emplace_back(lower, std::min(from, top));
        lower = std::max(lower, to);
        if (lower >= top) break;
    }
    if (lower < top) gaps.emplace_back(lower, top);
    BannerPlace tallest{(bottom + top) / 2, 0};
    for (auto it = gaps.rbegin(); it != gaps.rend(); ++it) {
        const float room = it->second - it->first;
        if (room <= 0) continue;
        const BannerPlace place{(it->first + it->second) / 2, room};
        if (room >= height) return place;
        if (room > tallest.room) tallest = place;
    }
    return tallest;
}
