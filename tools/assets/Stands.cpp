// Stands (glass tubes on a base, drawn over their balls), the lock badge of spare stands, the
// tutorial's pointing hand and the extra-tube prize.
#include "Shapes.h"
#include "Studio.h"
#include "Widgets.h"

#include "Icons.h"
#include "app/AssetNames.h"

#include <cmath>

namespace {

constexpr int kWidth = 110; // wide enough that a tap near a stand hits it

int standHeight(int capacity) {
    // The top of the tube sits 40 above the top ball's slot rule; the anchor is 13 % up.
    return static_cast<int>(std::lround((40.0 * capacity + 40.0) / 0.87));
}

} // namespace

void drawStand(cairo_t* cr, double cx, double anchorY, int capacity, const Palette& pal) {
    double top = anchorY - (40.0 * capacity + 40.0) + 3;
    // Height above the anchor of the lowest ball's bottom edge: the game's slots start 50 up
    // (40 for capacity 6, whose slots sit 10 lower) and the tutorial's capacity-4 slots 45 up.
    double clearance = capacity == 6 ? 21 : capacity == 4 ? 26 : 31;
    double bottom = anchorY - clearance + 2;
    double inner = 50, wall = 3;
    double x = cx - inner / 2 - wall, w = inner + 2 * wall;
    double r = 22;
    Colour edge = darken(pal.boardRim, 0.62);
    auto tube = [&](cairo_t* m) { roundedRect(m, x, top + 6, w, bottom - top - 6, r); };
    softShadow(cr, tube, 0, 3, 8, {0, 0, 0, 0.16});
    // glass: a faint light body, darker towards the walls so it reads as a cylinder on light
    // skins and as a lit tube on dark ones; light enough not to wash out the balls behind it
    tube(cr);
    setColour(cr, {1, 1, 1, 0.13});
    cairo_fill_preserve(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(x, 0, x + w, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, edge.r, edge.g, edge.b, 0.16);
    cairo_pattern_add_color_stop_rgba(p, 0.22, edge.r, edge.g, edge.b, 0.0);
    cairo_pattern_add_color_stop_rgba(p, 0.75, edge.r, edge.g, edge.b, 0.0);
    cairo_pattern_add_color_stop_rgba(p, 1, edge.r, edge.g, edge.b, 0.2);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    tube(cr);
    setColour(cr, {1, 1, 1, 0.9});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    roundedRect(cr, x - 1.5, top + 4.5, w + 3, bottom - top - 3, r + 1.5);
    setColour(cr, withAlpha(edge, 0.5));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // a tall reflection along the left wall
    roundedRect(cr, x + 6, top + 16, 4.5, bottom - top - 44, 2.25);
    setColour(cr, {1, 1, 1, 0.5});
    cairo_fill(cr);
    // the rim at the mouth
    roundedRect(cr, x - 6, top, w + 12, 10, 5);
    fillVertical(cr, top, top + 10, hex("#FFFFFF"), hex("#D5E3EE"), true);
    setColour(cr, withAlpha(edge, 0.6));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // the base the tube stands in, kept below the lowest ball since the stand draws over it
    double by = anchorY - clearance + 1, bh = 24, bw = 100;
    Colour base = hex("#7F9CBA");
    softShadow(cr, [&](cairo_t* m) { roundedRect(m, cx - bw / 2, by + 3, bw, bh, 12); }, 0, 2, 6,
               {0, 0, 0, 0.3});
    roundedRect(cr, cx - bw / 2, by + 6, bw, bh - 6, 9);
    setColour(cr, darken(base, 0.32));
    cairo_fill(cr);
    roundedRect(cr, cx - bw / 2, by, bw, bh - 6, 9);
    fillVertical(cr, by, by + bh - 6, lighten(base, 0.3), base, true);
    setColour(cr, darken(base, 0.38));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    roundedRect(cr, cx - bw / 2 + 9, by + 2.5, bw - 18, 4, 2);
    setColour(cr, {1, 1, 1, 0.45});
    cairo_fill(cr);
}

void drawHand(cairo_t* cr, double tipX, double tipY, double scale) {
    cairo_save(cr);
    cairo_translate(cr, tipX, tipY);
    cairo_scale(cr, scale, scale);
    auto shape = [](cairo_t* m) {
        // index finger pointing up, three folded fingers, thumb on the left
        roundedRect(m, -13, -2, 26, 80, 13);
        roundedRect(m, 8, 44, 24, 44, 12);
        roundedRect(m, 26, 52, 22, 40, 11);
        roundedRect(m, 40, 62, 20, 34, 10);
        roundedRect(m, -14, 56, 72, 70, 22);
        cairo_save(m);
        cairo_translate(m, -18, 82);
        cairo_rotate(m, -0.7);
        roundedRect(m, -12, -28, 24, 52, 12);
        cairo_restore(m);
    };
    softShadow(cr, shape, 3, 5, 8, {0, 0, 0, 0.3});
    shape(cr);
    setColour(cr, hex("#2B3A4A"));
    cairo_set_line_width(cr, 7);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    shape(cr);
    fillVertical(cr, -2, 126, hex("#FFFFFF"), hex("#E8EEF3"));
    // the nail
    roundedRect(cr, -7, 4, 14, 14, 6);
    setColour(cr, hex("#F3D9E0"));
    cairo_fill(cr);
    // cuff
    roundedRect(cr, -14, 118, 72, 22, 8);
    setColour(cr, hex("#3B8FE0"));
    cairo_fill_preserve(cr);
    setColour(cr, hex("#2B3A4A"));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void paintStands(Studio& s) {
    for (int cap = assetnames::kStandCapacityMin; cap <= assetnames::kStandCapacityMax; ++cap) {
        int h = standHeight(cap);
        Canvas c(kWidth, h);
        drawStand(c.cr(), kWidth / 2.0, h * 0.87, cap, s.pal);
        s.save(c, assetnames::stand(cap));
    }
    {
        // the lock over a spare stand: a video badge, opened by a rewarded video
        Canvas c(72, 72);
        cairo_t* cr = c.cr();
        softShadow(cr, [](cairo_t* m) { circle(m, 36, 36, 30); }, 0, 3, 6, {0, 0, 0, 0.35});
        circle(cr, 36, 36, 31);
        setColour(cr, darken(s.pal.orange, 0.3));
        cairo_fill(cr);
        circle(cr, 36, 34, 30);
        fillVertical(cr, 4, 64, lighten(s.pal.orange, 0.2), s.pal.orange);
        circle(cr, 36, 34, 30);
        setColour(cr, {1, 1, 1, 0.9});
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        icon::video(cr, 36, 34, 36, {1, 1, 1, 1});
        circle(cr, 56, 54, 13);
        setColour(cr, hex("#2B3A4A"));
        cairo_fill(cr);
        icon::lock(cr, 56, 53, 20, s.pal.gold, {1, 1, 1, 1});
        s.save(c, "stand_video_icon.png");
    }
    {
        // The cap a finished stand wears until a ball leaves it, in white and greys so that the
        // game's tint in the balls' colour makes a lid of that colour with a darker rim. Its
        // bottom edge, 3 units above the canvas' own, is the bottom of the tube's rim, and it is a
        // little wider than the rim so that it covers it.
        Canvas c(84, 34);
        cairo_t* cr = c.cr();
        const Colour rim{0.34, 0.34, 0.36, 1};
        auto body = [](cairo_t* m) { roundedRect(m, 4, 13, 76, 18, 8); };
        softShadow(cr, body, 0, 2, 4, {0, 0, 0, 0.35});
        roundedRect(cr, 27, 3, 30, 13, 5);
        fillVertical(cr, 3, 16, {1, 1, 1, 1}, {0.78, 0.78, 0.8, 1}, true);
        setColour(cr, rim);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        body(cr);
        fillVertical(cr, 13, 31, {1, 1, 1, 1}, {0.7, 0.7, 0.72, 1}, true);
        setColour(cr, rim);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        roundedRect(cr, 12, 16, 52, 4, 2);
        setColour(cr, {1, 1, 1, 0.85});
        cairo_fill(cr);
        s.save(c, "stand_cap.png");
    }
    {
        // fingertip at 40 % across and 80 % up, where the game anchors the hand
        Canvas c(130, 160);
        drawHand(c.cr(), 0.4 * 130, 0.2 * 160, 0.9);
        s.save(c, "hand_ind.png");
    }
    {
        // The extra tube promised for the next level, spinning on the level-complete panel just
        // above the pole's bulb: a ring of light with the tube riding on it, so that the turning
        // prize circles the bulb and its percent label instead of covering them. The panel turns
        // this picture about (384, 480), 34 above the bulb's centre, so the tube's foot stays 62
        // from the middle, clear of the "100%" label at every angle; at the bottom of its turn
        // it passes behind the next button, which the panel draws above it.
        constexpr double kSide = 360, kMid = kSide / 2, kFoot = 62, kScale = 0.62;
        Canvas c(static_cast<int>(kSide), static_cast<int>(kSide));
        cairo_t* cr = c.cr();
        cairo_pattern_t* p = cairo_pattern_create_radial(kMid, kMid, kFoot - 4, kMid, kMid, kMid);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.9, 0.45, 0);
        cairo_pattern_add_color_stop_rgba(p, 0.45, 1, 0.9, 0.45, 0.62);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.9, 0.45, 0);
        circle(cr, kMid, kMid, kMid);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        // sparkles around the ring, bigger towards the tube as if it trailed them
        for (int k = 1; k < 12; ++k) {
            double a = -M_PI / 2 + k * M_PI / 6, r = 3 + 4 * std::abs(std::cos(a / 2 + M_PI / 4));
            star(cr, kMid + 112 * std::cos(a), kMid + 112 * std::sin(a), r, r * 0.3, 4);
            setColour(cr, {1, 1, 1, 0.95});
            cairo_fill(cr);
        }
        // the tube, upright on the ring's top with its foot towards the middle, in a halo
        double anchor = kMid - kFoot - 26 * kScale, mouth = anchor - 157 * kScale;
        cairo_pattern_t* halo = cairo_pattern_create_radial(kMid, (anchor + mouth) / 2, 6, kMid,
                                                            (anchor + mouth) / 2, 64);
        cairo_pattern_add_color_stop_rgba(halo, 0, 1, 1, 0.85, 0.85);
        cairo_pattern_add_color_stop_rgba(halo, 1, 1, 1, 0.85, 0);
        circle(cr, kMid, (anchor + mouth) / 2, 76);
        cairo_set_source(cr, halo);
        cairo_fill(cr);
        cairo_pattern_destroy(halo);
        cairo_save(cr);
        cairo_translate(cr, kMid, anchor);
        cairo_scale(cr, kScale, kScale);
        // filled with light, so the empty tube reads on the white board
        roundedRect(cr, -24, -148, 48, 118, 20);
        fillVertical(cr, -148, -30, {1, 0.97, 0.75, 0.9}, withAlpha(s.pal.gold, 0.95));
        drawStand(cr, 0, 0, 3, s.pal);
        cairo_restore(cr);
        // "+1" on a green badge at the tube's mouth
        double bx = kMid + 40, by = mouth + 16;
        softShadow(cr, [&](cairo_t* m) { circle(m, bx, by, 20); }, 0, 2, 4, {0, 0, 0, 0.3});
        circle(cr, bx, by, 20);
        fillVertical(cr, by - 20, by + 20, lighten(s.pal.green, 0.2), s.pal.green, true);
        setColour(cr, {1, 1, 1, 1});
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        TextStyle t = inkOn(s.pal.green, 24);
        text(cr, "+1", bx, by, t);
        s.save(c, "lc_tube_fill_animationl_.png");
    }
}
