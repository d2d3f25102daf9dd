/*
 * Reduces ball images to single colours and finds which two are hardest to tell apart. A PNG
 * becomes straight-alpha pixels, medianColour lays them over a background and picks one sRGB
 * colour, toLab takes that through a vision matrix in linear light to CIELAB, and deltaE2000
 * measures the distance between two results. closestPairs runs the steps after loading for every
 * style, background and vision. fromLab and toHex lead back from CIELAB to sRGB and text, which
 * lets a search move in CIELAB and store what it finds. No state is kept between calls apart from
 * constant matrices.
 */
#include "ColourVision.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace colour {
namespace {

constexpr double kPi = std::numbers::pi;

double rad(double deg) {
    return deg * kPi / 180;
}
double deg(double rad) {
    return rad * 180 / kPi;
}

using Matrix = std::array<std::array<double, 3>, 3>;

// Full-severity dichromacy, applied to linear RGB.
const Matrix& machado(Vision v) {
    // Each row sums to 1 within rounding, so greys and white keep their colour under every vision.
    static const Matrix deutan = {{{0.367322, 0.860646, -0.227968},
                                   {0.280085, 0.672501, 0.047413},
                                   {-0.011820, 0.042940, 0.968881}}};
    static const Matrix protan = {{{0.152286, 1.052583, -0.204868},
                                   {0.114503, 0.786281, 0.099216},
                                   {-0.003882, -0.048116, 1.051998}}};
    static const Matrix tritan = {{{1.255528, -0.076749, -0.178779},
                                   {-0.078411, 0.930809, 0.147602},
                                   {0.004733, 0.691367, 0.303900}}};
    // Normal vision gets the identity, so callers need no separate path for it.
    static const Matrix identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    switch (v) {
    case Vision::Deuteranopia:
        return deutan;
    case Vision::Protanopia:
        return protan;
    case Vision::Tritanopia:
        return tritan;
    default:
        return identity;
    }
}

std::array<double, 3> multiply(const Matrix& m, const std::array<double, 3>& v) {
    std::array<double, 3> out{};
    for (int i = 0; i < 3; ++i) out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return out;
}

std::array<double, 3> simulatedLinear(Rgb c, Vision v) {
    std::array<double, 3> lin = multiply(machado(v), {toLinear(c.r), toLinear(c.g), toLinear(c.b)});
    // The matrices have negative entries and can leave 0..1: pure blue under deuteranopia gives a
    // red of -0.228, which becomes 0.
    for (double& x : lin) x = std::clamp(x, 0.0, 1.0);
    return lin;
}

double labF(double t) {
    constexpr double e = 216.0 / 24389, k = 24389.0 / 27;
    // The straight line replaces the cube root near black, where the root's slope grows without
    // limit. The two meet at t = e, both giving 6/29.
    return t > e ? std::cbrt(t) : (k * t + 16) / 116;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

uint8_t byte(double v) {
    // Clamps before scaling so the cast cannot wrap, then rounds to nearest: 0.5 gives 127.5 and
    // so 128.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

} // namespace

const char* name(Vision v) {
    switch (v) {
    case Vision::Deuteranopia:
        return "deuteranopia";
    case Vision::Protanopia:
        return "protanopia";
    case Vision::Tritanopia:
        return "tritanopia";
    default:
        return "normal";
    }
}

double toLinear(double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double toSrgb(double v) {
    // Clamping first keeps pow away from a negative base and absorbs the tiny overshoot that
    // fromLab lets through.
    v = std::clamp(v, 0.0, 1.0);
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

Rgb simulate(Rgb c, Vision v) {
    auto lin = simulatedLinear(c, v);
    return {toSrgb(lin[0]), toSrgb(lin[1]), toSrgb(lin[2])};
}

Lab toLab(Rgb c, Vision v) {
    auto lin = simulatedLinear(c, v);
    // sRGB primaries to XYZ, relative to the D65 white.
    static const Matrix toXyz = {{{0.4124564, 0.3575761, 0.1804375},
                                  {0.2126729, 0.7151522, 0.0721750},
                                  {0.0193339, 0.1191920, 0.9503041}}};
    auto xyz = multiply(toXyz, lin);
    // Dividing by the white point, which equals the row sums of toXyz, makes white come out as fx
    // = fy = fz = 1, so L is 100 and a and b are 0, within rounding.
    double fx = labF(xyz[0] / 0.95047), fy = labF(xyz[1] / 1.0), fz = labF(xyz[2] / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

Lab lch(double L, double C, double h) {
    return {L, C * std::cos(rad(h)), C * std::sin(rad(h))};
}

bool fromLab(Lab lab, Rgb& out) {
    auto inverse = [](double f) {
        constexpr double e = 216.0 / 24389, k = 24389.0 / 27;
        // Undoes labF, using the same threshold on the cubed value so both directions switch
        // branch at the same point.
        return f * f * f > e ? f * f * f : (116 * f - 16) / k;
    };
    double fy = (lab.L + 16) / 116, fx = fy + lab.a / 500, fz = fy - lab.b / 200;
    std::array<double, 3> xyz = {inverse(fx) * 0.95047, inverse(fy), inverse(fz) * 1.08883};
    // Inverse of the matrix in toLab. From here to the end of the function this name hides the
    // function toLinear.
    static const Matrix toLinear = {{{3.2404542, -1.5371385, -0.4985314},
                                     {-0.9692660, 1.8760108, 0.0415560},
                                     {0.0556434, -0.2040259, 1.0572252}}};
    auto lin = multiply(toLinear, xyz);
    // A colour outside the gamut is refused, not clipped to a neighbour, and `out` is left
    // untouched.
    for (double v : lin)
        if (v < -1e-9 || v > 1 + 1e-9) return false;
    out = {toSrgb(lin[0]), toSrgb(lin[1]), toSrgb(lin[2])};
    return true;
}

double chroma(Lab c) {
    return std::hypot(c.a, c.b);
}

double hueDegrees(Lab c) {
    double h = deg(std::atan2(c.b, c.a));
    // atan2 gives -180..180, so the negative half moves up a turn: -90 becomes 270.
    return h < 0 ? h + 360 : h;
}

double deltaE2000(Lab x, Lab y) {
    double c1 = std::hypot(x.a, x.b), c2 = std::hypot(y.a, y.b);
    double cBar7 = std::pow((c1 + c2) / 2, 7);
    // g stretches the a axis for dull colours: near grey it is close to 0.5, and it falls towards
    // 0 as chroma grows.
    double g = 0.5 * (1 - std::sqrt(cBar7 / (cBar7 + std::pow(25.0, 7))));
    double a1 = (1 + g) * x.a, a2 = (1 + g) * y.a;
    double cp1 = std::hypot(a1, x.b), cp2 = std::hypot(a2, y.b);
    auto hue = [](double b, double a) {
        if (a == 0 && b == 0) return 0.0;
        double h = deg(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    double h1 = hue(x.b, a1), h2 = hue(y.b, a2);

    double dL = y.L - x.L, dC = cp2 - cp1, dh = 0;
    // A grey has no hue, so dh stays 0. Otherwise the difference takes the short way round: from
    // 350 to 10 is -340, which becomes 20.
    if (cp1 * cp2 != 0) {
        dh = h2 - h1;
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
    }
    double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(rad(dh / 2));

    // This sum stands when either colour is grey: the grey's hue is 0, so hBar is the other
    // colour's hue.
    double lBar = (x.L + y.L) / 2, cBar = (cp1 + cp2) / 2, hBar = h1 + h2;
    if (cp1 * cp2 != 0) {
        if (std::abs(h1 - h2) <= 180)
            hBar = (h1 + h2) / 2;
        else
            hBar = (h1 + h2 < 360 ? h1 + h2 + 360 : h1 + h2 - 360) / 2;
    }
    double t = 1 - 0.17 * std::cos(rad(hBar - 30)) + 0.24 * std::cos(rad(2 * hBar)) +
               0.32 * std::cos(rad(3 * hBar + 6)) - 0.20 * std::cos(rad(4 * hBar - 63));
    // theta peaks at hue 275, so the cross term rt matters for strong blues and fades away from
    // them: at hue 325 theta is already down to about 0.55.
    double theta = 30 * std::exp(-std::pow((hBar - 275) / 25, 2));
    double cBarP7 = std::pow(cBar, 7);
    double rc = 2 * std::sqrt(cBarP7 / (cBarP7 + std::pow(25.0, 7)));
    double l50 = (lBar - 50) * (lBar - 50);
    double sl = 1 + 0.015 * l50 / std::sqrt(20 + l50);
    double sc = 1 + 0.045 * cBar, sh = 1 + 0.015 * cBar * t;
    double rt = -std::sin(rad(2 * theta)) * rc;
    double l = dL / sl, c = dC / sc, h = dH / sh;
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

Rgb fromHex(const std::string& text) {
    std::string h = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    if (h.size() != 6) return {};
    double v[3];
    for (int i = 0; i < 3; ++i) {
        int hi = hexDigit(h[2 * i]), lo = hexDigit(h[2 * i + 1]);
        if (hi < 0 || lo < 0) return {};
        v[i] = (hi * 16 + lo) / 255.0;
    }
    return {v[0], v[1], v[2]};
}

std::string toHex(Rgb c) {
    // Holds '#', six digits and the terminator; byte() keeps each channel to two digits.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

Image readPng(const std::filesystem::path& file) {
    Image out;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, file.string().c_str())) return out;
    // Asking for this format makes libpng convert whatever the file holds to 8-bit RGBA. It must
    // be set before PNG_IMAGE_SIZE, which depends on it.
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> data(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, data.data(), 0, nullptr)) {
        png_image_free(&png);
        return out;
    }
    out.width = static_cast<int>(png.width);
    out.height = static_cast<int>(png.height);
    out.rgba = std::move(data);
    return out;
}

Image over(const Image& top, const Image& bottom) {
    Image out = bottom;
    // Images of different size are not combined; the bottom one comes back unchanged.
    if (top.width != bottom.width || top.height != bottom.height) return out;
    for (size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
        double ta = top.rgba[i + 3] / 255.0, ba = bottom.rgba[i + 3] / 255.0;
        double a = ta + ba * (1 - ta);
        for (int k = 0; k < 3; ++k) {
            // The weighted sum is divided by the joint alpha to get back to straight alpha: 200 at
            // half cover over an opaque 100 gives 150. A fully clear pixel has no colour to
            // recover, so it becomes 0.
            double v = a > 0 ? (top.rgba[i + k] * ta + bottom.rgba[i + k] * ba * (1 - ta)) / a : 0;
            out.rgba[i + k] = static_cast<uint8_t>(std::lround(v));
        }
        out.rgba[i + 3] = static_cast<uint8_t>(std::lround(a * 255));
    }
    return out;
}

Rgb medianColour(const Image& ball, Rgb bg) {
    std::array<std::vector<double>, 3> channels;
    for (size_t i = 0; i + 3 < ball.rgba.size(); i += 4) {
        double a = ball.rgba[i + 3] / 255.0;
        // Leaves out clear surroundings and the thin edge pixels, which would pull the median
        // towards the background.
        if (a < 0.5) continue;
        const double back[3] = {bg.r, bg.g, bg.b};
        for (int k = 0; k < 3; ++k)
            channels[k].push_back(ball.rgba[i + k] / 255.0 * a + back[k] * (1 - a));
    }
    if (channels[0].empty()) return bg;
    double m[3];
    for (int k = 0; k < 3; ++k) {
        auto& v = channels[k];
        // Only the middle element needs its sorted place, so a full sort is avoided. An even count
        // takes the upper of the two middle values. Channels are treated separately, so the result
        // need not be the colour of an actual pixel.
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        m[k] = v[v.size() / 2];
    }
    return {m[0], m[1], m[2]};
}

std::array<ClosestPair, 4> closestPairs(const std::vector<std::vector<Image>>& balls,
                                        const std::vector<Rgb>& backgrounds) {
    std::array<ClosestPair, 4> worst{};
    for (size_t style = 0; style < balls.size(); ++style)
        for (size_t bg = 0; bg < backgrounds.size(); ++bg) {
            const auto& set = balls[style];
            std::vector<Rgb> seen;
            // The medians do not depend on vision, so they are taken once per background and
            // reused for every vision below.
            for (const Image& ball : set) seen.push_back(medianColour(ball, backgrounds[bg]));
            for (size_t v = 0; v < kVisions.size(); ++v) {
                std::vector<Lab> lab;
                for (Rgb c : seen) lab.push_back(toLab(c, kVisions[v]));
                for (size_t i = 0; i < lab.size(); ++i)
                    for (size_t j = i + 1; j < lab.size(); ++j) {
                        double d = deltaE2000(lab[i], lab[j]);
                        // A tie keeps the pair found first. With fewer than two balls in every
                        // style, the entry keeps its starting 1e9 and -1 indices.
                        if (d < worst[v].deltaE)
                            worst[v] = {d, int(i), int(j), int(style), int(bg)};
                    }
            }
        }
    return worst;
}

double requiredDifference(Vision v) {
    // The palette search divides by this, so a difference of 20 in normal vision and one of 10 in
    // a simulated one both score 1.
    return v == Vision::Normal ? 20 : 10;
}

} // namespace colour
