#include "engine/sdl/SdlRenderer.h"

#include "engine/Log.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace tw::sdl {
namespace {
// Text textures and scaled copies unused for this many frames are destroyed.
constexpr unsigned long long kKeepFrames = 90;
constexpr float kFlat = 1e-4f;

SDL_Texture* upload(SDL_Renderer* r, SDL_Surface* s) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}
} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<FontCache> fonts)
    : renderer_(renderer), fonts_(std::move(fonts)) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

void SdlRenderer::release(Texture& t) {
    if (t.texture) SDL_DestroyTexture(t.texture);
    if (t.pixels) SDL_FreeSurface(t.pixels);
    for (auto& [size, copy] : t.scaled)
        if (copy.texture) SDL_DestroyTexture(copy.texture);
    t = Texture{};
}

SdlRenderer::~SdlRenderer() {
    for (auto& [name, t] : images_) release(t);
    for (auto& [key, t] : texts_) release(t);
}

SdlRenderer::Texture SdlRenderer::makeTexture(SDL_Surface* s) {
    Texture t;
    t.texture = upload(renderer_, s);
    if (!t.texture) return t;
    t.width = s->w;
    t.height = s->h;
    if (software_) t.pixels = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (t.pixels) {
        // Opaque images (backgrounds) are copied without blending, which costs far less.
        t.opaque = true;
        for (int y = 0; y < t.pixels->h && t.opaque; ++y) {
            auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(t.pixels->pixels) +
                                                static_cast<size_t>(y) * t.pixels->pitch);
            for (int x = 0; x < t.pixels->w; ++x)
                if ((row[x] >> 24) != 0xff) {
                    t.opaque = false;
                    break;
                }
        }
    }
    return t;
}

SDL_Texture* SdlRenderer::stretched(const Texture& tex, int w, int h) {
    SDL_Texture* result = nullptr;
    if (SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {
        if (SDL_SoftStretchLinear(tex.pixels, nullptr, out, nullptr) == 0) {
            result = SDL_CreateTextureFromSurface(renderer_, out);
            if (result) SDL_SetTextureBlendMode(result, SDL_BLENDMODE_BLEND);
        }
        SDL_FreeSurface(out);
    }
    return result;
}

SDL_Texture* SdlRenderer::sized(Texture& tex, int w, int h, SDL_Texture** once) {
    // SDL's software renderer rescales an image on every copy, through temporary surfaces; a
    // sprite drawn at the same size frame after frame (nearly all of them) is scaled once. A
    // size seen only once (a scale animation in flight) is drawn directly, or, when `once` is
    // given, from a copy made for this draw alone that the caller destroys.
    if (!software_ || !tex.pixels || (w == tex.width && h == tex.height) || w <= 0 || h <= 0 ||
        static_cast<long long>(w) * h > 2LL * frameArea_)
        return tex.texture;
    auto [it, fresh] = tex.scaled.try_emplace({w, h});
    Scaled& copy = it->second;
    bool seenRecently = !fresh && copy.lastUsed + 1 >= frameNo_;
    copy.lastUsed = frameNo_;
    if (copy.texture) return copy.texture;
    if (!seenRecently) {
        if (!once) return tex.texture;
        *once = stretched(tex, w, h);
        return *once ? *once : tex.texture;
    }
    copy.texture = stretched(tex, w, h);
    return copy.texture ? copy.texture : tex.texture;
}

size_t SdlRenderer::scaledCopies() const {
    size_t n = 0;
    auto count = [&](const auto& cache) {
        for (const auto& [key, tex] : cache)
            for (const auto& [size, copy] : tex.scaled) n += copy.texture != nullptr;
    };
    count(images_);
    count(texts_);
    return n;
}

void SdlRenderer::begin(tw::Resources& resources, tw::Size design, int w, int h) {
    resources_ = &resources;
    float dw = design.width > 0 ? design.width : 768, dh = design.height > 0 ? design.height : 1024;
    float sx = static_cast<float>(w) / dw, sy = static_cast<float>(h) / dh;
    frame_ = {sx, 0, 0, -sy, 0, static_cast<float>(h)};
    frameArea_ = w * h;
    int density = forcedDensity_ > 0 ? std::min(forcedDensity_, 3) : tw::densityForFrame(w, dw);
    if (density != density_) {
        // Another image set: every image is loaded again from it.
        for (auto& [name, t] : images_) release(t);
        images_.clear();
        density_ = density;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::setClip(const tw::Rect* world) {
    if (!world) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    tw::Rect r = frame_.applyToRect(*world);
    // Whole pixels: a pixel belongs to the clip when its centre is inside.
    int x0 = static_cast<int>(std::lround(r.minX())), x1 = static_cast<int>(std::lround(r.maxX()));
    int y0 = static_cast<int>(std::lround(r.minY())), y1 = static_cast<int>(std::lround(r.maxY()));
    // An empty clip would switch clipping off in SDL; a zero-area cut shows nothing instead.
    SDL_Rect clip{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
    if (clip.w == 0 || clip.h == 0) clip = {-2, -2, 1, 1};
    SDL_RenderSetClipRect(renderer_, &clip);
}

void SdlRenderer::end() {
    ++frameNo_;
    auto stale = [&](unsigned long long lastUsed) { return lastUsed + kKeepFrames < frameNo_; };
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (stale(it->second.lastUsed)) {
            release(it->second);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [name, tex] : images_)
        std::erase_if(tex.scaled, [&](auto& entry) {
            if (!stale(entry.second.lastUsed)) return false;
            if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
            return true;
        });
}

SdlRenderer::Texture* SdlRenderer::image(const std::string& name) {
    auto it = images_.find(name);
    if (it == images_.end()) {
        Texture t;
        auto path = resources_ ? resources_->imagePathOf(name, density_) : std::filesystem::path{};
        std::error_code ec;
        if (!path.empty() && std::filesystem::is_regular_file(path, ec)) {
            if (SDL_Surface* s = IMG_Load(path.string().c_str())) {
                t = makeTexture(s);
                SDL_FreeSurface(s);
            }
            if (!t.texture) tw::log("cannot load image \"%s\": %s", name.c_str(), SDL_GetError());
        } // a missing image is already reported by Resources when its size is asked
        it = images_.emplace(name, t).first;
    }
    return it->second.texture ? &it->second : nullptr;
}

void SdlRenderer::quad(Texture& tex, const tw::Affine& world, float x0, float y0, float x1,
                       float y1, float u0, float v0, float u1, float v1, tw::Color4B tint) {
    tw::Affine p = frame_ * world;
    if (std::fabs(p.b) < kFlat && std::fabs(p.c) < kFlat) {
        // Axis-aligned (nearly everything): a copy, which filters in every SDL renderer.
        float ax = p.a * x0 + p.tx, bx = p.a * x1 + p.tx;
        float ay = p.d * y1 + p.ty, by = p.d * y0 + p.ty; // top and bottom edge in pixels
        int flip = SDL_FLIP_NONE;
        if (ax > bx) std::swap(ax, bx), flip |= SDL_FLIP_HORIZONTAL;
        if (ay > by) std::swap(ay, by), flip |= SDL_FLIP_VERTICAL;
        if (bx - ax <= 0 || by - ay <= 0) return;
        SDL_FRect dst{ax, ay, bx - ax, by - ay};
        float su0 = std::min(u0, u1) * tex.width, su1 = std::max(u0, u1) * tex.width;
        float sv0 = std::min(v0, v1) * tex.height, sv1 = std::max(v0, v1) * tex.height;
        SDL_Rect src{static_cast<int>(std::lround(su0)), static_cast<int>(std::lround(sv0)),
                     static_cast<int>(std::lround(su1 - su0)),
                     static_cast<int>(std::lround(sv1 - sv0))};
        if (src.w <= 0 || src.h <= 0) return;
        // Whole pixels, edges rounded to the nearest: text and images drawn one to one stay
        // crisp in every renderer (SDL's software renderer would otherwise cut the fractions
        // off position and size apart), and a copy scaled once covers exactly the pixels the
        // direct copy does.
        int ix0 = static_cast<int>(std::lround(ax)), ix1 = static_cast<int>(std::lround(bx));
        int iy0 = static_cast<int>(std::lround(ay)), iy1 = static_cast<int>(std::lround(by));
        if (ix1 <= ix0 || iy1 <= iy0) return;
        dst = {float(ix0), float(iy0), float(ix1 - ix0), float(iy1 - iy0)};
        SDL_Texture* use = tex.texture;
        if (software_ && src.x == 0 && src.y == 0 && src.w == tex.width && src.h == tex.height) {
            SDL_Texture* copy = sized(tex, ix1 - ix0, iy1 - iy0);
            if (copy != tex.texture) use = copy, src = {0, 0, ix1 - ix0, iy1 - iy0};
        }
        SDL_SetTextureColorMod(use, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(use, tint.a);
        SDL_SetTextureBlendMode(use, tex.opaque && tint.a == 255 ? SDL_BLENDMODE_NONE
                                                                 : SDL_BLENDMODE_BLEND);
        if (flip == SDL_FLIP_NONE)
            SDL_RenderCopyF(renderer_, use, &src, &dst);
        else
            SDL_RenderCopyExF(renderer_, use, &src, &dst, 0, nullptr,
                              static_cast<SDL_RendererFlip>(flip));
        return;
    }
    SDL_SetTextureColorMod(tex.texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(tex.texture, tint.a);
    float sx = std::hypot(p.a, p.b), sy = std::hypot(p.c, p.d);
    SDL_SetTextureBlendMode(tex.texture, SDL_BLENDMODE_BLEND);
    if (std::fabs(p.a * p.c + p.b * p.d) < kFlat * sx * sy) {
        // Rotated (and scaled or mirrored, but not sheared): a rotated copy. Quads through
        // SDL_RenderGeometry that come out axis-aligned (a quarter turn) lose their texture's
        // rotation in SDL's software renderer, and copies are filtered everywhere.
        double theta = std::atan2(p.b, p.a);
        // The texture's rows run along the rotated screen-down axis, or against it (a mirror).
        bool mirrored = p.c * std::sin(theta) - p.d * std::cos(theta) < 0;
        float w = sx * (x1 - x0), h = sy * (y1 - y0);
        tw::Vec2 centre = p.apply({(x0 + x1) / 2, (y0 + y1) / 2});
        SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
        float su0 = std::min(u0, u1) * tex.width, su1 = std::max(u0, u1) * tex.width;
        float sv0 = std::min(v0, v1) * tex.height, sv1 = std::max(v0, v1) * tex.height;
        SDL_Rect src{static_cast<int>(std::lround(su0)), static_cast<int>(std::lround(sv0)),
                     static_cast<int>(std::lround(su1 - su0)),
                     static_cast<int>(std::lround(sv1 - sv0))};
        if (src.w <= 0 || src.h <= 0 || w <= 0 || h <= 0) return;
        SDL_Texture* use = tex.texture;
        SDL_Texture* once = nullptr;
        if (software_ && src.x == 0 && src.y == 0 && src.w == tex.width && src.h == tex.height) {
            // SDL's software renderer scales a rotated copy without filtering before it turns
            // it; scaled here first (filtered, as a GPU would), the copy is only turned.
            int iw = static_cast<int>(std::lround(w)), ih = static_cast<int>(std::lround(h));
            if (iw <= 0 || ih <= 0) return;
            SDL_Texture* copy = sized(tex, iw, ih, &once);
            if (copy != tex.texture) {
                use = copy;
                src = {0, 0, iw, ih};
                dst = {std::round(centre.x - iw / 2.0f), std::round(centre.y - ih / 2.0f),
                       float(iw), float(ih)};
            }
        }
        SDL_SetTextureColorMod(use, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(use, tint.a);
        SDL_SetTextureBlendMode(use, SDL_BLENDMODE_BLEND);
        SDL_RenderCopyExF(renderer_, use, &src, &dst, theta * 180 / M_PI, nullptr,
                          mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
        if (once) SDL_DestroyTexture(once); // SDL draws what is queued with it first
        return;
    }
    // Sheared (anything turned other than by quarter turns under a frame whose shape is not the
    // design space's, or a turned child of an unevenly scaled node): two triangles.
    SDL_Texture* use = tex.texture;
    SDL_Texture* once = nullptr;
    bool whole = std::min(u0, u1) == 0 && std::max(u0, u1) == 1 && std::min(v0, v1) == 0 &&
                 std::max(v0, v1) == 1;
    if (software_ && whole) {
        // SDL's software renderer samples triangles without filtering; from a copy scaled
        // (filtered) to about the size it covers, the picture is close to a GPU's.
        int iw = static_cast<int>(std::lround(sx * (x1 - x0)));
        int ih = static_cast<int>(std::lround(sy * (y1 - y0)));
        if (iw <= 0 || ih <= 0) return;
        use = sized(tex, iw, ih, &once);
    }
    SDL_SetTextureColorMod(use, 255, 255, 255);
    SDL_SetTextureAlphaMod(use, 255);
    SDL_SetTextureBlendMode(use, SDL_BLENDMODE_BLEND);
    SDL_Color c{tint.r, tint.g, tint.b, tint.a};
    auto vertex = [&](float x, float y, float u, float v) {
        tw::Vec2 q = p.apply({x, y});
        return SDL_Vertex{{q.x, q.y}, c, {u, v}};
    };
    SDL_Vertex v[4] = {vertex(x0, y0, u0, v1), vertex(x1, y0, u1, v1), vertex(x1, y1, u1, v0),
                       vertex(x0, y1, u0, v0)};
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, use, v, 4, indices, 6);
    if (once) SDL_DestroyTexture(once);
}

void SdlRenderer::drawImage(const std::string& name, const tw::Affine& world, tw::Size size,
                            tw::Rect uv, tw::Color4B tint) {
    if (tint.a == 0 || size.width <= 0 || size.height <= 0) return;
    Texture* tex = image(name);
    if (!tex) return;
    // uv has its origin bottom left; texture rows run top down.
    float u0 = uv.minX(), u1 = uv.maxX();
    float v0 = 1 - uv.maxY(), v1 = 1 - uv.minY();
    quad(*tex, world, uv.minX() * size.width, uv.minY() * size.height, uv.maxX() * size.width,
         uv.maxY() * size.height, u0, v0, u1, v1, tint);
}

void SdlRenderer::fillRect(const tw::Affine& world, tw::Size size, tw::Color4B color) {
    if (color.a == 0 || size.width <= 0 || size.height <= 0) return;
    tw::Affine p = frame_ * world;
    if (std::fabs(p.b) < kFlat && std::fabs(p.c) < kFlat) {
        float ax = p.tx, bx = p.a * size.width + p.tx;
        float ay = p.ty, by = p.d * size.height + p.ty;
        // Whole pixels, edges rounded to the nearest, like images.
        float x0 = std::round(std::min(ax, bx)), x1 = std::round(std::max(ax, bx));
        float y0 = std::round(std::min(ay, by)), y1 = std::round(std::max(ay, by));
        if (x1 <= x0 || y1 <= y0) return;
        SDL_FRect r{x0, y0, x1 - x0, y1 - y0};
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &r);
        return;
    }
    SDL_Color c{color.r, color.g, color.b, color.a};
    auto vertex = [&](float x, float y) {
        tw::Vec2 q = p.apply({x, y});
        return SDL_Vertex{{q.x, q.y}, c, {0, 0}};
    };
    SDL_Vertex v[4] = {vertex(0, 0), vertex(size.width, 0), vertex(size.width, size.height),
                       vertex(0, size.height)};
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, indices, 6);
}

SdlRenderer::Texture* SdlRenderer::text(TTF_Font* font, const std::string& line,
                                        const std::string& fontName, int pixels, bool bold,
                                        int outline) {
    auto key = std::make_tuple(line, fontName, pixels, bold, outline);
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        Texture t;
        // White glyphs, coloured when drawn, so one texture serves every colour and opacity.
        if (SDL_Surface* s =
                TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255})) {
            t = makeTexture(s);
            SDL_FreeSurface(s);
        }
        it = texts_.emplace(key, t).first;
    }
    it->second.lastUsed = frameNo_;
    return it->second.texture ? &it->second : nullptr;
}

void SdlRenderer::drawText(const tw::TextDraw& t, const tw::Affine& world) {
    if (t.text.empty() || (t.color.a == 0 && t.outlineColor.a == 0) || !fonts_ || !resources_)
        return;
    // Glyphs are rasterised at the size they cover on screen, so text stays crisp at any frame
    // size and scale; the design-unit layout is the same as the metrics'.
    tw::Affine p = frame_ * world;
    float kx = std::hypot(p.a, p.b), ky = std::hypot(p.c, p.d);
    float k = std::clamp(std::max(kx, ky), 0.05f, 8.0f);
    int px = fontPixels(t.style.size, k);
    TTF_Font* fill = fonts_->get(*resources_, t.style.font, px, t.style.bold, 0);
    if (!fill) return;
    // Around the glyphs, from the inside out: the bold stroke in the fill colour, then the
    // outline in its own colour.
    int bpx = emboldenPixels(fill, t.style.bold, t.style.size, k);
    int opx = outlinePixels(t.style.outline, k);
    TTF_Font* thick =
        bpx > 0 ? fonts_->get(*resources_, t.style.font, px, t.style.bold, bpx) : nullptr;
    TTF_Font* edge =
        opx > 0 ? fonts_->get(*resources_, t.style.font, px, t.style.bold, opx + bpx) : nullptr;
    // Lines break where the label's measure broke them, and stack as it stacked them.
    tw::TextLayout layout = resources_->layoutText(t.text, t.style);
    const auto& lines = layout.lines;

    float scale = static_cast<float>(px) / std::max(t.style.size, 0.01f); // pixels per unit
    float b = static_cast<float>(bpx) / scale, o = static_cast<float>(opx) / scale;
    float m = o + b; // margin around the plain glyphs
    float lineHeight = layout.lineHeight, skip = layout.lineSkip;
    float blockH = lineHeight + (lines.size() - 1) * skip + 2 * m;
    float W = t.size.width, H = t.size.height;
    float top = t.valign == tw::TextVAlign::Top      ? H
                : t.valign == tw::TextVAlign::Bottom ? blockH
                                                     : (H + blockH) / 2;
    auto place = [&](Texture& tex, float x, float y, tw::Color4B colour) {
        quad(tex, world, x, y, x + tex.width / scale, y + tex.height / scale, 0, 0, 1, 1, colour);
    };
    for (size_t i = 0; i < lines.size(); ++i, top -= skip) {
        if (lines[i].empty()) continue;
        Texture* body = text(fill, lines[i], t.style.font, px, t.style.bold, 0);
        if (!body) continue;
        float lw = body->width / scale + 2 * m;
        float x = t.align == tw::TextAlign::Left    ? 0
                  : t.align == tw::TextAlign::Right ? W - lw
                                                    : (W - lw) / 2;
        float y = top - lineHeight - 2 * m; // bottom of this line's box
        if (edge && t.outlineColor.a > 0)
            if (Texture* rim = text(edge, lines[i], t.style.font, px, t.style.bold, opx + bpx))
                place(*rim, x, y, t.outlineColor);
        if (t.color.a > 0) {
            if (thick)
                if (Texture* heavy = text(thick, lines[i], t.style.font, px, t.style.bold, bpx))
                    place(*heavy, x + o, y + o, t.color);
            place(*body, x + m, y + m, t.color);
        }
    }
}

} // namespace tw::sdl
