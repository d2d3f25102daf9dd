// The game mode menu (pack buttons, their icons and bar, the bottom row, the unlock popup) and
// the level select (header buttons and the three level faces).
#include "Icons.h"
#include "Shapes.h"
#include "Studio.h"
#include "Widgets.h"

#include "app/AssetNames.h"

namespace {

// Indexed by pack number, as is the colour table in packColour. paintMenu loops up to
// assetnames::kPacks, which must not exceed five unless both tables grow with it.
const char* const kPackNames[5] = {"EASY", "MEDIUM", "HARD", "EXPERT", "MASTER"};

// The pack's button, play mark and lock disc all take their shades from here, which keeps them
// matched. `pack` is used unchecked and has to be 0 to 4.
Colour packColour(const Palette& pal, int pack) {
    const Colour tones[5] = {pal.green, pal.blue, pal.purple, pal.orange, pal.pink};
    return tones[pack];
}

// Pack button: the label "%d/%d" sits right-aligned at (450, 0.65 h) and the bar at
// (227, 33.5), both measured from the bottom left; the icon at (w - 58, h / 2 + 3).
constexpr int kPackW = 620, kPackH = 160;

void packButton(Studio& s, int pack) {
    Canvas c(kPackW, kPackH);
    cairo_t* cr = c.cr();
    Colour body = packColour(s.pal, pack);
    buttonBody(cr, 4, 4, kPackW - 8, kPackH - 10, body, 40);
    TextStyle t = inkOn(body, 56);
    // Layout heights count from the bottom but the canvas counts from the top, so the label's 0.65
    // h becomes 160 - 104 = 56, which sets the name level with the label.
    textAligned(cr, kPackNames[pack], 36, kPackH - 0.65 * kPackH, -1, t);
    // bar track, centred on (227, 33.5 from the bottom)
    double cy = kPackH - 33.5;
    // Two nested pills: the outer one is 2 units larger on every side and remains visible as a rim
    // round the groove.
    pill(cr, 227 - 199, cy - 15, 398, 30);
    setColour(cr, darken(body, 0.45));
    cairo_fill(cr);
    pill(cr, 227 - 197, cy - 13, 394, 26);
    setColour(cr, withAlpha(darken(body, 0.65), 0.6));
    cairo_fill(cr);
    s.save(c, assetnames::packButton(pack));
}

void packPlay(Studio& s, int pack) {
    Canvas c(100, 100);
    cairo_t* cr = c.cr();
    // Radius 42 on a 100-unit canvas leaves 8 units round the disc for the shadow, which would
    // otherwise be cut off at the edge.
    softShadow(cr, [](cairo_t* m) { circle(m, 50, 52, 42); }, 0, 2, 6, {0, 0, 0, 0.3});
    circle(cr, 50, 50, 42);
    fillVertical(cr, 8, 92, hex("#FFFFFF"), hex("#E6EEF5"), true);
    setColour(cr, darken(packColour(s.pal, pack), 0.3));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    icon::play(cr, 53, 50, 52, packColour(s.pal, pack));
    s.save(c, assetnames::packPlay(pack));
}

// Uses the same canvas and disc as packPlay, so the two images line up if drawn at the same place.
// The dark disc is translucent and lets what is behind it show faintly.
void packLock(Studio& s, int pack) {
    Canvas c(100, 100);
    cairo_t* cr = c.cr();
    circle(cr, 50, 50, 42);
    setColour(cr, withAlpha(darken(packColour(s.pal, pack), 0.55), 0.75));
    cairo_fill_preserve(cr);
    setColour(cr, {1, 1, 1, 0.7});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    icon::lock(cr, 50, 48, 56, s.pal.gold, {1, 1, 1, 1});
    s.save(c, assetnames::packLock(pack));
}

// Shared by the menu and the level select. The callback receives only a centre and a size, so the
// caller has to bind the colours. The centre's y of 48 is 3 above the middle of the 96-high body.
void menuRound(Studio& s, const std::string& name, Colour body, const IconFn& glyph) {
    Canvas c(104, 104);
    buttonBody(c.cr(), 3, 3, 98, 96, body, -1);
    glyph(c.cr(), 52, 48, 52);
    s.save(c, name);
}

// Level faces share one size: the grid steps 143.6 across and 130 down, and the list's height
// of 54.6, 65.5 or 76.4 faces leaves the same margin above the first row as below the last.
constexpr int kFaceW = 124, kFaceH = 119;

// `kind` is 0 for solved, 1 for the plain face and 2 for locked. Another value would get the
// locked colours without the lock.
void levelFace(Studio& s, const std::string& name, int kind) {
    Canvas c(kFaceW, kFaceH);
    cairo_t* cr = c.cr();
    Colour body = kind == 0 ? hex("#FFE9A8") : kind == 1 ? hex("#FFFFFF") : hex("#B8C7D6");
    Colour rim = kind == 0 ? hex("#F2A33A") : kind == 1 ? s.pal.green : hex("#8A9BB0");
    softShadow(cr, [](cairo_t* m) { roundedRect(m, 6, 8, kFaceW - 12, kFaceH - 12, 26); }, 0, 2, 6,
               {0, 0, 0, 0.25});
    // This darker slab lies 5 units lower than the rim painted over it, so a strip of it shows at
    // the bottom and gives the face its thickness.
    roundedRect(cr, 6, 10, kFaceW - 12, kFaceH - 14, 26);
    setColour(cr, darken(rim, 0.25));
    cairo_fill(cr);
    roundedRect(cr, 6, 5, kFaceW - 12, kFaceH - 14, 26);
    setColour(cr, rim);
    cairo_fill(cr);
    // The inset leaves 7 units of rim all round: 13 - 6 at the left, 12 - 5 at the top and 110 -
    // 103 at the bottom.
    roundedRect(cr, 13, 12, kFaceW - 26, kFaceH - 28, 20);
    fillVertical(cr, 12, kFaceH - 16, lighten(body, 0.4), body);
    roundedRect(cr, 18, 15, kFaceW - 36, 26, 13);
    setColour(cr, {1, 1, 1, 0.35});
    cairo_fill(cr);
    if (kind == 0) {
        // solved: a small check in the corner, clear of the number
        circle(cr, kFaceW - 22, kFaceH - 26, 13);
        setColour(cr, s.pal.green);
        cairo_fill_preserve(cr);
        setColour(cr, {1, 1, 1, 1});
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        icon::check(cr, kFaceW - 22, kFaceH - 26, 18, {1, 1, 1, 1});
    } else if (kind == 2) {
        // Dividing by 2.0 keeps the half unit: 119 / 2 in integers would give 59 instead of 59.5.
        icon::lock(cr, kFaceW / 2.0, kFaceH / 2.0 - 4, 58, hex("#7C8DA3"), hex("#5E6F86"));
    }
    s.save(c, name);
}

} // namespace

void paintMenu(Studio& s) {
    for (int p = 0; p < assetnames::kPacks; ++p) {
        packButton(s, p);
        packPlay(s, p);
        packLock(s, p);
    }
    {
        // The bar's fill covers its canvas from edge to edge and has the size of the groove in
        // packButton, 394 by 26; if one changes, the other has to follow.
        Canvas c(394, 26);
        pill(c.cr(), 0, 0, 394, 26);
        fillVertical(c.cr(), 0, 26, hex("#FFE36E"), hex("#FFB300"), true);
        setColour(c.cr(), withAlpha(hex("#B36B00"), 0.6));
        cairo_set_line_width(c.cr(), 1.5);
        cairo_stroke(c.cr());
        pill(c.cr(), 8, 4, 378, 7);
        setColour(c.cr(), {1, 1, 1, 0.45});
        cairo_fill(c.cr());
        s.save(c, "progress.png");
    }
    menuRound(s, "more_game.png", s.pal.purple, [](cairo_t* cr, double x, double y, double sz) {
        icon::moreGames(cr, x, y, sz, {1, 1, 1, 1});
    });
    menuRound(s, "rate_us_button.png", s.pal.orange,
              [](cairo_t* cr, double x, double y, double sz) {
                  icon::starIcon(cr, x, y, sz, {1, 1, 1, 1});
              });
    // Off states turn grey. The speaker draws its own muted form from `on`, whereas the note has a
    // single form and needs the red slash painted over it.
    for (bool on : {true, false}) {
        Colour sound = on ? s.pal.blue : s.pal.grey, music = on ? s.pal.teal : s.pal.grey;
        menuRound(s, on ? "ms_sound_on_button.png" : "ms_sound_off_button.png", sound,
                  [on](cairo_t* cr, double x, double y, double sz) {
                      icon::speaker(cr, x, y, sz, {1, 1, 1, 1}, on);
                  });
        menuRound(s, on ? "ms_music_on_button.png" : "ms_music_off_button.png", music,
                  [on](cairo_t* cr, double x, double y, double sz) {
                      icon::note(cr, x, y, sz, {1, 1, 1, 1});
                      if (!on) icon::slash(cr, x, y, sz, hex("#E53935"));
                  });
    }
    {
        // unlock popup board, centred on (384, 570); its close button sits at (660, 780)
        Canvas c(600 + 2 * kBoardShadowRoom, 480 + 2 * kBoardShadowRoom);
        cairo_t* cr = c.cr();
        // From here on the origin lies inside the shadow margin. The shift stays in force for the
        // rest of the drawing, so the lock and both lines of text are placed in the same 600 by
        // 480 space as the board.
        cairo_translate(cr, kBoardShadowRoom, kBoardShadowRoom);
        board(cr, 0, 40, 600, 440, s.pal, "LOCKED PACK", s.pal.purple);
        icon::lock(cr, 300, 170, 110, s.pal.gold, hex("#8A9BB0"));
        TextStyle t;
        t.size = 36;
        t.fill = s.pal.panelInk;
        text(cr, "Watch a video to unlock", 300, 262, t);
        text(cr, "this pack now!", 300, 302, t);
        s.save(c, "gm_game_mode_pop.png");
    }
    paintButton(s, "gm_unlock_now_btn.png",
                {320, 96, s.pal.green, -1, "UNLOCK NOW", 40,
                 [](cairo_t* cr, double x, double y, double sz) {
                     icon::video(cr, x, y, sz, {1, 1, 1, 1});
                 },
                 44});
}

void paintLevelSelect(Studio& s) {
    menuRound(s, "b_lvl_back_btn.png", s.pal.blue, [](cairo_t* cr, double x, double y, double sz) {
        icon::back(cr, x, y, sz, {1, 1, 1, 1});
    });
    menuRound(s, "b_lvl_theme_btn.png", s.pal.purple,
              [](cairo_t* cr, double x, double y, double sz) {
                  // Enlarged to 52 * 1.15 = 59.8, since the balls with their rims reach only 0.435
                  // of the size sideways from the centre.
                  icon::palette(cr, x, y, sz * 1.15, {1, 1, 1, 1});
              });
    {
        Canvas c(380, 90);
        buttonBody(c.cr(), 4, 4, 372, 80, s.pal.ribbon, 24);
        text(c.cr(), "SELECT LEVEL", 190, 40, inkOn(s.pal.ribbon, 46));
        s.save(c, "level_tag.png");
    }
    // The last argument alone selects the look, in the order solved, plain, locked; the file name
    // has no effect on the drawing.
    levelFace(s, "b_level_btn.png", 0);
    levelFace(s, "b_level_select_btn.png", 1);
    levelFace(s, "b_level_lock_btn.png", 2);
}
