// A widget push button made of three images (normal, pressed, disabled) that reports its touches
// to a callback: Began, Moved, and Ended when released over it or Canceled otherwise.
//
// Hit test: the point lies in the content rectangle in the button's own space, the button and all
// its ancestors are visible, it is enabled and its touch is on; inside a ScrollView the point must
// also lie inside the scroll view's frame. Opacity plays no part, so a button of opacity 0 is an
// invisible tap target.
//
// Inside a ScrollView the button claims its touch without swallowing it, so the scroll view behind
// it sees the same touch too; once the finger drags, the scroll view cancels the button's claim
// (Canceled). Elsewhere the button swallows its touches.
#pragma once

#include "engine/Node.h"

#include <functional>
#include <string>
#include <vector>

namespace tw {

class ScrollView;

class Button : public Node {
public:
    enum class TouchEventType { Began, Moved, Ended, Canceled };
    using Callback = std::function<void(Button* sender, TouchEventType)>;

    // An empty image name is allowed: that state shows the normal image. The content size is the
    // normal image's size; anchored at its centre.
    explicit Button(std::string normal, std::string pressed = "", std::string disabled = "");
    static std::unique_ptr<Button> create(std::string normal, std::string pressed = "",
                                          std::string disabled = "") {
        return std::make_unique<Button>(std::move(normal), std::move(pressed), std::move(disabled));
    }

    void addTouchEventListener(Callback cb) { callback_ = std::move(cb); }
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const;
    // True while a finger that went down on the button is over it.
    bool isHighlighted() const { return highlighted_; }
    TouchListener* touchListener() const { return listener_; }

    // Whether a touch at this world point would hit the button now.
    bool hitTest(Vec2 world) const;

    void draw(Renderer& r, const Affine& world) override;
    const char* typeName() const override { return "Button"; }
    std::string describe() const override { return normal_; }
    void listImages(std::vector<std::string>& out) const override {
        out.insert(out.end(), {normal_, pressed_, disabled_});
    }

private:
    ScrollView* enclosingScrollView() const;
    void report(TouchEventType type);

    std::string normal_, pressed_, disabled_;
    Callback callback_;
    TouchListener* listener_ = nullptr;
    bool enabled_ = true, highlighted_ = false;
};

} // namespace tw
