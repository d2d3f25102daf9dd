#include "Studio.h"

#include <fstream>
#include <iostream>

void Studio::save(const Canvas& canvas, const std::string& name) {
    if (!canvas.save(outDir + "/" + name)) {
        fail("cannot write " + name);
        return;
    }
    written.push_back(name);
}

void Studio::saveBytes(const std::string& name, const std::string& bytes) {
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
