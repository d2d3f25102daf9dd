#include "engine/sdl/SoftQuads.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#define TW_AVX2_PATH 1
#include <immintrin.h>
#endif

namespace tw::sdl {
namespace {

constexpr uint32_t kLanes = 0x00ff00ff; // two 8-bit channels of a packed pixel, 16 bits apart

// Both lanes times `f` / 255, rounded (f 0 to 255).
inline uint32_t scaleLanes(uint32_t lanes, uint32_t f) {
    uint32_t t = lanes * f + 0x00800080;
    return ((t + ((t >> 8) & kLanes)) >> 8) & kLanes;
}

uint32_t premultiplied(uint32_t argb) {
    uint32_t a = argb >> 24;
    if (a == 255) return argb;
    return a << 24 | scaleLanes(argb & kLanes, a) | scaleLanes((argb >> 8) & 0xff, a) << 8;
}

// The half of `from`: each pixel the mean of up to four (an odd last row or column counts once).
MipChain::Level halve(const MipChain::Level& from) {
    MipChain::Level to;
    to.w = std::max(1, (from.w + 1) / 2);
    to.h = std::max(1, (from.h + 1) / 2);
    to.pixels.assign(static_cast<size_t>(to.w + 2) * (to.h + 2), 0);
    for (int y = 0; y < to.h; ++y) {
        const uint32_t* r0 = from.row(std::min(2 * y, from.h - 1));
        const uint32_t* r1 = from.row(std::min(2 * y + 1, from.h - 1));
        uint32_t* out = to.row(y);
        for (int x = 0; x < to.w; ++x) {
            int x0 = std::min(2 * x, from.w - 1), x1 = std::min(2 * x + 1, from.w - 1);
            uint32_t p[4] = {r0[x0], r0[x1], r1[x0], r1[x1]};
            uint32_t rb = 0, ag = 0;
            for (uint32_t q : p) rb += q & kLanes, ag += (q >> 8) & kLanes;
            out[x] = ((rb + 0x00020002) >> 2 & kLanes) | ((ag + 0x00020002) >> 2 & kLanes) << 8;
        }
    }
    return to;
}

inline int floorInt(float x) {
    int i = static_cast<int>(x);
    return i - (static_cast<float>(i) > x);
}
inline int ceilInt(float x) {
    int i = static_cast<int>(x);
    return i + (static_cast<float>(i) < x);
}

// Narrows [from, to) to the x at which lo <= f0 + df * x < hi (inverse: 1 / df, or 0 if df is).
inline void narrow(float f0, float df, float inverse, float lo, float hi, float& from, float& to) {
    if (df == 0) {
        if (f0 < lo || f0 >= hi) to = from;
        return;
    }
    float a = (lo - f0) * inverse, b = (hi - f0) * inverse;
    if (a > b) std::swap(a, b);
    from = std::max(from, a);
    to = std::min(to, b);
}

// The four samples around (ix, row) weighted by fx, fy (0 to 255), times the tint (0 to 256 a
// channel, premultiplied), blended over `under`.
#if defined(__SSE2__)
// `top` and `bottom`: the two pairs of samples, each two pixels side by side.
inline uint32_t blendSample(uint64_t top, uint64_t bottom, uint32_t fx, uint32_t fy, __m128i tint,
                            uint32_t under) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i t = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(top)), zero);
    const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(bottom)), zero);
    const __m128i f = _mm_cvtsi32_si128(static_cast<int>(fx | fy << 16));
    const __m128i wy = _mm_shuffle_epi32(_mm_shufflelo_epi16(f, 0x55), 0);
    const __m128i wx0 = _mm_shuffle_epi32(_mm_shufflelo_epi16(f, 0), 0);
    const __m128i full = _mm_set1_epi16(256);
    // Down the two columns, then across them.
    const __m128i column = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(t, _mm_sub_epi16(full, wy)), _mm_mullo_epi16(b, wy)), 8);
    const __m128i across =
        _mm_mullo_epi16(column, _mm_unpacklo_epi64(_mm_sub_epi16(full, wx0), wx0));
    const __m128i sample = _mm_srli_epi16(_mm_add_epi16(across, _mm_srli_si128(across, 8)), 8);
    const __m128i src = _mm_srli_epi16(_mm_mullo_epi16(sample, tint), 8);
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), _mm_shufflelo_epi16(src, 0xff));
    const __m128i dst = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(under)), zero);
    __m128i d = _mm_add_epi16(_mm_mullo_epi16(dst, keep), _mm_set1_epi16(128));
    d = _mm_srli_epi16(_mm_add_epi16(d, _mm_srli_epi16(d, 8)), 8); // / 255, rounded
    const __m128i out = _mm_add_epi16(d, src);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(out, out)));
}

// Two neighbouring pixels at once: their samples start at `a` and `b` (rows `stride` apart),
// weighted by their own fx and fy, blended over the two pixels at `out`.
inline void blendPair(const uint32_t* a, const uint32_t* b, size_t stride, uint32_t fxa,
                      uint32_t fya, uint32_t fxb, uint32_t fyb, __m128i tint, uint32_t* out) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(256);
    auto load = [&](const uint32_t* p) {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    };
    auto spread = [](uint32_t w) { return _mm_set1_epi16(static_cast<short>(w)); };
    // Down each pixel's two columns.
    const __m128i wya = spread(fya), wyb = spread(fyb);
    const __m128i ca =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(load(a), _mm_sub_epi16(full, wya)),
                                     _mm_mullo_epi16(load(a + stride), wya)),
                       8);
    const __m128i cb =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(load(b), _mm_sub_epi16(full, wyb)),
                                     _mm_mullo_epi16(load(b + stride), wyb)),
                       8);
    // Across them: the left columns of both pixels, then the right ones.
    const __m128i left = _mm_unpacklo_epi64(ca, cb), right = _mm_unpackhi_epi64(ca, cb);
    const __m128i wx = _mm_unpacklo_epi64(spread(fxa), spread(fxb));
    const __m128i sample = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(left, _mm_sub_epi16(full, wx)), _mm_mullo_epi16(right, wx)),
        8);
    const __m128i src = _mm_srli_epi16(_mm_mullo_epi16(sample, tint), 8);
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xff), 0xff);
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    const __m128i dst = load(out);
    __m128i d = _mm_add_epi16(_mm_mullo_epi16(dst, keep), _mm_set1_epi16(128));
    d = _mm_srli_epi16(_mm_add_epi16(d, _mm_srli_epi16(d, 8)), 8); // / 255, rounded
    const __m128i both = _mm_add_epi16(d, src);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(both, both));
}
#else
inline uint32_t blendSample(uint64_t top, uint64_t bottom, uint32_t fx, uint32_t fy,
                            const uint32_t tint[4], uint32_t under) {
    const uint32_t t00 = static_cast<uint32_t>(top), t10 = static_cast<uint32_t>(top >> 32);
    const uint32_t t01 = static_cast<uint32_t>(bottom), t11 = static_cast<uint32_t>(bottom >> 32);
    const uint32_t w11 = (fx * fy + 128) >> 8, w10 = fx - w11, w01 = fy - w11;
    const uint32_t w00 = 256 - fx - fy + w11;
    const uint32_t rb = ((t00 & kLanes) * w00 + (t10 & kLanes) * w10 + (t01 & kLanes) * w01 +
                         (t11 & kLanes) * w11) >>
                        8;
    const uint32_t ag = (((t00 >> 8) & kLanes) * w00 + ((t10 >> 8) & kLanes) * w10 +
                         ((t01 >> 8) & kLanes) * w01 + ((t11 >> 8) & kLanes) * w11) >>
                        8;
    const uint32_t b = ((rb & 0xff) * tint[0]) >> 8, g = ((ag & 0xff) * tint[1]) >> 8;
    const uint32_t r = (((rb >> 16) & 0xff) * tint[2]) >> 8,
                   a = (((ag >> 16) & 0xff) * tint[3]) >> 8;
    const uint32_t keep = 255 - std::min(a, 255u);
    const uint32_t drb = scaleLanes(under & kLanes, keep),
                   dag = scaleLanes((under >> 8) & kLanes, keep);
    auto over = [](uint32_t s, uint32_t d) {
        return std::min(s + d, 255u);
    }; // rounding may pass 255
    return over(a, dag >> 16) << 24 | over(r, drb >> 16) << 16 | over(g, dag & 0xff) << 8 |
           over(b, drb & 0xff);
}
#endif

#if defined(TW_AVX2_PATH)
#define TW_AVX2 __attribute__((target("avx2"))) inline
// The sample pairs at a and b as 16-bit channels: [a left, a right | b left, b right].
TW_AVX2 __m256i avxPair(const uint32_t* a, const uint32_t* b) {
    return _mm256_cvtepu8_epi16(
        _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b))));
}

// Down the columns of two pixels (rows `stride` apart), by their weights `wy` (0 to 255).
TW_AVX2 __m256i avxDown(const uint32_t* a, const uint32_t* b, size_t stride, __m256i wy) {
    const __m256i full = _mm256_set1_epi16(256);
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(avxPair(a, b), _mm256_sub_epi16(full, wy)),
                         _mm256_mullo_epi16(avxPair(a + stride, b + stride), wy)),
        8);
}

// Four neighbouring pixels at a time where the processor has AVX2: the samples of pixel k start
// at (u + k du, v + k dv) (16.16 level coordinates). Returns how many pixels of `n` it drew (a
// multiple of four); the rest are left to the caller.
TW_AVX2 int blendRunAvx2(const MipChain::Level& level, int32_t u, int32_t v, int32_t du, int32_t dv,
                         int n, const uint32_t factors[4], uint32_t* out) {
    const size_t stride = static_cast<size_t>(level.w) + 2;
    const __m256i full = _mm256_set1_epi16(256), c255 = _mm256_set1_epi16(255),
                  c128 = _mm256_set1_epi16(128);
    const __m256i tint = _mm256_set1_epi64x(
        static_cast<long long>(uint64_t(factors[3]) << 48 | uint64_t(factors[2]) << 32 |
                               uint64_t(factors[1]) << 16 | factors[0]));
    const __m256i across = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    const __m256i firstTwo = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    const __m256i lastTwo = _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3);
    // Where the four pixels sample, in 16.16 level coordinates, stepped four pixels at a time.
    __m128i us = _mm_add_epi32(_mm_set1_epi32(u),
                               _mm_mullo_epi32(_mm_set1_epi32(du), _mm_setr_epi32(0, 1, 2, 3)));
    __m128i vs = _mm_add_epi32(_mm_set1_epi32(v),
                               _mm_mullo_epi32(_mm_set1_epi32(dv), _mm_setr_epi32(0, 1, 2, 3)));
    const __m128i ustep = _mm_set1_epi32(4 * du), vstep = _mm_set1_epi32(4 * dv);
    const __m128i lowest = _mm_set1_epi32(-1), lastX = _mm_set1_epi32(level.w - 1),
                  lastY = _mm_set1_epi32(level.h - 1), rowStep = _mm_set1_epi32(int(stride)),
                  frac = _mm_set1_epi32(0xff);
    // The level's pixel (0, 0); the border row and column before it are in reach.
    const uint32_t* origin = level.row(0);
    int done = 0;
    for (; done + 4 <= n; done += 4, out += 4) {
        // Rounding at the span's ends may step a hair outside; the border is one pixel.
        const __m128i ix = _mm_min_epi32(_mm_max_epi32(_mm_srai_epi32(us, 16), lowest), lastX);
        const __m128i iy = _mm_min_epi32(_mm_max_epi32(_mm_srai_epi32(vs, 16), lowest), lastY);
        alignas(16) int32_t at[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at),
                        _mm_add_epi32(_mm_mullo_epi32(iy, rowStep), ix));
        const uint32_t* p[4] = {origin + at[0], origin + at[1], origin + at[2], origin + at[3]};
        // Weights: [fx 0, 1, 2, 3, fy 0, 1, 2, 3], then fx in the order the lanes come out
        // below (pixels 0, 2, 1, 3).
        __m128i f = _mm_packus_epi32(_mm_and_si128(_mm_srli_epi32(us, 8), frac),
                                     _mm_and_si128(_mm_srli_epi32(vs, 8), frac));
        f = _mm_shufflelo_epi16(f, _MM_SHUFFLE(3, 1, 2, 0));
        us = _mm_add_epi32(us, ustep);
        vs = _mm_add_epi32(vs, vstep);
        const __m256i wx =
            _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(_mm_unpacklo_epi16(f, f)), across);
        const __m256i yy = _mm256_castsi128_si256(_mm_unpackhi_epi16(f, f));
        const __m256i wy01 = _mm256_permutevar8x32_epi32(yy, firstTwo);
        const __m256i wy23 = _mm256_permutevar8x32_epi32(yy, lastTwo);
        // Down each pixel's two columns: [0 left, 0 right | 1 left, 1 right], and 2, 3.
        const __m256i c01 = avxDown(p[0], p[1], stride, wy01);
        const __m256i c23 = avxDown(p[2], p[3], stride, wy23);
        // Across: [0, 2 | 1, 3], then back in order [0, 1 | 2, 3].
        const __m256i left = _mm256_unpacklo_epi64(c01, c23),
                      right = _mm256_unpackhi_epi64(c01, c23);
        __m256i sample =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(left, _mm256_sub_epi16(full, wx)),
                                               _mm256_mullo_epi16(right, wx)),
                              8);
        sample = _mm256_permute4x64_epi64(sample, 0xd8);
        const __m256i src = _mm256_srli_epi16(_mm256_mullo_epi16(sample, tint), 8);
        const __m256i keep =
            _mm256_sub_epi16(c255, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(src, 0xff), 0xff));
        const __m256i dst =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(out)));
        __m256i d = _mm256_add_epi16(_mm256_mullo_epi16(dst, keep), c128);
        d = _mm256_srli_epi16(_mm256_add_epi16(d, _mm256_srli_epi16(d, 8)), 8); // / 255, rounded
        const __m256i packed = _mm256_packus_epi16(_mm256_add_epi16(d, src), c255);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         _mm256_castsi256_si128(_mm256_permute4x64_epi64(packed, 0x08)));
    }
    return done;
}

bool haveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif

void blendOne(SDL_Surface* frame, const SDL_Rect& clip, const MipChain& image, const SoftQuad& q) {
    const tw::Affine& m = q.toFrame;
    const float det = m.a * m.d - m.b * m.c;
    if (!(std::fabs(det) > 1e-6f) || q.tint.a == 0) return;

    // The level whose pixels are about the size of a frame pixel, or larger.
    const float perPixel = std::sqrt(std::max(m.a * m.a + m.b * m.b, m.c * m.c + m.d * m.d));
    size_t k = 0;
    while (k + 1 < image.levelCount() && perPixel * float(2u << k) <= 1) ++k;
    const MipChain::Level& level = image.level(k);
    const float kx = float(level.w) / float(image.width());
    const float ky = float(level.h) / float(image.height());

    // Frame pixel -> level pixel.
    tw::Affine inv = m.inverted();
    inv = {inv.a * kx, inv.b * ky, inv.c * kx, inv.d * ky, inv.tx * kx, inv.ty * ky};

    // The frame pixels the copy can touch.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    const float w = float(image.width()), h = float(image.height());
    for (tw::Vec2 c : {tw::Vec2{0, 0}, tw::Vec2{w, 0}, tw::Vec2{w, h}, tw::Vec2{0, h}}) {
        tw::Vec2 p = m.apply(c);
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    if (!(x1 - x0 < 16384 && y1 - y0 < 16384)) return; // nothing sane is that large
    const int left = std::max(clip.x, floorInt(x0) - 1);
    const int right = std::min(clip.x + clip.w, ceilInt(x1) + 1);
    const int top = std::max(clip.y, floorInt(y0) - 1);
    const int bottom = std::min(clip.y + clip.h, ceilInt(y1) + 1);
    if (left >= right || top >= bottom) return;

    // Tint factors out of 256: colour and alpha together, as the samples are premultiplied.
    const uint32_t ma = (q.tint.a * 256u + 127) / 255;
    const uint32_t factors[4] = {(q.tint.b * q.tint.a * 256u + 32512) / 65025,
                                 (q.tint.g * q.tint.a * 256u + 32512) / 65025,
                                 (q.tint.r * q.tint.a * 256u + 32512) / 65025, ma};
#if defined(__SSE2__)
    const __m128i tint =
        _mm_set_epi16(static_cast<short>(factors[3]), static_cast<short>(factors[2]),
                      static_cast<short>(factors[1]), static_cast<short>(factors[0]),
                      static_cast<short>(factors[3]), static_cast<short>(factors[2]),
                      static_cast<short>(factors[1]), static_cast<short>(factors[0]));
#else
    const uint32_t* tint = factors;
#endif

    const float lw = float(level.w), lh = float(level.h);
    const float ria = inv.a != 0 ? 1 / inv.a : 0, rib = inv.b != 0 ? 1 / inv.b : 0;
    const int32_t du = static_cast<int32_t>(inv.a * 65536),
                  dv = static_cast<int32_t>(inv.b * 65536);
    for (int py = top; py < bottom; ++py) {
        // Level coordinates of the pixel centres of this row, moved half a pixel so that the
        // integer part is the upper left of the four samples.
        const float cy = float(py) + 0.5f;
        const float u0 = inv.c * cy + inv.tx + inv.a * 0.5f - 0.5f;
        const float v0 = inv.d * cy + inv.ty + inv.b * 0.5f - 0.5f;
        float from = float(left), to = float(right);
        narrow(u0, inv.a, ria, -1, lw, from, to);
        narrow(v0, inv.b, rib, -1, lh, from, to);
        const int xs = std::max(left, ceilInt(from));
        const int xe = std::min(right, ceilInt(to));
        if (xs >= xe) continue;
        int32_t u = floorInt((u0 + inv.a * float(xs)) * 65536 + 0.5f); // rounded, in 16.16
        int32_t v = floorInt((v0 + inv.b * float(xs)) * 65536 + 0.5f);
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame->pixels) +
                                                static_cast<size_t>(py) * frame->pitch);
        // Rounding at the span's ends may step a hair outside; the border is one pixel.
        auto at = [&](int32_t su, int32_t sv) {
            return level.row(std::clamp(sv >> 16, -1, level.h - 1)) +
                   std::clamp(su >> 16, -1, level.w - 1);
        };
        auto frac = [](int32_t f) { return (static_cast<uint32_t>(f) >> 8) & 0xff; };
        const size_t stride = static_cast<size_t>(level.w) + 2;
        int px = xs;
#if defined(TW_AVX2_PATH)
        if (haveAvx2()) {
            const int done = blendRunAvx2(level, u, v, du, dv, xe - xs, factors, out + px);
            px += done, u += done * du, v += done * dv;
        }
#endif
#if defined(__SSE2__)
        for (; px + 1 < xe; px += 2, u += 2 * du, v += 2 * dv)
            blendPair(at(u, v), at(u + du, v + dv), stride, frac(u), frac(v), frac(u + du),
                      frac(v + dv), tint, out + px);
#endif
        for (; px < xe; ++px, u += du, v += dv) {
            const uint32_t* r0 = at(u, v);
            uint64_t top, bottom; // two pixels each, side by side
            std::memcpy(&top, r0, 8);
            std::memcpy(&bottom, r0 + stride, 8);
            out[px] = blendSample(top, bottom, frac(u), frac(v), tint, out[px]);
        }
    }
}

} // namespace

MipChain::MipChain(const SDL_Surface* image) {
    if (!image || image->format->BytesPerPixel != 4 || image->w <= 0 || image->h <= 0) return;
    const SDL_PixelFormat& f = *image->format;
    // Each channel to its place in ARGB8888; no alpha channel reads as opaque.
    auto argb = [&f](uint32_t p) {
        auto channel = [p](uint32_t mask, int shift) { return (p & mask) >> shift; };
        const uint32_t a = f.Amask ? channel(f.Amask, f.Ashift) : 255;
        return a << 24 | channel(f.Rmask, f.Rshift) << 16 | channel(f.Gmask, f.Gshift) << 8 |
               channel(f.Bmask, f.Bshift);
    };
    Level base;
    base.w = image->w;
    base.h = image->h;
    base.pixels.assign(static_cast<size_t>(base.w + 2) * (base.h + 2), 0);
    for (int y = 0; y < base.h; ++y) {
        auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(image->pixels) +
                                                      static_cast<size_t>(y) * image->pitch);
        uint32_t* out = base.row(y);
        for (int x = 0; x < base.w; ++x) out[x] = premultiplied(argb(src[x]));
    }
    count_ = 1;
    for (int w = base.w, h = base.h; w > 1 || h > 1; ++count_)
        w = std::max(1, (w + 1) / 2), h = std::max(1, (h + 1) / 2);
    levels_.reserve(count_);
    levels_.push_back(std::move(base));
}

const MipChain::Level& MipChain::level(size_t k) const {
    k = std::min(k, count_ - 1);
    while (levels_.size() <= k) levels_.push_back(halve(levels_.back()));
    return levels_[k];
}

bool canBlendInto(const SDL_Surface* frame) {
    return frame && frame->pixels && frame->format &&
           (frame->format->format == SDL_PIXELFORMAT_ARGB8888 ||
            frame->format->format == SDL_PIXELFORMAT_RGB888);
}

void blendQuads(SDL_Surface* frame, const SDL_Rect& clip, const MipChain& image,
                const SoftQuad* quads, size_t count) {
    if (!canBlendInto(frame) || image.levelCount() == 0) return;
    SDL_Rect bounds{0, 0, frame->w, frame->h}, area;
    if (!SDL_IntersectRect(&clip, &bounds, &area)) return;
    const bool locked = SDL_MUSTLOCK(frame) && SDL_LockSurface(frame) == 0;
    if (SDL_MUSTLOCK(frame) && !locked) return;
    for (size_t i = 0; i < count; ++i) blendOne(frame, area, image, quads[i]);
    if (locked) SDL_UnlockSurface(frame);
}

} // namespace tw::sdl
