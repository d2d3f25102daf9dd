// Where the painters put their work: the output folder, the palette, the density being drawn and
// the names written.
#pragma once

#include "Canvas.h"
#include "Palette.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

struct Studio {
    std::string outDir;    // the game's asset folder; images of density N > 1 go to "Nx/"
    std::string sourceDir; // the repository's assets/ folder
    Palette pal;
    int density = 1; // pixels per design unit of this pass
    std::vector<std::string> written;
    std::map<std::string, std::pair<int, int>> imageSizes; // design units, by name
    bool failed = false;

    // Images are written at every density; other files (sounds, descriptions) once, with the
    // 1x images, since they do not depend on it.
    void save(const Canvas& canvas, const std::string& name);
    void saveBytes(const std::string& name, const std::string& bytes);
    void fail(const std::string& message);
    // The folder this pass writes its images to.
    std::string imageDir() const;
};

// The sub-folder of the images drawn at `density` pixels per unit ("" for 1, "2x" for 2...).
std::string densityFolder(int density);

// Puts the artist's files from the sources folder in place of the built ones of this pass.
void applyOverrides(Studio& s);

// Writes the metrics table of the font file `ttf` to `out` (see FontTable.cpp).
bool writeFontTable(const std::string& ttf, const std::string& out, std::string& error);

// One painter per family of assets; each writes its files through the studio.
void paintBalls(Studio& s);
void paintStands(Studio& s);
void paintBackgrounds(Studio& s);
void paintHud(Studio& s);
void paintMenu(Studio& s);
void paintLevelSelect(Studio& s);
void paintPanels(Studio& s);
void paintGift(Studio& s); // part of the panels
void paintShop(Studio& s);
void paintPopups(Studio& s);
void paintNoWayOut(Studio& s); // the game scene's banner
void paintParticles(Studio& s);
void writeStandTints(Studio& s); // a finished stand's colours on each skin
void writeSounds(Studio& s);
void writeMusic(Studio& s);
// The app's icons (not game assets): written by --icons DIR.
void paintAppIcons(Studio& s);

// `--compare OLD NEW`: 0 when every image of OLD decodes to the same RGBA in NEW and no image
// was added or dropped (see ComparePixels.cpp).
int comparePictures(const std::string& oldDir, const std::string& newDir);
