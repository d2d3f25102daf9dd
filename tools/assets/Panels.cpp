// The two end-of-level panels: board, turning shine, progress pole, coin counter, gems and the
// buttons (the gift box and its prizes are in Gift.cpp).
#include "Icons.h"
#include "Shapes.h"
#include "Studio.h"
#include "Widgets.h"

#include "app/AssetNames.h"

#include <cmath>

namespace {

void shineRays(Studio& s) {
    Canvas c(660, 660);
    cairo_t* cr = c.cr();
    double cx = 330, cy = 330;
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 40, cx, cy, 330);
    Colour g = lighten(s.pal.gold, 0.3);
    cairo_pattern_add_color_stop_rgba(p, 0, g.r, g.g, g.b, 0.75);
    cairo_pattern_add_color_stop_rgba(p, 1, g.r, g.g, g.b, 0);
    for (int k = 0; k < 16; ++k) {
        double a = k * 2 * M_PI / 16, half = M_PI / 32;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + 330 * std::cos(a - half), cy + 330 * std::sin(a - half));
        cairo_line_to(cr, cx + 330 * std::cos(a + half), cy + 330 * std::sin(a + half));
        cairo_close_path(cr);
    }
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    s.save(c, "lvl_c_ani.png");
}

// The pole: a thermometer whose bulb holds the percent label at (w / 2, 40) from the bottom and
// whose tube holds the bar centred 148 up.
constexpr int kPoleW = 88, kPoleH = 268;
constexpr int kBarW = 26, kBarH = 184;

void pole(Studio& s) {
    Canvas c(kPoleW, kPoleH);
    cairo_t* cr = c.cr();
    double cx = kPoleW / 2.0, bulbY = kPoleH - 40.0, barMid = kPoleH - 148.0;
    auto shape = [&](cairo_t* m) {
        pill(m, cx - 22, barMid - kBarH / 2.0 - 10, 44, kBarH + 40);
        circle(m, cx, bulbY, 40);
    };
    softShadow(cr, shape, 0, 3, 6, {0, 0, 0, 0.25});
    shape(cr);
    setColour(cr, s.pal.boardRim);
    cairo_fill(cr);
    pill(cr, cx - kBarW / 2.0 - 2, barMid - kBarH / 2.0 - 2, kBarW + 4, kBarH + 4);
    setColour(cr, hex("#DDE7EF"));
    cairo_fill(cr);
    circle(cr, cx, bulbY, 33);
    fillVertical(cr, bulbY - 33, bulbY + 33, hex("#FFFFFF"), hex("#FFF1C2"));
    s.save(c, "lc_poll.png");
    Canvas b(kBarW, kBarH);
    pill(b.cr(), 0, 0, kBarW, kBarH);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, kBarW, 0);
    Colour a = lighten(s.pal.green, 0.3), d = darken(s.pal.green, 0.1);
    cairo_pattern_add_color_stop_rgba(p, 0, d.r, d.g, d.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.35, a.r, a.g, a.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, d.r, d.g, d.b, 1);
    cairo_set_source(b.cr(), p);
    cairo_fill(b.cr());
    cairo_pattern_destroy(p);
    s.save(b, "poll_progress.png");
}

// A pill of dark glass with a light rim: white labels over it read on the dimmed game of every
// skin.
void darkGlassPill(cairo_t* cr, double x, double y, double w, double h) {
    pill(cr, x, y, w, h);
    setColour(cr, {0.04, 0.1, 0.22, 0.72});
    cairo_fill_preserve(cr);
    setColour(cr, {1, 1, 1, 0.7});
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// Coin counter: the count label sits at (w / 2 + 27, h / 2 - 2), right of the gem. It is low
// enough (its disc 46 across) to stay clear of the heads-up buttons 57 above it on tall phones.
void coinCounter(Studio& s) {
    Canvas c(150, 52);
    cairo_t* cr = c.cr();
    darkGlassPill(cr, 14, 5, 132, 42);
    // the gem's disc and its rim stay clear of the canvas edge, so no side of it is cut flat
    softShadow(cr, [](cairo_t* m) { circle(m, 26, 26, 20); }, 0, 2, 3, {0, 0, 0, 0.3});
    circle(cr, 26, 26, 22);
    fillVertical(cr, 4, 48, hex("#FFFFFF"), hex("#DDEBF5"), true);
    setColour(cr, s.pal.boardRim);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    icon::gem(cr, 26, 25, 34, s.pal.gem);
    s.save(c, "h_coin_btn.png");
}

// The moves line's plate under the panels' buttons, in the coin counter's dark glass; wide
// enough for "MOVES 999 · BEST 999" at size 36.
void movesPlate(Studio& s) {
    Canvas c(420, 60);
    darkGlassPill(c.cr(), 4, 4, 412, 52);
    s.save(c, "lc_moves_bg.png");
}

} // namespace

void paintPanels(Studio& s) {
    {
        // board 540 x 500 under a ribbon; the level label sits 125 above its middle, the pole
        // 90 below it
        Canvas c(560 + 2 * kBoardShadowRoom, 544 + 2 * kBoardShadowRoom);
        cairo_translate(c.cr(), kBoardShadowRoom, kBoardShadowRoom);
        board(c.cr(), 10, 44, 540, 500, s.pal, "WELL DONE!", s.pal.green);
        s.save(c, "lvl_c_pop.png");
    }
    shineRays(s);
    pole(s);
    coinCounter(s);
    movesPlate(s);
    {
        Canvas c(44, 44);
        icon::gem(c.cr(), 22, 22, 42, s.pal.gem);
        s.save(c, "diamond_partical_0.png");
    }
    paintGift(s);
    auto arrow = [](cairo_t* cr, double x, double y, double sz) {
        icon::play(cr, x, y, sz, {1, 1, 1, 1});
    };
    ButtonSpec next{260, 96, s.pal.green, -1, "NEXT", 48, arrow, 40};
    next.iconLeft = false;
    paintButton(s, "lc_next_btn.png", next);
    ButtonSpec next2{220, 92, s.pal.blue, -1, "NEXT", 44, arrow, 36};
    next2.iconLeft = false;
    paintButton(s, "next_btn_2.png", next2);
    paintButton(s, "free_gift_btn.png",
                {240, 92, s.pal.orange, -1, "FREE GIFT", 40,
                 [](cairo_t* cr, double x, double y, double sz) {
                     icon::video(cr, x, y, sz, {1, 1, 1, 1});
                 },
                 40});
}
