/*
 * Draws a node so that it dissolves towards the lower edge of its clip. drawFadingOut draws it
 * once above the band and once for each strip it touches, through an AlphaRenderer that lowers the
 * alpha of what the node paints and passes it on. The last clip stays set, so the caller must set
 * or lift it before drawing anything else.
 */
#include "engine/EdgeFade.h"

#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tw {

Color4B AlphaRenderer::faded(Color4B c) const {
    c.a = static_cast<uint8_t>(std::lround(static_cast<float>(c.a) * alpha_));
    return c;
}

void AlphaRenderer::drawImage(const std::string& name, const Affine& world, Size size, Rect uv,
                              Color4B tint) {
    inner_.drawImage(name, world, size, uv, faded(tint));
}

void AlphaRenderer::drawImages(const std::string& name, const Affine& world, const ImageQuad* quads,
                               size_t count) {
    std::vector<ImageQuad> copy(quads, quads + count);
    for (ImageQuad& q : copy) q.tint = faded(q.tint);
    inner_.drawImages(name, world, copy.data(), copy.size());
}

void AlphaRenderer::drawText(const TextDraw& text, const Affine& world) {
    TextDraw copy = text;
    copy.color = faded(copy.color);
    copy.outlineColor = faded(copy.outlineColor);
    inner_.drawText(copy, world);
}

void AlphaRenderer::fillRect(const Affine& world, Size size, Color4B color) {
    inner_.fillRect(world, size, faded(color));
}

void drawFadingOut(Renderer& r, Node& node, const Affine& world, const Rect& bounds,
                   const Rect& clip, float fade) {
    // A band taller than the clip is cut to the clip's height, so bandTop never lies above its top
    // edge.
    fade = std::clamp(fade, 0.0f, clip.height());
    const float bandTop = clip.minY() + fade;
    if (bounds.maxY() > bandTop) {
        const Rect above{clip.minX(), bandTop, clip.width(), clip.maxY() - bandTop};
        r.setClip(&above);
        node.draw(r, world);
    }
    if (fade <= 0) return;
    const float step = fade / kEdgeFadeStrips;
    for (int i = 0; i < kEdgeFadeStrips; ++i) {
        const Rect strip{clip.minX(), clip.minY() + step * static_cast<float>(i), clip.width(),
                         step};
        if (!strip.intersectsRect(bounds)) continue;
        // Eased at both ends, so the band has no visible start or end.
        const float t = (static_cast<float>(i) + 0.5f) / kEdgeFadeStrips;
        // Strip 0 has t = 0.5 / 24 = 0.021 and an alpha of about 0.001; strip 12 has t = 0.521 and
        // about 0.53.
        AlphaRenderer faded(r, t * t * (3 - 2 * t));
        r.setClip(&strip);
        node.draw(faded, world);
    }
}

} // namespace tw
