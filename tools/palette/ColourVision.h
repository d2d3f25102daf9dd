// Colour difference as people see it: sRGB to CIELAB, the CIEDE2000 difference, and the three
// kinds of dichromacy simulated on linear RGB (Machado, Oliveira and Fernandes' matrices at full
// severity). The ball palette and its test measure the built images with these.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace colour {

// sRGB, each channel 0..1.
struct Rgb {
    double r = 0, g = 0, b = 0;
};
struct Lab {
    double L = 0, a = 0, b = 0;
};

enum class Vision { Normal, Deuteranopia, Protanopia, Tritanopia };
inline constexpr std::array<Vision, 4> kVisions = {Vision::Normal, Vision::Deuteranopia,
                                                   Vision::Protanopia, Vision::Tritanopia};
const char* name(Vision v);

double toLinear(double srgb);
double toSrgb(double linear);
// The colour as a viewer with `v` sees it, still in sRGB (clamped to the gamut).
Rgb simulate(Rgb c, Vision v);
// CIELAB under D65 of an sRGB colour, seen with `v`.
Lab toLab(Rgb c, Vision v = Vision::Normal);
Lab lch(double L, double C, double hueDegrees);
// The sRGB colour of a CIELAB one (normal vision); false when it lies outside the sRGB gamut.
bool fromLab(Lab lab, Rgb& out);
double chroma(Lab c);
double hueDegrees(Lab c); // 0..360
// CIEDE2000 with the reference conditions' weights (kL = kC = kH = 1).
double deltaE2000(Lab a, Lab b);

Rgb fromHex(const std::string& text); // "#RRGGBB"; black when malformed
std::string toHex(Rgb c);

// Straight-alpha RGBA pixels, rows top down.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};
// An empty image when the file cannot be read as PNG.
Image readPng(const std::filesystem::path& file);
// `top` drawn over `bottom` (same size), straight alpha in and out.
Image over(const Image& top, const Image& bottom);

// The colour a ball image shows: its pixels at least half covered, laid over `background`, and
// the median of each channel, so a highlight, a rim or a symbol does not move it.
Rgb medianColour(const Image& ball, Rgb background);

// The closest two colours of one style on one background, as seen with one kind of vision.
struct ClosestPair {
    double deltaE = 1e9;
    int first = -1, second = -1; // colour indices
    int style = -1, background = -1;
};
// For each vision in kVisions order, the closest pair over every style (balls[style][colour])
// on every background.
std::array<ClosestPair, 4> closestPairs(const std::vector<std::vector<Image>>& balls,
                                        const std::vector<Rgb>& backgrounds);
// The least difference each vision must keep between two ball colours.
double requiredDifference(Vision v);

} // namespace colour
