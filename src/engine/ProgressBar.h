// A bar-type progress display: shows the filled share of an image. The midpoint is where the bar
// grows from and the change rate says along which axes it grows, both as fractions of the image:
// midpoint (0, 0.5) with rate (1, 0) fills from the left, (0.5, 0) with (0, 1) from the bottom.
#pragma once

#include "engine/Action.h"
#include "engine/Node.h"

#include <string>
#include <vector>

namespace tw {

class ProgressBar : public Node {
public:
    // Content size = the image's size; anchored at its centre.
    explicit ProgressBar(const std::string& image);
    static std::unique_ptr<ProgressBar> create(const std::string& image) {
        return std::make_unique<ProgressBar>(image);
    }

    void setMidpoint(Vec2 m);
    Vec2 midpoint() const { return midpoint_; }
    // Each component 0..1: 0 = that axis is always shown in full, 1 = it grows with the percentage.
    void setBarChangeRate(Vec2 r);
    Vec2 barChangeRate() const { return rate_; }
    // 0..100; values outside are clamped.
    void setPercentage(float percent);
    float percentage() const { return percent_; }
    const std::string& image() const { return image_; }

    // The shown part of the image as fractions of it (origin bottom left).
    Rect filledRect() const;

    void draw(Renderer& r, const Affine& world) override;
    const char* typeName() const override { return "ProgressBar"; }
    std::string describe() const override { return image_; }
    void listImages(std::vector<std::string>& out) const override { out.push_back(image_); }

private:
    std::string image_;
    Vec2 midpoint_{0.5f, 0.5f}, rate_{1, 1};
    float percent_ = 0;
};

// Animates a ProgressBar's percentage from its value when the action starts to `percent`.
// On any other node it does nothing but take its time.
ActionPtr progressTo(double seconds, float percent);

} // namespace tw
