// Drawing a node cut to a clip whose lowest band fades out: what lies above the band is drawn as
// it is, the band in thin strips, each at the opacity of its height, so that a list seems to
// melt into what is below it instead of ending in a hard edge. Works with any renderer that
// clips, through the tints of what it is asked to draw.
#pragma once

#include "engine/Renderer.h"

namespace tw {

class Node;

// Forwards everything to `inner` with every colour's alpha times `alpha` (0..1).
class AlphaRenderer : public Renderer {
public:
    AlphaRenderer(Renderer& inner, float alpha) : inner_(inner), alpha_(alpha) {}
    void drawImage(const std::string& name, const Affine& world, Size size, Rect uv,
                   Color4B tint) override;
    void drawImages(const std::string& name, const Affine& world, const ImageQuad* quads,
                    size_t count) override;
    void drawText(const TextDraw& text, const Affine& world) override;
    void fillRect(const Affine& world, Size size, Color4B color) override;
    void setClip(const Rect* world) override { inner_.setClip(world); }

private:
    Color4B faded(Color4B c) const;
    Renderer& inner_;
    float alpha_;
};

// Strips of the band: enough that no step of opacity shows on a tall phone.
inline constexpr int kEdgeFadeStrips = 24;

// Draws `node` (its world transform `world`, its own world bounds `bounds`) cut to `clip`, whose
// lowest `fade` units (world) fade it out towards the clip's lower edge.
void drawFadingOut(Renderer& r, Node& node, const Affine& world, const Rect& bounds,
                   const Rect& clip, float fade);

} // namespace tw
