// Ball images: for every style and colour a body ("full") and an overlay ("back") that the game
// draws above the stands, so highlights and symbols stay crisp over the stand's glass.
#include "Shapes.h"
#include "Studio.h"

#include "app/AssetNames.h"

#include <cmath>

namespace {

constexpr int kSize = 40;   // image size; slots are 40 apart
constexpr double kC = 20;   // centre
constexpr double kR = 18.6; // ball radius: about 38 units across

// Decides how strongly outline darkens the rim. The pattern code asks for more than 0.8 on top of
// this to pick out near-white balls.
bool isLight(Colour c) {
    return luminance(c) > 0.42;
}

// Dark ink where it contrasts better than white (by WCAG contrast ratio).
bool wantsDarkInk(Colour c) {
    // 0.08 is an ink of luminance 0.03 plus the formula's 0.05, and 1.05 is white plus the same.
    // The choice flips near luminance 0.24: 0.3 gives 4.4 against 3.0, so dark ink; 0.2 gives 3.1
    // against 4.2, so white.
    double l = luminance(c);
    return (l + 0.05) / 0.08 > 1.05 / (l + 0.05);
}

// The stroke is centred half its width inside the ball, so its outer edge lands on kR: at 1.4 it
// covers radius 17.2 to 18.6.
void outline(cairo_t* cr, Colour c, double width = 1.4) {
    circle(cr, kC, kC, kR - width / 2);
    setColour(cr, darken(c, isLight(c) ? 0.42 : 0.5));
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Shaded sphere: lightened by lift at a point up and to the left, the plain colour at 55 %,
// darkened by shade at the rim. The small start circle must stay inside the ball, or the gradient
// would not cover all of it; here it reaches 10.2 from the centre, well under 18.6.
void radialBody(cairo_t* cr, Colour c, double lift, double shade) {
    cairo_pattern_t* p = cairo_pattern_create_radial(kC - 6, kC - 7, 1, kC, kC, kR);
    Colour a = lighten(c, lift), b = c, d = darken(c, shade);
    cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, a.a);
    cairo_pattern_add_color_stop_rgba(p, 0.55, b.r, b.g, b.b, b.a);
    cairo_pattern_add_color_stop_rgba(p, 1, d.r, d.g, d.b, d.a);
    circle(cr, kC, kC, kR);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Limits what follows to just inside the rim, so decoration does not fray the edge. The clip stays
// on the context until the caller restores it, hence the save and restore around fullBody's
// switch.
void clipBall(cairo_t* cr) {
    circle(cr, kC, kC, kR - 0.5);
    cairo_clip(cr);
}

// The soft highlight every style shares, in the overlay image.
void shine(cairo_t* cr, double strength) {
    cairo_save(cr);
    // Moves, turns and flattens the space, so the round gradient below becomes a tilted ellipse of
    // about 8 by 5.
    cairo_translate(cr, kC - 6.5, kC - 8);
    cairo_rotate(cr, -0.6);
    cairo_scale(cr, 1.0, 0.62);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 8);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.85 * strength);
    cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 1, 1, 0.35 * strength);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    circle(cr, 0, 0, 8);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
    // A sharp glint, placed in plain image units now that the tilt has been restored.
    circle(cr, kC - 8, kC - 9.5, 1.9);
    setColour(cr, {1, 1, 1, 0.9 * strength});
    cairo_fill(cr);
}

// A distinct shape per colour, so that colours can be told apart without seeing hue.
void symbol(cairo_t* cr, int colour, double cx, double cy, double s) {
    // Only builds the path; the caller sets the colour and fills. Some shapes switch the fill rule
    // to even-odd, and a new path does not reset that, so the caller must set it back.
    cairo_new_path(cr);
    switch (colour) {
    case 0: { // heart
        cairo_move_to(cr, cx, cy + s * 0.42);
        cairo_curve_to(cr, cx - s * 0.6, cy, cx - s * 0.45, cy - s * 0.5, cx, cy - s * 0.18);
        cairo_curve_to(cr, cx + s * 0.45, cy - s * 0.5, cx + s * 0.6, cy, cx, cy + s * 0.42);
        cairo_close_path(cr);
        break;
    }
    case 1: { // drop
        cairo_move_to(cr, cx, cy - s * 0.5);
        cairo_curve_to(cr, cx + s * 0.1, cy - s * 0.2, cx + s * 0.38, cy, cx + s * 0.38,
                       cy + s * 0.16);
        // With y pointing down, angles 0 to π run from the right through the bottom to the left,
        // joining the ends of the two side curves.
        cairo_arc(cr, cx, cy + s * 0.16, s * 0.38, 0, M_PI);
        cairo_curve_to(cr, cx - s * 0.38, cy, cx - s * 0.1, cy - s * 0.2, cx, cy - s * 0.5);
        cairo_close_path(cr);
        break;
    }
    case 2:
        star(cr, cx, cy + s * 0.04, s * 0.52, s * 0.23);
        break;
    case 3:
        polygon(cr, cx, cy + s * 0.08, s * 0.5, 3, -M_PI / 2);
        break;
    case 4:
        polygon(cr, cx, cy, s * 0.5, 4, -M_PI / 2);
        break;
    case 5:
        roundedRect(cr, cx - s * 0.33, cy - s * 0.33, s * 0.66, s * 0.66, s * 0.06);
        break;
    case 6: { // plus
        double a = s * 0.15, b = s * 0.45;
        // The bars overlap in the middle, which the default winding rule fills; under even-odd
        // there would be a hole.
        cairo_rectangle(cr, cx - a, cy - b, 2 * a, 2 * b);
        cairo_rectangle(cr, cx - b, cy - a, 2 * b, 2 * a);
        break;
    }
    case 7: { // ring
        circle(cr, cx, cy, s * 0.42);
        circle(cr, cx, cy, s * 0.2);
        // Even-odd turns the inner circle into a hole, whichever way the circles run.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        break;
    }
    case 8: // three dots
        for (int k = 0; k < 3; ++k) {
            // Centres 120 degrees apart, the first at the top. They lie 0.47 s from each other and
            // the dots are 0.34 s wide, so they do not touch.
            double a = -M_PI / 2 + k * 2 * M_PI / 3;
            circle(cr, cx + s * 0.27 * std::cos(a), cy + s * 0.04 + s * 0.27 * std::sin(a),
                   s * 0.17);
        }
        break;
    case 9: { // bolt
        cairo_move_to(cr, cx + s * 0.12, cy - s * 0.52);
        cairo_line_to(cr, cx - s * 0.3, cy + s * 0.06);
        cairo_line_to(cr, cx - s * 0.02, cy + s * 0.06);
        cairo_line_to(cr, cx - s * 0.12, cy + s * 0.52);
        cairo_line_to(cr, cx + s * 0.3, cy - s * 0.08);
        cairo_line_to(cr, cx + s * 0.02, cy - s * 0.08);
        cairo_close_path(cr);
        break;
    }
    case 10: { // crescent
        circle(cr, cx, cy, s * 0.44);
        circle(cr, cx + s * 0.22, cy - s * 0.12, s * 0.36);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        break;
    }
    case 11: { // cross
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, M_PI / 4);
        double a = s * 0.14, b = s * 0.46;
        cairo_rectangle(cr, -a, -b, 2 * a, 2 * b);
        cairo_rectangle(cr, -b, -a, 2 * b, 2 * a);
        // Restoring drops the rotation but not the path: cairo keeps the path outside its saved
        // state, with the points already turned.
        cairo_restore(cr);
        break;
    }
    // Every index past 11 ends here, so two such colours would share one symbol.
    default: { // two bars
        roundedRect(cr, cx - s * 0.4, cy - s * 0.3, s * 0.8, s * 0.2, s * 0.08);
        roundedRect(cr, cx - s * 0.4, cy + s * 0.1, s * 0.8, s * 0.2, s * 0.08);
        break;
    }
    }
}

// Draws the body of one style at the fixed centre kC, then the outline. Branches may clip, move or
// change the fill rule freely, because the restore after the switch undoes it all.
void fullBody(cairo_t* cr, int style, Colour c) {
    cairo_save(cr);
    switch (style) {
    case 1: // glossy, with symbols in the overlay
        radialBody(cr, c, 0.3, 0.22);
        break;
    case 2: // matte
        circle(cr, kC, kC, kR);
        setColour(cr, c);
        cairo_fill(cr);
        clipBall(cr);
        circle(cr, kC + 3, kC + 4, kR);
        circle(cr, kC, kC, kR + 2);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        setColour(cr, withAlpha(darken(c, 0.5), 0.18));
        cairo_fill(cr);
        break;
    case 3: { // ringed
        radialBody(cr, c, 0.15, 0.2);
        // A stroke 3.2 wide on radius 12 covers 10.4 to 13.6, leaving a band of body colour
        // between the ring and the inner disc of 6.5.
        circle(cr, kC, kC, 12);
        setColour(cr, lighten(c, 0.45));
        cairo_set_line_width(cr, 3.2);
        cairo_stroke(cr);
        circle(cr, kC, kC, 6.5);
        setColour(cr, darken(c, 0.12));
        cairo_fill(cr);
        break;
    }
    case 4: { // striped, like a pool ball
        radialBody(cr, c, 0.2, 0.22);
        clipBall(cr);
        // On a near-white ball a lighter band would not show, so it gets a darker one.
        Colour band = isLight(c) && luminance(c) > 0.8 ? darken(c, 0.18) : lighten(c, 0.8);
        cairo_rectangle(cr, 0, kC - 6, kSize, 12);
        setColour(cr, band);
        cairo_fill(cr);
        // The fill used up the path, so the band is set again for its edge lines. Its short sides
        // lie outside the clip, and only the top and bottom lines appear.
        cairo_rectangle(cr, 0, kC - 6, kSize, 12);
        setColour(cr, withAlpha(darken(c, 0.4), 0.35));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        break;
    }
    case 5: { // glass marble
        // The bright point is low and to the right, opposite the highlight, as if light had passed
        // through the glass and gathered there.
        cairo_pattern_t* p = cairo_pattern_create_radial(kC + 4, kC + 5, 1, kC, kC, kR);
        // nearly opaque, so the colour holds on every skin; the glass reads from its light
        Colour a = lighten(c, 0.45), d = darken(c, 0.15);
        cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, 0.97);
        cairo_pattern_add_color_stop_rgba(p, 0.7, c.r, c.g, c.b, 0.94);
        cairo_pattern_add_color_stop_rgba(p, 1, d.r, d.g, d.b, 1);
        circle(cr, kC, kC, kR);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        clipBall(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, kC - 10, kC + 6);
        cairo_curve_to(cr, kC - 2, kC - 6, kC + 4, kC + 10, kC + 12, kC - 4);
        setColour(cr, withAlpha(lighten(c, 0.7), 0.7));
        cairo_set_line_width(cr, 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        break;
    }
    case 6: { // pearl sheen
        // Runs between corners of the square around the ball, so the ball itself covers only about
        // 0.15 to 0.85 of it and shows neither end colour in full. The lighter stop at 0.7 makes
        // the second sheen.
        cairo_pattern_t* p = cairo_pattern_create_linear(kC - kR, kC - kR, kC + kR, kC + kR);
        Colour a = lighten(c, 0.55), d = darken(c, 0.3);
        cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, 1);
        cairo_pattern_add_color_stop_rgba(p, 0.45, c.r, c.g, c.b, 1);
        cairo_pattern_add_color_stop_rgba(p, 0.7, lighten(c, 0.2).r, lighten(c, 0.2).g,
                                          lighten(c, 0.2).b, 1);
        cairo_pattern_add_color_stop_rgba(p, 1, d.r, d.g, d.b, 1);
        circle(cr, kC, kC, kR);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        break;
    }
    case 7: { // candy swirl
        radialBody(cr, c, 0.15, 0.2);
        clipBall(cr);
        cairo_translate(cr, kC, kC);
        for (int k = 0; k < 3; ++k) {
            // Saved for each blade, so the turns are 0, 120 and 240 degrees from the start instead
            // of adding up. The blades reach 22 out and the clip trims them.
            cairo_save(cr);
            cairo_rotate(cr, k * 2 * M_PI / 3);
            cairo_new_path(cr);
            cairo_move_to(cr, 0, 0);
            cairo_curve_to(cr, 8, -4, 14, 4, 22, -2);
            cairo_line_to(cr, 22, 8);
            cairo_curve_to(cr, 12, 12, 6, 4, 0, 0);
            cairo_close_path(cr);
            setColour(cr, withAlpha(lighten(c, 0.6), 0.85));
            cairo_fill(cr);
            cairo_restore(cr);
        }
        break;
    }
    case 8: { // polka dots
        radialBody(cr, c, 0.2, 0.2);
        clipBall(cr);
        const double dots[6][2] = {{-8, -6}, {6, -9}, {10, 5}, {-3, 9}, {-12, 6}, {0, -1}};
        for (auto& d : dots) circle(cr, kC + d[0], kC + d[1], 3);
        setColour(cr, isLight(c) && luminance(c) > 0.8 ? darken(c, 0.2) : lighten(c, 0.6));
        cairo_fill(cr);
        break;
    }
    default: { // faceted gem
        for (int k = 0; k < 8; ++k) {
            // Eight wedges of 45 degrees, each centred on a multiple of 45.
            double a0 = k * M_PI / 4 - M_PI / 8, a1 = a0 + M_PI / 4;
            cairo_new_path(cr);
            cairo_move_to(cr, kC, kC);
            cairo_line_to(cr, kC + kR * std::cos(a0), kC + kR * std::sin(a0));
            cairo_arc(cr, kC, kC, kR, a0, a1);
            cairo_close_path(cr);
            // Brightness by the direction a facet faces, highest at the upper left. At 225 degrees
            // t is about 1 and the colour is lightened by 0.25; at 45 degrees t is about 0 and it
            // is darkened by 0.2.
            double t = 0.5 + 0.5 * std::cos(a0 + M_PI / 8 + 2.3);
            setColour(cr, t > 0.5 ? lighten(c, (t - 0.5) * 0.5) : darken(c, (0.5 - t) * 0.4));
            cairo_fill(cr);
        }
        polygon(cr, kC, kC, 8, 8, M_PI / 8);
        setColour(cr, lighten(c, 0.18));
        cairo_fill(cr);
        break;
    }
    }
    // Drops the clip before the outline, whose outer part lies beyond it and would be cut off.
    cairo_restore(cr);
    outline(cr, c);
}

// Reflected light along the lower right edge: lifts dark balls off dark skins.
void rimLight(cairo_t* cr) {
    // Without a fresh path, the arc would be joined by a line to any point left over from earlier
    // drawing.
    cairo_new_path(cr);
    cairo_arc(cr, kC, kC, kR - 1.6, 0.05 * M_PI, 0.7 * M_PI);
    setColour(cr, {1, 1, 1, 0.32});
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// Draws the layer that goes over the body and must line up with it, so both use the same centre
// and radius. Only style 1 carries symbols and leaves early; the others differ in their light, and
// styles without a case of their own get the plain shine.
void backOverlay(cairo_t* cr, int style, int colour, Colour c) {
    rimLight(cr);
    if (style == 1) {
        double s = 17;
        bool dark = wantsDarkInk(c);
        // Dark ink is a deep shade of the ball's own colour, not black.
        Colour ink = dark ? withAlpha(darken(c, 0.68), 0.92) : Colour{1, 1, 1, 0.96};
        // a faint offset copy lifts the symbol off the ball
        symbol(cr, colour, kC, kC + 2.5, s);
        // The copy has the opposite tone to the ink, light under dark ink and dark under white,
        // and sits one unit lower, so it shows as a thin edge below the symbol.
        setColour(cr, withAlpha(dark ? lighten(c, 0.6) : darken(c, 0.55), 0.55));
        cairo_fill(cr);
        // Undoes the even-odd rule that some symbols leave behind.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        symbol(cr, colour, kC, kC + 1.5, s);
        setColour(cr, ink);
        cairo_fill(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        shine(cr, 0.8);
        return;
    }
    switch (style) {
    case 2:
        shine(cr, 0.45);
        break;
    case 5: {
        shine(cr, 1.0);
        cairo_new_path(cr);
        cairo_arc(cr, kC, kC, kR - 3, 0.3, 1.3);
        setColour(cr, {1, 1, 1, 0.45});
        cairo_set_line_width(cr, 1.6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        break;
    }
    case 6: {
        cairo_new_path(cr);
        // From 198 to 261 degrees, which is the upper left with y pointing down; this streak takes
        // the place of the shared shine.
        cairo_arc(cr, kC, kC, kR - 4, M_PI * 1.1, M_PI * 1.45);
        setColour(cr, {1, 1, 1, 0.85});
        cairo_set_line_width(cr, 2.4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        circle(cr, kC + 7, kC + 8, 1.6);
        setColour(cr, {1, 1, 1, 0.5});
        cairo_fill(cr);
        break;
    }
    case 9: {
        shine(cr, 0.6);
        star(cr, kC + 7, kC - 8, 4.5, 1.3, 4);
        setColour(cr, {1, 1, 1, 0.95});
        cairo_fill(cr);
        break;
    }
    default:
        shine(cr, 0.8);
        break;
    }
}

} // namespace

// Saves two images for each style and colour. Styles count from 1; colours count from 0 in the
// palette and in backOverlay but from 1 in the file names, hence colour + 1.
void paintBalls(Studio& s) {
    for (int style = 1; style <= assetnames::kBallStyles; ++style)
        for (int colour = 0; colour < assetnames::kBallColours; ++colour) {
            Colour c = s.pal.balls[colour];
            Canvas full(kSize, kSize);
            fullBody(full.cr(), style, c);
            s.save(full, assetnames::ballFull(style, colour + 1));
            Canvas back(kSize, kSize);
            backOverlay(back.cr(), style, colour, c);
            s.save(back, assetnames::ballBack(style, colour + 1));
        }
}

// Draws both layers at once, for pictures that show a finished ball, with its centre at (cx, cy).
// Style counts from 1 and colour from 0.
void drawBall(cairo_t* cr, double cx, double cy, double scale, int style, int colour,
              const Palette& pal) {
    Colour c = pal.balls[colour];
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, scale, scale);
    // Runs first on the points: it brings the art's centre to the origin, so scaling keeps the
    // ball on (cx, cy). At cx 100 and scale 2, the left edge at 1.4 lands on 62.8.
    cairo_translate(cr, -kC, -kC);
    fullBody(cr, style, c);
    backOverlay(cr, style, colour, c);
    cairo_restore(cr);
}
