// The colours of a finished stand: its cap takes the balls' own colour (its dark rim sets it off
// any skin), its burst of stars that colour darkened on the light skins and lightened on the
// dark ones just as far as it takes to stand out from both ends of the skin's background.
#include "Studio.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Contrast ratios (WCAG's) against the background. The stars fade as they fly, so on the dark
// skins they start brighter; on the light ones their darker rim helps.
constexpr double kContrastLight = 2.5, kContrastDark = 6;

double contrast(Colour a, Colour b) {
    const double la = luminance(a) + 0.05, lb = luminance(b) + 0.05;
    return std::max(la, lb) / std::min(la, lb);
}

Colour readable(Colour ball, const Skin& skin) {
    for (int step = 0; step <= 50; ++step) {
        const double t = step / 50.0;
        const Colour c = skin.dark ? lighten(ball, t) : darken(ball, t);
        const double needed = skin.dark ? kContrastDark : kContrastLight;
        if (std::min(contrast(c, skin.top), contrast(c, skin.bottom)) >= needed) return c;
    }
    return skin.dark ? Colour{1, 1, 1, 1} : Colour{0, 0, 0, 1};
}

std::string hexOf(Colour c) {
    auto byte = [](double v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    return text;
}

} // namespace

void writeStandTints(Studio& s) {
    nlohmann::json skins = nlohmann::json::array();
    for (const Skin& skin : s.pal.skins) {
        nlohmann::json row = nlohmann::json::array();
        for (const Colour& ball : s.pal.balls) row.push_back(hexOf(readable(ball, skin)));
        skins.push_back(row);
    }
    nlohmann::json balls = nlohmann::json::array();
    for (const Colour& ball : s.pal.balls) balls.push_back(hexOf(ball));
    nlohmann::json doc;
    doc["comment"] = "A finished stand's colours by ball colour (1 to 13): \"caps\", its cap, in "
                     "the balls' own colour; \"bursts\", by skin (bg_1 to bg_9), its stars, in "
                     "that colour made darker on the light skins and lighter on the dark ones "
                     "until it stands out from the background.";
    doc["caps"] = std::move(balls);
    doc["bursts"] = std::move(skins);
    s.saveBytes("stand_tints.json", doc.dump(2) + "\n");
}
