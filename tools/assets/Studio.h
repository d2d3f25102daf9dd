// Where the painters put their work: the output folder, the palette, and the names written.
#pragma once

#include "Canvas.h"
#include "Palette.h"

#include <string>
#include <vector>

struct Studio {
    std::string outDir;
    std::string sourceDir; // the repository's assets/ folder
    Palette pal;
    std::vector<std::string> written;
    bool failed = false;

    void save(const Canvas& canvas, const std::string& name);
    void saveBytes(const std::string& name, const std::string& bytes);
    void fail(const std::string& message);
};

// One painter per family of assets; each writes its files through the studio.
void paintBalls(Studio& s);
void paintStands(Studio& s);
void paintBackgrounds(Studio& s);
void paintHud(Studio& s);
void paintMenu(Studio& s);
void paintLevelSelect(Studio& s);
void paintPanels(Studio& s);
void paintShop(Studio& s);
void paintPopups(Studio& s);
void paintParticles(Studio& s);
void writeSounds(Studio& s);
void writeMusic(Studio& s);
