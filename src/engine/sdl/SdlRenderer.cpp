#include "engine/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tw::sdl {
namespace {
constexpr float kFlat = 1e-4f;
constexpr tw::Color4B kPlain{255, 255, 255, 255};
// The picture kept under the particles is given up when more than this share of it is out of
// date, and kept again no sooner than this many frames after it was last kept.
constexpr double kMostStale = 0.25;
constexpr int kKeepEvery = 30;

// The whole pixels a rectangle of the frame may touch: a pixel more all round, for filtering.
SDL_Rect around(float x0, float y0, float x1, float y1) {
    const float most = 1 << 20; // far outside any frame, and still a whole number
    auto lo = [&](float v) { return static_cast<int>(std::floor(std::clamp(v, -most, most))) - 1; };
    auto hi = [&](float v) { return static_cast<int>(std::ceil(std::clamp(v, -most, most))) + 1; };
    const int l = lo(std::min(x0, x1)), t = lo(std::min(y0, y1));
    return {l, t, hi(std::max(x0, x1)) - l, hi(std::max(y0, y1)) - t};
}

// A texture coordinate v (0 to 1 over `rows` rows) moved onto a texture with `margin` more rows
// above and below them, so that SDL's software renderer reaches exactly the row it reached
// before (it takes the whole part of v times the texture's height).
float marginRow(float v, int rows, int margin) {
    if (margin == 0) return v;
    const int row = static_cast<int>(v * static_cast<float>(rows));
    return (static_cast<float>(row + margin) + 0.5f) / static_cast<float>(rows + 2 * margin);
}

// Grows [x0, x1] × [y0, y1] over a point.
void extend(tw::Vec2 p, float& x0, float& y0, float& x1, float& y1) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
}
} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<FontCache> fonts)
    : renderer_(renderer), fonts_(std::move(fonts)) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

void SdlRenderer::begin(tw::Resources& resources, tw::Size design, int w, int h, SDL_Surface* frame,
                        bool follows) {
    resources_ = &resources;
    follows_ = follows;
    if (!follows && under_) {
        // Particles move on between frames drawn this far apart: a frame's worth of memory
        // would stand for what the next one seldom has.
        SDL_FreeSurface(under_);
        under_ = nullptr;
        underValid_ = false;
    }
    float dw = design.width > 0 ? design.width : 768, dh = design.height > 0 ? design.height : 1024;
    float sx = static_cast<float>(w) / dw, sy = static_cast<float>(h) / dh;
    frame_ = {sx, 0, 0, -sy, 0, static_cast<float>(h)};
    frameArea_ = w * h;
    int density = forcedDensity_ > 0 ? std::min(forcedDensity_, 3) : tw::densityForFrame(w, dw);
    if (density != density_) {
        // Another image set: every image is loaded again from it.
        for (auto& [name, t] : images_) release(t);
        images_.clear();
        for (auto& r : recent_) release(r.texture);
        recent_.clear();
        density_ = density;
    }
    // What the frame holds is known only while it is the same surface of the same size.
    if (frame != previousSurface_ || w != frameW_ || h != frameH_)
        previousValid_ = underValid_ = false;
    previousSurface_ = frameSurface_ = frame;
    frameW_ = w;
    frameH_ = h;
    clipped_ = false;
    // The clear waits for the first drawing: a full-frame opaque picture (the backgrounds)
    // makes it needless, and clearing a large frame costs as much as drawing it.
    clearPending_ = true;
    log_.clear();
}

void SdlRenderer::settle() {
    if (!clearPending_) return;
    clearPending_ = false;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Fill;
    c.dst = {0, 0, float(frameW_), float(frameH_)};
    c.tint = {0, 0, 0, 255};
    c.blend = SDL_BLENDMODE_NONE;
    c.bounds = {0, 0, frameW_, frameH_};
    const bool wasClipped = clipped_;
    clipped_ = false; // the clear is never cut
    emit(c);
    clipped_ = wasClipped;
}

void SdlRenderer::finish() {
    settle();
    if (logging()) {
        const SDL_Rect area{0, 0, frameW_, frameH_};
        std::vector<SDL_Rect> changed =
            previousValid_ ? log_.changesSince(previous_, area) : std::vector<SDL_Rect>{area};
        // The picture under the particles: the commands before the first batch. Kept, it
        // stands for them wherever none of them has changed since.
        const auto& commands = log_.commands();
        size_t under = 0;
        while (under < commands.size() && commands[under].kind != DrawCommand::Kind::Blend) ++under;
        const bool batched = under > 0 && under < commands.size();
        bool fromUnder = false, keep = false;
        if (batched) {
            fromUnder = underValid_ && log_.startChangesSince(underLog_, under, stale_);
            double staleArea = 0;
            for (const SDL_Rect& r : stale_) staleArea += double(r.w) * r.h;
            fromUnder = fromUnder && staleArea <= kMostStale * frameArea_;
            // Keeping it draws the frame whole: only once the particles have been there a
            // frame, and not again soon (while what is under them keeps changing).
            keep = follows_ && !fromUnder && previousUnder_ == under && sinceKept_ >= kKeepEvery;
            if (keep) changed = {area}, sinceKept_ = 0;
        }
        previousUnder_ = batched ? under : 0;
        if (sinceKept_ < kKeepEvery) ++sinceKept_;
        double drawn = 0;
        for (const SDL_Rect& r : changed) {
            drawn += double(r.w) * r.h;
            // Copied back, but drawn again where the picture kept is out of date.
            const bool copied = fromUnder && restoreUnder(r);
            if (copied)
                for (const SDL_Rect& s : stale_) {
                    SDL_Rect part;
                    if (!SDL_IntersectRect(&s, &r, &part)) continue;
                    for (size_t i = 0; i < under; ++i)
                        if (SDL_HasIntersection(&commands[i].bounds, &part))
                            execute(commands[i], log_, &part);
                }
            for (size_t i = copied ? under : 0; i < commands.size(); ++i) {
                if (keep && i == under) keepUnder(under);
                if (SDL_HasIntersection(&commands[i].bounds, &r)) execute(commands[i], log_, &r);
            }
        }
        drawnShare_ = frameArea_ > 0 ? drawn / frameArea_ : 1;
        std::swap(previous_, log_);
        log_.clear();
        previousValid_ = true;
    } else {
        drawnShare_ = 1;
        previousValid_ = underValid_ = false;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    for (SDL_Texture* t : transient_) SDL_DestroyTexture(t); // SDL draws what uses it first
    transient_.clear();
}

namespace {
// Copies the rows of `area` from one surface to another of the same size and format.
void copyArea(const SDL_Surface* from, SDL_Surface* to, const SDL_Rect& area) {
    const size_t bytes = static_cast<size_t>(area.w) * 4;
    for (int y = area.y; y < area.y + area.h; ++y)
        std::memcpy(static_cast<uint8_t*>(to->pixels) + static_cast<size_t>(y) * to->pitch +
                        static_cast<size_t>(area.x) * 4,
                    static_cast<const uint8_t*>(from->pixels) +
                        static_cast<size_t>(y) * from->pitch + static_cast<size_t>(area.x) * 4,
                    bytes);
}
} // namespace

void SdlRenderer::keepUnder(size_t commands) {
    SDL_RenderFlush(renderer_); // what SDL has queued is part of the picture
    SDL_Surface* frame = frameSurface_;
    underValid_ = false;
    if (under_ && (under_->w != frame->w || under_->h != frame->h ||
                   under_->format->format != frame->format->format)) {
        SDL_FreeSurface(under_);
        under_ = nullptr;
    }
    if (!under_)
        under_ = SDL_CreateRGBSurfaceWithFormat(0, frame->w, frame->h, 32, frame->format->format);
    if (!under_ || SDL_MUSTLOCK(under_) || SDL_LockSurface(frame) != 0) return;
    copyArea(frame, under_, {0, 0, frame->w, frame->h});
    SDL_UnlockSurface(frame);
    underLog_.copyStart(log_, commands);
    underValid_ = true;
}

bool SdlRenderer::restoreUnder(const SDL_Rect& area) {
    SDL_RenderFlush(renderer_); // drawn before the copy, not over it
    SDL_Rect whole{0, 0, frameSurface_->w, frameSurface_->h}, cut;
    if (!SDL_IntersectRect(&area, &whole, &cut)) return true;
    if (SDL_LockSurface(frameSurface_) != 0) return false;
    copyArea(under_, frameSurface_, cut);
    SDL_UnlockSurface(frameSurface_);
    return true;
}

void SdlRenderer::setClip(const tw::Rect* world) {
    settle();
    clipped_ = world != nullptr;
    if (!world) return;
    tw::Rect r = frame_.applyToRect(*world);
    // Whole pixels: a pixel belongs to the clip when its centre is inside.
    int x0 = static_cast<int>(std::lround(r.minX())), x1 = static_cast<int>(std::lround(r.maxX()));
    int y0 = static_cast<int>(std::lround(r.minY())), y1 = static_cast<int>(std::lround(r.maxY()));
    // An empty clip would switch clipping off in SDL; a zero-area cut shows nothing instead.
    SDL_Rect clip{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
    if (clip.w == 0 || clip.h == 0) clip = {-2, -2, 1, 1};
    clip_ = clip;
}

void SdlRenderer::emit(DrawCommand c) {
    c.clipped = clipped_;
    if (clipped_) c.clip = clip_;
    const SDL_Rect area{0, 0, frameW_, frameH_};
    log_.add(c, area);
    if (logging()) return;
    // Drawn at once; the log only held its vertices.
    execute(log_.commands().back(), log_, nullptr);
    log_.clear();
}

void SdlRenderer::execute(const DrawCommand& c, const FrameLog& log, const SDL_Rect* area) {
    SDL_Rect clip;
    const SDL_Rect* cut = nullptr;
    if (c.clipped && area) {
        if (!SDL_IntersectRect(&c.clip, area, &clip)) return;
        cut = &clip;
    } else if (c.clipped || area) {
        clip = c.clipped ? c.clip : *area;
        cut = &clip;
    }
    SDL_RenderSetClipRect(renderer_, cut);
    switch (c.kind) {
    case DrawCommand::Kind::Copy:
        SDL_SetTextureColorMod(c.texture, c.tint.r, c.tint.g, c.tint.b);
        SDL_SetTextureAlphaMod(c.texture, c.tint.a);
        SDL_SetTextureBlendMode(c.texture, c.blend);
        if (c.tileW > 0)
            drawTiles(c, cut);
        else if (c.angle == 0 && c.flip == SDL_FLIP_NONE)
            SDL_RenderCopyF(renderer_, c.texture, &c.src, &c.dst);
        else
            SDL_RenderCopyExF(renderer_, c.texture, &c.src, &c.dst, c.angle, nullptr,
                              static_cast<SDL_RendererFlip>(c.flip));
        break;
    case DrawCommand::Kind::Geometry: {
        if (c.texture) {
            SDL_SetTextureColorMod(c.texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(c.texture, 255);
            SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        }
        for (size_t q = quadIndices_.size() / 6; q < c.count; ++q)
            for (int k : {0, 1, 2, 0, 2, 3}) quadIndices_.push_back(static_cast<int>(4 * q) + k);
        SDL_RenderGeometry(renderer_, c.texture, log.vertices().data() + c.first,
                           static_cast<int>(4 * c.count), quadIndices_.data(),
                           static_cast<int>(6 * c.count));
        break;
    }
    case DrawCommand::Kind::Fill:
        SDL_SetRenderDrawBlendMode(renderer_, c.blend);
        SDL_SetRenderDrawColor(renderer_, c.tint.r, c.tint.g, c.tint.b, c.tint.a);
        SDL_RenderFillRectF(renderer_, &c.dst);
        break;
    case DrawCommand::Kind::Blend: {
        SDL_RenderFlush(renderer_); // what SDL has queued goes under the particles
        const SDL_Rect whole{0, 0, frameW_, frameH_};
        blendQuads(frameSurface_, cut ? *cut : whole, *c.mips, log.quads().data() + c.first,
                   c.count);
        break;
    }
    }
}

void SdlRenderer::drawTiles(const DrawCommand& c, const SDL_Rect* cut) {
    // One colour, unscaled: each tile blends as the same part of a whole copy would.
    const int x0 = static_cast<int>(c.dst.x), y0 = static_cast<int>(c.dst.y);
    const int x1 = x0 + static_cast<int>(c.dst.w), y1 = y0 + static_cast<int>(c.dst.h);
    SDL_Rect reach{0, 0, frameW_, frameH_};
    if (cut && !SDL_IntersectRect(cut, &reach, &reach)) return;
    const int firstX = x0 + std::max(0, (reach.x - x0) / c.tileW) * c.tileW;
    const int firstY = y0 + std::max(0, (reach.y - y0) / c.tileH) * c.tileH;
    for (int y = firstY; y < y1 && y < reach.y + reach.h; y += c.tileH)
        for (int x = firstX; x < x1 && x < reach.x + reach.w; x += c.tileW) {
            const SDL_Rect part{0, 0, std::min(c.tileW, x1 - x), std::min(c.tileH, y1 - y)};
            const SDL_FRect to{float(x), float(y), float(part.w), float(part.h)};
            SDL_RenderCopyF(renderer_, c.texture, &part, &to);
        }
}

void SdlRenderer::quad(Texture& tex, const tw::Affine& world, float x0, float y0, float x1,
                       float y1, float u0, float v0, float u1, float v1, tw::Color4B tint) {
    tw::Affine p = frame_ * world;
    const bool whole = std::min(u0, u1) == 0 && std::max(u0, u1) == 1 && std::min(v0, v1) == 0 &&
                       std::max(v0, v1) == 1;
    float su0 = std::min(u0, u1) * tex.width, su1 = std::max(u0, u1) * tex.width;
    float sv0 = std::min(v0, v1) * tex.height, sv1 = std::max(v0, v1) * tex.height;
    SDL_Rect src{static_cast<int>(std::lround(su0)), static_cast<int>(std::lround(sv0)),
                 static_cast<int>(std::lround(su1 - su0)),
                 static_cast<int>(std::lround(sv1 - sv0))};
    // An image of one colour is a tile of it: any part of it draws as that part of the image.
    if (tex.uniform && src.w > 0 && src.h > 0) src = {0, 0, tex.pixels->w, tex.pixels->h};
    DrawCommand c;
    c.kind = DrawCommand::Kind::Copy;
    c.texture = tex.texture;
    c.content = tex.content;
    if (std::fabs(p.b) < kFlat && std::fabs(p.c) < kFlat) {
        // Axis-aligned (nearly everything): a copy, which filters in every SDL renderer.
        float ax = p.a * x0 + p.tx, bx = p.a * x1 + p.tx;
        float ay = p.d * y1 + p.ty, by = p.d * y0 + p.ty; // top and bottom edge in pixels
        int flip = SDL_FLIP_NONE;
        if (ax > bx) std::swap(ax, bx), flip |= SDL_FLIP_HORIZONTAL;
        if (ay > by) std::swap(ay, by), flip |= SDL_FLIP_VERTICAL;
        if (bx - ax <= 0 || by - ay <= 0 || src.w <= 0 || src.h <= 0) return;
        // Whole pixels, edges rounded to the nearest: text and images drawn one to one stay
        // crisp in every renderer (SDL's software renderer would otherwise cut the fractions
        // off position and size apart), and a copy scaled once covers exactly the pixels the
        // direct copy does.
        int ix0 = static_cast<int>(std::lround(ax)), ix1 = static_cast<int>(std::lround(bx));
        int iy0 = static_cast<int>(std::lround(ay)), iy1 = static_cast<int>(std::lround(by));
        if (ix1 <= ix0 || iy1 <= iy0) return;
        if (clearPending_ && whole && tex.opaque && !clipped_ && ix0 <= 0 && iy0 <= 0 &&
            ix1 >= frameW_ && iy1 >= frameH_) {
            // The first picture covers the frame: no clear, and a faded one is what it would
            // show over the black of a cleared frame.
            clearPending_ = false;
            tint = {static_cast<Uint8>(tint.r * tint.a / 255),
                    static_cast<Uint8>(tint.g * tint.a / 255),
                    static_cast<Uint8>(tint.b * tint.a / 255), 255};
        }
        settle();
        const bool opaque = tex.opaque && tint.a == 255;
        if (software_ && whole) {
            Source copy = sized(tex, ix1 - ix0, iy1 - iy0, tint);
            if (copy.texture != tex.texture) {
                c.texture = copy.texture, c.content = copy.content;
                src = {0, 0, ix1 - ix0, iy1 - iy0};
                c.tileW = copy.tileW, c.tileH = copy.tileH;
            }
            if (copy.tinted) tint = kPlain;
        }
        c.src = src;
        c.dst = {float(ix0), float(iy0), float(ix1 - ix0), float(iy1 - iy0)};
        c.flip = flip;
        c.tint = tint;
        c.blend = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        c.bounds = {ix0, iy0, ix1 - ix0, iy1 - iy0};
        emit(c);
        return;
    }
    settle();
    float sx = std::hypot(p.a, p.b), sy = std::hypot(p.c, p.d);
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
        if (src.w <= 0 || src.h <= 0 || w <= 0 || h <= 0) return;
        if (software_ && whole) {
            // SDL's software renderer scales a rotated copy without filtering before it turns
            // it; scaled here first (filtered, as a GPU would), the copy is only turned.
            int iw = static_cast<int>(std::lround(w)), ih = static_cast<int>(std::lround(h));
            if (iw <= 0 || ih <= 0) return;
            Source copy = sized(tex, iw, ih, kPlain, true);
            if (copy.texture != tex.texture) {
                c.texture = copy.texture, c.content = copy.content;
                src = {0, 0, iw, ih};
                dst = {std::round(centre.x - iw / 2.0f), std::round(centre.y - ih / 2.0f),
                       float(iw), float(ih)};
            }
        }
        c.src = src;
        c.dst = dst;
        c.angle = theta * 180 / M_PI;
        c.flip = mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
        c.tint = tint;
        // Turned, the copy's corners reach this far from its centre.
        const float cx = dst.x + dst.w / 2, cy = dst.y + dst.h / 2;
        const float cs = std::fabs(float(std::cos(theta))), sn = std::fabs(float(std::sin(theta)));
        const float hx = (dst.w * cs + dst.h * sn) / 2, hy = (dst.w * sn + dst.h * cs) / 2;
        c.bounds = around(cx - hx, cy - hy, cx + hx, cy + hy);
        emit(c);
        return;
    }
    // Sheared (anything turned other than by quarter turns under a frame whose shape is not the
    // design space's, or a turned child of an unevenly scaled node): two triangles.
    int rows = tex.height, margin = 0; // of the texture drawn, as SDL maps v onto them
    if (software_) {
        if (whole) {
            // SDL's software renderer samples triangles without filtering; from a copy scaled
            // (filtered) to about the size it covers, the picture is close to a GPU's.
            int iw = static_cast<int>(std::lround(sx * (x1 - x0)));
            int ih = static_cast<int>(std::lround(sy * (y1 - y0)));
            if (iw <= 0 || ih <= 0) return;
            Source copy = sized(tex, iw, ih, kPlain, true, true);
            c.texture = copy.texture, c.content = copy.content;
            if (copy.texture != tex.texture) rows = ih, margin = kMargin;
        }
        if (c.texture == tex.texture)
            if (SDL_Texture* m = margined(tex)) c.texture = m, margin = kMargin;
    }
    SDL_Color colour{tint.r, tint.g, tint.b, tint.a};
    auto& vertices = log_.vertices();
    c.kind = DrawCommand::Kind::Geometry;
    c.first = vertices.size();
    c.count = 1;
    c.tint = tint;
    float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
    auto vertex = [&](float x, float y, float u, float v) {
        tw::Vec2 q = p.apply({x, y});
        extend(q, l, t, r, b);
        vertices.push_back(SDL_Vertex{{q.x, q.y}, colour, {u, marginRow(v, rows, margin)}});
    };
    vertex(x0, y0, u0, v1);
    vertex(x1, y0, u1, v1);
    vertex(x1, y1, u1, v0);
    vertex(x0, y1, u0, v0);
    c.bounds = around(l, t, r, b);
    emit(c);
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

void SdlRenderer::drawImages(const std::string& name, const tw::Affine& world,
                             const tw::ImageQuad* quads, size_t count) {
    Texture* tex = count > 0 ? image(name) : nullptr;
    if (!tex) return;
    settle();
    DrawCommand c;
    c.content = tex->content;
    float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
    if (software_ && tex->pixels && canBlendInto(frameSurface_)) {
        // Straight into the frame: SDL's software renderer would turn each copy through
        // temporary surfaces and tint it through its slowest blitter.
        if (!tex->mips) {
            SDL_Surface* whole = wholePicture(*tex);
            tex->mips = std::make_unique<MipChain>(whole);
            if (whole != tex->pixels) SDL_FreeSurface(whole);
        }
        const float w = static_cast<float>(tex->mips->width()),
                    h = static_cast<float>(tex->mips->height());
        auto& soft = log_.quads();
        c.kind = DrawCommand::Kind::Blend;
        c.mips = tex->mips.get();
        c.first = soft.size();
        for (size_t i = 0; i < count; ++i) {
            const tw::ImageQuad& q = quads[i];
            if (q.tint.a == 0 || q.size.width <= 0 || q.size.height <= 0 || w <= 0) continue;
            // The image's pixels (y down) -> the quad's units (y up) -> the frame.
            tw::Affine fromImage{q.size.width / w, 0, 0, -q.size.height / h, 0, q.size.height};
            tw::Affine toFrame = frame_ * world * q.place * fromImage;
            for (tw::Vec2 corner : {tw::Vec2{0, 0}, tw::Vec2{w, 0}, tw::Vec2{0, h}, tw::Vec2{w, h}})
                extend(toFrame.apply(corner), l, t, r, b);
            soft.push_back({toFrame, q.tint});
        }
        c.count = soft.size() - c.first;
    } else {
        // One geometry call for the whole batch, tinted per vertex.
        auto& vertices = log_.vertices();
        c.kind = DrawCommand::Kind::Geometry;
        c.texture = tex->texture;
        int margin = 0;
        if (software_)
            if (SDL_Texture* m = margined(*tex)) c.texture = m, margin = kMargin;
        c.first = vertices.size();
        for (size_t i = 0; i < count; ++i) {
            const tw::ImageQuad& q = quads[i];
            if (q.tint.a == 0 || q.size.width <= 0 || q.size.height <= 0) continue;
            tw::Affine p = frame_ * world * q.place;
            SDL_Color colour{q.tint.r, q.tint.g, q.tint.b, q.tint.a};
            auto vertex = [&](float x, float y, float u, float v) {
                tw::Vec2 at = p.apply({x, y});
                extend(at, l, t, r, b);
                vertices.push_back(
                    SDL_Vertex{{at.x, at.y}, colour, {u, marginRow(v, tex->height, margin)}});
            };
            vertex(0, 0, 0, 1);
            vertex(q.size.width, 0, 1, 1);
            vertex(q.size.width, q.size.height, 1, 0);
            vertex(0, q.size.height, 0, 0);
        }
        c.count = (vertices.size() - c.first) / 4;
    }
    if (c.count == 0) return;
    c.bounds = around(l, t, r, b);
    emit(c);
}

void SdlRenderer::fillRect(const tw::Affine& world, tw::Size size, tw::Color4B color) {
    if (color.a == 0 || size.width <= 0 || size.height <= 0) return;
    settle();
    tw::Affine p = frame_ * world;
    DrawCommand c;
    c.tint = color;
    if (std::fabs(p.b) < kFlat && std::fabs(p.c) < kFlat) {
        float ax = p.tx, bx = p.a * size.width + p.tx;
        float ay = p.ty, by = p.d * size.height + p.ty;
        // Whole pixels, edges rounded to the nearest, like images.
        float x0 = std::round(std::min(ax, bx)), x1 = std::round(std::max(ax, bx));
        float y0 = std::round(std::min(ay, by)), y1 = std::round(std::max(ay, by));
        if (x1 <= x0 || y1 <= y0) return;
        c.kind = DrawCommand::Kind::Fill;
        c.dst = {x0, y0, x1 - x0, y1 - y0};
        c.bounds = around(x0, y0, x1, y1);
        emit(c);
        return;
    }
    SDL_Color colour{color.r, color.g, color.b, color.a};
    auto& vertices = log_.vertices();
    c.kind = DrawCommand::Kind::Geometry;
    c.first = vertices.size();
    c.count = 1;
    float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
    for (tw::Vec2 corner : {tw::Vec2{0, 0}, tw::Vec2{size.width, 0},
                            tw::Vec2{size.width, size.height}, tw::Vec2{0, size.height}}) {
        tw::Vec2 q = p.apply(corner);
        extend(q, l, t, r, b);
        vertices.push_back(SDL_Vertex{{q.x, q.y}, colour, {0, 0}});
    }
    c.bounds = around(l, t, r, b);
    emit(c);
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
    int opx = drawnOutlinePixels(t.style.outline, k, std::clamp(std::min(kx, ky), 0.05f, k));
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
