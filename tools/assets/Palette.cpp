/*
 * Fills a Palette in two layers: a complete built-in set first, then whichever entries a JSON file
 * supplies on top. Because the base is laid before the file is opened, each later step can skip an
 * absent or mistyped entry and still leave a usable colour. Balls and skins are matched by
 * position in their arrays, the interface colours by key.
 */
#include "Palette.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace {

void defaults(Palette& p) {
    const char* balls[13] = {"#E43431", "#5D76F4", "#FBCF00", "#3DA16C", "#942FA4",
                             "#EF8A1A", "#15D6F6", "#D293B7", "#672B08", "#BBF88E",
                             "#001A5E", "#727174", "#FCFBF9"};
    for (int i = 0; i < 13; ++i) p.balls[i] = hex(balls[i]);
    for (int i = 0; i < 9; ++i) {
        // Indices 0 to 3 are light and 4 to 8 dark. loadPalette applies the same limit again, so
        // both must move together or the built-in gradients stop matching the flag.
        bool dark = i >= 4;
        p.skins[i] = {dark ? hex("#1E2A44") : hex("#EEF6F8"),
                      dark ? hex("#0C1220") : hex("#C8E2EE"), hex("#FFFFFF"), "bubbles", dark};
    }
    p.ink = hex("#023651");
    p.title = hex("#002F46");
    p.panelInk = hex("#003C6F");
    p.levelInk = hex("#B80013");
    p.board = hex("#FFFDF8");
    p.boardRim = hex("#7FB7D6");
    p.ribbon = hex("#3FA7D6");
    p.green = hex("#43B649");
    p.blue = hex("#3B8FE0");
    p.orange = hex("#FF9F1C");
    p.pink = hex("#F0648C");
    p.purple = hex("#8C6BE0");
    p.teal = hex("#1FA39A");
    p.gold = hex("#FFC83D");
    p.gem = hex("#38C6F4");
    p.grey = hex("#A7B1BA");
}

// Leaves c alone unless key holds a string. The object and contains tests come first because
// indexing a const json by key is valid only when the key exists.
void read(const nlohmann::json& j, const char* key, Colour& c) {
    if (j.is_object() && j.contains(key) && j[key].is_string()) c = hex(j[key].get<std::string>());
}

} // namespace

bool loadPalette(const std::string& path, Palette& p, std::string& error) {
    defaults(p);
    std::ifstream in(path);
    if (!in) return true;
    // The final false turns off exceptions, so bad syntax comes back as a discarded value. An
    // empty file counts as bad syntax, unlike a missing one.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = path + ": not a JSON object";
        return false;
    }
    // Entries past the thirteenth are ignored, and a non-string holds its place: [null, "#112233"]
    // changes ball 1 alone.
    if (j.contains("balls") && j["balls"].is_array())
        for (size_t i = 0; i < j["balls"].size() && i < p.balls.size(); ++i)
            if (j["balls"][i].is_string()) p.balls[i] = hex(j["balls"][i].get<std::string>());
    if (j.contains("skins") && j["skins"].is_array())
        for (size_t i = 0; i < j["skins"].size() && i < p.skins.size(); ++i) {
            const auto& s = j["skins"][i];
            read(s, "top", p.skins[i].top);
            read(s, "bottom", p.skins[i].bottom);
            read(s, "accent", p.skins[i].accent);
            if (s.is_object() && s.contains("pattern") && s["pattern"].is_string())
                p.skins[i].pattern = s["pattern"].get<std::string>();
        }
    // Skins 5 to 9 are dark: the screens switch to white labels and the light button set there.
    for (size_t i = 0; i < p.skins.size(); ++i) p.skins[i].dark = i >= 4;
    if (j.contains("ui")) {
        const auto& u = j["ui"];
        read(u, "ink", p.ink);
        read(u, "title", p.title);
        read(u, "panelInk", p.panelInk);
        read(u, "levelInk", p.levelInk);
        read(u, "board", p.board);
        read(u, "boardRim", p.boardRim);
        read(u, "ribbon", p.ribbon);
        read(u, "green", p.green);
        read(u, "blue", p.blue);
        read(u, "orange", p.orange);
        read(u, "pink", p.pink);
        read(u, "purple", p.purple);
        read(u, "teal", p.teal);
        read(u, "gold", p.gold);
        read(u, "gem", p.gem);
        read(u, "grey", p.grey);
    }
    return true;
}
