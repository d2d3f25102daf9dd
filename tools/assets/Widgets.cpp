/*
 * Buttons, boards and switches are drawn here from one shared raised shape, buttonBody, which also
 * serves as a board's ribbon and a switch's track. Layers go down from back to front: shadow, lip,
 * face, rim, highlight, then words and icons. Whatever sits on a body must be centred on its face,
 * not on its full height, so callers work out the lip again. Words are measured and shrunk before
 * they are placed; only paintButton saves a file, the others draw on the context or canvas they
 * are given.
 */
#include "Widgets.h"

#include <algorithm>
#include <cmath>

void buttonBody(cairo_t* cr, double x, double y, double w, double h, Colour body, double radius) {
    double r = radius < 0 ? std::min(w, h) / 2 : radius;
    // The face and the darker shape behind it are both h - lip high and offset by lip, so together
    // they fill h. For h = 80 the lip is 6.4 and each is 73.6 high. The same formula stands in
    // drawButton and toggle and has to change there too.
    double lip = std::max(3.0, h * 0.08);
    softShadow(cr, [&](cairo_t* m) { roundedRect(m, x + 1, y + 3, w - 2, h - 2, r); }, 0, 1, 6,
               {0, 0, 0, 0.28});
    // darker lip below the face reads as thickness
    roundedRect(cr, x, y + lip, w, h - lip, r);
    setColour(cr, darken(body, 0.32));
    cairo_fill(cr);
    double fh = h - lip;
    roundedRect(cr, x, y, w, fh, r);
    // The path must survive this fill, since the rim is stroked along it just below.
    fillVertical(cr, y, y + fh, lighten(body, 0.14), body, true);
    setColour(cr, darken(body, 0.28));
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    // one soft highlight across the upper half
    double inset = std::max(3.0, std::min(w, fh) * 0.07);
    roundedRect(cr, x + inset, y + inset * 0.8, w - 2 * inset, fh * 0.45, std::max(0.0, r - inset));
    fillVertical(cr, y + inset, y + inset + fh * 0.45, {1, 1, 1, 0.32}, {1, 1, 1, 0.04});
}

TextStyle inkOn(Colour body, double size) {
    TextStyle t;
    t.size = size;
    t.fill = {1, 1, 1, 1};
    t.outline = darken(body, 0.45);
    t.outlineWidth = std::max(1.5, size * 0.06);
    t.shadow = withAlpha(darken(body, 0.55), 0.55);
    t.shadowDy = std::max(1.5, size * 0.06);
    return t;
}

void drawButton(Canvas& c, const ButtonSpec& button) {
    cairo_t* cr = c.cr();
    double pad = 3;
    // The body is inset by 3 on each side, with 2 more left at the bottom, giving its shadow some
    // space: a 200 x 80 button gets a 194 x 72 body.
    double x = pad, y = pad, w = button.w - 2 * pad, h = button.h - 2 * pad - 2;
    buttonBody(cr, x, y, w, h, button.body, button.radius);
    double lip = std::max(3.0, h * 0.08);
    double faceCy = y + (h - lip) / 2;
    double iconSize = button.iconSize > 0 ? button.iconSize : (h - lip) * 0.62;
    // Light ink gets the outline and shadow derived from the body; dark ink keeps the plain
    // default style.
    bool light = luminance(button.ink) > 0.5;
    TextStyle ts = light ? inkOn(button.body, button.labelSize) : TextStyle{};
    if (!light) {
        ts.size = button.labelSize;
        ts.fill = button.ink;
    }
    if (button.label.empty()) {
        if (button.icon) button.icon(cr, x + w / 2, faceCy, iconSize);
        return;
    }
    double gap = button.icon ? iconSize * 0.2 : 0;
    // Half a face height is kept free in total at the ends, then the icon and its gap are taken
    // off. With a 194 x 72 body and an automatic icon size, the face is 66.2 high, the icon 41.1
    // and the gap 8.2, leaving about 111.6 for the words.
    double room = w - (h - lip) * 0.5 - (button.icon ? iconSize + gap : 0);
    ts.size = fitSize(cr, button.label, button.labelSize, room);
    double tw = textWidth(cr, button.label, ts.size);
    double total = tw + (button.icon ? iconSize + gap : 0);
    double left = x + (w - total) / 2;
    if (button.icon && button.iconLeft) {
        button.icon(cr, left + iconSize / 2, faceCy, iconSize);
        textAligned(cr, button.label, left + iconSize + gap, faceCy, -1, ts);
    } else if (button.icon) {
        textAligned(cr, button.label, left, faceCy, -1, ts);
        button.icon(cr, left + tw + gap + iconSize / 2, faceCy, iconSize);
    } else {
        text(cr, button.label, x + w / 2, faceCy, ts);
    }
}

void paintButton(Studio& s, const std::string& name, const ButtonSpec& button) {
    // The canvas must match the studio's density, or save() rejects it; drawPass sets both before
    // any painter runs.
    Canvas c(button.w, button.h);
    drawButton(c, button);
    s.save(c, name);
}

void board(cairo_t* cr, double x, double y, double w, double h, const Palette& pal,
           const std::string& title, Colour ribbon, double ribbonWidth) {
    double r = 36;
    double left = x, top = y, right = x + w, bottom = y + h;
    // The corners are transformed so that the room is judged by where the board lands on the
    // canvas, even if the caller has moved the origin.
    cairo_user_to_device(cr, &left, &top);
    cairo_user_to_device(cr, &right, &bottom);
    double canvasW = 0, canvasH = 0;
    targetSize(cr, canvasW, canvasH);
    bool roomForShadow = left >= kBoardShadowRoom && top >= 0 &&
                         right <= canvasW - kBoardShadowRoom &&
                         bottom <= canvasH - kBoardShadowRoom;
    if (roomForShadow)
        softShadow(cr, [&](cairo_t* m) { roundedRect(m, x, y + 6, w, h, r); }, 0, 2, 14,
                   {0, 0, 0, 0.35});
    roundedRect(cr, x, y, w, h, r);
    setColour(cr, pal.boardRim);
    cairo_fill(cr);
    double rim = 10;
    roundedRect(cr, x + rim, y + rim, w - 2 * rim, h - 2 * rim, r - rim);
    fillVertical(cr, y + rim, y + h - rim, pal.board, mix(pal.board, pal.boardRim, 0.16));
    // a faint inner line gives the card an edge without weight
    roundedRect(cr, x + rim + 5, y + rim + 5, w - 2 * rim - 10, h - 2 * rim - 10, r - rim - 4);
    setColour(cr, withAlpha(pal.boardRim, 0.35));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (title.empty() && ribbonWidth <= 0) return;
    // An automatic ribbon follows its title but stops at 78% of the board: for w = 600 it is at
    // most 468 wide, and the title is then shrunk to fit 418.
    double rw = ribbonWidth > 0 ? ribbonWidth : std::min(w * 0.78, textWidth(cr, title, 46) + 120);
    double rh = 74;
    // The ribbon sticks out about 31 units above y, so the caller has to leave that much canvas
    // over the board.
    double rx = x + (w - rw) / 2, ry = y - rh * 0.42;
    buttonBody(cr, rx, ry, rw, rh, ribbon, 22);
    if (title.empty()) return;
    TextStyle t = inkOn(ribbon, fitSize(cr, title, 46, rw - 50));
    text(cr, title, rx + rw / 2, ry + (rh - 6) / 2, t);
}

void toggle(cairo_t* cr, double x, double y, double w, double h, bool on, const Palette& pal) {
    Colour track = on ? pal.green : pal.grey;
    buttonBody(cr, x, y, w, h, track, -1);
    double lip = std::max(3.0, h * 0.08);
    // The knob sits inside the face with a margin of 5. A 120 x 50 switch has a face 46 high and a
    // knob of radius 18, centred at x + 97 when on and x + 23 when off.
    double fh = h - lip, kr = fh / 2 - 5;
    double kx = on ? x + w - fh / 2 : x + fh / 2;
    TextStyle t = inkOn(track, fh * 0.42);
    // The word is centred in the part the knob leaves free, then moved 4 units towards the knob.
    text(cr, on ? "ON" : "OFF", on ? x + (w - fh) / 2 + 4 : x + fh + (w - fh) / 2 - 4, y + fh / 2,
         t);
    softShadow(cr, [&](cairo_t* m) { circle(m, kx, y + fh / 2, kr); }, 0, 2, 4, {0, 0, 0, 0.3});
    circle(cr, kx, y + fh / 2, kr);
    fillVertical(cr, y + fh / 2 - kr, y + fh / 2 + kr, hex("#FFFFFF"), hex("#E4E9EE"), true);
    setColour(cr, darken(track, 0.2));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}
