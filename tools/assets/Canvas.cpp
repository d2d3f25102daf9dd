/*
 * Implements the drawing layer the image tools paint through: colour arithmetic, path builders,
 * gradient fills, blurred shadows, label text and PNG output, all on cairo. A Canvas takes its
 * pixel density from a shared global when it is built, so the density must be set before the
 * canvas is made. Shapes and text are then drawn in design units through its cairo context, and
 * save turns the finished pixels into a file. Text depends on a second shared state, the font face
 * kept by loadFont, with a font chosen by name while none is loaded. The path helpers only add to
 * the current path; filling is left to the caller.
 */
#include "Canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include <png.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <vector>

namespace {

int gDensity = 1;
// gFont draws from gFace, which in turn belongs to gLibrary, so all three have to stay alive as
// long as text is drawn.
FT_Library gLibrary = nullptr;
FT_Face gFace = nullptr;
cairo_font_face_t* gFont = nullptr;

// A character that is no hex digit counts as 0, so a malformed colour still yields a value.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// Three passes of a box blur approximate a gaussian; runs on an A8 surface in place.
void boxBlur(cairo_surface_t* s, int radius) {
    if (radius < 1) return;
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    // Holds a copy of the row or column being blurred, because results are written over the pixels
    // that later sums still need.
    std::vector<int> line(std::max(w, h));
    int win = 2 * radius + 1;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            unsigned char* row = data + y * stride;
            for (int x = 0; x < w; ++x) line[x] = row[x];
            int sum = 0;
            // The first window is centred on pixel 0; positions outside the image repeat the edge
            // pixel.
            for (int k = -radius; k <= radius; ++k) sum += line[std::clamp(k, 0, w - 1)];
            for (int x = 0; x < w; ++x) {
                row[x] = static_cast<unsigned char>(sum / win);
                sum += line[std::min(x + radius + 1, w - 1)] - line[std::max(x - radius, 0)];
            }
        }
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) line[y] = data[y * stride + x];
            int sum = 0;
            for (int k = -radius; k <= radius; ++k) sum += line[std::clamp(k, 0, h - 1)];
            for (int y = 0; y < h; ++y) {
                data[y * stride + x] = static_cast<unsigned char>(sum / win);
                sum += line[std::min(y + radius + 1, h - 1)] - line[std::max(y - radius, 0)];
            }
        }
    }
    cairo_surface_mark_dirty(s);
}

void useFont(cairo_t* cr, double size) {
    if (gFont)
        cairo_set_font_face(cr, gFont);
    else
        cairo_select_font_face(cr, "Carlito", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
}

} // namespace

// The leading # is optional and characters after the sixth digit are ignored: "#336699" gives 0.2,
// 0.4, 0.6. Fewer than six digits give black with the requested alpha.
Colour hex(const std::string& text, double alpha) {
    std::string h = text;
    if (!h.empty() && h[0] == '#') h.erase(0, 1);
    if (h.size() < 6) return {0, 0, 0, alpha};
    auto byte = [&](int i) { return (hexDigit(h[i]) * 16 + hexDigit(h[i + 1])) / 255.0; };
    return {byte(0), byte(2), byte(4), alpha};
}

// Blends linearly, alpha included: t = 0 gives a and t = 1 gives b. t is not clamped.
Colour mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// White takes the alpha of c, so mixing changes the colour but not its opacity; darken does the
// same with black.
Colour lighten(Colour c, double t) {
    return mix(c, {1, 1, 1, c.a}, t);
}
Colour darken(Colour c, double t) {
    return mix(c, {0, 0, 0, c.a}, t);
}
Colour withAlpha(Colour c, double a) {
    return {c.r, c.g, c.b, a};
}

// Undoes the sRGB curve for each channel before weighting, so mid grey 0.5 gives about 0.21, not
// 0.5. The weights add up to 1, which keeps white at 1.
double luminance(Colour c) {
    auto lin = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

void setColour(cairo_t* cr, Colour c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// Affects only canvases built afterwards, as each one copies the value. Out-of-range requests are
// clamped: 0 becomes 1 and 5 becomes 3.
void setCanvasDensity(int density) {
    gDensity = std::clamp(density, 1, 3);
}
int canvasDensity() {
    return gDensity;
}

// The surface's size uses density_, so density_ must stay declared before surface_ in the class,
// since members are initialised in declaration order.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height), density_(gDensity),
      surface_(
          cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * density_, height * density_)) {
    cairo_surface_set_device_scale(surface_, density_, density_);
    cr_ = cairo_create(surface_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_BEST);
}

// Divides the pixel size by the device scale, so a 1024 pixel surface at density 2 reports 512.
// The target must be an image surface.
void targetSize(cairo_t* cr, double& width, double& height) {
    cairo_surface_t* target = cairo_get_target(cr);
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(target, &sx, &sy);
    width = cairo_image_surface_get_width(target) / sx;
    height = cairo_image_surface_get_height(target) / sy;
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

namespace {
// One PNG of straight RGBA rows, compressed hard with the given row filters; empty on failure.
std::vector<unsigned char> encodePng(const std::vector<std::vector<unsigned char>>& rows, int width,
                                     int filters) {
    std::vector<unsigned char> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so a failure in any later call lands
    // here, frees both structs and returns an empty vector, not half an image.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // Output is collected in memory, which lets save compare two encodings before it touches the
    // disk.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* v = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, width, static_cast<int>(rows.size()), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
    png_write_info(png, info);
    for (const auto& row : rows) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}
} // namespace

bool Canvas::save(const std::string& path) const {
    cairo_surface_flush(surface_);
    const int pw = cairo_image_surface_get_width(surface_),
              ph = cairo_image_surface_get_height(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    std::vector<std::vector<unsigned char>> rows(static_cast<size_t>(ph));
    for (int y = 0; y < ph; ++y) {
        auto& row = rows[static_cast<size_t>(y)];
        row.resize(static_cast<size_t>(pw) * 4);
        const uint32_t* src =
            reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < pw; ++x) {
            uint32_t p = src[x];
            unsigned a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // Adding a / 2 rounds to nearest: a stored red of 64 at alpha 128 gives (64 * 255 +
            // 64) / 128 = 128. Alpha 255 needs no change, and alpha 0 would divide by zero.
            if (a != 0 && a != 255) {
                // cairo stores premultiplied colour; PNG wants it straight
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            unsigned char* d = &row[static_cast<size_t>(x) * 4];
            d[0] = static_cast<unsigned char>(std::min(r, 255u));
            d[1] = static_cast<unsigned char>(std::min(g, 255u));
            d[2] = static_cast<unsigned char>(std::min(b, 255u));
            d[3] = static_cast<unsigned char>(a);
        }
    }
    // The images are downloaded by the browser build, so each is written twice and the smaller
    // kept: flat art packs best unfiltered, gradients and shading best with row filters.
    // The slower filtered one runs on a thread of its own.
    auto filteredLater = std::async(
        std::launch::async, [&] { return encodePng(rows, pw, PNG_FILTER_SUB | PNG_FILTER_UP); });
    std::vector<unsigned char> best = encodePng(rows, pw, PNG_FILTER_NONE);
    std::vector<unsigned char> filtered = filteredLater.get();
    // Also falls back to the filtered result when the unfiltered one failed; on equal sizes the
    // unfiltered one stays.
    if (best.empty() || (!filtered.empty() && filtered.size() < best.size())) best.swap(filtered);
    if (best.empty()) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(best.data(), 1, best.size(), f) == best.size();
    // fclose comes first so the file is closed even after a short write, and its result counts
    // because buffered data may fail only then.
    return std::fclose(f) == 0 && ok;
}

// The radius is capped at half the shorter side, so w = 10, h = 40, r = 20 draws with r = 5. The
// arcs run clockwise from the top right, and cairo joins them with the straight edges. The new
// sub-path stops a line being drawn from the previous current point.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void pill(cairo_t* cr, double x, double y, double w, double h) {
    roundedRect(cr, x, y, w, h, std::min(w, h) / 2);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

// Alternates outer and inner corners, starting straight up at -M_PI / 2. Five points give ten
// corners, 36 degrees apart.
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < 2 * points; ++i) {
        double a = -M_PI / 2 + i * M_PI / points;
        double r = (i % 2 == 0) ? outer : inner;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// rotation is in radians and places the first corner: 0 points right, -M_PI / 2 points up.
void polygon(cairo_t* cr, double cx, double cy, double r, int sides, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < sides; ++i) {
        double a = rotation + i * 2 * M_PI / sides;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// Consumes the path unless preserve is set. The gradient stays behind as the context's source, so
// set a colour before drawing anything else.
void fillVertical(cairo_t* cr, double y0, double y1, Colour top, Colour bottom, bool preserve) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    if (preserve)
        cairo_fill_preserve(cr);
    else
        cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void softShadow(cairo_t* cr, const std::function<void(cairo_t*)>& shape, double dx, double dy,
                double blur, Colour colour) {
    // Find the shape's box in device space (design units of the image), so only that region
    // (plus the blur) is worked on.
    cairo_save(cr);
    // cairo_save does not cover the path, so any path the caller had built is lost here; build it
    // after the shadow.
    cairo_new_path(cr);
    shape(cr);
    double x0, y0, x1, y1;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    cairo_new_path(cr);
    // All four corners are transformed, since under a rotation any of them may become the
    // outermost.
    double xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
    double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cr, &xs[i], &ys[i]);
        lo[0] = std::min(lo[0], xs[i]);
        lo[1] = std::min(lo[1], ys[i]);
        hi[0] = std::max(hi[0], xs[i]);
        hi[1] = std::max(hi[1], ys[i]);
    }
    cairo_restore(cr);
    // The three blur passes together spread about 1.5 * blur, which this margin covers, so the
    // shadow does not end in a hard edge.
    int margin = static_cast<int>(blur * 2 + 4);
    int ox = static_cast<int>(std::floor(lo[0] + dx)) - margin;
    int oy = static_cast<int>(std::floor(lo[1] + dy)) - margin;
    // The extra 2 makes up for rounding: a box from 3.5 to 13.5 starts at 3 and is 10 wide, which
    // alone would end at 13.
    int w = static_cast<int>(std::ceil(hi[0] - lo[0])) + 2 * margin + 2;
    int h = static_cast<int>(std::ceil(hi[1] - lo[1])) + 2 * margin + 2;
    // An oversized shape gets no shadow at all, which keeps the mask's memory bounded.
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return;
    // The mask has the image's own pixel density, so the shadow is as fine as the image.
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(cairo_get_target(cr), &sx, &sy);
    cairo_surface_t* mask = cairo_image_surface_create(
        CAIRO_FORMAT_A8, static_cast<int>(std::ceil(w * sx)), static_cast<int>(std::ceil(h * sy)));
    cairo_surface_set_device_scale(mask, sx, sy);
    cairo_t* m = cairo_create(mask);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    // Shifts the shape into the mask after the caller's own transform is applied. With the box's
    // left at 100, dx 0 and blur 10, margin is 24 and ox is 76, so the shape starts at 24 in the
    // mask.
    cairo_translate(m, dx - ox, dy - oy);
    cairo_transform(m, &matrix);
    shape(m);
    cairo_set_source_rgba(m, 0, 0, 0, 1);
    cairo_fill(m);
    cairo_destroy(m);
    boxBlur(mask, static_cast<int>(blur / 2 * sx));
    cairo_save(cr);
    // The mask already contains the caller's transform and ox, oy are in device space, so keeping
    // the matrix would apply it twice.
    cairo_identity_matrix(cr);
    setColour(cr, colour);
    cairo_mask_surface(cr, mask, ox, oy);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
}

// A FreeType failure returns before gFont is assigned, so useFont keeps whatever it used before.
bool loadFont(const std::string& ttfPath) {
    if (FT_Init_FreeType(&gLibrary) != 0) return false;
    if (FT_New_Face(gLibrary, ttfPath.c_str(), 0, &gFace) != 0) return false;
    gFont = cairo_ft_font_face_create_for_ft_face(gFace, 0);
    return cairo_font_face_status(gFont) == CAIRO_STATUS_SUCCESS;
}

// Measures the advance, the distance to where the next text would begin, not the inked width. The
// save and restore keep the font change from reaching the caller.
double textWidth(cairo_t* cr, const std::string& s, double size) {
    cairo_save(cr);
    useFont(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_restore(cr);
    return e.x_advance;
}

// Treats width as proportional to size: text 300 wide at size 40 with a limit of 200 gives about
// 26.7.
double fitSize(cairo_t* cr, const std::string& s, double size, double maxWidth) {
    double w = textWidth(cr, s, size);
    return w <= maxWidth ? size : size * maxWidth / w;
}

void textAligned(cairo_t* cr, const std::string& s, double x, double cy, int align,
                 const TextStyle& style) {
    cairo_save(cr);
    useFont(cr, style.size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    // Centre capitals by the height of "H", so words with and without descenders line up.
    cairo_text_extents_t cap;
    cairo_text_extents(cr, "H", &cap);
    double left = align < 0 ? x : align > 0 ? x - e.x_advance : x - e.x_advance / 2;
    // y_bearing is negative for ink above the baseline: for -28 the baseline sits 14 below cy, and
    // a capital reaches from 14 above to 14 below.
    double base = cy - cap.y_bearing / 2;
    auto path = [&](double dy) {
        cairo_new_path(cr);
        cairo_move_to(cr, left, base + dy);
        cairo_text_path(cr, s.c_str());
    };
    // The shadow is stroked as well as filled so that it matches the outlined letters. It uses
    // outlineWidth even when the outline itself is transparent.
    if (style.shadow.a > 0) {
        path(style.shadowDy);
        setColour(cr, style.shadow);
        if (style.outlineWidth > 0) {
            cairo_set_line_width(cr, style.outlineWidth * 2);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(cr);
        }
        cairo_fill(cr);
    }
    // The shadow's fill consumed its path, so the letters are laid out again without the offset.
    path(0);
    if (style.outline.a > 0 && style.outlineWidth > 0) {
        setColour(cr, style.outline);
        // The stroke is centred on the letter's edge, so it is doubled to leave outlineWidth
        // showing outside; the fill must come afterwards to cover the inner half.
        cairo_set_line_width(cr, style.outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setColour(cr, style.fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

void text(cairo_t* cr, const std::string& s, double cx, double cy, const TextStyle& style) {
    textAligned(cr, s, cx, cy, 0, style);
}
