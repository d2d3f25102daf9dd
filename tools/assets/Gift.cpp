// The gift panel's box in its parts (body, gems, lid) and the three prizes. The parts share one
// canvas and are stacked at its centre; when the box opens the lid flies off, the gems appear in
// the opening and the prize rises 51 units out of it.
#include "Icons.h"
#include "Studio.h"
#include "Widgets.h"

#include "app/AssetNames.h"

#include <cmath>

namespace {

constexpr int kBox = 240;
constexpr double kMid = kBox / 2.0;
// The body seen a little from above: the front face, and above it the opening, whose far edge
// is narrower. The lid covers the opening exactly when closed.
constexpr double kFrontTop = 122, kFrontBottom = 222, kFrontHalf = 82;
constexpr double kBackEdge = 102, kBackHalf = 70;
// The prize's picture sits in the top of its canvas, so that once risen it floats above the
// gems heaped in the opening instead of over them.
constexpr int kPrizeW = 220, kPrizeH = 120;
constexpr double kPrizeInk = 30; // centre line of the prize's gem and number in its canvas

void opening(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, kMid - kBackHalf, kBackEdge);
    cairo_line_to(cr, kMid + kBackHalf, kBackEdge);
    cairo_line_to(cr, kMid + kFrontHalf, kFrontTop);
    cairo_line_to(cr, kMid - kFrontHalf, kFrontTop);
    cairo_close_path(cr);
}

void body(Studio& s) {
    Colour box = s.pal.pink, ribbon = s.pal.gold, edge = darken(box, 0.4);
    Canvas c(kBox, kBox);
    cairo_t* cr = c.cr();
    double x = kMid - kFrontHalf, w = 2 * kFrontHalf, h = kFrontBottom - kFrontTop;
    softShadow(cr, [&](cairo_t* m) { roundedRect(m, x + 4, kFrontTop + 8, w - 8, h, 16); }, 0, 4,
               10, {0, 0, 0, 0.32});
    // the inside: dark at the back wall, lit towards the front by what it holds
    opening(cr);
    fillVertical(cr, kBackEdge, kFrontTop, darken(box, 0.55), darken(box, 0.3), true);
    setColour(cr, edge);
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // the ribbon running over the far wall
    cairo_rectangle(cr, kMid - 11, kBackEdge, 22, kFrontTop - kBackEdge);
    setColour(cr, darken(ribbon, 0.35));
    cairo_fill(cr);
    // front face with a rounded bottom, lit from the top left
    roundedRect(cr, x, kFrontTop, w, h, 14);
    cairo_pattern_t* p = cairo_pattern_create_linear(x, 0, x + w, 0);
    Colour a = lighten(box, 0.18), d = darken(box, 0.16);
    cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.55, box.r, box.g, box.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, d.r, d.g, d.b, 1);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setColour(cr, edge);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // the front's upper lip catches the light
    roundedRect(cr, x + 3, kFrontTop + 2, w - 6, 9, 4);
    setColour(cr, {1, 1, 1, 0.35});
    cairo_fill(cr);
    // a soft band of shade under the lip, where the lid sat
    cairo_rectangle(cr, x + 2, kFrontTop + 11, w - 4, 8);
    setColour(cr, withAlpha(darken(box, 0.5), 0.18));
    cairo_fill(cr);
    // ribbon down the front, with its own light and a dark rim
    cairo_rectangle(cr, kMid - 15, kFrontTop + 1.5, 30, h - 3);
    fillVertical(cr, kFrontTop, kFrontBottom, lighten(ribbon, 0.2), darken(ribbon, 0.1), true);
    setColour(cr, darken(ribbon, 0.4));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_rectangle(cr, kMid - 9, kFrontTop + 4, 5, h - 10);
    setColour(cr, {1, 1, 1, 0.45});
    cairo_fill(cr);
    // a few painted dots make it a present rather than a crate
    const double dots[6][2] = {{-58, 32}, {-40, 70}, {-62, 84}, {44, 28}, {60, 62}, {40, 86}};
    for (auto& dot : dots) circle(cr, kMid + dot[0], kFrontTop + dot[1] - 10, 5);
    setColour(cr, withAlpha(lighten(box, 0.55), 0.85));
    cairo_fill(cr);
    s.save(c, "gift_box_down.png");
}

void gems(Studio& s) {
    Canvas c(kBox, kBox);
    cairo_t* cr = c.cr();
    // light pouring out of the opening, faint enough to read as a glow, not a shape
    cairo_save(cr);
    cairo_translate(cr, kMid, kFrontTop - 6);
    cairo_scale(cr, 1.25, 0.8);
    cairo_pattern_t* glow = cairo_pattern_create_radial(0, 0, 4, 0, 0, 92);
    Colour g = lighten(s.pal.gold, 0.45);
    cairo_pattern_add_color_stop_rgba(glow, 0, g.r, g.g, g.b, 0.42);
    cairo_pattern_add_color_stop_rgba(glow, 1, g.r, g.g, g.b, 0);
    circle(cr, 0, 0, 92);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    cairo_restore(cr);
    // a heap of gems filling the opening, the back row first
    struct Spot {
        double x, y, size;
        int tone;
    };
    const Spot heap[] = {{-48, 100, 30, 1}, {-16, 96, 34, 0},  {18, 96, 34, 2},
                         {50, 100, 30, 0},  {-62, 112, 28, 2}, {-32, 110, 34, 0},
                         {0, 106, 40, 1},   {32, 110, 34, 2},  {64, 112, 28, 1}};
    const char* tones[3] = {"#38C6F4", "#9A7BF2", "#35D6A5"};
    for (const Spot& sp : heap) icon::gem(cr, kMid + sp.x, sp.y, sp.size, hex(tones[sp.tone]));
    for (auto [x, y, r] : {std::array<double, 3>{-30, 84, 7}, {40, 82, 6}, {6, 78, 5}}) {
        star(cr, kMid + x, y, r, r * 0.28, 4);
        setColour(cr, {1, 1, 1, 0.95});
        cairo_fill(cr);
    }
    s.save(c, "gift_box_gems.png");
}

void lid(Studio& s) {
    Colour box = s.pal.pink, ribbon = s.pal.gold;
    Canvas c(kBox, kBox);
    cairo_t* cr = c.cr();
    double x = kMid - kFrontHalf - 8, w = 2 * (kFrontHalf + 8), y = kBackEdge - 14, h = 42;
    softShadow(cr, [&](cairo_t* m) { roundedRect(m, x, y + 5, w, h, 12); }, 0, 3, 6,
               {0, 0, 0, 0.3});
    roundedRect(cr, x, y, w, h, 12);
    fillVertical(cr, y, y + h, lighten(box, 0.28), darken(box, 0.05), true);
    setColour(cr, darken(box, 0.4));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    roundedRect(cr, x + 4, y + 3, w - 8, 8, 4);
    setColour(cr, {1, 1, 1, 0.35});
    cairo_fill(cr);
    cairo_rectangle(cr, kMid - 16, y + 1.5, 32, h - 3);
    fillVertical(cr, y, y + h, lighten(ribbon, 0.25), ribbon, true);
    setColour(cr, darken(ribbon, 0.4));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // the bow: two loops and their tails
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, kMid + side * 30, y - 16);
        cairo_rotate(cr, side * 0.42);
        cairo_scale(cr, 1.7, 1);
        circle(cr, 0, 0, 15);
        cairo_restore(cr);
        setColour(cr, darken(ribbon, 0.4));
        cairo_set_line_width(cr, 12);
        cairo_stroke_preserve(cr);
        setColour(cr, ribbon);
        cairo_set_line_width(cr, 8);
        cairo_stroke(cr);
    }
    circle(cr, kMid, y - 3, 13);
    fillVertical(cr, y - 16, y + 10, lighten(ribbon, 0.3), darken(ribbon, 0.15), true);
    setColour(cr, darken(ribbon, 0.4));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    s.save(c, "gift_box_up.png");
}

void prizes(Studio& s) {
    const char* amounts[assetnames::kGemPrizes] = {"125", "150", "175"};
    for (int g = 0; g < assetnames::kGemPrizes; ++g) {
        Canvas c(kPrizeW, kPrizeH);
        cairo_t* cr = c.cr();
        TextStyle t;
        t.size = 56;
        t.fill = s.pal.gold;
        t.outline = darken(s.pal.orange, 0.45);
        t.outlineWidth = 4;
        t.shadow = {0, 0, 0, 0.35};
        t.shadowDy = 3;
        std::string words = std::string("+") + amounts[g];
        // gem and number centred together, a gap between them
        double gemSize = 54, gap = 8, width = gemSize * 0.96 + gap + textWidth(cr, words, t.size);
        double left = (kPrizeW - width) / 2;
        icon::gem(cr, left + gemSize * 0.48, kPrizeInk, gemSize, s.pal.gem);
        textAligned(cr, words, left + gemSize * 0.96 + gap, kPrizeInk, -1, t);
        s.save(c, assetnames::gemPrize(g));
    }
}

} // namespace

void paintGift(Studio& s) {
    body(s);
    gems(s);
    lid(s);
    prizes(s);
}
