// The drawing of one frame as a list of commands, and where it differs from the frame before.
// A software-rendered frame keeps its pixels from one frame to the next, so only the parts where
// the two lists differ need drawing again: with a level on screen that is the bursts and the
// balls in flight, not the background, the stands and the heads-up.
#pragma once

#include "engine/Geometry.h"
#include "engine/sdl/SoftQuads.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace tw::sdl {

struct DrawCommand {
    enum class Kind : uint8_t {
        Copy,     // SDL_RenderCopyExF of `src` onto `dst`, turned by `angle`, flipped
        Geometry, // SDL_RenderGeometry of quads: `count` × 4 vertices from `first`
        Fill,     // SDL_RenderFillRectF of `dst` in `tint`
        Blend,    // blendQuads of `count` soft quads from `first`, from `mips`
    };
    Kind kind = Kind::Copy;
    SDL_Texture* texture = nullptr;
    uint64_t content = 0; // which pixels the texture holds, the same from frame to frame
    const MipChain* mips = nullptr;
    SDL_Rect src{0, 0, 0, 0};
    SDL_FRect dst{0, 0, 0, 0};
    double angle = 0;
    int flip = SDL_FLIP_NONE;
    tw::Color4B tint;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    bool clipped = false;
    SDL_Rect clip{0, 0, 0, 0};
    size_t first = 0, count = 0;
    SDL_Rect bounds{0, 0, 0, 0}; // the frame pixels it may change
    int tileW = 0, tileH = 0;    // Copy: the texture, a picture of one colour, tiles `dst`
};

class FrameLog {
public:
    void clear();
    // Appends a command; its bounds are cut to its clip and to the frame `area`.
    void add(DrawCommand c, const SDL_Rect& area);
    // The vertices and soft quads of the commands, filled before add() names their range.
    std::vector<SDL_Vertex>& vertices() { return vertices_; }
    std::vector<SoftQuad>& quads() { return quads_; }
    const std::vector<SDL_Vertex>& vertices() const { return vertices_; }
    const std::vector<SoftQuad>& quads() const { return quads_; }
    const std::vector<DrawCommand>& commands() const { return commands_; }

    // The rectangles of `area` where drawing this log gives other pixels than drawing
    // `before`: the bounds of every command one has and the other lacks, merged into a few.
    std::vector<SDL_Rect> changesSince(const FrameLog& before, const SDL_Rect& area) const;

    // Where the first `n` commands of this log draw otherwise than those of `other`, which has
    // exactly `n` (the two paired in order): the bounds, in both, of each pair that differs.
    // False when this log has fewer than `n` commands or `other` more or fewer.
    bool startChangesSince(const FrameLog& other, size_t n, std::vector<SDL_Rect>& out) const;
    // Becomes a copy of the first `n` commands of `from`.
    void copyStart(const FrameLog& from, size_t n);

private:
    bool same(const DrawCommand& a, const FrameLog& aLog, const DrawCommand& b) const;
    std::vector<DrawCommand> commands_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<SoftQuad> quads_;
};

} // namespace tw::sdl
