// What a drawing back end implements. The engine walks the scene in drawing order and hands each
// node's pieces to the renderer with their world transform (design units, origin bottom left).
#pragma once

#include "engine/Geometry.h"
#include "engine/Resources.h"

#include <string>

namespace tw {

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

struct TextDraw {
    std::string text;
    TextStyle style;
    TextAlign align = TextAlign::Center;
    TextVAlign valign = TextVAlign::Center;
    Color4B color;
    Color4B outlineColor{0, 0, 0, 255};
    Size size; // the label's content size
};

// One copy of a whole image in a batch: placed by `place` (within the batch's world transform)
// over the rectangle (0, 0, size), tinted.
struct ImageQuad {
    Affine place;
    Size size;
    Color4B tint;
};

// The decoded images a renderer holds.
struct ImageCounts {
    size_t inUse = 0, recent = 0;   // named by the running scenes; in the cache of recent ones
    size_t bytes = 0;               // their pixels, copies scaled from them included
    unsigned long long decodes = 0; // image files decoded since the start
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // The part `uv` (fractions 0..1 of the image, origin bottom left) of image `name`, drawn
    // over the same part of the rectangle (0, 0, size) transformed by `world`, tinted.
    virtual void drawImage(const std::string& name, const Affine& world, Size size, Rect uv,
                           Color4B tint) = 0;
    // Many copies of one image at once (particles); by default one drawImage each.
    virtual void drawImages(const std::string& name, const Affine& world, const ImageQuad* quads,
                            size_t count) {
        for (size_t i = 0; i < count; ++i)
            drawImage(name, world * quads[i].place, quads[i].size, {0, 0, 1, 1}, quads[i].tint);
    }
    virtual void drawText(const TextDraw& text, const Affine& world) = 0;
    virtual void fillRect(const Affine& world, Size size, Color4B color) = 0;
    // Cuts what follows to a world rectangle (design units), or lifts the cut (nullptr).
    virtual void setClip(const Rect* /*world*/) {}
};

// Draws nothing; counts what it was asked to draw (headless tests, benchmarks).
class CountingRenderer : public Renderer {
public:
    void drawImage(const std::string&, const Affine&, Size, Rect, Color4B) override { ++images; }
    void drawText(const TextDraw&, const Affine&) override { ++texts; }
    void fillRect(const Affine&, Size, Color4B) override { ++rects; }
    int images = 0, texts = 0, rects = 0;
};

} // namespace tw
