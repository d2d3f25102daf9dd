// A line (or box) of TrueType text. Its content size comes from the font's metrics.
#pragma once

#include "engine/Node.h"
#include "engine/Renderer.h"

#include <string>

namespace tw {

class Label : public Node {
public:
    Label(std::string text, std::string font, float size, Size box = {},
          TextAlign align = TextAlign::Center, TextVAlign valign = TextVAlign::Center);
    static std::unique_ptr<Label> create(std::string text, std::string font, float size,
                                         Size box = {}, TextAlign align = TextAlign::Center,
                                         TextVAlign valign = TextVAlign::Center) {
        return std::make_unique<Label>(std::move(text), std::move(font), size, box, align, valign);
    }

    void setString(std::string text);
    const std::string& string() const { return text_; }
    void enableBold();
    // An outline of `width` units in `color`; a width of 0 or less takes the default of 1.
    void enableOutline(Color4B color, float width = -1);
    void setAlignment(TextAlign align) { align_ = align; }
    TextAlign alignment() const { return align_; }
    const TextStyle& style() const { return style_; }
    Color4B outlineColor() const { return outlineColor_; }

    void draw(Renderer& r, const Affine& world) override;
    const char* typeName() const override { return "Label"; }
    std::string describe() const override { return text_; }

private:
    void relayout();
    std::string text_;
    TextStyle style_;
    TextAlign align_;
    TextVAlign valign_;
    Color4B outlineColor_{0, 0, 0, 255};
};

} // namespace tw
