// What each of the thirteen ball colours must stay to keep its name (colour index order of the
// ball images), as a region of CIELAB lightness, chroma and hue in normal vision.
#pragma once

#include "ColourVision.h"

#include <cmath>

namespace colour {

struct NameRegion {
    const char* name;
    double lMin, lMax, cMin, cMax;
    double hFrom, hTo; // hue from..to, counter-clockwise, may wrap past 360
};

inline constexpr NameRegion kBallNames[13] = {
    {"red", 40, 60, 60, 200, 24, 42},      {"blue", 40, 60, 50, 200, 268, 296},
    {"yellow", 82, 100, 65, 200, 85, 100}, {"green", 42, 66, 40, 200, 130, 162},
    {"purple", 28, 52, 45, 200, 305, 330}, {"orange", 60, 78, 65, 200, 50, 70},
    {"cyan", 65, 90, 30, 200, 195, 230},   {"pink", 66, 86, 30, 70, 340, 15},
    {"brown", 25, 42, 20, 45, 40, 70},     {"lime", 70, 92, 58, 200, 108, 130},
    {"navy", 10, 30, 35, 200, 265, 300},   {"grey", 45, 70, 0, 5, 0, 360},
    {"white", 92, 100, 0, 5, 0, 360},
};

// `slack` widens every bound by that much (lightness and chroma units, hue degrees).
inline bool inRegion(const NameRegion& r, Rgb c, double slack = 0) {
    Lab l = toLab(c);
    double C = chroma(l), h = hueDegrees(l);
    if (l.L < r.lMin - slack || l.L > r.lMax + slack || C < r.cMin - slack || C > r.cMax + slack)
        return false;
    if (r.hTo - r.hFrom >= 360 || C < 1) return true;
    double span = std::fmod(r.hTo - r.hFrom + 720, 360) + 2 * slack;
    double at = std::fmod(h - (r.hFrom - slack) + 720, 360);
    return at <= span;
}

} // namespace colour
