// Fonts through SDL_ttf: a cache of opened fonts, and the Resources subclass that measures labels
// with the real font when the font has no metrics table.
#pragma once

#include "engine/Resources.h"

#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace tw::sdl {

// Stands in for a font the asset folder lacks ("calibrib.ttf" is metric-compatible with it).
inline constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/crosextra/Carlito-Bold.ttf";

// Every font opened once per (name, pixel size, bold, outline); SDL_ttf forgets its glyph cache
// whenever a font's style or outline changes, so each variant is a font of its own.
class FontCache {
public:
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    bool ok() const { return ok_; }
    // The font `name` from the asset folder of `res` (or the fallback font); null when neither
    // opens. Sizes are clamped to a sane range.
    TTF_Font* get(const tw::Resources& res, const std::string& name, int pixels, bool bold,
                  int outline);

private:
    bool ok_ = false;
    std::map<std::tuple<std::string, int, bool, int>, TTF_Font*> fonts_;
    std::map<std::string, std::string> files_; // name -> file actually used
};

// Width of one line of text in the font's pixels (0 for an empty line).
int lineWidth(TTF_Font* font, const std::string& line);

// Text metrics from the font's table, as headless, or, for a font without one, from the font
// opened at the label's size; in design units.
class SdlResources : public tw::Resources {
public:
    SdlResources(std::filesystem::path assetDir, std::shared_ptr<FontCache> fonts);
    tw::TextLayout layoutText(const std::string& text, const tw::TextStyle& style) override;

private:
    std::shared_ptr<FontCache> fonts_;
};

// Pixel size a style's font is opened at for `scale` pixels per design unit.
int fontPixels(float designSize, float scale);
int outlinePixels(float designOutline, float scale);
// The outline drawn around glyphs rasterised at `scale` pixels per unit onto a frame whose
// narrower axis has `narrowScale`: as asked, but never under two whole pixels of the frame on
// that axis, since a thinner one is lost in the smoothed edges between the fill and what is
// beneath and shows no colour of its own. 0 when no outline is asked.
int drawnOutlinePixels(float designOutline, float scale, float narrowScale);
// Bold asked of a face that is bold already (SDL_ttf then ignores the style, and the game's font
// is a bold face): the glyphs are thickened by a stroke of this many pixels in their own colour.
// 0 when no thickening is due.
int emboldenPixels(TTF_Font* font, bool bold, float designSize, float scale);

} // namespace tw::sdl
