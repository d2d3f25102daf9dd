/*
 * Text node whose content size follows from its text and style. Each method here that changes
 * either one measures again through relayout(), and draw() passes the stored values to the
 * renderer with the node's colour and opacity.
 */
#include "engine/Label.h"

#include "engine/Engine.h"

namespace tw {

Label::Label(std::string text, std::string font, float size, Size box, TextAlign align,
             TextVAlign valign)
    : text_(std::move(text)), align_(align), valign_(valign) {
    style_.font = std::move(font);
    style_.size = size;
    style_.box = box;
    setAnchorPoint({0.5f, 0.5f});
    // Last, because measuring reads the style fields set above.
    relayout();
}

void Label::relayout() {
    setContentSize(engine().resources().textSize(text_, style_));
}

void Label::setString(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    relayout();
}

void Label::enableBold() {
    style_.bold = true;
    relayout();
}

void Label::enableOutline(Color4B color, float width) {
    outlineColor_ = color;
    style_.outline = width > 0 ? width : 1;
    relayout();
}

void Label::draw(Renderer& r, const Affine& world) {
    if (text_.empty() || opacity() == 0) return;
    Color3B c = color();
    // The outline's alpha is scaled by the node's opacity so both fade together: alpha 128 at
    // opacity 128 gives 128 * 128 / 255 = 64.
    TextDraw t{text_,
               style_,
               align_,
               valign_,
               {c.r, c.g, c.b, opacity()},
               {outlineColor_.r, outlineColor_.g, outlineColor_.b,
                static_cast<uint8_t>(outlineColor_.a * opacity() / 255)},
               contentSize()};
    r.drawText(t, world);
}

} // namespace tw
