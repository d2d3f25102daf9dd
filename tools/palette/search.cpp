// tintwell-palette: measures the ball palette as the built images will show it, and searches
// for thirteen colours that every eye can tell apart.
//
//   tintwell-palette --assets DIR [--palette FILE] [--want FILE] [--search SECONDS] [--seed N]
//
// The balls are drawn with the art pipeline's own code in every style, laid over the median
// colour of each skin's background ("bg_%d.png" in DIR), and compared pairwise by CIEDE2000
// in normal vision and under the three simulated dichromacies. With --search it anneals the
// palette (each colour held inside the region of its name) to raise the worst pair, then prints
// the figures and the colours as the palette file's "balls" array. The search keeps the colours
// near those of --want (by default the starting palette) as far as the figures allow.
#include "BallNames.h"
#include "ColourVision.h"

#include "../assets/Palette.h"
#include "../assets/Shapes.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace colour;

namespace {

constexpr int kStyles = 9, kColours = 13, kSkins = 9, kVisionCount = 4;
constexpr int kBall = 40;

Image ballImage(int style, int colourIndex, const Palette& pal) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kBall, kBall);
    cairo_t* cr = cairo_create(s);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
    drawBall(cr, kBall / 2.0, kBall / 2.0, 1.0, style, colourIndex, pal);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    Image img{kBall, kBall, std::vector<uint8_t>(kBall * kBall * 4)};
    const uint8_t* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < kBall; ++y)
        for (int x = 0; x < kBall; ++x) {
            uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
            unsigned a = p >> 24, rgb[3] = {(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff};
            uint8_t* d = &img.rgba[(y * kBall + x) * 4];
            for (int k = 0; k < 3; ++k)
                d[k] = static_cast<uint8_t>(a ? std::min(255u, (rgb[k] * 255 + a / 2) / a) : 0);
            d[3] = static_cast<uint8_t>(a);
        }
    cairo_surface_destroy(s);
    return img;
}

// How one colour looks in every style on every skin to every eye.
struct Seen {
    std::array<Lab, kStyles * kSkins * kVisionCount> lab;
};

Seen look(int colourIndex, const Palette& pal, const std::vector<Rgb>& skins) {
    Seen out;
    for (int s = 0; s < kStyles; ++s) {
        Image img = ballImage(s + 1, colourIndex, pal);
        for (int k = 0; k < kSkins; ++k) {
            Rgb c = medianColour(img, skins[k]);
            for (int v = 0; v < kVisionCount; ++v)
                out.lab[(s * kSkins + k) * kVisionCount + v] = toLab(c, kVisions[v]);
        }
    }
    return out;
}

// The worst ratio of difference to requirement over every condition, for one pair.
double pairScore(const Seen& a, const Seen& b) {
    double worst = 1e9;
    for (size_t i = 0; i < a.lab.size(); ++i) {
        double need = requiredDifference(kVisions[i % kVisionCount]);
        worst = std::min(worst, deltaE2000(a.lab[i], b.lab[i]) / need);
    }
    return worst;
}

struct State {
    Palette pal;
    std::array<Lab, kColours>
        wanted; // the colours the art asks for, kept as near as the figures allow
    std::array<Seen, kColours> seen;
    std::array<std::array<double, kColours>, kColours> pair{};
};

void rescore(State& st, int i) {
    for (int j = 0; j < kColours; ++j)
        if (j != i) st.pair[i][j] = st.pair[j][i] = pairScore(st.seen[i], st.seen[j]);
}

// The worst pair first, up to a little above the requirement; then how many pairs sit close to
// it, which gives the search a slope to climb; then how far the colours have strayed from the
// ones asked for.
constexpr double kEnough = 1.04;

double objective(const State& st) {
    double worst = 1e9, slack = 0, stray = 0;
    for (int i = 0; i < kColours; ++i) {
        for (int j = i + 1; j < kColours; ++j) {
            worst = std::min(worst, st.pair[i][j]);
            slack += std::max(0.0, 1.15 - st.pair[i][j]);
        }
        Rgb c{st.pal.balls[i].r, st.pal.balls[i].g, st.pal.balls[i].b};
        stray += deltaE2000(toLab(c), st.wanted[i]);
    }
    return std::min(worst, kEnough) - 0.01 * slack - 0.0004 * stray;
}

Rgb toRgb(Colour c) {
    return {c.r, c.g, c.b};
}
Colour toColour(Rgb c) {
    return {c.r, c.g, c.b, 1};
}

// Rounded to what the palette file can hold, so the search sees what the build will draw.
Rgb quantised(Rgb c) {
    return fromHex(toHex(c));
}

void report(const State& st, const std::vector<Rgb>& skins) {
    std::vector<std::vector<Image>> balls(kStyles);
    for (int s = 0; s < kStyles; ++s)
        for (int c = 0; c < kColours; ++c) balls[s].push_back(ballImage(s + 1, c, st.pal));
    auto worst = closestPairs(balls, skins);
    for (size_t v = 0; v < kVisions.size(); ++v)
        std::printf("%-13s worst %6.2f (need %2.0f): %s / %s, style %d, skin %d\n",
                    name(kVisions[v]), worst[v].deltaE, requiredDifference(kVisions[v]),
                    kBallNames[worst[v].first].name, kBallNames[worst[v].second].name,
                    worst[v].style + 1, worst[v].background + 1);
    std::printf("\"balls\": [");
    for (int c = 0; c < kColours; ++c)
        std::printf("%s\"%s\"", c ? ", " : "", toHex(toRgb(st.pal.balls[c])).c_str());
    std::printf("]\n");
    for (int c = 0; c < kColours; ++c) {
        Rgb rgb = toRgb(st.pal.balls[c]);
        Lab l = toLab(rgb);
        std::printf("  %-7s %s  L %5.1f  C %5.1f  h %5.1f%s\n", kBallNames[c].name,
                    toHex(rgb).c_str(), l.L, chroma(l), hueDegrees(l),
                    inRegion(kBallNames[c], rgb) ? "" : "  (outside its name's region)");
    }
}

int usage() {
    std::fprintf(stderr, "usage: tintwell-palette --assets DIR [--palette FILE] [--want FILE] "
                         "[--search SECONDS] [--seed N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string assets, palettePath, wantPath;
    double seconds = 0;
    unsigned seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i];
        if (key == "--assets")
            assets = argv[i + 1];
        else if (key == "--palette")
            palettePath = argv[i + 1];
        else if (key == "--want")
            wantPath = argv[i + 1];
        else if (key == "--search")
            seconds = std::atof(argv[i + 1]);
        else if (key == "--seed")
            seed = static_cast<unsigned>(std::atoi(argv[i + 1]));
        else
            return usage();
    }
    if (assets.empty()) return usage();
    std::vector<Rgb> skins;
    for (int k = 1; k <= kSkins; ++k) {
        Image bg = readPng(assets + "/bg_" + std::to_string(k) + ".png");
        if (bg.width == 0) {
            std::fprintf(stderr, "tintwell-palette: cannot read bg_%d.png in %s\n", k,
                         assets.c_str());
            return 1;
        }
        skins.push_back(medianColour(bg, {}));
    }
    State st;
    std::string error;
    if (!palettePath.empty() && !loadPalette(palettePath, st.pal, error)) {
        std::fprintf(stderr, "tintwell-palette: %s\n", error.c_str());
        return 1;
    }
    Palette want = st.pal;
    if (!wantPath.empty() && !loadPalette(wantPath, want, error)) {
        std::fprintf(stderr, "tintwell-palette: %s\n", error.c_str());
        return 1;
    }
    for (int c = 0; c < kColours; ++c) {
        st.wanted[c] = toLab(toRgb(want.balls[c]));
        st.seen[c] = look(c, st.pal, skins);
    }
    for (int c = 0; c < kColours; ++c) rescore(st, c);

    if (seconds > 0) {
        std::mt19937 rng(seed);
        std::normal_distribution<double> step(0, 1);
        std::uniform_int_distribution<int> pick(0, kColours - 1);
        std::uniform_real_distribution<double> unit(0, 1);
        auto start = std::chrono::steady_clock::now();
        double current = objective(st), best = current;
        State bestState = st;
        long tries = 0;
        for (;;) {
            double t =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                seconds;
            if (t >= 1) break;
            ++tries;
            int c = pick(rng);
            Rgb old = toRgb(st.pal.balls[c]);
            double size = 8 * (1 - t) + 0.6;
            Lab l = toLab(old);
            Lab moved{l.L + size * step(rng), l.a + size * step(rng), l.b + size * step(rng)};
            Rgb next;
            if (!fromLab(moved, next)) continue;
            next = quantised(next);
            if (!inRegion(kBallNames[c], next)) continue;
            Seen oldSeen = st.seen[c];
            auto oldPair = st.pair;
            st.pal.balls[c] = toColour(next);
            st.seen[c] = look(c, st.pal, skins);
            rescore(st, c);
            double score = objective(st);
            double temperature = 0.02 * (1 - t) + 1e-4;
            if (score >= current || unit(rng) < std::exp((score - current) / temperature)) {
                current = score;
                if (score > best) {
                    best = score;
                    bestState = st;
                }
            } else {
                st.pal.balls[c] = toColour(old);
                st.seen[c] = oldSeen;
                st.pair = oldPair;
            }
        }
        st = bestState;
        std::printf("%ld tries, objective %.4f\n", tries, best);
    }
    report(st, skins);
    return 0;
}
