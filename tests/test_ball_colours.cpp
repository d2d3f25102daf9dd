// The thirteen ball colours stay apart for every eye: the colour maths against published
// figures, then the built ball images of every style on every skin.
#include "BallNames.h"
#include "ColourVision.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace colour;

namespace {

const std::filesystem::path kDir = TINTWELL_TEST_ASSET_DIR;
constexpr int kStyles = 9, kColours = 13, kSkins = 9;
constexpr int kMatte = 2; // the style that shows a ball's own colour most plainly

std::string fmt(const char* pattern, int a, int b = 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

// Each ball as the player sees it: the overlay image drawn over the body image.
std::vector<std::vector<Image>> builtBalls() {
    std::vector<std::vector<Image>> balls(kStyles);
    for (int s = 1; s <= kStyles; ++s)
        for (int c = 1; c <= kColours; ++c) {
            Image full = readPng(kDir / fmt("ring_%d_full_%d.png", s, c));
            Image back = readPng(kDir / fmt("ring_%d_back_%d.png", s, c));
            EXPECT_GT(full.width, 0) << s << " " << c;
            balls[s - 1].push_back(over(back, full));
        }
    return balls;
}

std::vector<Rgb> skinBackgrounds() {
    std::vector<Rgb> out;
    for (int k = 1; k <= kSkins; ++k)
        out.push_back(medianColour(readPng(kDir / fmt("bg_%d.png", k)), {}));
    return out;
}

} // namespace

TEST(ColourMaths, DeltaE2000MatchesThePublishedTestPairs) {
    struct Pair {
        Lab a, b;
        double expected;
    };
    // The reference pairs published with the CIEDE2000 implementation notes (Sharma, Wu and
    // Dalal), chosen to exercise every branch of the hue and mean-hue rules.
    const Pair pairs[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 3.1571, -77.2803}, {50, 0, -82.7485}, 2.8615},
        {{50, 2.8361, -74.0200}, {50, 0, -82.7485}, 3.4412},
        {{50, -1.3802, -84.2814}, {50, 0, -82.7485}, 1.0000},
        {{50, -1.1848, -84.8006}, {50, 0, -82.7485}, 1.0000},
        {{50, -0.9009, -85.5211}, {50, 0, -82.7485}, 1.0000},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, -1, 2}, {50, 0, 0}, 2.3669},
        {{50, 2.4900, -0.0010}, {50, -2.4900, 0.0009}, 7.1792},
        {{50, 2.4900, -0.0010}, {50, -2.4900, 0.0010}, 7.1792},
        {{50, 2.4900, -0.0010}, {50, -2.4900, 0.0011}, 7.2195},
        {{50, 2.4900, -0.0010}, {50, -2.4900, 0.0012}, 7.2195},
        {{50, -0.0010, 2.4900}, {50, 0.0009, -2.4900}, 4.8045},
        {{50, -0.0010, 2.4900}, {50, 0.0010, -2.4900}, 4.8045},
        {{50, -0.0010, 2.4900}, {50, 0.0011, -2.4900}, 4.7461},
        {{50, 2.5000, 0}, {50, 0, -2.5000}, 4.3065},
        {{50, 2.5000, 0}, {73, 25, -18}, 27.1492},
        {{50, 2.5000, 0}, {61, -5, 29}, 22.8977},
        {{50, 2.5000, 0}, {56, -27, -3}, 31.9030},
        {{50, 2.5000, 0}, {58, 24, 15}, 19.4535},
        {{50, 2.5000, 0}, {50, 3.1736, 0.5854}, 1.0000},
        {{50, 2.5000, 0}, {50, 3.2972, 0}, 1.0000},
        {{50, 2.5000, 0}, {50, 1.8634, 0.5757}, 1.0000},
        {{50, 2.5000, 0}, {50, 3.2592, 0.3350}, 1.0000},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{63.0109, -31.0961, -5.8663}, {62.8187, -29.7946, -4.0864}, 1.2630},
        {{61.2901, 3.7196, -5.3901}, {61.4292, 2.2480, -4.9620}, 1.8731},
        {{35.0831, -44.1164, 3.7933}, {35.0232, -40.0716, 1.5901}, 1.8645},
        {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
        {{36.4612, 47.8580, 18.3852}, {36.2715, 50.5065, 21.2231}, 1.4146},
        {{90.8027, -2.0831, 1.4410}, {91.1528, -1.6435, 0.0447}, 1.4441},
        {{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
        {{6.7747, -0.2908, -2.4247}, {5.8714, -0.0985, -2.2286}, 0.6377},
        {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    int row = 1;
    for (const Pair& p : pairs) {
        EXPECT_NEAR(deltaE2000(p.a, p.b), p.expected, 5e-5) << "pair " << row;
        EXPECT_NEAR(deltaE2000(p.b, p.a), p.expected, 5e-5) << "pair " << row << " reversed";
        ++row;
    }
}

TEST(ColourMaths, LabAndSimulationsOfKnownColours) {
    // CIELAB (D65) of the sRGB primaries and white.
    struct Known {
        Rgb rgb;
        Lab lab;
    };
    const Known known[] = {{{1, 0, 0}, {53.2408, 80.0925, 67.2032}},
                           {{0, 1, 0}, {87.7347, -86.1827, 83.1793}},
                           {{0, 0, 1}, {32.2970, 79.1875, -107.8602}},
                           {{1, 1, 1}, {100, 0, 0}}};
    for (const Known& k : known) {
        Lab lab = toLab(k.rgb);
        EXPECT_NEAR(lab.L, k.lab.L, 0.01) << toHex(k.rgb);
        EXPECT_NEAR(lab.a, k.lab.a, 0.02) << toHex(k.rgb);
        EXPECT_NEAR(lab.b, k.lab.b, 0.02) << toHex(k.rgb);
    }
    for (Vision v : kVisions) {
        // Greys look the same to everyone.
        for (double g : {0.0, 0.2, 0.5, 1.0}) {
            Rgb s = simulate({g, g, g}, v);
            EXPECT_NEAR(s.r, g, 1e-4) << name(v);
            EXPECT_NEAR(s.g, g, 1e-4) << name(v);
            EXPECT_NEAR(s.b, g, 1e-4) << name(v);
        }
    }
    // The classic confusions: red and green merge for the red-green dichromats, blue and green
    // for the blue-yellow one, while normal vision keeps each pair far apart.
    auto dE = [](const char* x, const char* y, Vision v) {
        return deltaE2000(toLab(fromHex(x), v), toLab(fromHex(y), v));
    };
    EXPECT_GT(dE("#C0504D", "#7F8F3F", Vision::Normal), 30);
    EXPECT_LT(dE("#C0504D", "#7F8F3F", Vision::Deuteranopia), 12);
    EXPECT_GT(dE("#3D8F8F", "#3A6ACF", Vision::Normal), 20);
    EXPECT_LT(dE("#3D8F8F", "#3A6ACF", Vision::Tritanopia), 12);
    EXPECT_EQ(toHex(fromHex("#1e63d6")), "#1E63D6");
}

TEST(BallColours, EveryPairStaysApartInEveryStyleOnEverySkinForEveryEye) {
    auto worst = closestPairs(builtBalls(), skinBackgrounds());
    for (size_t v = 0; v < kVisions.size(); ++v) {
        const ClosestPair& w = worst[v];
        ASSERT_GE(w.first, 0);
        EXPECT_GE(w.deltaE, requiredDifference(kVisions[v]))
            << name(kVisions[v]) << ": " << kBallNames[w.first].name << " and "
            << kBallNames[w.second].name << " differ by " << w.deltaE << " in style " << w.style + 1
            << " on skin " << w.background + 1;
    }
}

TEST(BallColours, EachKeepsItsName) {
    auto balls = builtBalls();
    Rgb skin = skinBackgrounds().front();
    for (int c = 0; c < kColours; ++c) {
        Rgb seen = medianColour(balls[kMatte - 1][c], skin);
        Lab lab = toLab(seen);
        EXPECT_TRUE(inRegion(kBallNames[c], seen, 3))
            << kBallNames[c].name << " is drawn as " << toHex(seen) << " (L " << lab.L << ", C "
            << chroma(lab) << ", h " << hueDegrees(lab) << ")";
    }
}

TEST(BallColours, TheSymbolStyleGivesEveryColourItsOwnSymbol) {
    // Symbols are told apart by shape: between any two overlays some 25 pixels (of about 150 a
    // symbol covers) are covered in one and not the other.
    std::vector<Image> overlays;
    for (int c = 1; c <= kColours; ++c)
        overlays.push_back(readPng(kDir / fmt("ring_1_back_%d.png", c)));
    for (int i = 0; i < kColours; ++i)
        for (int j = i + 1; j < kColours; ++j) {
            ASSERT_EQ(overlays[i].rgba.size(), overlays[j].rgba.size());
            int differing = 0;
            for (size_t p = 3; p < overlays[i].rgba.size(); p += 4)
                differing += (overlays[i].rgba[p] >= 128) != (overlays[j].rgba[p] >= 128);
            EXPECT_GE(differing, 25) << kBallNames[i].name << " and " << kBallNames[j].name;
        }
}
