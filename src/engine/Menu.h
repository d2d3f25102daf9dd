// Image menu items and the menu that holds them. A menu swallows the touches that land on one of
// its items and calls the item when the finger is lifted over it.
#pragma once

#include "engine/Node.h"

#include <functional>
#include <string>
#include <vector>

namespace tw {

// Two nodes work together here: an item that holds a pair of image names, a callback and its state
// flags, and a menu that keeps track of the item being pressed. Both take part in the scene graph
// like other nodes, so an item has its own transform and is owned by its parent. The enabled flags
// of menu and item are separate, and their setters only store a value.
class MenuItemImage : public Node {
public:
    using Callback = std::function<void(Node* sender)>;
    MenuItemImage(std::string normal, std::string selected, Callback callback = {});
    static std::unique_ptr<MenuItemImage> create(std::string normal, std::string selected,
                                                 Callback callback = {}) {
        return std::make_unique<MenuItemImage>(std::move(normal), std::move(selected),
                                               std::move(callback));
    }
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    void setSelected(bool on) { selected_ = on; }
    bool isSelected() const { return selected_; }
    void setCallback(Callback cb) { callback_ = std::move(cb); }
    void activate();
    const std::string& normalImage() const { return normal_; }

    void draw(Renderer& r, const Affine& world) override;
    const char* typeName() const override { return "MenuItemImage"; }
    std::string describe() const override { return normal_; }
    // Appends both names without clearing `out`, so one list can gather the images of several
    // nodes; describe() gives only the normal one.
    void listImages(std::vector<std::string>& out) const override {
        out.insert(out.end(), {normal_, selected_image_});
    }

private:
    std::string normal_, selected_image_;
    Callback callback_;
    bool enabled_ = true, selected_ = false;
};

class Menu : public Node {
public:
    Menu();
    static std::unique_ptr<Menu> create() { return std::make_unique<Menu>(); }
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    const char* typeName() const override { return "Menu"; }

private:
    MenuItemImage* itemAt(Vec2 world) const;
    bool stillHeld() const;
    bool enabled_ = true;
    // Null while no item is pressed. The pointer owns nothing and does not keep the item alive.
    MenuItemImage* pressed_ = nullptr;
};

} // namespace tw
