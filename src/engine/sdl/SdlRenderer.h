// The engine's Renderer on an SDL_Renderer: images and text as textured quads mapped from design
// units onto the frame with the exact-fit view (stretched in both directions, y up).
//
// With SDL's software renderer (off screen, or a window without a GPU) the frame keeps its pixels
// between frames: each frame's drawing is logged, and only where the log differs from the frame
// before is it drawn; particles are blended into the frame directly. With a GPU every frame is
// drawn whole, and a particle system is one geometry call.
//
// An image is decoded once for the image set drawn and held while a node of the running scenes
// names it: as a texture, which with the software renderer is also the pixels that scaled copies
// and particles are made from (an image of one colour, a dimmer, as a small tile of it). Once a
// scene has been replaced, the images no node names any more are kept in a small cache, so that
// going back to the screen just left does not decode them again; those of screens left before
// are let go. A scaled copy is kept only while frames draw it, and made again as it was when
// they do again.
#pragma once

#include "engine/Renderer.h"
#include "engine/sdl/FrameLog.h"
#include "engine/sdl/SdlText.h"
#include "engine/sdl/SoftQuads.h"

#include <SDL.h>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace tw::sdl {

// Row y of a surface of 32-bit pixels.
inline Uint32* pixelRow(SDL_Surface* s, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                     static_cast<size_t>(y) * s->pitch);
}
inline const Uint32* pixelRow(const SDL_Surface* s, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                           static_cast<size_t>(y) * s->pitch);
}

// Red and blue trade places in every pixel of a 32-bit surface, where they are (ABGR8888 to
// ARGB8888 and back).
void swapRedAndBlue(SDL_Surface* s);

class SdlRenderer : public tw::Renderer {
public:
    SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<FontCache> fonts);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Starts a frame of `pixels` showing the design space `design`, black until drawn over.
    // `frame`: the surface the software renderer draws into (null with a GPU).
    // `follows`: the last frame drawn was the one before (false when frames ran undrawn between
    // them, as between a headless run's shots: no picture is kept under the particles then).
    void begin(tw::Resources& resources, tw::Size design, int pixelsWide, int pixelsHigh,
               SDL_Surface* frame = nullptr, bool follows = true);
    // After the frame's last drawing: the frame is complete.
    void finish();
    // Ends a frame: text and scaled copies it did not draw are let go (remembered, to be made
    // again as they were), and what the cache of recent images holds past its limits.
    void end();

    void drawImage(const std::string& name, const tw::Affine& world, tw::Size size, tw::Rect uv,
                   tw::Color4B tint) override;
    void drawImages(const std::string& name, const tw::Affine& world, const tw::ImageQuad* quads,
                    size_t count) override;
    void drawText(const tw::TextDraw& text, const tw::Affine& world) override;
    void fillRect(const tw::Affine& world, tw::Size size, tw::Color4B color) override;
    void setClip(const tw::Rect* world) override;

    // Draws the image set of this density (1, 2 or 3) whatever the frame; 0 picks it by the
    // frame's width.
    void setDensity(int density) { forcedDensity_ = density; }
    int density() const { return density_; }
    // Off: every software frame is drawn whole, as with a GPU (to compare the two).
    void setRedrawChangesOnly(bool on) { changesOnly_ = on; }

    // The images the running scenes name (`names`, sorted, each once) are the ones in use: any
    // other held image goes to the cache of recent ones, and those of shown nodes that are not
    // decoded yet are decoded now, before a frame draws them (a fade's incoming scene is drawn
    // only from its midpoint).
    void useImages(const std::vector<std::string>& names, const std::vector<std::string>& shown);
    tw::ImageCounts imageCounts() const;
    // The cache of the screen left last holds at most `images` of them and `bytes` of their
    // pixels (the oldest are let go first).
    void setRecentLimits(size_t images, size_t bytes) {
        recentMost_ = images, recentBytesMost_ = bytes;
        trimRecent();
    }

    // SDL's software renderer draws the frames.
    bool software() const { return software_; }
    size_t cachedTexts() const { return texts_.size(); }
    // Copies scaled once and kept, with the software renderer.
    size_t scaledCopies() const;
    // The share of the last frame's pixels that were drawn (1: all of them).
    double drawnShare() const { return drawnShare_; }

private:
    // A copy of a texture scaled to one pixel size, and tinted (software rendering only).
    struct Scaled {
        SDL_Texture* texture = nullptr;
        SDL_Texture* margined = nullptr; // the same between clear rows, for triangles
        uint64_t content = 0;
        unsigned long long lastUsed = 0;
        bool kept = false, marginedKept = false; // made and kept for this size
        int tileW = 0, tileH = 0;                // `texture` is a tile of the copy's one colour
    };
    struct Texture {
        SDL_Texture* texture = nullptr;
        uint64_t content = 0; // a number of its own, never reused, for the frame log
        int width = 0, height = 0;
        unsigned long long lastUsed = 0;
        // With the software renderer, the texture's own pixels (SDL keeps a software texture
        // as a surface): scaled copies and particles are made from them. Not a copy.
        SDL_Surface* pixels = nullptr;
        bool opaque = false; // every pixel's alpha is 255 (software rendering only)
        std::map<std::tuple<int, int, uint32_t>, Scaled> scaled; // by width, height, tint
        std::unique_ptr<MipChain> mips;  // made on first use in a batch (software rendering only)
        SDL_Texture* margined = nullptr; // see margined()
        // The image is of one colour (a dimmer), held as a tile of kTile pixels at most: SDL
        // draws any part of it, at any size, as it draws the whole (software rendering only).
        bool uniform = false;
    };
    struct Recent {
        std::string name;
        Texture texture;
        unsigned long long letGoAt = 0; // the scene change that let go of it (see releases_)
    };
    // What a copy draws from: the texture, or a copy already scaled and perhaps tinted.
    struct Source {
        SDL_Texture* texture = nullptr;
        uint64_t content = 0;
        bool tinted = false;      // the tint is in the copy's pixels; draw it untinted
        int tileW = 0, tileH = 0; // a tile of the copy's one colour
    };
    static constexpr int kTile = 256;

    // Textures (SdlTextures.cpp).
    static void release(Texture& t);
    // Lets go of an image's scaled copies, or of them and its pixels, but remembers the sizes
    // they were made for, so that they are made again as they were.
    static void dropCopy(Scaled& copy);
    static void dropCopies(Texture& t);
    static void letGo(Texture& t);
    static void destroy(const Scaled& copy); // its textures
    // Images held and the cache of recent ones (SdlImages.cpp).
    Texture* image(const std::string& name);
    Texture decode(const std::string& name);
    void trimRecent();
    void forgetEmptyRecent();                  // let go of, with no sizes left to remember
    static size_t bytesHeld(const Texture& t); // its pixels and its scaled copies
    Texture* text(TTF_Font* font, const std::string& line, const std::string& fontName, int pixels,
                  bool bold, int outline);
    Texture makeTexture(SDL_Surface* surface);
    // The texture itself, or a copy already scaled to w × h pixels (and tinted by `tint`, when
    // that is not plain white) when that is cheaper; with `once`, a size not kept is scaled for
    // this frame alone (destroyed when the frame is drawn).
    // With `triangles`, a copy is made between margins (below).
    Source sized(Texture& tex, int w, int h, tw::Color4B tint, bool once = false,
                 bool triangles = false);
    // A copy of w × h pixels covers an eighth of the frame or more: it goes as soon as frames stop
    // drawing it.
    bool largeCopy(int w, int h) const;
    // SDL's software renderer samples a textured triangle up to a row's worth of pixels outside
    // its texture (before the first row, at some turns), which reads memory that is not the
    // texture's and faults where nothing is mapped there. Whatever it draws as triangles has
    // kMargin clear rows above and below the picture: scaled copies made for triangles, and the
    // image itself, copied so when first drawn as triangles.
    static constexpr int kMargin = 1;
    SDL_Texture* margined(Texture& tex);
    // A new texture of the image filtered to w × h pixels and tinted, between `margin` clear rows
    // above and below, or null. With `tile`, an image of one colour gives a tile of the copy's.
    SDL_Texture* stretched(const Texture& tex, int w, int h, tw::Color4B tint, int margin = 0,
                           bool tile = false);
    // Makes the picture of such a copy in `out` (ARGB8888, clear, with `margin` rows above and
    // below the picture); `same`: of the image's own size. False when it cannot.
    bool copyInto(const Texture& tex, SDL_Surface* out, int margin, tw::Color4B tint, bool same);
    // The whole image's pixels: `tex.pixels`, or for an image of one colour a new surface of
    // its size (freed by the caller when it is not `tex.pixels`).
    SDL_Surface* wholePicture(const Texture& tex);
    uint64_t newContent() { return ++contents_; }

    // Drawing.
    // Draws the part (u0..u1, v0..v1 of the texture, v down) over the local rectangle
    // (x0, y0)-(x1, y1) in design units (y up) placed by `world`.
    void quad(Texture& tex, const tw::Affine& world, float x0, float y0, float x1, float y1,
              float u0, float v0, float u1, float v1, tw::Color4B tint);
    // Clears the frame to black unless something has covered it already.
    void settle();
    // Logs a command under the current clip, or draws it at once.
    void emit(DrawCommand c);
    // Draws a command of `log`, inside `area` when given.
    void execute(const DrawCommand& c, const FrameLog& log, const SDL_Rect* area);
    void drawTiles(const DrawCommand& c, const SDL_Rect* cut);
    bool logging() const { return software_ && changesOnly_ && canBlendInto(frameSurface_); }
    // The picture under the particles (see under_): copied from the frame, and back into it.
    void keepUnder(size_t commands);
    bool restoreUnder(const SDL_Rect& area); // false: not copied, draw it

    SDL_Renderer* renderer_;
    std::shared_ptr<FontCache> fonts_;
    tw::Resources* resources_ = nullptr;
    SDL_Surface* frameSurface_ = nullptr;
    tw::Affine frame_; // design units -> pixels
    int frameArea_ = 0, frameW_ = 0, frameH_ = 0;
    bool clearPending_ = false; // nothing drawn yet this frame, and not cleared
    bool clipped_ = false;
    SDL_Rect clip_{0, 0, 0, 0};           // while clipped_
    int forcedDensity_ = 0, density_ = 1; // the image set drawn
    bool software_ = false, changesOnly_ = true;
    unsigned long long frameNo_ = 0;
    uint64_t contents_ = 0;
    std::map<std::string, Texture> images_; // in use
    // Let go of by the scenes, the latest first; past the limits only what they were drawn at
    // is kept (an entry without a texture), while it matters (see end()).
    std::list<Recent> recent_;
    unsigned long long releases_ = 0; // scene changes that let go of images
    // At most this many images, and this many bytes of them, stay in the cache of recent images.
    static constexpr size_t kRecentImages = 48, kRecentBytes = size_t{24} << 20;
    size_t recentMost_ = kRecentImages, recentBytesMost_ = kRecentBytes;
    unsigned long long decodes_ = 0;
    std::map<std::tuple<std::string, std::string, int, bool, int>, Texture> texts_;

    FrameLog log_, previous_;    // this frame's drawing, and the last one's
    bool previousValid_ = false; // the frame holds what previous_ drew
    SDL_Surface* previousSurface_ = nullptr;
    // What the commands before the frame's first batch of particles draw, over the whole frame,
    // kept while those commands stay the same: where particles move over a still board, an area
    // they left or entered is copied back from here and only what comes after it is drawn again.
    SDL_Surface* under_ = nullptr;
    FrameLog underLog_;           // the commands it holds
    bool underValid_ = false;     // under_ holds what underLog_ draws over the frame
    std::vector<SDL_Rect> stale_; // where under_ is out of date this frame
    size_t previousUnder_ = 0;    // the last frame's commands before its first batch (0: none)
    int sinceKept_ = 1 << 20;     // frames since under_ was last kept
    bool follows_ = true;         // see begin()
    std::vector<SDL_Texture*> transient_; // copies for this frame alone
    std::vector<int> quadIndices_;        // 0, 1, 2, 0, 2, 3, 4, 5, 6, ... for geometry
    double drawnShare_ = 1;
};

} // namespace tw::sdl
