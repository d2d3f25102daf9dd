// Pictures that several painters reuse: balls, stands, the hand and the skin backgrounds, drawn
// at any place and scale so previews and the splash match the game's own images.
#pragma once

#include "Canvas.h"
#include "Palette.h"

// Ball of `style` (1..9) and colour index (0..12), body and overlay, centred on (cx, cy);
// scale 1 is the game's 38-unit ball.
void drawBall(cairo_t* cr, double cx, double cy, double scale, int style, int colour,
              const Palette& pal);
// Stand of `capacity` centred on cx with its anchor (13 % up) at anchorY, at game size.
void drawStand(cairo_t* cr, double cx, double anchorY, int capacity, const Palette& pal);
// Pointing hand with its fingertip at (tipX, tipY).
void drawHand(cairo_t* cr, double tipX, double tipY, double scale);
// Background of skin index (0..8) filling (0, 0, w, h).
void drawSkin(cairo_t* cr, double w, double h, int skin, const Palette& pal);
