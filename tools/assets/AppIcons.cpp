// The app's own icon (home screens, the web app manifest, desktop menus): a stand holding three
// balls on the first skin's colours, at the sizes launchers ask for, plus a "maskable" version
// whose art keeps inside the centre circle that launchers may crop to.
#include "Studio.h"

#include <cmath>

namespace {

void drawIcon(cairo_t* cr, int size, const Palette& pal, bool maskable) {
    const double s = size;
    const Skin& skin = pal.skins[0];
    // A maskable icon fills the square; the rounded one leaves transparent corners.
    if (maskable)
        cairo_rectangle(cr, 0, 0, s, s);
    else
        roundedRect(cr, s * 0.04, s * 0.04, s * 0.92, s * 0.92, s * 0.2);
    fillVertical(cr, 0, s, lighten(skin.top, 0.1), skin.bottom);

    // Inside the safe circle (80 % of the size) for maskable, a little larger otherwise.
    const double art = maskable ? 0.72 : 0.84;
    const double tubeW = s * 0.30 * art, tubeH = s * 0.86 * art;
    const double x = (s - tubeW) / 2, y = (s - tubeH) / 2 + s * 0.02;
    softShadow(cr, [&](cairo_t* c) { roundedRect(c, x, y, tubeW, tubeH, tubeW / 2); }, 0, s * 0.015,
               s * 0.02, {0, 0, 0, 0.3});
    roundedRect(cr, x, y, tubeW, tubeH, tubeW / 2);
    setColour(cr, {1, 1, 1, 0.55});
    cairo_fill_preserve(cr);
    setColour(cr, withAlpha(darken(skin.bottom, 0.4), 0.8));
    cairo_set_line_width(cr, std::max(1.0, s * 0.012));
    cairo_stroke(cr);

    const double r = tubeW * 0.38;
    const int colours[] = {0, 2, 1}; // red, yellow, blue, from the bottom up
    for (int i = 0; i < 3; ++i) {
        double cx = s / 2, cy = y + tubeH - tubeW * 0.5 - i * (2 * r + s * 0.012);
        Colour c = pal.balls[static_cast<size_t>(colours[i])];
        circle(cr, cx, cy, r);
        setColour(cr, c);
        cairo_fill(cr);
        circle(cr, cx - r * 0.3, cy - r * 0.35, r * 0.3);
        setColour(cr, withAlpha(lighten(c, 0.7), 0.8));
        cairo_fill(cr);
    }
}

} // namespace

void paintAppIcons(Studio& s) {
    for (int size : {48, 64, 128, 192, 256, 512}) {
        Canvas c(size, size);
        drawIcon(c.cr(), size, s.pal, false);
        s.save(c, "tintwell-" + std::to_string(size) + ".png");
    }
    Canvas m(512, 512);
    drawIcon(m.cr(), 512, s.pal, true);
    s.save(m, "tintwell-maskable-512.png");
}
