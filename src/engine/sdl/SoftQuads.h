// Many small tinted and turned copies of one image blended straight into a software-rendered
// frame, as SDL's software renderer would draw them one by one (filtered, tinted, blended over),
// at a small part of the cost: SDL turns every copy through temporary surfaces and tints it
// through its slowest blitter, which made particles most of a frame's work.
//
// Implements: bilinear sampling from the nearest of a chain of halved copies (so a large image
// drawn small does not sparkle), colour and alpha modulation, "over" blending into ARGB8888 or
// XRGB8888 frames, a clip rectangle. Does not implement: other pixel formats, other blend modes.
#pragma once

#include "engine/Geometry.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace tw::sdl {

// An image with premultiplied alpha, and its halves down to one pixel, each with a border of
// one transparent pixel so that filtering at the edges never reads outside. A half is made when
// it is first drawn from: an image never drawn smaller than its size has none.
class MipChain {
public:
    // From a surface of 32-bit pixels with straight alpha (or none).
    explicit MipChain(const SDL_Surface* image);
    int width() const { return levels_.empty() ? 0 : levels_[0].w; }
    int height() const { return levels_.empty() ? 0 : levels_[0].h; }

    struct Level {
        int w = 0, h = 0;             // without the border
        std::vector<uint32_t> pixels; // (w + 2) × (h + 2), premultiplied ARGB
        // Row y (-1 to h, the border included), from its pixel 0 (-1 is the border's).
        const uint32_t* row(int y) const {
            return pixels.data() + static_cast<size_t>(y + 1) * (w + 2) + 1;
        }
        uint32_t* row(int y) { return pixels.data() + static_cast<size_t>(y + 1) * (w + 2) + 1; }
    };
    // The image (0) and its halves: how many there are, and level k, halved from the one above
    // when first asked for.
    size_t levelCount() const { return count_; }
    const Level& level(size_t k) const;
    // The levels made so far.
    size_t levelsMade() const { return levels_.size(); }

private:
    mutable std::vector<Level> levels_; // room for all of them: a level never moves
    size_t count_ = 0;
};

// One copy: `toFrame` maps the image's pixels (x right, y down, 0 to width and height) to the
// frame's pixels.
struct SoftQuad {
    tw::Affine toFrame;
    tw::Color4B tint;
};

// False when the frame's format is not one this can write (the caller draws another way).
bool canBlendInto(const SDL_Surface* frame);

// Draws the copies in order into `frame`, inside `clip` (frame pixels).
void blendQuads(SDL_Surface* frame, const SDL_Rect& clip, const MipChain& image,
                const SoftQuad* quads, size_t count);

} // namespace tw::sdl
