// The renderer's textures: images loaded from the asset folder (from the image set of the
// frame's density), lines of text rasterised by SDL_ttf, and, with the software renderer, copies
// scaled and tinted once for the sizes and tints they are drawn at.
#include "engine/sdl/SdlRenderer.h"

#include "engine/Log.h"

#include <SDL_image.h>

#include <algorithm>

namespace tw::sdl {
namespace {
// Text textures and scaled copies unused for this many frames are destroyed.
constexpr unsigned long long kKeepFrames = 90;
constexpr tw::Color4B kPlain{255, 255, 255, 255};

uint32_t packed(tw::Color4B c) {
    return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a;
}

// Multiplies an ARGB8888 surface by a colour, as SDL's colour and alpha modulation would.
void tintPixels(SDL_Surface* s, tw::Color4B tint) {
    if (tint == kPlain) return;
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                              static_cast<size_t>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            Uint32 p = row[x];
            Uint32 a = (p >> 24) * tint.a / 255, r = ((p >> 16) & 0xff) * tint.r / 255,
                   g = ((p >> 8) & 0xff) * tint.g / 255, b = (p & 0xff) * tint.b / 255;
            row[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
}

SDL_Texture* upload(SDL_Renderer* r, SDL_Surface* s) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}
} // namespace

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
    for (SDL_Texture* t : transient_) SDL_DestroyTexture(t);
    if (under_) SDL_FreeSurface(under_);
}

SdlRenderer::Texture SdlRenderer::makeTexture(SDL_Surface* s) {
    Texture t;
    t.texture = upload(renderer_, s);
    if (!t.texture) return t;
    t.content = newContent();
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

SDL_Texture* SdlRenderer::stretched(const Texture& tex, int w, int h, tw::Color4B tint) {
    SDL_Texture* result = nullptr;
    if (SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {
        bool ok = w == tex.width && h == tex.height
                      ? SDL_BlitSurface(tex.pixels, nullptr, out, nullptr) == 0
                      : SDL_SoftStretchLinear(tex.pixels, nullptr, out, nullptr) == 0;
        if (ok) {
            tintPixels(out, tint);
            result = SDL_CreateTextureFromSurface(renderer_, out);
            if (result) SDL_SetTextureBlendMode(result, SDL_BLENDMODE_BLEND);
        }
        SDL_FreeSurface(out);
    }
    return result;
}

SdlRenderer::Source SdlRenderer::sized(Texture& tex, int w, int h, tw::Color4B tint, bool once) {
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
    if (copy.texture) return {copy.texture, copy.content, tinted};
    if (!seenRecently) {
        if (!once) return direct;
        SDL_Texture* single = stretched(tex, w, h, tint);
        if (!single) return direct;
        transient_.push_back(single);
        return {single, newContent(), tinted};
    }
    copy.texture = stretched(tex, w, h, tint);
    if (!copy.texture) return direct;
    copy.content = newContent();
    return {copy.texture, copy.content, tinted};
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
        it = images_.emplace(name, std::move(t)).first;
    }
    return it->second.texture ? &it->second : nullptr;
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
        it = texts_.emplace(key, std::move(t)).first;
    }
    it->second.lastUsed = frameNo_;
    return it->second.texture ? &it->second : nullptr;
}

} // namespace tw::sdl
