// Reading and writing PNG files as plain RGBA pixels (tests, benchmarks and tools look at
// screenshots and make fixture images with it, without touching SDL themselves).
#pragma once

#include "engine/Geometry.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tw::sdl {

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // rows top down, 4 bytes a pixel
    Pixels() = default;
    Pixels(int w, int h, tw::Color4B fill = {0, 0, 0, 255});
    // The pixel at (x, y), origin top left; transparent black outside the image.
    tw::Color4B at(int x, int y) const;
    void set(int x, int y, tw::Color4B c);
};

// An empty Pixels (0 × 0) when the file cannot be read.
Pixels readPng(const std::filesystem::path& file);
bool writePng(const std::filesystem::path& file, const Pixels& pixels);

} // namespace tw::sdl
