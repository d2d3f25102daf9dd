// Helpers for widget tests: an asset folder of the test's own (PNG headers of chosen sizes and
// text files) and a renderer that records what it was asked to draw.
#pragma once

#include "TempDir.h"
#include "engine/Renderer.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct TempAssets {
    TempAssets() {
        dir = uniqueTempPath("tw-widgets-");
        std::filesystem::create_directories(dir);
    }
    ~TempAssets() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Only the header: sizes are all the engine reads without a back end.
    void png(const std::string& name, uint32_t w, uint32_t h) const {
        unsigned char b[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                               0,    0,   0,   13,  'I',  'H',  'D',  'R'};
        for (int i = 0; i < 4; ++i) {
            b[16 + i] = static_cast<unsigned char>(w >> (24 - 8 * i));
            b[20 + i] = static_cast<unsigned char>(h >> (24 - 8 * i));
        }
        std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<char*>(b), sizeof b);
    }
    void text(const std::string& name, const std::string& body) const {
        std::ofstream(dir / name) << body;
    }
    std::filesystem::path dir;
};

struct RecordingRenderer : tw::Renderer {
    struct Image {
        std::string name;
        tw::Affine world;
        tw::Size size;
        tw::Rect uv;
        tw::Color4B tint;
    };
    void drawImage(const std::string& name, const tw::Affine& world, tw::Size size, tw::Rect uv,
                   tw::Color4B tint) override {
        images.push_back({name, world, size, uv, tint});
    }
    void drawText(const tw::TextDraw&, const tw::Affine&) override {}
    void fillRect(const tw::Affine& world, tw::Size size, tw::Color4B color) override {
        rects.push_back({"", world, size, {}, color});
    }
    int count(const std::string& name) const {
        int n = 0;
        for (auto& i : images) n += i.name == name;
        return n;
    }
    std::vector<Image> images, rects;
};
