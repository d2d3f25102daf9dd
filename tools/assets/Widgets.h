// The shared look of buttons, boards and badges: flat bodies with a darker rim and lip, one soft
// highlight and a soft shadow.
#pragma once

#include "Canvas.h"
#include "Studio.h"

#include <functional>
#include <string>

using IconFn = std::function<void(cairo_t*, double cx, double cy, double size)>;

// A raised button body filling (x, y, w, h); radius < 0 makes a pill.
void buttonBody(cairo_t* cr, double x, double y, double w, double h, Colour body, double radius);

struct ButtonSpec {
    int w = 200, h = 80;
    Colour body;
    double radius = -1;     // < 0: pill
    std::string label;      // words on the button
    double labelSize = 40;  // shrunk to fit
    IconFn icon;            // optional pictogram
    double iconSize = 0;    // 0: from the height
    Colour ink{1, 1, 1, 1}; // colour of words
    bool iconLeft = true;   // icon before the words, else after
};

// Draws a complete button image (body, icon, words) of button.w x button.h.
void drawButton(Canvas& c, const ButtonSpec& button);
void paintButton(Studio& s, const std::string& name, const ButtonSpec& button);

// Room left around a popup board on its canvas for the board's drop shadow; a board drawn with
// less room gets no shadow, since a shadow cut by the canvas edge shows as a hard dark corner.
constexpr int kBoardShadowRoom = 24;

// A popup board: cream card with a coloured rim and an optional title ribbon across the top.
// A ribbon width above 0 draws the ribbon that wide even without a title, for a board whose
// title the game writes on at run time.
void board(cairo_t* cr, double x, double y, double w, double h, const Palette& pal,
           const std::string& title, Colour ribbon, double ribbonWidth = 0);

// An on/off switch filling (x, y, w, h).
void toggle(cairo_t* cr, double x, double y, double w, double h, bool on, const Palette& pal);

// Words with a darker outline, for labels on coloured bodies.
TextStyle inkOn(Colour body, double size);
