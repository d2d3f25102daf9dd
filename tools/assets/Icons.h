// Simple flat pictograms for buttons, drawn centred on (cx, cy) within a box of `size` units.
#pragma once

#include "Canvas.h"

namespace icon {
// The functions with this plain signature can be passed directly as a glyph callback, as the
// heads-up buttons do. Each one leaves the context's source colour changed.
void gear(cairo_t* cr, double cx, double cy, double size, Colour c);
void undo(cairo_t* cr, double cx, double cy, double size, Colour c);
void restart(cairo_t* cr, double cx, double cy, double size, Colour c);
void skip(cairo_t* cr, double cx, double cy, double size, Colour c);
void video(cairo_t* cr, double cx, double cy, double size, Colour c);
void play(cairo_t* cr, double cx, double cy, double size, Colour c);
// The keyhole has no parameter of its own; it is a darkened `body`.
void lock(cairo_t* cr, double cx, double cy, double size, Colour body, Colour shackle);
void home(cairo_t* cr, double cx, double cy, double size, Colour c);
void grid(cairo_t* cr, double cx, double cy, double size, Colour c);
void back(cairo_t* cr, double cx, double cy, double size, Colour c);
void cross(cairo_t* cr, double cx, double cy, double size, Colour c);
void check(cairo_t* cr, double cx, double cy, double size, Colour c);
void note(cairo_t* cr, double cx, double cy, double size, Colour c);
// `on` chooses between two sound waves and a cross beside the cone.
void speaker(cairo_t* cr, double cx, double cy, double size, Colour c, bool on);
void starIcon(cairo_t* cr, double cx, double cy, double size, Colour c);
void moreGames(cairo_t* cr, double cx, double cy, double size, Colour c);
void vibrate(cairo_t* cr, double cx, double cy, double size, Colour c);
// `c` colours only the rims; the balls keep fixed tones.
void palette(cairo_t* cr, double cx, double cy, double size, Colour c);
// Painted after another icon, with the same centre and size, to cross it out.
void slash(cairo_t* cr, double cx, double cy, double size, Colour c);
// A cut gem, the game's currency; `c` is its base colour.
void gem(cairo_t* cr, double cx, double cy, double size, Colour c);
// The lid is a lightened `box`; `ribbon` colours the band and the bow.
void gift(cairo_t* cr, double cx, double cy, double size, Colour box, Colour ribbon);
} // namespace icon
