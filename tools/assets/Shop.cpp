// The theme shop: board, tabs, titles, item cells with their previews, locks and markers, and
// the video and random-unlock buttons.
#include "Icons.h"
#include "Shapes.h"
#include "Studio.h"
#include "Widgets.h"

#include "app/AssetNames.h"

namespace {

// Cells sit 230 apart across and 220 down; a cell and its markers stay inside that step.
constexpr int kCell = 200;
// Leaves 8 units around a cell for the frame's glow, yet stays under the 220 step, so the markers
// of neighbouring rows keep 4 units between them.
constexpr int kMarker = 216;
// Shared by card, veil and frame so that their corners follow each other when the pictures are
// stacked.
constexpr double kCellRadius = 30;

// The card covers 6 to 194 of the 200-unit canvas; the margin gives the shadow and the outer half
// of the rim room to fade instead of being cut.
void cell(Studio& s) {
    Canvas c(kCell, kCell);
    cairo_t* cr = c.cr();
    softShadow(cr, [](cairo_t* m) { roundedRect(m, 6, 8, kCell - 12, kCell - 12, kCellRadius); }, 0,
               2, 6, {0, 0, 0, 0.22});
    roundedRect(cr, 6, 6, kCell - 12, kCell - 12, kCellRadius);
    fillVertical(cr, 6, kCell - 6, hex("#FFFFFF"), hex("#EAF2F8"), true);
    setColour(cr, s.pal.boardRim);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    s.save(c, "h_done_btn.png");
}

// Locked items stay visible under a light veil, with a padlock badge in the corner.
void lockCover(Studio& s) {
    // Same inset and radius as the card in cell(), so the veil covers exactly the card and leaves
    // the margin around it clear.
    Canvas c(kCell, kCell);
    cairo_t* cr = c.cr();
    roundedRect(cr, 6, 6, kCell - 12, kCell - 12, kCellRadius);
    setColour(cr, {0.12, 0.18, 0.3, 0.32});
    cairo_fill(cr);
    // The badge is centred on 156 and reaches 184, or 185.5 with its rim, so it stays inside the
    // card's edge at 194.
    double bx = kCell - 44, by = kCell - 44;
    softShadow(cr, [&](cairo_t* m) { circle(m, bx, by, 28); }, 0, 2, 5, {0, 0, 0, 0.35});
    circle(cr, bx, by, 28);
    setColour(cr, {1, 1, 1, 1});
    cairo_fill_preserve(cr);
    setColour(cr, s.pal.boardRim);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    icon::lock(cr, bx, by - 2, 40, s.pal.gold, hex("#7C8DA3"));
    s.save(c, "h_lock_btn.png");
}

// Draws only a line, leaving the middle transparent so the item shows through. With o = 8 the line
// runs from 10 to 206, or 2 to 198 in the cell's own units, just outside the card.
void frame(Studio& s, const std::string& name, Colour colour, bool tick) {
    Canvas c(kMarker, kMarker);
    cairo_t* cr = c.cr();
    double o = (kMarker - kCell) / 2.0;
    roundedRect(cr, o + 2, o + 2, kCell - 4, kCell - 4, kCellRadius + 2);
    setColour(cr, withAlpha(colour, 0.35));
    cairo_set_line_width(cr, 14);
    cairo_stroke(cr);
    // Stroking cleared the path, so it is built again. The wide faint stroke comes first and shows
    // as a glow on both sides of the solid one; the other order would lay the glow over the line.
    roundedRect(cr, o + 2, o + 2, kCell - 4, kCell - 4, kCellRadius + 2);
    setColour(cr, colour);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    if (tick) {
        circle(cr, kMarker - 30, 30, 20);
        setColour(cr, colour);
        cairo_fill_preserve(cr);
        setColour(cr, {1, 1, 1, 1});
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        icon::check(cr, kMarker - 30, 30, 26, {1, 1, 1, 1});
    }
    s.save(c, name);
}

// Items count from 0 but drawBall's styles from 1, hence item + 1.
void ballPreview(Studio& s, int item) {
    Canvas c(170, 170);
    const int colours[3] = {0, 2, 1};
    // Offsets from the middle that pack the balls without overlap: at scale 1.7 a ball is 64.6
    // across, the lower two are 66 apart and the top one is about 65 from each.
    const double pos[3][2] = {{-33, 22}, {33, 22}, {0, -34}};
    for (int k = 0; k < 3; ++k)
        drawBall(c.cr(), 85 + pos[k][0], 85 + pos[k][1], 1.7, item + 1, colours[k], s.pal);
    s.save(c, assetnames::themeItem(0, item));
}

// The outer save holds the rounded clip for both skin and stand; the inner one undoes only the
// scaling, so the stand can be placed in the preview's own units.
void skinPreview(Studio& s, int item) {
    Canvas c(150, 172);
    cairo_t* cr = c.cr();
    cairo_save(cr);
    roundedRect(cr, 2, 2, 146, 168, 20);
    cairo_clip(cr);
    cairo_save(cr);
    // Draws the skin at the game's width of 768 and shrinks it to 146. The height passed is scaled
    // the other way, about 884, so that it comes out as 168.
    cairo_scale(cr, 146.0 / 768, 146.0 / 768);
    drawSkin(cr, 768, 168 * 768 / 146.0, item, s.pal);
    cairo_restore(cr);
    // a small stand with balls shows how the game looks on this skin
    cairo_translate(cr, 75, 150);
    cairo_scale(cr, 0.55, 0.55);
    // Balls go first because the stand's glass is drawn over them. They sit 50, 90 and 130 above
    // the anchor, and the remainder keeps the colour index within 0 to 12: item 8 gives 8, 12 and
    // 3.
    for (int j = 0; j < 3; ++j) drawBall(cr, 1, -50 - 40 * j, 1.0, 1, (item + j * 4) % 13, s.pal);
    drawStand(cr, 0, 0, 3, s.pal);
    cairo_restore(cr);
    // Drawn after the restore has dropped the clip, which would otherwise cut away the outer half
    // of the border.
    roundedRect(cr, 2, 2, 146, 168, 20);
    setColour(cr, withAlpha(darken(s.pal.boardRim, 0.3), 0.8));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    s.save(c, assetnames::themeItem(1, item));
}

// A little framed landscape (sky, sun, two hills), the usual sign for a picture behind things.
void backgroundsIcon(cairo_t* cr, double cx, double cy, const Palette& pal) {
    double w = 42, h = 36, x = cx - w / 2, y = cy - h / 2;
    softShadow(cr, [&](cairo_t* m) { roundedRect(m, x, y + 2, w, h, 7); }, 0, 1, 4, {0, 0, 0, 0.3});
    // The clip trims sky and hills to the rounded frame, so the hills may run 2 units past its
    // sides and leave no gap there.
    cairo_save(cr);
    roundedRect(cr, x, y, w, h, 7);
    cairo_clip(cr);
    cairo_rectangle(cr, x, y, w, h);
    fillVertical(cr, y, y + h, hex("#5BB8F0"), hex("#CDEBFA"));
    circle(cr, x + w * 0.7, y + h * 0.32, 5.5);
    setColour(cr, pal.gold);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, x - 2, y + h);
    cairo_curve_to(cr, x + w * 0.2, y + h * 0.42, x + w * 0.42, y + h * 0.5, x + w * 0.62, y + h);
    cairo_close_path(cr);
    setColour(cr, hex("#2E9E6A"));
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, x + w * 0.3, y + h);
    cairo_curve_to(cr, x + w * 0.55, y + h * 0.55, x + w * 0.85, y + h * 0.5, x + w + 2,
                   y + h * 0.8);
    cairo_line_to(cr, x + w + 2, y + h);
    cairo_close_path(cr);
    setColour(cr, hex("#55C27A"));
    cairo_fill(cr);
    cairo_restore(cr);
    // Clipping used up the frame's path, so it is rebuilt. The white stroke keeps it for the thin
    // dark line, which runs along the middle of the white one.
    roundedRect(cr, x, y, w, h, 7);
    setColour(cr, {1, 1, 1, 1});
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    setColour(cr, withAlpha(darken(pal.boardRim, 0.5), 0.6));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void tab(Studio& s, int page, bool shown) {
    Canvas c(300, 84);
    cairo_t* cr = c.cr();
    Colour body = shown ? s.pal.blue : hex("#C9D6E3");
    buttonBody(cr, 4, 4, 292, 76, body, 26);
    const char* words = page == 0 ? "BALLS" : "BACKGROUNDS";
    TextStyle t = shown ? inkOn(body, 36) : TextStyle{};
    if (!shown) {
        t.size = 36;
        t.fill = hex("#5A6F86");
    }
    // Replaces the size set in either branch. A word at most 186 wide, centred on 176, spans 83 to
    // 269, while the wider of the two icons ends at 65.
    t.size = fitSize(cr, words, 36, 186);
    double iconX = 44;
    if (page == 0) {
        drawBall(cr, iconX, 38, 1.0, 1, 0, s.pal);
    } else {
        backgroundsIcon(cr, iconX, 38, s.pal);
    }
    // Clear of the icon on the left, however long the word.
    text(cr, words, 176, 38, t);
    s.save(c, assetnames::themeTab(page, shown ? 1 : 0));
}

void title(Studio& s, int page) {
    const char* words = page == 0 ? "CHOOSE YOUR BALLS" : "CHOOSE YOUR BACKGROUND";
    Canvas c(520, 60);
    TextStyle t;
    t.fill = s.pal.panelInk;
    t.size = fitSize(c.cr(), words, 44, 500);
    text(c.cr(), words, 260, 30, t);
    s.save(c, assetnames::themeTitle(page));
}

// The price is painted into the picture and read from nowhere, so it has to be kept equal to what
// the game charges for that page.
void unlockButton(Studio& s, int page) {
    const char* price = page == 0 ? "150" : "200";
    Canvas c(300, 96);
    cairo_t* cr = c.cr();
    buttonBody(cr, 3, 3, 294, 88, s.pal.green, -1);
    TextStyle t = inkOn(s.pal.green, 28);
    text(cr, "UNLOCK", 92, 28, t);
    text(cr, "RANDOM", 92, 56, t);
    // The price's plate spans 164 to 280: the gem takes 173 to 207 and the number starts at 210.
    pill(cr, 164, 18, 116, 46);
    setColour(cr, withAlpha(darken(s.pal.green, 0.5), 0.45));
    cairo_fill(cr);
    icon::gem(cr, 190, 41, 34, s.pal.gem);
    textAligned(cr, price, 210, 41, -1, inkOn(s.pal.green, 34));
    s.save(c, assetnames::themeUnlock(page));
}

} // namespace

void paintShop(Studio& s) {
    {
        // board centred on (384, 418): its top edge carries the tabs at y 915 and the page
        // title 57 below it; wide enough that "Not Enough Diamonds", centred on the unlock
        // button at x 554, ends inside its rim
        Canvas c(752, 990);
        // The title stays empty because title() makes a separate picture for each page.
        board(c.cr(), 0, 0, 752, 990, s.pal, "", s.pal.ribbon);
        s.save(c, "hoop_s_pop.png");
    }
    cell(s);
    lockCover(s);
    frame(s, "h_select_bg_btn.png", s.pal.green, true);
    frame(s, "h_lock_playing_btn.png", s.pal.gold, false);
    // drawBall accepts styles 1 to 9 and drawSkin indices 0 to 8, so kThemeItems must not exceed
    // 9.
    for (int i = 0; i < assetnames::kThemeItems; ++i) {
        ballPreview(s, i);
        skinPreview(s, i);
    }
    // The helpers treat page 0 as balls and any other as backgrounds, so a further page would need
    // words and a price of its own.
    for (int p = 0; p < assetnames::kThemePages; ++p) {
        tab(s, p, false);
        tab(s, p, true);
        title(s, p);
        unlockButton(s, p);
    }
    {
        // Same canvas and body size as unlockButton, so the two buttons match.
        Canvas c(300, 96);
        cairo_t* cr = c.cr();
        buttonBody(cr, 3, 3, 294, 88, s.pal.blue, -1);
        icon::video(cr, 60, 42, 50, {1, 1, 1, 1});
        textAligned(cr, "+150", 102, 42, -1, inkOn(s.pal.blue, 46));
        icon::gem(cr, 246, 41, 40, s.pal.gem);
        s.save(c, "h_coin_+150_video_btn.png");
    }
}
