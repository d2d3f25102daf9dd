// The game scene's heads-up images in two sets: the plain set for light skins and the "b2_" set,
// the same shapes in light colours, for dark skins.
#include "Icons.h"
#include "Studio.h"
#include "Widgets.h"

namespace {

struct HudSet {
    std::string prefix;      // "b_", "b2_" or "" for the names without a set prefix
    std::string plainPrefix; // prefix of the names that have none in the light set
    Colour body, glyph;      // button body and pictogram colour
    Colour badge, badgeRim;  // the count badge behind the undo counter
};

// The heads-up buttons are 80 high: on tall phones the coin counter of the panels and the shop
// sits 57 below their row, and their lower half and its upper half share those 57.
constexpr int kHudHeight = 80;
constexpr double kBodyHeight = 70, kFaceY = 35;

void roundButton(Studio& s, const std::string& name, const HudSet& set,
                 const std::function<void(cairo_t*, double, double, double, Colour)>& glyph) {
    Canvas c(88, kHudHeight);
    buttonBody(c.cr(), 3, 3, 82, kBodyHeight, set.body, 24);
    glyph(c.cr(), 44, kFaceY, 44, set.glyph);
    s.save(c, name);
}

// The undo button: arrow on the left, the count label's badge on the right, centred on the
// label's place (90, 43) from the bottom left; the badge is wide enough for the label's 50-unit
// digit.
void undoButton(Studio& s, const std::string& name, const HudSet& set, bool video) {
    Canvas c(120, kHudHeight);
    cairo_t* cr = c.cr();
    const double badgeY = kHudHeight - 43;
    buttonBody(cr, 3, 3, 114, kBodyHeight, set.body, 24);
    icon::undo(cr, 40, kFaceY, 42, set.glyph);
    if (video) {
        circle(cr, 90, badgeY, 20);
        setColour(cr, hex("#FF9F1C"));
        cairo_fill_preserve(cr);
        setColour(cr, {1, 1, 1, 1});
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        icon::video(cr, 90, badgeY, 24, {1, 1, 1, 1});
    } else {
        circle(cr, 90, badgeY, 23);
        setColour(cr, set.badge);
        cairo_fill_preserve(cr);
        setColour(cr, set.badgeRim);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    s.save(c, name);
}

void skipButton(Studio& s, const std::string& name, const HudSet& set) {
    Canvas c(114, kHudHeight);
    cairo_t* cr = c.cr();
    buttonBody(cr, 3, 3, 108, kBodyHeight, set.body, 24);
    icon::skip(cr, 46, kFaceY, 44, set.glyph);
    circle(cr, 90, 53, 14);
    setColour(cr, hex("#FF9F1C"));
    cairo_fill_preserve(cr);
    setColour(cr, {1, 1, 1, 1});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    icon::video(cr, 90, 53, 17, {1, 1, 1, 1});
    s.save(c, name);
}

void levelBadge(Studio& s, const std::string& name, bool darkSkin) {
    Canvas c(250, 86);
    cairo_t* cr = c.cr();
    softShadow(cr, [](cairo_t* m) { pill(m, 6, 8, 238, 72); }, 0, 2, 6, {0, 0, 0, 0.18});
    pill(cr, 6, 6, 238, 72);
    setColour(cr, darkSkin ? Colour{0.05, 0.08, 0.18, 0.5} : Colour{1, 1, 1, 0.78});
    cairo_fill_preserve(cr);
    setColour(cr, darkSkin ? Colour{1, 1, 1, 0.35} : withAlpha(s.pal.ink, 0.25));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    s.save(c, name);
}

void plusThree(Studio& s, const std::string& name, const HudSet& set) {
    Canvas c(104, 70);
    cairo_t* cr = c.cr();
    buttonBody(cr, 3, 3, 98, 62, s.pal.green, -1);
    text(cr, "+3", 52, 31, inkOn(s.pal.green, 42));
    (void)set;
    s.save(c, name);
}

void tapToStart(Studio& s, const std::string& name, bool darkSkin) {
    Canvas c(440, 76);
    TextStyle t;
    t.size = 56;
    t.fill = darkSkin ? Colour{1, 1, 1, 1} : s.pal.ink;
    t.outline = darkSkin ? Colour{0, 0, 0, 0.35} : Colour{1, 1, 1, 0.85};
    t.outlineWidth = 3;
    text(c.cr(), "TAP TO START", 220, 38, t);
    s.save(c, name);
}

} // namespace

void paintHud(Studio& s) {
    const HudSet light{"b_", "", hex("#2D8FD0"), {1, 1, 1, 1}, {1, 1, 1, 1}, hex("#1A5F8F")};
    const HudSet dark{"b2_", "b2_", hex("#E4EEFA"), hex("#23345C"), hex("#23345C"), hex("#FFFFFF")};
    for (const HudSet* set : {&light, &dark}) {
        bool isDark = set == &dark;
        roundButton(s, set->prefix + "setting_btn.png", *set, icon::gear);
        roundButton(s, set->prefix + "suffle_btn.png", *set, icon::restart);
        undoButton(s, set->prefix + "undo_btn.png", *set, false);
        undoButton(s, set->plainPrefix + "undo_video_btn.png", *set, true);
        skipButton(s, set->plainPrefix + "skip_lvl_btn.png", *set);
        levelBadge(s, set->plainPrefix + "lvl_ui_btn.png", isDark);
        plusThree(s, set->prefix + "hint_+3_icon.png", *set);
        tapToStart(s, isDark ? "tap_to_s_tex_1.png" : "tap_to_s_tex_0.png", isDark);
    }
    // theme button before the first tap, with a pulsing alert dot at its top right; as high as
    // the heads-up buttons whose place it takes
    {
        Canvas c(88, kHudHeight);
        buttonBody(c.cr(), 3, 3, 82, kBodyHeight, s.pal.purple, -1);
        icon::palette(c.cr(), 44, kFaceY, 50, {1, 1, 1, 1});
        s.save(c, "hoop_pop_btn.png");
    }
    for (const char* name : {"hoop_pop_alert_btn.png", "alert_icon.png"}) {
        Canvas c(36, 36);
        cairo_t* cr = c.cr();
        circle(cr, 18, 18, 16);
        setColour(cr, hex("#E53935"));
        cairo_fill_preserve(cr);
        setColour(cr, {1, 1, 1, 1});
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        TextStyle t;
        t.size = 24;
        text(cr, "!", 18, 18, t);
        s.save(c, name);
    }
}
