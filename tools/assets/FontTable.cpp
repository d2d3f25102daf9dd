// The label font's metrics as a table the game reads without opening the font: the advance of
// every glyph the font maps, the pairs of printable characters that shaping sets closer or wider
// (kerning, ligatures), and its line metrics, in font units. The pairs come from HarfBuzz, which
// shapes the game's text when it is drawn; FreeType alone sees only a font's old-style kerning
// table, which many fonts (the label font among them) no longer carry.
//
//   {"unitsPerEm": 2048, "ascender": 1536, "descender": -512, "lineSkip": 2500, "boldFace": true,
//    "missing": 1024, "advances": [[32, 463], ...], "kerning": [[65, 86, -60], ...]}
#include "Studio.h"

#include <ft2build.h>
#include <hb.h>
#include FT_FREETYPE_H

#include <nlohmann/json.hpp>

#include <cstring>
#include <fstream>
#include <string>

namespace {

long advanceOf(FT_Face face, FT_UInt glyph) {
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return 0;
    return face->glyph->advance.x;
}

// The width HarfBuzz gives `text`, in font units.
long shapedWidth(hb_font_t* font, hb_buffer_t* buffer, const char* text) {
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf8(buffer, text, -1, 0, -1);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned n = 0;
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
    long width = 0;
    for (unsigned i = 0; i < n; ++i) width += pos[i].x_advance;
    return width;
}

// Every pair of printable characters whose shaped width differs from their two advances.
nlohmann::json pairAdjustments(const std::string& ttf, int unitsPerEm) {
    nlohmann::json pairs = nlohmann::json::array();
    hb_blob_t* blob = hb_blob_create_from_file(ttf.c_str());
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    hb_font_set_scale(font, unitsPerEm, unitsPerEm);
    hb_buffer_t* buffer = hb_buffer_create();
    long single[128] = {};
    char text[3] = {0, 0, 0};
    for (int a = 0x20; a < 0x7f; ++a) {
        text[0] = static_cast<char>(a), text[1] = 0;
        single[a] = shapedWidth(font, buffer, text);
    }
    for (int a = 0x20; a < 0x7f; ++a)
        for (int b = 0x20; b < 0x7f; ++b) {
            text[0] = static_cast<char>(a), text[1] = static_cast<char>(b);
            long d = shapedWidth(font, buffer, text) - single[a] - single[b];
            if (d != 0) pairs.push_back({a, b, d});
        }
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return pairs;
}

} // namespace

bool writeFontTable(const std::string& ttf, const std::string& out, std::string& error) {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        error = "cannot start FreeType";
        return false;
    }
    bool ok = false;
    if (FT_New_Face(lib, ttf.c_str(), 0, &face) != 0 || !FT_IS_SCALABLE(face)) {
        error = ttf + " is not a scalable font";
    } else {
        nlohmann::json t;
        t["unitsPerEm"] = face->units_per_EM;
        t["ascender"] = face->ascender;
        t["descender"] = face->descender;
        t["lineSkip"] = face->height;
        t["boldFace"] = face->style_name && std::strstr(face->style_name, "Bold") != nullptr;
        t["missing"] = advanceOf(face, 0);
        nlohmann::json advances = nlohmann::json::array();
        FT_UInt glyph = 0;
        for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0;
             c = FT_Get_Next_Char(face, c, &glyph))
            advances.push_back({c, advanceOf(face, glyph)});
        t["advances"] = std::move(advances);
        t["kerning"] = pairAdjustments(ttf, face->units_per_EM);
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        file << t.dump() << "\n";
        ok = static_cast<bool>(file);
        if (!ok) error = "cannot write " + out;
    }
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return ok;
}
