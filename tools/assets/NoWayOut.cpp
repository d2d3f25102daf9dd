// The game scene's no-way-out banner: a card with a no-entry sign at each end, in two sets, the
// plain one for light skins and the "b2_" one for dark skins. Its two lines of words are labels
// the game draws over it: the title centred 65 % up the card's picture, the advice 37 % up.
#include "Studio.h"

namespace {

constexpr int kW = 560, kH = 136;
// The card within the picture, with room below for its shadow.
constexpr double kCardX = 12, kCardY = 8, kCardW = kW - 2 * kCardX, kCardH = 112, kRadius = 30;
constexpr double kSignR = 24, kSignInset = 50; // the signs' centres from the card's ends

struct BannerLook {
    Colour top, bottom; // the card's face
    Colour rim, sign;
};

void noEntrySign(cairo_t* cr, double cx, double cy, Colour disc) {
    softShadow(cr, [&](cairo_t* m) { circle(m, cx, cy + 1, kSignR); }, 0, 1, 3, {0, 0, 0, 0.25});
    circle(cr, cx, cy, kSignR);
    fillVertical(cr, cy - kSignR, cy + kSignR, lighten(disc, 0.12), darken(disc, 0.08), true);
    setColour(cr, darken(disc, 0.25));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    roundedRect(cr, cx - kSignR * 0.62, cy - kSignR * 0.17, kSignR * 1.24, kSignR * 0.34,
                kSignR * 0.1);
    setColour(cr, {1, 1, 1, 1});
    cairo_fill(cr);
}

void banner(Studio& s, const std::string& name, const BannerLook& look) {
    Canvas c(kW, kH);
    cairo_t* cr = c.cr();
    auto card = [](cairo_t* m) { roundedRect(m, kCardX, kCardY, kCardW, kCardH, kRadius); };
    softShadow(cr, card, 0, 4, 8, {0, 0, 0, 0.3});
    card(cr);
    fillVertical(cr, kCardY, kCardY + kCardH, look.top, look.bottom, true);
    setColour(cr, look.rim);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // one soft highlight across the upper half
    roundedRect(cr, kCardX + 8, kCardY + 6, kCardW - 16, kCardH * 0.42, kRadius - 8);
    fillVertical(cr, kCardY + 6, kCardY + 6 + kCardH * 0.42, {1, 1, 1, 0.28}, {1, 1, 1, 0.02});
    const double mid = kCardY + kCardH / 2;
    noEntrySign(cr, kCardX + kSignInset, mid, look.sign);
    noEntrySign(cr, kCardX + kCardW - kSignInset, mid, look.sign);
    s.save(c, name);
}

} // namespace

void paintNoWayOut(Studio& s) {
    const Colour red = hex("#E53935");
    banner(s, "no_way_out_banner.png",
           {{1, 1, 1, 0.96}, hex("#FFF1EE", 0.96), lighten(red, 0.15), red});
    const Colour coral = hex("#FF7A6E");
    banner(s, "b2_no_way_out_banner.png",
           {hex("#1C2A52", 0.92), hex("#0D1428", 0.92), coral, coral});
}
