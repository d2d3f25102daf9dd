// Drawing helpers over cairo: colours, an image canvas that saves itself as PNG, rounded shapes,
// soft shadows and text in the game's label font.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>

struct Colour {
    double r = 0, g = 0, b = 0, a = 1;
};

Colour hex(const std::string& text, double alpha = 1.0);
Colour mix(Colour a, Colour b, double t);
Colour lighten(Colour c, double t); // towards white
Colour darken(Colour c, double t);  // towards black
Colour withAlpha(Colour c, double a);
double luminance(Colour c); // relative luminance, 0 (black) to 1 (white)

void setColour(cairo_t* cr, Colour c);

// Pixels per design unit of the canvases made from now on: 1, 2 or 3. Every image is drawn once
// at each density, through the same drawing code in design units.
void setCanvasDensity(int density);
int canvasDensity();

// One image being drawn, in design units with the origin top left; its picture has
// canvasDensity() pixels per unit (cairo's device scale), so drawing code never sees pixels.
class Canvas {
public:
    // The size in design units.
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    int width() const { return width_; } // design units
    int height() const { return height_; }
    int density() const { return density_; }
    bool save(const std::string& path) const;

private:
    int width_, height_, density_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// The size in design units of the image `cr` draws into.
void targetSize(cairo_t* cr, double& width, double& height);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void pill(cairo_t* cr, double x, double y, double w, double h);
void circle(cairo_t* cr, double cx, double cy, double r);
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points = 5);
void polygon(cairo_t* cr, double cx, double cy, double r, int sides, double rotation);

// Fills the current path with a vertical gradient from top to bottom colour.
void fillVertical(cairo_t* cr, double y0, double y1, Colour top, Colour bottom,
                  bool preserve = false);

// Draws `shape` blurred and offset as a soft drop shadow (the shape sets a path, nothing else).
void softShadow(cairo_t* cr, const std::function<void(cairo_t*)>& shape, double dx, double dy,
                double blur, Colour colour);

// Text in the label font (Carlito Bold), centred on (cx, cy) by its ink box.
struct TextStyle {
    double size = 40;
    Colour fill{1, 1, 1, 1};
    Colour outline{0, 0, 0, 0}; // alpha 0: none
    double outlineWidth = 0;
    Colour shadow{0, 0, 0, 0}; // alpha 0: none
    double shadowDy = 2;
};
// The face stays loaded until the program ends.
bool loadFont(const std::string& ttfPath);
void text(cairo_t* cr, const std::string& s, double cx, double cy, const TextStyle& style);
// Left- or right-aligned variant: `align` -1 left edge at x, +1 right edge at x.
void textAligned(cairo_t* cr, const std::string& s, double x, double cy, int align,
                 const TextStyle& style);
double textWidth(cairo_t* cr, const std::string& s, double size);
// Largest size not above `size` at which `s` fits into `maxWidth`.
double fitSize(cairo_t* cr, const std::string& s, double size, double maxWidth);
