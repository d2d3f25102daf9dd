// Particle textures (white, tinted by the systems' colours) and the particle descriptions,
// checked and copied from the pipeline's sources.
#include "Studio.h"

#include "app/AssetNames.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

void textures(Studio& s) {
    {
        Canvas c(20, 12);
        roundedRect(c.cr(), 1, 1, 18, 10, 3);
        setColour(c.cr(), {1, 1, 1, 1});
        cairo_fill(c.cr());
        s.save(c, "particle_confetti.png");
    }
    {
        Canvas c(32, 32);
        cairo_pattern_t* p = cairo_pattern_create_radial(16, 16, 0, 16, 16, 16);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(p, 0.35, 1, 1, 1, 0.7);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
        cairo_rectangle(c.cr(), 0, 0, 32, 32);
        cairo_set_source(c.cr(), p);
        cairo_fill(c.cr());
        cairo_pattern_destroy(p);
        s.save(c, "particle_spark.png");
    }
    {
        // A star in a soft halo; its rim is grey, so once tinted it is a shade darker than the
        // face and the star still reads on the pale skins, where the halo disappears.
        Canvas c(32, 32);
        cairo_t* cr = c.cr();
        cairo_pattern_t* halo = cairo_pattern_create_radial(16, 16, 2, 16, 16, 16);
        cairo_pattern_add_color_stop_rgba(halo, 0, 1, 1, 1, 0.55);
        cairo_pattern_add_color_stop_rgba(halo, 1, 1, 1, 1, 0);
        circle(cr, 16, 16, 16);
        cairo_set_source(cr, halo);
        cairo_fill(cr);
        cairo_pattern_destroy(halo);
        star(cr, 16, 16.8, 12.5, 5.4);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        setColour(cr, {0.46, 0.46, 0.46, 1});
        cairo_set_line_width(cr, 2.2);
        cairo_stroke_preserve(cr);
        setColour(cr, {1, 1, 1, 1});
        cairo_fill(cr);
        circle(cr, 14.2, 14.2, 2.2);
        setColour(cr, {1, 1, 1, 1});
        cairo_fill(cr);
        s.save(c, "particle_star.png");
    }
}

} // namespace

void paintParticles(Studio& s) {
    textures(s);
    namespace fs = std::filesystem;
    for (const char* name : assetnames::kParticleDescriptions) {
        fs::path src = fs::path(s.sourceDir) / "particles" / name;
        std::ifstream in(src, std::ios::binary);
        std::stringstream buf;
        buf << in.rdbuf();
        nlohmann::json j = nlohmann::json::parse(buf.str(), nullptr, false);
        if (!in || j.is_discarded() || !j.is_object()) {
            s.fail(src.string() + ": missing or not a JSON object");
            continue;
        }
        std::string texture = j.value("texture", std::string());
        if (std::find(s.written.begin(), s.written.end(), texture) == s.written.end()) {
            s.fail(src.string() + ": texture \"" + texture + "\" is not among the built images");
            continue;
        }
        s.saveBytes(name, buf.str());
    }
}
