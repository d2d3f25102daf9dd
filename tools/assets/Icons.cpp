/*
 * Draws the pictograms as cairo paths whose coordinates are fractions of `size` offset from (cx,
 * cy), so one routine serves several sizes, as with the video camera at 17 and 24 units. An icon
 * is one or more paths, filled or stroked in turn, with later layers painted over earlier ones.
 * Line-shaped icons go through a shared stroke helper, and the two circular arrows also share a
 * head. Nothing is returned or stored: the context is the only shared state, and its colour and
 * line settings stay changed after a call.
 */
#include "Icons.h"

#include <cmath>

namespace icon {

namespace {

// Strokes the path the caller has just built and, as cairo_stroke does, clears it, so a caller
// that also wants a fill must build a new one. The round cap and join stay set in the context
// afterwards.
void strokeRound(cairo_t* cr, double width, Colour c) {
    setColour(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Filled triangular arrow head at (x, y) pointing along angle `a`.
void arrowHead(cairo_t* cr, double x, double y, double a, double len, Colour c) {
    // The tip lies `len` ahead of (x, y). The rear corners are turned 2.2 rad, about 126 degrees,
    // to either side, which puts them 0.44 len behind the point and 0.61 len out. The point is
    // therefore inside the head, so the head overlaps the end of the line it finishes.
    cairo_new_path(cr);
    cairo_move_to(cr, x + len * std::cos(a), y + len * std::sin(a));
    cairo_line_to(cr, x + len * 0.75 * std::cos(a + 2.2), y + len * 0.75 * std::sin(a + 2.2));
    cairo_line_to(cr, x + len * 0.75 * std::cos(a - 2.2), y + len * 0.75 * std::sin(a - 2.2));
    cairo_close_path(cr);
    setColour(cr, c);
    cairo_fill(cr);
}

} // namespace

void gear(cairo_t* cr, double cx, double cy, double size, Colour c) {
    double ro = size * 0.46, ri = size * 0.36;
    int teeth = 8;
    cairo_new_path(cr);
    // Each tooth takes four of the 32 steps of 11.25 degrees: steps 0 and 1 lie on the outer
    // radius and make its top, 2 and 3 on the inner radius make the gap, and step 4 begins the
    // next tooth.
    for (int i = 0; i < teeth * 4; ++i) {
        double a = i * 2 * M_PI / (teeth * 4);
        double r = (i % 4 == 0 || i % 4 == 1) ? ro : ri;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    // The hub joins the same path as the outline, and the even-odd rule turns it into a hole that
    // shows whatever is behind the icon.
    circle(cr, cx, cy, size * 0.15);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setColour(cr, c);
    cairo_fill(cr);
    // The fill rule lasts in the context, so it goes back to cairo's default; otherwise
    // overlapping shapes in later paths would be cut out too.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void undo(cairo_t* cr, double cx, double cy, double size, Colour c) {
    double r = size * 0.3;
    cairo_new_path(cr);
    // Angles grow clockwise on screen because y runs down. The sweep is 1.7 pi, about 306 degrees,
    // and leaves its gap at the lower left.
    cairo_arc(cr, cx + size * 0.04, cy + size * 0.06, r, M_PI * 1.05, M_PI * 2.75);
    strokeRound(cr, size * 0.13, c);
    // The head goes on the arc's start, so the arrow reads anticlockwise. Its direction, 0.55 pi,
    // is the start angle less a quarter turn: the tangent pointing back into the gap. If the start
    // angle changes, this copy of it and the direction have to follow.
    double a = M_PI * 1.05;
    arrowHead(cr, cx + size * 0.04 + r * std::cos(a),
              cy + size * 0.06 + r * std::sin(a) + size * 0.02, M_PI * 0.55, size * 0.24, c);
}

void restart(cairo_t* cr, double cx, double cy, double size, Colour c) {
    double r = size * 0.3;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, M_PI * 0.15, M_PI * 1.75);
    strokeRound(cr, size * 0.12, c);
    // Here the head sits on the arc's end, at 315 degrees in the upper right, and adding a quarter
    // turn gives the clockwise tangent. It turns the opposite way to undo.
    double a = M_PI * 1.75;
    arrowHead(cr, cx + r * std::cos(a), cy + r * std::sin(a), a + M_PI / 2, size * 0.22, c);
}

void skip(cairo_t* cr, double cx, double cy, double size, Colour c) {
    double h = size * 0.5, w = size * 0.3;
    // The second triangle starts where the first one's tip ends: they span -0.3 to 0 and 0 to 0.3
    // of the size. The thin stroke in the same colour rounds their corners.
    for (int k = 0; k < 2; ++k) {
        double x = cx - size * 0.3 + k * w;
        cairo_new_path(cr);
        cairo_move_to(cr, x, cy - h / 2);
        cairo_line_to(cr, x + w, cy);
        cairo_line_to(cr, x, cy + h / 2);
        cairo_close_path(cr);
        setColour(cr, c);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, size * 0.05);
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
    }
    // The end bar begins just past the second tip and is filled with the colour still set from the
    // loop.
    roundedRect(cr, cx + size * 0.31, cy - h / 2, size * 0.09, h, size * 0.03);
    cairo_fill(cr);
}

void video(cairo_t* cr, double cx, double cy, double size, Colour c) {
    double w = size * 0.58, h = size * 0.44;
    roundedRect(cr, cx - size * 0.45, cy - h / 2, w, h, size * 0.09);
    setColour(cr, c);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, cx + size * 0.17, cy - size * 0.06);
    cairo_line_to(cr, cx + size * 0.45, cy - size * 0.2);
    cairo_line_to(cr, cx + size * 0.45, cy + size * 0.2);
    cairo_line_to(cr, cx + size * 0.17, cy + size * 0.06);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, size * 0.06);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

// The triangle runs from -0.18 to 0.3 instead of evenly about cx. That puts its centroid at -0.02,
// close to the centre; with its bounding box centred it would look shifted to the left.
void play(cairo_t* cr, double cx, double cy, double size, Colour c) {
    double h = size * 0.56;
    cairo_new_path(cr);
    cairo_move_to(cr, cx - size * 0.18, cy - h / 2);
    cairo_line_to(cr, cx + size * 0.3, cy);
    cairo_line_to(cr, cx - size * 0.18, cy + h / 2);
    cairo_close_path(cr);
    setColour(cr, c);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, size * 0.1);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

// Painted back to front: the shackle's legs run down to 0.02 while the body starts at -0.04, so
// the body has to come second to cover their round ends.
void lock(cairo_t* cr, double cx, double cy, double size, Colour body, Colour shackle) {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy - size * 0.08, size * 0.2, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + size * 0.2, cy + size * 0.02);
    // The arc runs over the top from left to right and continues into the right leg, so the left
    // leg needs a move of its own.
    cairo_move_to(cr, cx - size * 0.2, cy - size * 0.08);
    cairo_line_to(cr, cx - size * 0.2, cy + size * 0.02);
    strokeRound(cr, size * 0.1, shackle);
    roundedRect(cr, cx - size * 0.32, cy - size * 0.04, size * 0.64, size * 0.46, size * 0.09);
    setColour(cr, body);
    cairo_fill(cr);
    // The round hole and the slot are filled together as the keyhole, in a shade derived from the
    // body so that it follows the caller's colour.
    circle(cr, cx, cy + size * 0.15, size * 0.06);
    roundedRect(cr, cx - size * 0.025, cy + size * 0.15, size * 0.05, size * 0.13, size * 0.02);
    setColour(cr, darken(body, 0.45));
    cairo_fill(cr);
}

// The roof is an open chevron reaching 0.42 to each side and the walls reach only 0.28, which
// gives the eaves. The walls' top corners overlap the roof's stroke and join the two parts.
void home(cairo_t* cr, double cx, double cy, double size, Colour c) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - size * 0.42, cy - size * 0.02);
    cairo_line_to(cr, cx, cy - size * 0.4);
    cairo_line_to(cr, cx + size * 0.42, cy - size * 0.02);
    strokeRound(cr, size * 0.11, c);
    roundedRect(cr, cx - size * 0.28, cy - size * 0.1, size * 0.56, size * 0.48, size * 0.06);
    setColour(cr, c);
    cairo_fill(cr);
}

// Two cells of 0.36 and a gap of 0.1 come to 0.82 of the size. The four cells gather in one path
// for a single fill, so this relies on roundedRect adding to the path and on the caller leaving
// none pending.
void grid(cairo_t* cr, double cx, double cy, double size, Colour c) {
    double cell = size * 0.36, gap = size * 0.1;
    setColour(cr, c);
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 2; ++k)
            roundedRect(cr, cx - cell - gap / 2 + k * (cell + gap),
                        cy - cell - gap / 2 + r * (cell + gap), cell, cell, size * 0.07);
    cairo_fill(cr);
}

void back(cairo_t* cr, double cx, double cy, double size, Colour c) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx + size * 0.1, cy - size * 0.3);
    cairo_line_to(cr, cx - size * 0.2, cy);
    cairo_line_to(cr, cx + size * 0.1, cy + size * 0.3);
    strokeRound(cr, size * 0.15, c);
}

void cross(cairo_t* cr, double cx, double cy, double size, Colour c) {
    // The move between the two diagonals keeps them from being joined into one line.
    double d = size * 0.26;
    cairo_new_path(cr);
    cairo_move_to(cr, cx - d, cy - d);
    cairo_line_to(cr, cx + d, cy + d);
    cairo_move_to(cr, cx + d, cy - d);
    cairo_line_to(cr, cx - d, cy + d);
    strokeRound(cr, size * 0.14, c);
}

void check(cairo_t* cr, double cx, double cy, double size, Colour c) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - size * 0.3, cy);
    cairo_line_to(cr, cx - size * 0.08, cy + size * 0.22);
    cairo_line_to(cr, cx + size * 0.32, cy - size * 0.22);
    strokeRound(cr, size * 0.14, c);
}

void note(cairo_t* cr, double cx, double cy, double size, Colour c) {
    setColour(cr, c);
    // cairo stores path points already transformed, so each head becomes an ellipse 1.25 times as
    // wide as high and keeps that shape after the restore. Both heads then fill together.
    cairo_save(cr);
    cairo_translate(cr, cx - size * 0.16, cy + size * 0.26);
    cairo_scale(cr, 1.25, 1);
    circle(cr, 0, 0, size * 0.12);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, cx + size * 0.22, cy + size * 0.18);
    cairo_scale(cr, 1.25, 1);
    circle(cr, 0, 0, size * 0.12);
    cairo_restore(cr);
    cairo_fill(cr);
    // One line makes both stems and the slanted beam. Each stem stands near the right edge of its
    // head: the left head reaches -0.16 + 0.15 = -0.01 and its stem is at -0.03.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - size * 0.03, cy + size * 0.26);
    cairo_line_to(cr, cx - size * 0.03, cy - size * 0.3);
    cairo_line_to(cr, cx + size * 0.35, cy - size * 0.38);
    cairo_line_to(cr, cx + size * 0.35, cy + size * 0.18);
    setColour(cr, c);
    cairo_set_line_width(cr, size * 0.08);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // This thicker stroke, 0.08 below the first beam, overlaps it and makes the beam heavier
    // without widening the stems.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - size * 0.03, cy - size * 0.22);
    cairo_line_to(cr, cx + size * 0.35, cy - size * 0.3);
    cairo_set_line_width(cr, size * 0.12);
    cairo_stroke(cr);
}

void speaker(cairo_t* cr, double cx, double cy, double size, Colour c, bool on) {
    // Shifting the cone left by 0.14 makes room on its right for the waves or the cross.
    double x = cx - size * 0.14;
    cairo_new_path(cr);
    cairo_move_to(cr, x - size * 0.28, cy - size * 0.12);
    cairo_line_to(cr, x - size * 0.12, cy - size * 0.12);
    cairo_line_to(cr, x + size * 0.1, cy - size * 0.32);
    cairo_line_to(cr, x + size * 0.1, cy + size * 0.32);
    cairo_line_to(cr, x - size * 0.12, cy + size * 0.12);
    cairo_line_to(cr, x - size * 0.28, cy + size * 0.12);
    cairo_close_path(cr);
    setColour(cr, c);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, size * 0.06);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
    if (on) {
        // The waves are arcs about the cone's mouth with radii of 0.25 and 0.38 of the size, each
        // reaching 0.8 rad, about 46 degrees, above and below the axis.
        for (int k = 1; k <= 2; ++k) {
            cairo_new_path(cr);
            cairo_arc(cr, x + size * 0.1, cy, size * (0.12 + 0.13 * k), -0.8, 0.8);
            strokeRound(cr, size * 0.07, c);
        }
    } else {
        // At half size the cross spans 0.13 to 0.39 right of centre, clear of the cone, whose
        // mouth is at -0.04.
        cross(cr, cx + size * 0.26, cy, size * 0.5, c);
    }
}

// Half the outline's width, 0.04, added to the 0.46 radius brings the points out to 0.5.
void starIcon(cairo_t* cr, double cx, double cy, double size, Colour c) {
    star(cr, cx, cy + size * 0.03, size * 0.46, size * 0.21);
    setColour(cr, c);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, size * 0.08);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

void moreGames(cairo_t* cr, double cx, double cy, double size, Colour c) {
    double cell = size * 0.34, gap = size * 0.1;
    setColour(cr, c);
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 2; ++k) {
            double x = cx - cell - gap / 2 + k * (cell + gap) + cell / 2;
            double y = cy - cell - gap / 2 + r * (cell + gap) + cell / 2;
            // The circle in the top right cell sets this icon apart from grid. Cells are placed by
            // their centres, 0.22 of the size from the middle, so that both shapes line up.
            if (r == 0 && k == 1)
                circle(cr, x, y, cell / 2);
            else
                roundedRect(cr, x - cell / 2, y - cell / 2, cell, cell, size * 0.07);
        }
    cairo_fill(cr);
}

void vibrate(cairo_t* cr, double cx, double cy, double size, Colour c) {
    roundedRect(cr, cx - size * 0.16, cy - size * 0.32, size * 0.32, size * 0.64, size * 0.07);
    setColour(cr, c);
    cairo_fill(cr);
    for (int side = -1; side <= 1; side += 2) {
        for (int k = 0; k < 2; ++k) {
            // The outer line of each pair stands 0.1 further out and is shorter: the half-heights
            // are 0.16, then 0.12 of the size.
            double x = cx + side * size * (0.26 + 0.1 * k);
            cairo_new_path(cr);
            cairo_move_to(cr, x, cy - size * (0.16 - 0.04 * k));
            cairo_line_to(cr, x, cy + size * (0.16 - 0.04 * k));
            strokeRound(cr, size * 0.06, c);
        }
    }
}

void palette(cairo_t* cr, double cx, double cy, double size, Colour c) {
    // Three balls in a triangle: the look of the game, which is what the theme shop changes.
    const Colour tones[3] = {hex("#E53935"), hex("#FDD835"), hex("#1E63D6")};
    // The lower two centres are 0.4 apart, exactly two ball radii, so the rims overlap and the
    // paint order shows. The top ball comes last and lies over both.
    const double pos[3][2] = {{-0.2, 0.14}, {0.2, 0.14}, {0, -0.2}};
    for (int i = 0; i < 3; ++i) {
        double x = cx + pos[i][0] * size, y = cy + pos[i][1] * size, r = size * 0.2;
        // The rim is a larger disc under the ball and the only part that uses `c`.
        circle(cr, x, y, r + size * 0.035);
        setColour(cr, c);
        cairo_fill(cr);
        circle(cr, x, y, r);
        setColour(cr, tones[i]);
        cairo_fill(cr);
        circle(cr, x - r * 0.35, y - r * 0.35, r * 0.3);
        setColour(cr, {1, 1, 1, 0.6});
        cairo_fill(cr);
    }
}

void slash(cairo_t* cr, double cx, double cy, double size, Colour c) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - size * 0.38, cy - size * 0.38);
    cairo_line_to(cr, cx + size * 0.38, cy + size * 0.38);
    strokeRound(cr, size * 0.1, c);
}

void gem(cairo_t* cr, double cx, double cy, double size, Colour c) {
    // `mid` is the widest line, where crown and pavilion meet. The facets share their corners on
    // it, at w and 0.3 tw either side of cx, so moving one corner means moving it in the
    // neighbouring facets too.
    double w = size * 0.48, top = cy - size * 0.3, mid = cy - size * 0.08, bottom = cy + size * 0.4;
    double tw = size * 0.26;
    auto poly = [&](std::initializer_list<std::pair<double, double>> pts, Colour col) {
        cairo_new_path(cr);
        bool first = true;
        for (auto [x, y] : pts) {
            if (first)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
            first = false;
        }
        cairo_close_path(cr);
        setColour(cr, col);
        cairo_fill(cr);
    };
    // crown facets
    poly({{cx - w, mid}, {cx - tw, top}, {cx - tw * 0.3, mid}}, lighten(c, 0.35));
    poly({{cx - tw, top}, {cx + tw, top}, {cx + tw * 0.3, mid}, {cx - tw * 0.3, mid}},
         lighten(c, 0.6));
    poly({{cx + w, mid}, {cx + tw, top}, {cx + tw * 0.3, mid}}, lighten(c, 0.2));
    // pavilion facets
    poly({{cx - w, mid}, {cx - tw * 0.3, mid}, {cx, bottom}}, c);
    poly({{cx - tw * 0.3, mid}, {cx + tw * 0.3, mid}, {cx, bottom}}, lighten(c, 0.25));
    // In both halves the right facet is darker than the left one, which places the light at the
    // left.
    poly({{cx + tw * 0.3, mid}, {cx + w, mid}, {cx, bottom}}, darken(c, 0.22));
    // outline
    cairo_new_path(cr);
    cairo_move_to(cr, cx - w, mid);
    cairo_line_to(cr, cx - tw, top);
    cairo_line_to(cr, cx + tw, top);
    cairo_line_to(cr, cx + w, mid);
    cairo_line_to(cr, cx, bottom);
    cairo_close_path(cr);
    setColour(cr, darken(c, 0.45));
    // Without the lower limit the outline would be thinner than one unit for gems under 25; at 54
    // it is 2.16.
    cairo_set_line_width(cr, std::max(1.0, size * 0.04));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // glint
    star(cr, cx - tw * 0.9, top + size * 0.1, size * 0.09, size * 0.03, 4);
    setColour(cr, {1, 1, 1, 0.9});
    cairo_fill(cr);
}

void gift(cairo_t* cr, double cx, double cy, double size, Colour box, Colour ribbon) {
    double w = size * 0.7, h = size * 0.46;
    roundedRect(cr, cx - w / 2, cy - size * 0.1, w, h, size * 0.05);
    setColour(cr, box);
    cairo_fill(cr);
    // The lid is 0.05 wider than the box on each side and reaches 0.02 below the box's top, so no
    // gap shows between them.
    roundedRect(cr, cx - w / 2 - size * 0.05, cy - size * 0.26, w + size * 0.1, size * 0.18,
                size * 0.05);
    setColour(cr, lighten(box, 0.15));
    cairo_fill(cr);
    // From the lid's top at -0.26 the band is 0.46 + 0.16 = 0.62 long and ends at 0.36, flush with
    // the bottom of the box.
    cairo_rectangle(cr, cx - size * 0.06, cy - size * 0.26, size * 0.12, h + size * 0.16);
    setColour(cr, ribbon);
    cairo_fill(cr);
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, cx + side * size * 0.12, cy - size * 0.33);
        cairo_rotate(cr, side * 0.5);
        cairo_scale(cr, 1.6, 1);
        circle(cr, 0, 0, size * 0.08);
        // Restoring before the stroke keeps the loop's stretched, tilted shape but makes the pen
        // round again, so the line has an even width.
        cairo_restore(cr);
        cairo_set_line_width(cr, size * 0.06);
        setColour(cr, ribbon);
        cairo_stroke(cr);
    }
}

} // namespace icon
