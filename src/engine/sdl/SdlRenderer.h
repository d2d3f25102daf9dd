// The engine's Renderer on an SDL_Renderer: images and text as textured quads mapped from design
// units onto the frame with the exact-fit view (stretched in both directions, y up).
#pragma once

#include "engine/Renderer.h"
#include "engine/sdl/SdlText.h"

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace tw::sdl {

class SdlRenderer : public tw::Renderer {
public:
    SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<FontCache> fonts);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Starts a frame of `pixels` showing the design space `design`: clears to black.
    void begin(tw::Resources& resources, tw::Size design, int pixelsWide, int pixelsHigh);
    // Ends a frame: text nobody drew for a while is let go.
    void end();

    void drawImage(const std::string& name, const tw::Affine& world, tw::Size size, tw::Rect uv,
                   tw::Color4B tint) override;
    void drawText(const tw::TextDraw& text, const tw::Affine& world) override;
    void fillRect(const tw::Affine& world, tw::Size size, tw::Color4B color) override;
    void setClip(const tw::Rect* world) override;

    // Draws the image set of this density (1, 2 or 3) whatever the frame; 0 picks it by the
    // frame's width.
    void setDensity(int density) { forcedDensity_ = density; }
    int density() const { return density_; }

    size_t cachedTexts() const { return texts_.size(); }
    // Copies scaled once and kept, with the software renderer.
    size_t scaledCopies() const;

private:
    // A copy of a texture scaled to one pixel size (software rendering only).
    struct Scaled {
        SDL_Texture* texture = nullptr;
        unsigned long long lastUsed = 0;
    };
    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        unsigned long long lastUsed = 0;
        SDL_Surface* pixels = nullptr; // kept for scaled copies (software rendering only)
        bool opaque = false;           // every pixel's alpha is 255 (software rendering only)
        std::map<std::pair<int, int>, Scaled> scaled;
    };
    static void release(Texture& t);
    Texture* image(const std::string& name);
    Texture* text(TTF_Font* font, const std::string& line, const std::string& fontName, int pixels,
                  bool bold, int outline);
    Texture makeTexture(SDL_Surface* surface);
    // The texture itself, or a copy already scaled to w × h pixels when that is cheaper; with
    // `once`, a size not kept is scaled for this draw alone (*once, for the caller to destroy).
    SDL_Texture* sized(Texture& tex, int w, int h, SDL_Texture** once = nullptr);
    // A new texture of the image filtered to w × h pixels, or null.
    SDL_Texture* stretched(const Texture& tex, int w, int h);
    // Draws the part (u0..u1, v0..v1 of the texture, v down) over the local rectangle
    // (x0, y0)-(x1, y1) in design units (y up) placed by `world`.
    void quad(Texture& tex, const tw::Affine& world, float x0, float y0, float x1, float y1,
              float u0, float v0, float u1, float v1, tw::Color4B tint);

    SDL_Renderer* renderer_;
    std::shared_ptr<FontCache> fonts_;
    tw::Resources* resources_ = nullptr;
    tw::Affine frame_; // design units -> pixels
    int frameArea_ = 0;
    int forcedDensity_ = 0, density_ = 1; // the image set drawn
    bool software_ = false;
    unsigned long long frameNo_ = 0;
    std::map<std::string, Texture> images_;
    std::map<std::tuple<std::string, std::string, int, bool, int>, Texture> texts_;
};

} // namespace tw::sdl
