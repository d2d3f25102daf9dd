// The colours of the generated art, read from the pipeline's palette source.
#pragma once

#include "Canvas.h"

#include <array>
#include <string>

struct Skin {
    Colour top, bottom, accent;
    std::string pattern;
    bool dark = false;
};

struct Palette {
    std::array<Colour, 13> balls{};
    std::array<Skin, 9> skins{};
    Colour ink, title, panelInk, levelInk, board, boardRim, ribbon;
    Colour green, blue, orange, pink, purple, teal, gold, gem, grey;
};

// Reads `path`; a missing file or entry keeps the built-in colour, so a half-edited palette
// still gives a complete set of art. Returns false (with a message) only on unreadable JSON.
bool loadPalette(const std::string& path, Palette& out, std::string& error);
