// A node that shows one image; its content size is the image's size.
#pragma once

#include "engine/Node.h"

#include <string>
#include <vector>

namespace tw {

class Sprite : public Node {
public:
    explicit Sprite(const std::string& image);
    static std::unique_ptr<Sprite> create(const std::string& image) {
        return std::make_unique<Sprite>(image);
    }
    // Shows another image and takes its size.
    void setTexture(const std::string& image);
    const std::string& image() const { return image_; }

    void draw(Renderer& r, const Affine& world) override;
    const char* typeName() const override { return "Sprite"; }
    std::string describe() const override { return image_; }
    void listImages(std::vector<std::string>& out) const override { out.push_back(image_); }

private:
    std::string image_;
};

} // namespace tw
