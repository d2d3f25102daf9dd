/*
 * Painters' results reach disk here, and each success is recorded: the name in written, an image's
 * size in imageSizes. A failure neither throws nor ends the pass; it is printed and sets failed,
 * which drawPass reads at the end.
 */
#include "Studio.h"

#include <fstream>
#include <iostream>

std::string densityFolder(int density) {
    return density <= 1 ? std::string() : std::to_string(density) + "x";
}

std::string Studio::imageDir() const {
    return density <= 1 ? outDir : outDir + "/" + densityFolder(density);
}

void Studio::save(const Canvas& canvas, const std::string& name) {
    if (canvas.density() != density) {
        fail(name + " was drawn at another density than this pass");
        return;
    }
    if (!canvas.save(imageDir() + "/" + name)) {
        fail("cannot write " + densityFolder(density) + (density > 1 ? "/" : "") + name);
        return;
    }
    // Recorded only after a successful write, and without the density folder, so that drawPass can
    // look up the same asset names on every pass.
    written.push_back(name);
    imageSizes[name] = {canvas.width(), canvas.height()};
}

void Studio::saveBytes(const std::string& name, const std::string& bytes) {
    if (density > 1) return;
    std::ofstream out(outDir + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        fail("cannot write " + name);
        return;
    }
    written.push_back(name);
}

void Studio::fail(const std::string& message) {
    std::cerr << "tintwell-assets: " << message << "\n";
    failed = true;
}
