/*
 * Opens fonts through SDL_ttf and measures labels with them. The free functions turn design sizes
 * into clamped whole pixels, and FontCache keeps one open font per variant and owns what it
 * returns. SdlResources::layoutText asks that cache for the font at one pixel per design unit, so
 * measured pixels serve directly as design units, and falls back to the base class when the font
 * has a metrics table or cannot be opened.
 */
#include "engine/sdl/SdlText.h"

#include "engine/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tw::sdl {

FontCache::FontCache() {
    ok_ = TTF_Init() == 0;
    if (!ok_) tw::log("SDL_ttf: %s", TTF_GetError());
}

// Fonts are closed before TTF_Quit, since SDL_ttf must still be running to free them; the map can
// hold nulls from failed opens.
FontCache::~FontCache() {
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    fonts_.clear();
    if (ok_) TTF_Quit();
}

int fontPixels(float designSize, float scale) {
    float px = designSize * scale;
    if (!std::isfinite(px)) px = 1;
    return std::clamp(static_cast<int>(std::lround(px)), 1, 512);
}

int outlinePixels(float designOutline, float scale) {
    // Written as a negation so that NaN also counts as no outline.
    if (!(designOutline > 0)) return 0;
    float px = designOutline * scale;
    if (!std::isfinite(px)) px = 1;
    return std::clamp(static_cast<int>(std::lround(px)), 1, 64);
}

int drawnOutlinePixels(float designOutline, float scale, float narrowScale) {
    const int asked = outlinePixels(designOutline, scale);
    if (asked == 0 || !(narrowScale > 0) || !(scale >= narrowScale)) return asked;
    constexpr float kLeastFramePixels = 2;
    // At scale 3 and narrowScale 2 this is ceil(2 * 3 / 2) = 3 pixels, which shrink to 2 on the
    // narrow axis. The small subtraction keeps a rounding error just above a whole number from
    // adding a pixel.
    const float least = std::ceil(kLeastFramePixels * scale / narrowScale - 1e-3f);
    return std::max(asked, static_cast<int>(std::min(least, 64.0f)));
}

int emboldenPixels(TTF_Font* font, bool bold, float designSize, float scale) {
    if (!bold || !font) return 0;
    const char* face = TTF_FontFaceStyleName(font);
    if (!face || !std::strstr(face, "Bold")) return 0; // SDL_ttf emboldens other faces itself
    float px = designSize * scale / 24;
    if (!std::isfinite(px)) px = 1;
    return std::clamp(static_cast<int>(std::lround(px)), 1, 16);
}

TTF_Font* FontCache::get(const tw::Resources& res, const std::string& name, int pixels, bool bold,
                         int outline) {
    if (!ok_) return nullptr;
    // Clamped before the key is built, so out-of-range requests share the entry of the nearest
    // limit.
    pixels = std::clamp(pixels, 1, 512);
    outline = std::clamp(outline, 0, 64);
    auto key = std::make_tuple(name, pixels, bold, outline);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;

    auto file = files_.find(name);
    if (file == files_.end()) {
        std::string path;
        if (res.exists(name)) {
            path = res.pathOf(name).string();
        } else {
            tw::log("missing font \"%s\", using Carlito Bold", name.c_str());
            path = kFallbackFont;
        }
        file = files_.emplace(name, path).first;
    }
    TTF_Font* font = TTF_OpenFont(file->second.c_str(), pixels);
    if (!font && file->second != kFallbackFont) {
        tw::log("font \"%s\" unreadable (%s), using Carlito Bold", name.c_str(), TTF_GetError());
        // Recorded under the name, so later sizes and styles of this font go straight to the
        // fallback.
        file->second = kFallbackFont;
        font = TTF_OpenFont(kFallbackFont, pixels);
    }
    if (!font) {
        tw::log("no font for \"%s\": %s", name.c_str(), TTF_GetError());
    } else {
        TTF_SetFontStyle(font, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        TTF_SetFontOutline(font, outline);
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    fonts_[key] = font; // a failure is remembered too, so it is reported once
    return font;
}

int lineWidth(TTF_Font* font, const std::string& line) {
    if (!font || line.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0) return 0;
    return w;
}

SdlResources::SdlResources(std::filesystem::path assetDir, std::shared_ptr<FontCache> fonts)
    : Resources(std::move(assetDir)), fonts_(std::move(fonts)) {}

tw::TextLayout SdlResources::layoutText(const std::string& text, const tw::TextStyle& style) {
    if (fontMetrics(style.font)) return Resources::layoutText(text, style);
    int px = fontPixels(style.size, 1);
    TTF_Font* font = fonts_ ? fonts_->get(*this, style.font, px, style.bold, 0) : nullptr;
    if (!font) return Resources::layoutText(text, style);
    float margin = style.outline > 0 ? static_cast<float>(outlinePixels(style.outline, 1)) : 0;
    // Outline and thickening both grow the glyphs outwards, so their sum is taken from the wrap
    // width on each side and added back to the size.
    margin += static_cast<float>(emboldenPixels(font, style.bold, style.size, 1));
    float wrap = style.box.width > 0 ? style.box.width - 2 * margin : 0;
    tw::TextLayout out;
    out.lines = tw::wrapLines(text, wrap, [&](const std::string& line) {
        return static_cast<float>(lineWidth(font, line));
    });
    int widest = 0;
    for (auto& l : out.lines) widest = std::max(widest, lineWidth(font, l));
    out.lineHeight = static_cast<float>(TTF_FontHeight(font));
    out.lineSkip = static_cast<float>(TTF_FontLineSkip(font));
    float n = static_cast<float>(out.lines.size());
    // Only the gaps between lines use the skip: three lines of height 20 and skip 24 with margin 2
    // give 20 + 2 * 24 + 4 = 72.
    out.size = {widest + 2 * margin, out.lineHeight + (n - 1) * out.lineSkip + 2 * margin};
    if (style.box.width > 0) out.size.width = style.box.width;
    if (style.box.height > 0) out.size.height = style.box.height;
    return out;
}

} // namespace tw::sdl
