// The renderer's textures: images loaded from the asset folder (from the image set of the
// frame's density), held while the scenes use them and then for a while in a cache of recent
// ones; lines of text rasterised by SDL_ttf; and, with the software renderer, copies scaled and
// tinted once for the sizes and tints they are drawn at.
#include "engine/sdl/SdlRenderer.h"

#include "engine/Log.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace tw::sdl {
namespace {
// The sizes of scaled copies unused for this many frames are forgotten. A copy of an eighth of
// the frame or more goes sooner, once it has not been drawn for kIdleFrames, and so does a line of
// text; small ones are kept up to a frame's bytes (they may come back soon, as the steps of a
// pulse do).
constexpr unsigned long long kKeepFrames = 90, kIdleFrames = 1;
constexpr int kLargeCopy = 8; // of the frame's area
constexpr tw::Color4B kPlain{255, 255, 255, 255};

uint32_t packed(tw::Color4B c) {
    return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a;
}

// Multiplies an ARGB8888 surface by a colour, as SDL's colour and alpha modulation would.
void tintPixels(SDL_Surface* s, tw::Color4B tint) {
    if (tint == kPlain) return;
    for (int y = 0; y < s->h; ++y) {
        auto* row = pixelRow(s, y);
        for (int x = 0; x < s->w; ++x) {
            Uint32 p = row[x];
            Uint32 a = (p >> 24) * tint.a / 255, r = ((p >> 16) & 0xff) * tint.r / 255,
                   g = ((p >> 8) & 0xff) * tint.g / 255, b = (p & 0xff) * tint.b / 255;
            row[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
}

void setUp(SDL_Texture* t) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
}

SDL_Texture* upload(SDL_Renderer* r, SDL_Surface* s) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    if (t) setUp(t);
    return t;
}

// The pixel format SDL_CreateTextureFromSurface gives a texture of `s` on `r`, asked of SDL with a
// one-pixel surface of the same kind: a texture filled by hand in that format draws exactly as
// the one SDL would have made (the software renderer blends each pair of formats its own way).
Uint32 textureFormatOf(SDL_Renderer* r, SDL_Surface* s) {
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    SDL_Surface* probe =
        SDL_CreateRGBSurfaceWithFormat(0, 1, 1, s->format->BitsPerPixel, s->format->format);
    if (!probe) return format;
    if (s->format->palette) SDL_SetSurfacePalette(probe, s->format->palette);
    Uint32 key = 0;
    if (SDL_GetColorKey(s, &key) == 0) SDL_SetColorKey(probe, SDL_TRUE, key);
    if (SDL_Texture* t = SDL_CreateTextureFromSurface(r, probe)) {
        SDL_QueryTexture(t, &format, nullptr, nullptr, nullptr);
        SDL_DestroyTexture(t);
    }
    SDL_FreeSurface(probe);
    return format;
}

// A streaming texture (whose pixels SDL's software renderer lets us see) holding `s` as
// SDL_CreateTextureFromSurface would, and a surface over those pixels; null when it cannot be
// made.
SDL_Texture* softwareTexture(SDL_Renderer* r, SDL_Surface* s, SDL_Surface*& pixels) {
    pixels = nullptr;
    const Uint32 format = textureFormatOf(r, s);
    if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_BYTESPERPIXEL(format) != 4) return nullptr;
    SDL_Surface* source = s;
    if (format != s->format->format || SDL_HasColorKey(s))
        source = SDL_ConvertSurfaceFormat(s, format, 0);
    SDL_Texture* t =
        source ? SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STREAMING, s->w, s->h) : nullptr;
    void* to = nullptr;
    int pitch = 0;
    if (t && SDL_LockTexture(t, nullptr, &to, &pitch) == 0) {
        const bool locked = SDL_MUSTLOCK(source) && SDL_LockSurface(source) == 0;
        const size_t row = static_cast<size_t>(s->w) * 4;
        for (int y = 0; y < s->h; ++y)
            std::memcpy(static_cast<Uint8*>(to) + static_cast<size_t>(y) * pitch,
                        static_cast<const Uint8*>(source->pixels) +
                            static_cast<size_t>(y) * source->pitch,
                        row);
        if (locked) SDL_UnlockSurface(source);
        SDL_UnlockTexture(t);
        // The software renderer keeps the texture in a surface of its own and hands out its
        // pixels when locked; they stay where they are while the texture lives.
        pixels = SDL_CreateRGBSurfaceWithFormatFrom(to, s->w, s->h, 32, pitch, format);
    }
    if (source != s) SDL_FreeSurface(source);
    if (t && !pixels) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    if (t) setUp(t);
    return t;
}

// `s` in ARGB8888 (a new surface, or `s` itself when it is already).
SDL_Surface* asArgb(SDL_Surface* s) {
    return s->format->format == SDL_PIXELFORMAT_ARGB8888
               ? s
               : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
}

// The value all pixels of `s` share, when they share one (32-bit pixels, no colour key).
std::optional<Uint32> oneColour(SDL_Surface* s) {
    if (s->format->BytesPerPixel != 4 || SDL_HasColorKey(s) || SDL_MUSTLOCK(s) || s->w <= 0 ||
        s->h <= 0)
        return std::nullopt;
    const Uint32 first = *static_cast<const Uint32*>(s->pixels);
    for (int y = 0; y < s->h; ++y) {
        auto* row = pixelRow(s, y);
        for (int x = 0; x < s->w; ++x)
            if (row[x] != first) return std::nullopt;
    }
    return first;
}

// w × h pixels of `format`, all `value` but `margin` clear rows above and below.
SDL_Surface* filled(int w, int h, int margin, Uint32 format, Uint32 value) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h + 2 * margin, 32, format);
    if (!s) return nullptr;
    for (int y = margin; y < margin + h; ++y) {
        auto* row = pixelRow(s, y);
        std::fill(row, row + w, value);
    }
    return s;
}

bool allOpaque(const SDL_Surface* s) {
    const Uint32 mask = s->format->Amask;
    if (mask == 0) return true;
    for (int y = 0; y < s->h; ++y) {
        auto* row = pixelRow(s, y);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & mask) != mask) return false;
    }
    return true;
}

} // namespace

void swapRedAndBlue(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        auto* row = pixelRow(s, y);
        for (int x = 0; x < s->w; ++x) {
            const Uint32 p = row[x];
            row[x] = (p & 0xff00ff00u) | (p >> 16 & 0xffu) | (p & 0xffu) << 16;
        }
    }
}

void SdlRenderer::destroy(const Scaled& copy) {
    if (copy.texture) SDL_DestroyTexture(copy.texture);
    if (copy.margined) SDL_DestroyTexture(copy.margined);
}

void SdlRenderer::dropCopy(Scaled& copy) {
    destroy(copy);
    copy.texture = copy.margined = nullptr;
}

void SdlRenderer::dropCopies(Texture& t) {
    for (auto& [size, copy] : t.scaled) dropCopy(copy);
}

void SdlRenderer::letGo(Texture& t) {
    dropCopies(t);
    auto sizes = std::move(t.scaled);
    release(t);
    t.scaled = std::move(sizes);
}

void SdlRenderer::release(Texture& t) {
    if (t.pixels) SDL_FreeSurface(t.pixels); // a view of the texture's pixels: before it goes
    if (t.texture) SDL_DestroyTexture(t.texture);
    if (t.margined) SDL_DestroyTexture(t.margined);
    for (auto& [size, copy] : t.scaled) destroy(copy);
    t = Texture{};
}

SdlRenderer::~SdlRenderer() {
    for (auto& [name, t] : images_) release(t);
    for (auto& r : recent_) release(r.texture);
    for (auto& [key, t] : texts_) release(t);
    for (SDL_Texture* t : transient_) SDL_DestroyTexture(t);
    if (under_) SDL_FreeSurface(under_);
}

SdlRenderer::Texture SdlRenderer::makeTexture(SDL_Surface* s) {
    Texture t;
    // With a GPU the texture is all there is; the software renderer's is also the pixels that
    // scaled copies are made from, so that an image is held once.
    if (!software_) {
        t.texture = upload(renderer_, s);
    } else if (std::optional<Uint32> colour =
                   (s->w > kTile || s->h > kTile) ? oneColour(s) : std::nullopt) {
        if (SDL_Surface* tile = filled(std::min(s->w, kTile), std::min(s->h, kTile), 0,
                                       s->format->format, *colour)) {
            t.texture = softwareTexture(renderer_, tile, t.pixels);
            t.uniform = t.texture != nullptr;
            SDL_FreeSurface(tile);
        }
    } else {
        t.texture = softwareTexture(renderer_, s, t.pixels);
    }
    if (!t.texture) return t;
    t.content = newContent();
    t.width = s->w;
    t.height = s->h;
    // Opaque images (backgrounds) are copied without blending, which costs far less.
    if (t.pixels) t.opaque = allOpaque(t.pixels);
    return t;
}

bool SdlRenderer::copyInto(const Texture& tex, SDL_Surface* out, int margin, tw::Color4B tint,
                           bool same) {
    // A stretch treats the four bytes of a pixel alike, so an image of another byte order is
    // stretched as it is, into the copy's pixels seen in that order, and its bytes put in order
    // there; a copy of the same size blends the image over the clear copy, in ARGB8888 itself.
    const int w = out->w, h = out->h - 2 * margin;
    SDL_Surface* from = same ? asArgb(tex.pixels) : tex.pixels;
    SDL_Surface* into = from ? SDL_CreateRGBSurfaceWithFormatFrom(out->pixels, out->w, out->h, 32,
                                                                  out->pitch, from->format->format)
                             : nullptr;
    SDL_Rect picture{0, margin, w, h};
    bool ok = into && (same ? SDL_BlitSurface(from, nullptr, into, &picture) == 0
                            : SDL_SoftStretchLinear(from, nullptr, into, &picture) == 0);
    if (from && from != tex.pixels) SDL_FreeSurface(from);
    if (ok && into->format->format == SDL_PIXELFORMAT_ABGR8888) {
        swapRedAndBlue(out);
    } else if (ok && into->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* argb = asArgb(into);
        ok = argb != nullptr;
        for (int y = 0; ok && y < out->h; ++y)
            std::memcpy(static_cast<Uint8*>(out->pixels) + static_cast<size_t>(y) * out->pitch,
                        static_cast<const Uint8*>(argb->pixels) +
                            static_cast<size_t>(y) * argb->pitch,
                        static_cast<size_t>(out->w) * 4);
        if (argb) SDL_FreeSurface(argb);
    }
    if (into) SDL_FreeSurface(into);
    if (ok) tintPixels(out, tint);
    return ok;
}

SDL_Texture* SdlRenderer::stretched(const Texture& tex, int w, int h, tw::Color4B tint, int margin,
                                    bool tile) {
    const bool same = w == tex.width && h == tex.height;
    // One colour: the copy's colour is what making the copy gives on a piece of the image, and
    // fills it, or a tile of it.
    std::optional<Uint32> colour;
    if (tex.uniform) {
        const int pw = std::min(w, tex.pixels->w), ph = std::min(h, tex.pixels->h);
        if (SDL_Surface* piece =
                SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_ARGB8888)) {
            if (copyInto(tex, piece, 0, tint, same))
                colour = *static_cast<const Uint32*>(piece->pixels);
            SDL_FreeSurface(piece);
        }
        if (!colour) return nullptr;
        if (tile) w = std::min(w, kTile), h = std::min(h, kTile), margin = 0;
    }
    // Made where the texture keeps its pixels (a streaming texture draws as a static one
    // does), so that a large copy is never held twice.
    SDL_Texture* result = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_STREAMING, w, h + 2 * margin);
    void* pixels = nullptr;
    int pitch = 0;
    bool ok = result && SDL_LockTexture(result, nullptr, &pixels, &pitch) == 0;
    if (ok) {
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h + 2 * margin, 32, pitch,
                                                              SDL_PIXELFORMAT_ARGB8888);
        ok = out != nullptr;
        // A texture's pixels start out as they may: the margins are cleared, and the picture
        // too where the image is blended over it.
        SDL_Rect picture{0, margin, w, h}, above{0, 0, w, margin}, below{0, margin + h, w, margin};
        if (ok) SDL_FillRect(out, &above, 0), SDL_FillRect(out, &below, 0);
        if (ok && colour)
            SDL_FillRect(out, &picture, *colour);
        else if (ok && same)
            SDL_FillRect(out, &picture, 0);
        if (ok && !colour) ok = copyInto(tex, out, margin, tint, same);
        if (out) SDL_FreeSurface(out);
        SDL_UnlockTexture(result);
    }
    if (!ok && result) {
        SDL_DestroyTexture(result);
        return nullptr;
    }
    if (result) SDL_SetTextureBlendMode(result, SDL_BLENDMODE_BLEND);
    return result;
}

SDL_Surface* SdlRenderer::wholePicture(const Texture& tex) {
    if (!tex.uniform || !tex.pixels) return tex.pixels;
    return filled(tex.width, tex.height, 0, tex.pixels->format->format,
                  *static_cast<const Uint32*>(tex.pixels->pixels));
}

SDL_Texture* SdlRenderer::margined(Texture& tex) {
    if (tex.margined || !tex.pixels) return tex.margined;
    // The same pixels (a triangle is drawn alike from any byte order), between clear rows.
    SDL_Surface* whole = wholePicture(tex);
    SDL_Surface* out = whole
                           ? SDL_CreateRGBSurfaceWithFormat(0, tex.width, tex.height + 2 * kMargin,
                                                            32, SDL_PIXELFORMAT_ARGB8888)
                           : nullptr;
    if (out && SDL_ConvertPixels(tex.width, tex.height, whole->format->format, whole->pixels,
                                 whole->pitch, SDL_PIXELFORMAT_ARGB8888,
                                 static_cast<Uint8*>(out->pixels) +
                                     static_cast<size_t>(kMargin) * out->pitch,
                                 out->pitch) == 0)
        tex.margined = upload(renderer_, out);
    if (out) SDL_FreeSurface(out);
    if (whole && whole != tex.pixels) SDL_FreeSurface(whole);
    return tex.margined;
}

bool SdlRenderer::largeCopy(int w, int h) const {
    return static_cast<long long>(w) * h * kLargeCopy >= frameArea_;
}

SdlRenderer::Source SdlRenderer::sized(Texture& tex, int w, int h, tw::Color4B tint, bool once,
                                       bool triangles) {
    // SDL's software renderer rescales an image on every copy, through temporary surfaces, and
    // tints it through its slowest blitters; a sprite drawn at the same size and tint frame
    // after frame (nearly all of them) is scaled and tinted once. One seen only once (a scale
    // or fade in flight) is drawn directly, or, with `once`, from a copy made for this frame.
    Source direct{tex.texture, tex.content, false};
    if (!software_ || !tex.pixels || (w == tex.width && h == tex.height && tint == kPlain) ||
        w <= 0 || h <= 0 || static_cast<long long>(w) * h > 2LL * frameArea_)
        return direct;
    auto [it, fresh] = tex.scaled.try_emplace({w, h, packed(tint)});
    Scaled& copy = it->second;
    bool seenRecently = !fresh && copy.lastUsed + 1 >= frameNo_;
    copy.lastUsed = frameNo_;
    const bool tinted = tint != kPlain;
    const int margin = triangles ? kMargin : 0;
    if (tex.uniform && once) {
        // Turned, a copy of one colour is made whole for each frame; it draws as a kept one.
        SDL_Texture* single = stretched(tex, w, h, tint, margin);
        if (!single) return direct;
        transient_.push_back(single);
        if (!copy.content) copy.content = newContent();
        return {single, copy.content, tinted};
    }
    SDL_Texture*& kept = triangles ? copy.margined : copy.texture;
    bool& wasKept = triangles ? copy.marginedKept : copy.kept;
    if (kept) return {kept, copy.content, tinted, copy.tileW, copy.tileH};
    if (largeCopy(w, h))
        // Drawn large at another size or tint than before (the background, once it fades a
        // shade, or in the next level), the image's large copies this frame has not drawn go
        // first: the new copy, or SDL's own while it draws the image directly, takes their place.
        for (auto& [size, other] : tex.scaled) {
            const auto [ow, oh, otint] = size;
            if (other.lastUsed < frameNo_ && largeCopy(ow, oh)) dropCopy(other);
        }
    // One kept before and let go of while not drawn is made again at once.
    if (!seenRecently && !wasKept) {
        if (!once) return direct;
        SDL_Texture* single = stretched(tex, w, h, tint, margin);
        if (!single) return direct;
        transient_.push_back(single);
        return {single, newContent(), tinted};
    }
    kept = stretched(tex, w, h, tint, margin, tex.uniform);
    if (!kept) return direct;
    wasKept = true;
    if (tex.uniform) copy.tileW = std::min(w, kTile), copy.tileH = std::min(h, kTile);
    if (!copy.content) copy.content = newContent(); // the same picture either way
    return {kept, copy.content, tinted, copy.tileW, copy.tileH};
}

size_t SdlRenderer::scaledCopies() const {
    size_t n = 0;
    auto count = [&](const auto& cache) {
        for (const auto& [key, tex] : cache)
            for (const auto& [size, copy] : tex.scaled) n += copy.texture || copy.margined;
    };
    count(images_);
    count(texts_);
    return n;
}

void SdlRenderer::end() {
    ++frameNo_;
    auto stale = [&](unsigned long long lastUsed) { return lastUsed + kKeepFrames < frameNo_; };
    // A line of text not drawn in the last frames goes, and comes back as it was, rasterised
    // again; one drawn from scaled copies keeps their sizes as long as an image does.
    for (auto it = texts_.begin(); it != texts_.end();) {
        Texture& t = it->second;
        const bool idle = t.lastUsed + kIdleFrames < frameNo_;
        if (stale(t.lastUsed) || (idle && t.scaled.empty())) {
            release(t);
            it = texts_.erase(it);
            continue;
        }
        if (idle && t.texture) letGo(t);
        ++it;
    }
    // A size not drawn for a while is forgotten. Its copy goes sooner, once the last frames did
    // not draw it (a small one once the copies so left exceed a frame's bytes, the longest left
    // first), and is made again as it was when they draw it.
    struct Idle {
        unsigned long long lastUsed;
        size_t bytes;
        Scaled* copy;
    };
    std::vector<Idle> idle;
    auto age = [&](Texture& tex) {
        for (auto it = tex.scaled.begin(); it != tex.scaled.end();) {
            Scaled& copy = it->second;
            const auto [w, h, tint] = it->first;
            if (stale(copy.lastUsed)) {
                destroy(copy);
                it = tex.scaled.erase(it);
                continue;
            }
            if ((copy.texture || copy.margined) && copy.lastUsed + kIdleFrames < frameNo_) {
                if (largeCopy(w, h))
                    dropCopy(copy);
                else
                    idle.push_back({copy.lastUsed, size_t(w) * size_t(h) * 4, &copy});
            }
            ++it;
        }
    };
    for (auto& [name, tex] : images_) age(tex);
    for (Recent& r : recent_) age(r.texture);
    std::sort(idle.begin(), idle.end(),
              [](const Idle& a, const Idle& b) { return a.lastUsed > b.lastUsed; });
    size_t kept = 0;
    for (const Idle& i : idle)
        if ((kept += i.bytes) > size_t(frameArea_) * 4) dropCopy(*i.copy);
    // The cache is within its limits since the last scene change (which alone adds to it, and
    // frames draw none of it); what is left to do is forgetting the images whose sizes all went.
    forgetEmptyRecent();
}

SdlRenderer::Texture* SdlRenderer::text(TTF_Font* font, const std::string& line,
                                        const std::string& fontName, int pixels, bool bold,
                                        int outline) {
    auto key = std::make_tuple(line, fontName, pixels, bold, outline);
    auto it = texts_.find(key);
    // Let go of (see end()), it keeps the sizes of its scaled copies.
    const bool back = it != texts_.end() && !it->second.texture && !it->second.scaled.empty();
    if (it == texts_.end() || back) {
        Texture t;
        // White glyphs, coloured when drawn, so one texture serves every colour and opacity.
        if (SDL_Surface* s =
                TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255})) {
            t = makeTexture(s);
            SDL_FreeSurface(s);
        }
        if (back) {
            t.scaled = std::move(it->second.scaled);
            it->second = std::move(t);
        } else {
            it = texts_.emplace(key, std::move(t)).first;
        }
    }
    it->second.lastUsed = frameNo_;
    return it->second.texture ? &it->second : nullptr;
}

} // namespace tw::sdl
