/*
 * Keeps only the name of its image: the size is asked of the engine's resources when the name is
 * set, and drawing passes the name to the renderer.
 */
#include "engine/Sprite.h"

#include "engine/Engine.h"
#include "engine/Renderer.h"

namespace tw {

Sprite::Sprite(const std::string& image) {
    setAnchorPoint({0.5f, 0.5f});
    setTexture(image);
}

void Sprite::setTexture(const std::string& image) {
    image_ = image;
    setContentSize(engine().resources().imageSize(image));
}

void Sprite::draw(Renderer& r, const Affine& world) {
    if (image_.empty() || opacity() == 0) return;
    Color3B c = color();
    r.drawImage(image_, world, contentSize(), {0, 0, 1, 1}, {c.r, c.g, c.b, opacity()});
}

} // namespace tw
