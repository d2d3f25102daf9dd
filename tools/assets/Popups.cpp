// Popups: settings, rate-us, the extra-stand offer and the stand-ins' prompts, with their
// switches, stars and buttons.
#include "Icons.h"
#include "Shapes.h"
#include "Studio.h"
#include "Widgets.h"

namespace {

// Adapts an icon painter that takes a colour to the colourless call a button makes. The lambda
// holds the pointer by value, so it stays usable after this function returns. A painter with
// further parameters, such as icon::speaker, does not fit and needs its own lambda.
IconFn white(void (*f)(cairo_t*, double, double, double, Colour)) {
    return [f](cairo_t* cr, double x, double y, double sz) { f(cr, x, y, sz, {1, 1, 1, 1}); };
}

void closeButton(Studio& s, const std::string& name) {
    Canvas c(80, 80);
    buttonBody(c.cr(), 3, 3, 74, 72, hex("#E5484D"), -1);
    icon::cross(c.cr(), 40, 36, 44, {1, 1, 1, 1});
    s.save(c, name);
}

// The switches are pictures of their own, so each row leaves its right side empty for them. At x
// 512 a switch 136 wide covers 360 to 496 here, inside the band's 40 to 560.
void settingsBoard(Studio& s) {
    // board 600 x 760 centred on (384, 600) under its ribbon; rows for sound (y 830) and
    // music (y 745) carry their names left of the switches at x 512
    Canvas c(600 + 2 * kBoardShadowRoom, 800 + 2 * kBoardShadowRoom);
    cairo_t* cr = c.cr();
    // Moves the origin inside the shadow margin, so the numbers below do not depend on
    // kBoardShadowRoom.
    cairo_translate(cr, kBoardShadowRoom, kBoardShadowRoom);
    board(cr, 0, 40, 600, 760, s.pal, "SETTINGS", s.pal.ribbon);
    auto row = [&](double layerY, const std::string& words, bool speaker) {
        // Layer heights grow upwards, cairo's downwards. The 800-tall picture centred on 600 has
        // its top at 1000, so 830 becomes 170 and 745 becomes 255, and the 72-tall bands keep a
        // gap of 13.
        double y = 1000 - layerY;
        roundedRect(cr, 40, y - 36, 520, 72, 24);
        setColour(cr, withAlpha(s.pal.boardRim, 0.18));
        cairo_fill(cr);
        if (speaker)
            icon::speaker(cr, 90, y, 46, s.pal.panelInk, true);
        else
            icon::note(cr, 90, y, 46, s.pal.panelInk);
        TextStyle t;
        t.size = 42;
        t.fill = s.pal.panelInk;
        textAligned(cr, words, 130, y, -1, t);
    };
    row(830, "SOUND", true);
    row(745, "MUSIC", false);
    s.save(c, "bs_setting_pop.png");
}

// Both states share one layout, so swapping the pictures shifts nothing; only the body colour, the
// words and the file name follow `on`.
void vibrateSwitch(Studio& s, bool on) {
    Canvas c(330, 86);
    cairo_t* cr = c.cr();
    Colour body = on ? s.pal.green : s.pal.grey;
    buttonBody(cr, 3, 3, 324, 78, body, -1);
    icon::vibrate(cr, 52, 37, 46, {1, 1, 1, 1});
    text(cr, on ? "VIBRATE ON" : "VIBRATE OFF", 186, 37, inkOn(body, 38));
    s.save(c, on ? "bs_vibrate_on_btn.png" : "bs_vibrate_off_btn.png");
}

// Stars and buttons are laid over this picture, so the texts must stay above them. The 580-tall
// picture has its top at 562 + 290 = 852: the stars' middle falls at 332 and the buttons' at 477,
// below the last line at 200.
void rateBoard(Studio& s) {
    // board centred on (384, 562); stars at y 520, the two buttons at y 375
    Canvas c(620 + 2 * kBoardShadowRoom, 580 + 2 * kBoardShadowRoom);
    cairo_t* cr = c.cr();
    cairo_translate(cr, kBoardShadowRoom, kBoardShadowRoom);
    board(cr, 0, 40, 620, 540, s.pal, "RATE US", s.pal.orange);
    TextStyle t;
    t.size = 44;
    t.fill = s.pal.panelInk;
    text(cr, "Enjoying Tintwell?", 310, 150, t);
    t.size = 32;
    t.fill = withAlpha(s.pal.panelInk, 0.8);
    text(cr, "Tap a star to rate us", 310, 200, t);
    s.save(c, "rateus_pop.png");
}

// Filled and empty stars use the same outline at the same place, so one can replace the other
// exactly.
void stars(Studio& s) {
    for (bool filled : {false, true}) {
        Canvas c(98, 94);
        cairo_t* cr = c.cr();
        auto shape = [](cairo_t* m) { star(m, 49, 50, 44, 20); };
        if (filled) softShadow(cr, shape, 0, 3, 6, {0.5, 0.3, 0, 0.4});
        shape(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The gradient runs over the star's full radius, 50 - 44 to 50 + 44. The final `true`
        // keeps the path, which the outline stroke below still needs.
        if (filled)
            fillVertical(cr, 6, 94, lighten(s.pal.gold, 0.35), darken(s.pal.gold, 0.05), true);
        else
            fillVertical(cr, 6, 94, hex("#E9EEF3"), hex("#CED8E2"), true);
        setColour(cr, filled ? darken(s.pal.orange, 0.25) : hex("#9AA9B8"));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        if (filled) {
            star(cr, 42, 40, 14, 6);
            setColour(cr, {1, 1, 1, 0.45});
            cairo_fill(cr);
        }
        s.save(c, filled ? "star_fill.png" : "star_shadow.png");
    }
}

// The picture's top is at 550 + 320 = 870 and its left at 384 - 320 = 64. The close button
// therefore lands at (606, 40), on the board's upper right corner, and the watch-now button at y
// 545, under the two lines of text.
void extraStandBoard(Studio& s) {
    // board centred on (384, 550); close button at (670, 830), watch-now button at y 325
    Canvas c(640 + 2 * kBoardShadowRoom, 640 + 2 * kBoardShadowRoom);
    cairo_t* cr = c.cr();
    cairo_translate(cr, kBoardShadowRoom, kBoardShadowRoom);
    board(cr, 0, 40, 640, 600, s.pal, "EXTRA TUBE", s.pal.green);
    cairo_save(cr);
    cairo_translate(cr, 320, 330);
    // With the anchor moved to (320, 330), a stand of 4 reaches from y 133 down to about 329,
    // clear of the text at 385. The save and restore around it bring back the board's own
    // coordinates.
    drawStand(cr, 0, 0, 4, s.pal);
    cairo_restore(cr);
    // The plus badge starts at x 365, just right of the tube's rim, which ends at 354.
    circle(cr, 395, 170, 30);
    setColour(cr, s.pal.green);
    cairo_fill_preserve(cr);
    setColour(cr, {1, 1, 1, 1});
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    text(cr, "+", 395, 170, inkOn(s.pal.green, 48));
    TextStyle t;
    t.size = 36;
    t.fill = s.pal.panelInk;
    text(cr, "Watch a video to get", 320, 385, t);
    text(cr, "one more tube!", 320, 425, t);
    s.save(c, "unlock_tube_pop.png");
}

// The title is passed empty because the question changes from prompt to prompt. With the picture's
// top at 532 + 135 = 667, the ribbon text falls at 43 and the answers at 177, within the body's 40
// to 270.
void promptBoard(Studio& s) {
    // The stand-ins' prompts (quit, review): a board 520 x 230 whose body is centred on
    // (384, 512) when the image is at (384, 532); the prompt writes its question on the ribbon
    // at y 624 and puts its answers on the body at y 490.
    Canvas c(520 + 2 * kBoardShadowRoom, 270 + 2 * kBoardShadowRoom);
    cairo_t* cr = c.cr();
    cairo_translate(cr, kBoardShadowRoom, kBoardShadowRoom);
    board(cr, 0, 40, 520, 230, s.pal, "", s.pal.ribbon, 440);
    s.save(c, "prompt_pop.png");
}

} // namespace

void paintPopups(Studio& s) {
    // One drawing under two names: a change to closeButton alters both files.
    closeButton(s, "close_button.png");
    closeButton(s, "hoop_s_close_btn.png");
    settingsBoard(s);
    for (bool on : {true, false}) {
        Canvas c(136, 70);
        toggle(c.cr(), 3, 3, 130, 64, on, s.pal);
        s.save(c, on ? "bs_sound_on_btn.png" : "bs_sound_off_btn.png");
        vibrateSwitch(s, on);
    }
    // Uses its own lambda instead of white() because the palette icon is drawn a tenth larger than
    // the size it is given, so 46 becomes 50.6.
    paintButton(s, "bs_theme_btn.png",
                {330, 90, s.pal.purple, -1, "THEMES", 44,
                 [](cairo_t* cr, double x, double y, double sz) {
                     icon::palette(cr, x, y, sz * 1.1, {1, 1, 1, 1});
                 },
                 46});
    paintButton(s, "bs_levels_btn.png",
                {330, 90, s.pal.blue, -1, "LEVELS", 44, white(icon::grid), 40});
    paintButton(s, "bs_home_btn.png",
                {330, 90, s.pal.orange, -1, "HOME", 44, white(icon::home), 44});
    rateBoard(s);
    stars(s);
    paintButton(s, "rate_us_btn.png",
                {240, 88, s.pal.green, -1, "RATE US", 42, white(icon::starIcon), 40});
    // A null painter with size 0 stands for a button without an icon. It has the same 240 x 88
    // size as the rate button, its partner on the board.
    paintButton(s, "later_button.png", {240, 88, s.pal.grey, -1, "LATER", 42, nullptr, 0});
    extraStandBoard(s);
    paintButton(s, "u_watch_now_btn.png",
                {330, 96, s.pal.green, -1, "WATCH NOW", 42, white(icon::video), 44});
    // The prompts' answers: pills without words, which the prompt writes on.
    promptBoard(s);
    paintButton(s, "prompt_answer_btn.png", {200, 84, s.pal.orange, -1, "", 0, nullptr, 0});
    paintButton(s, "prompt_cancel_btn.png", {200, 84, s.pal.green, -1, "", 0, nullptr, 0});
}
