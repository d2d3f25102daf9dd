// Full-screen pictures: the nine skins, the level-select and splash backgrounds, the splash
// logo, the dimmer and the header bars.
#include "Shapes.h"
#include "Studio.h"
#include "Widgets.h"

#include "app/AssetNames.h"

#include <cmath>
#include <cstdint>

namespace {

// Full screens are 768 wide and tall enough to cover the window at 9:16 and beyond after the
// screens' own vertical fit (about 1333 units), so they are cut at 9:16 of the width.
constexpr int kScreenW = 768;
// 768 × 16 / 9 is 1365.33, rounded up so that the picture is not a fraction short of 9:16.
constexpr int kScreenH = 1366;

// Small repeatable random source: the same seed gives the same sequence, so a pattern comes out
// alike on each run. Adding or removing a next() call in a pattern moves everything drawn after
// it.
struct Lcg {
    uint32_t state;
    double next() {
        // Unsigned arithmetic wraps modulo 2^32, and the generator relies on that; overflow in a
        // signed type would be undefined.
        state = state * 1664525u + 1013904223u;
        // Drops the low 8 bits, the least random ones in a generator of this kind, and divides the
        // other 24 by 2^24, so the result runs from 0 to just under 1.
        return (state >> 8) / 16777216.0;
    }
};

// Draws the motif named by skin.pattern over a w × h area in see-through accent colour. It does
// not read the skin's top and bottom colours, so a caller may leave them empty. Shapes may run
// past the area: drawSkin clips them, the level-select picture leaves that to the canvas edge.
void pattern(cairo_t* cr, double w, double h, const Skin& skin, uint32_t seed) {
    Lcg rnd{seed};
    Colour a = skin.accent;
    const std::string& kind = skin.pattern;
    if (kind == "bubbles") {
        for (int i = 0; i < 38; ++i) {
            double r = 8 + rnd.next() * 46, x = rnd.next() * w, y = rnd.next() * h;
            circle(cr, x, y, r);
            setColour(cr, withAlpha(a, 0.07 + rnd.next() * 0.1));
            cairo_fill_preserve(cr);
            setColour(cr, withAlpha(a, 0.18));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
    } else if (kind == "waves") {
        for (int k = 0; k < 9; ++k) {
            // Each crest sits in the middle of one of nine equal bands: at h 1366 the first is at
            // about 76 and the next 152 lower. The fill reaches 70 down and the wave swings by 18,
            // so at that height neighbours stay apart.
            double y0 = h * (k + 0.5) / 9;
            cairo_new_path(cr);
            cairo_move_to(cr, 0, y0);
            // Steps of 8 divide 768 evenly, so the last point falls on the right edge; with other
            // widths the crest could stop short and slant to the corner.
            for (int x = 0; x <= w; x += 8)
                cairo_line_to(cr, x, y0 + 18 * std::sin(x / w * 2 * M_PI * 1.5 + k * 0.9));
            cairo_line_to(cr, w, y0 + 70);
            cairo_line_to(cr, 0, y0 + 70);
            cairo_close_path(cr);
            setColour(cr, withAlpha(a, skin.dark ? 0.045 : 0.08));
            cairo_fill(cr);
        }
    } else if (kind == "dots") {
        // Staggered rows: y 20, 68 and 116 give row indexes 0, 1 and 2, and odd rows start at x 36
        // instead of 12, half a column over.
        for (double y = 20; y < h; y += 48)
            for (double x = (static_cast<int>(y / 48) % 2) * 24 + 12; x < w; x += 48) {
                circle(cr, x, y, 5);
                setColour(cr, withAlpha(a, 0.35));
                cairo_fill(cr);
            }
    } else if (kind == "diagonal") {
        cairo_save(cr);
        // The turn is about the top left corner, so the stripes start at -h and are 3h long;
        // stripes cut to w × h would leave corners bare.
        cairo_rotate(cr, -M_PI / 5);
        for (double x = -h; x < w + h; x += 70) {
            cairo_rectangle(cr, x, -h, 26, 3 * h);
            setColour(cr, withAlpha(a, 0.16));
            cairo_fill(cr);
        }
        cairo_restore(cr);
    } else if (kind == "stars") {
        for (int i = 0; i < 120; ++i) {
            double x = rnd.next() * w, y = rnd.next() * h, r = 0.8 + rnd.next() * 1.8;
            circle(cr, x, y, r);
            setColour(cr, withAlpha(a, 0.25 + rnd.next() * 0.5));
            cairo_fill(cr);
        }
        for (int i = 0; i < 10; ++i) {
            double x = rnd.next() * w, y = rnd.next() * h;
            star(cr, x, y, 7, 1.6, 4);
            setColour(cr, withAlpha(a, 0.55));
            cairo_fill(cr);
        }
    } else if (kind == "hexes") {
        // Spacing for hexagons of radius 40 standing on a corner: columns 69.3 apart, rows 60, odd
        // rows shifted by half a column. Drawing them at r - 4 leaves a gap between neighbours,
        // and column -1 fills the left margin.
        double r = 40, dx = r * std::sqrt(3.0), dy = r * 1.5;
        for (int row = 0; row * dy < h + r; ++row)
            for (int col = -1; col * dx < w + r; ++col) {
                double x = col * dx + (row % 2) * dx / 2, y = row * dy;
                polygon(cr, x, y, r - 4, 6, M_PI / 6);
                setColour(cr, withAlpha(a, 0.07));
                cairo_set_line_width(cr, 3);
                cairo_stroke(cr);
            }
    } else { // bokeh
        // Also the fallback for a pattern name that matches none above. Alpha drops slowly to 80 %
        // of the radius and then quickly to 0, which gives a disc with a soft rim.
        for (int i = 0; i < 26; ++i) {
            double r = 20 + rnd.next() * 70, x = rnd.next() * w, y = rnd.next() * h;
            cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
            double al = 0.06 + rnd.next() * 0.12;
            cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, al);
            cairo_pattern_add_color_stop_rgba(p, 0.8, a.r, a.g, a.b, al * 0.8);
            cairo_pattern_add_color_stop_rgba(p, 1, a.r, a.g, a.b, 0);
            circle(cr, x, y, r);
            cairo_set_source(cr, p);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        }
    }
}

// Light that fades from c.a in the middle to nothing at r. A square is enough as the shape,
// because past r the gradient goes on with its last stop, which is fully transparent.
void glow(cairo_t* cr, double x, double y, double r, Colour c) {
    cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, c.a);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_rectangle(cr, x - r, y - r, 2 * r, 2 * r);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void splashBackground(Studio& s) {
    Canvas c(768, 1024);
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, 768, 1024);
    fillVertical(cr, 0, 1024, hex("#3FB6C9"), hex("#2E5EA8"));
    // soft lights only: the splash stretches this picture vertically
    Lcg rnd{7};
    for (int i = 0; i < 16; ++i)
        glow(cr, rnd.next() * 768, rnd.next() * 1024, 60 + rnd.next() * 120,
             {1, 1, 1, 0.06 + rnd.next() * 0.08});
    glow(cr, 384, 420, 420, {1, 1, 1, 0.18});
    // This name has hyphens and the logo's has underscores; otherwise they are equal, so mixing
    // them up would overwrite one picture with the other.
    s.save(c, "portrait-splash-screen.png");
}

void splashLogo(Studio& s) {
    Canvas c(768, 1024);
    cairo_t* cr = c.cr();
    // three stands sorting colours, the game at a glance
    const int rows[3][3] = {{0, 0, 0}, {2, 2, 2}, {1, 1, 1}};
    for (int k = 0; k < 3; ++k) {
        double cx = 384 + (k - 1) * 150, anchor = 700;
        for (int j = 0; j < 3; ++j)
            drawBall(cr, cx + 1, anchor - 50 - 40 * j, 1.0, 1, rows[k][j], s.pal);
        // Drawn after its balls, so that the stand lies over them.
        drawStand(cr, cx, anchor, 3, s.pal);
    }
    // the name, one ball colour per letter
    const std::string name = "Tintwell";
    // One ball colour index per letter. The loop below takes one byte of the name at a time, so
    // the name must stay plain ASCII and no longer than this table.
    const int tones[8] = {0, 5, 2, 3, 6, 1, 4, 7};
    double size = 132;
    double total = textWidth(cr, name, size);
    double x = 384 - total / 2;
    for (size_t i = 0; i < name.size(); ++i) {
        std::string ch(1, name[i]);
        TextStyle t;
        t.size = size;
        t.fill = s.pal.balls[tones[i]];
        t.outline = {1, 1, 1, 1};
        t.outlineWidth = 7;
        t.shadow = {0.05, 0.12, 0.3, 0.45};
        t.shadowDy = 8;
        textAligned(cr, ch, x, 330, -1, t);
        x += textWidth(cr, ch, size);
    }
    TextStyle tag;
    tag.size = 40;
    tag.fill = {1, 1, 1, 1};
    tag.shadow = {0.05, 0.12, 0.3, 0.45};
    tag.shadowDy = 3;
    text(cr, "SORT THE COLOURS", 384, 430, tag);
    s.save(c, "portrait_splash_screen.png");
}

} // namespace

// Paints skin number skin, counted from 0, at any size; file names count from 1.
void drawSkin(cairo_t* cr, double w, double h, int skin, const Palette& pal) {
    const Skin& sk = pal.skins[skin];
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, 0, h, sk.top, sk.bottom);
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    // The pattern is laid out 768 wide and scaled to fit, so a small picture shows the same motif:
    // w 192 and h 300 give scale 0.25 and a pattern 1200 high. The clip is set before this, in the
    // caller's units.
    cairo_scale(cr, w / kScreenW, w / kScreenW);
    pattern(cr, kScreenW, h * kScreenW / w, sk, 1000u + static_cast<uint32_t>(skin) * 77u);
    cairo_restore(cr);
    // light from above, so the board area is calm and the edges recede
    glow(cr, w / 2, h * 0.42, w * 0.75,
         withAlpha(sk.dark ? sk.accent : Colour{1, 1, 1, 1}, sk.dark ? 0.07 : 0.35));
}

void paintBackgrounds(Studio& s) {
    for (int k = 0; k < assetnames::kSkins; ++k) {
        Canvas c(kScreenW, kScreenH);
        drawSkin(c.cr(), kScreenW, kScreenH, k, s.pal);
        s.save(c, assetnames::background(k + 1));
    }
    {
        Canvas c(kScreenW, kScreenH);
        cairo_t* cr = c.cr();
        cairo_rectangle(cr, 0, 0, kScreenW, kScreenH);
        fillVertical(cr, 0, kScreenH, hex("#E6F4FB"), hex("#B9DDF0"));
        Skin dots{{}, {}, hex("#FFFFFF"), "dots", false};
        pattern(cr, kScreenW, kScreenH, dots, 3);
        glow(cr, 384, 600, 560, {1, 1, 1, 0.35});
        s.save(c, "b_lvl_bg.png");
    }
    splashBackground(s);
    splashLogo(s);
    {
        // The dimmer is shown at scale 2 about the centre and must cover the tallest window.
        Canvas c(400, 840);
        // Doubled this is 800 × 1680, which leaves 16 units to spare on either side of a 768 wide
        // screen.
        cairo_rectangle(c.cr(), 0, 0, 400, 840);
        setColour(c.cr(), {0.02, 0.05, 0.1, 0.58});
        cairo_fill(c.cr());
        s.save(c, "bg_blank.png");
    }
    // The heads-up strip. The game's is deeper: stretched 1.7 times on tall phones, its edge
    // runs under the coin counter that the panels and the shop show below the heads-up row, so
    // the counter sits on the strip instead of hanging below it, and above the start hint.
    for (auto [name, height] : {std::pair{"bg_up_panel.png", 148}, {"b_lvl_panel.png", 124}}) {
        Canvas c(768, height);
        cairo_t* cr = c.cr();
        double line = height - 10;
        // The shape starts above and beside the canvas, so its rounded corners (x -40 to -4 on the
        // left) fall outside and only a straight lower edge shows, at line + 2. The rows below it
        // hold the shadow.
        softShadow(cr, [&](cairo_t* m) { roundedRect(m, -40, -60, 848, line + 62, 36); }, 0, 2, 10,
                   {0, 0, 0, 0.12});
        roundedRect(cr, -40, -60, 848, line + 62, 36);
        fillVertical(cr, 0, line + 2, {1, 1, 1, 0.42}, {1, 1, 1, 0.26});
        cairo_new_path(cr);
        cairo_move_to(cr, 0, line);
        cairo_line_to(cr, 768, line);
        setColour(cr, {1, 1, 1, 0.6});
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        s.save(c, name);
    }
}
