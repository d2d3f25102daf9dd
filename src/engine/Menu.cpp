/*
 * Image buttons and the menu that tracks a finger over them. The menu's one listener claims a
 * touch that begins on an item, and pressed_ then follows the finger from item to item until the
 * touch ends or is cancelled. Lifting the finger over the pressed item activates it. Items may be
 * removed in the middle of a touch, so pressed_ is checked with stillHeld() before it is used
 * again.
 */
#include "engine/Menu.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Renderer.h"

namespace tw {

MenuItemImage::MenuItemImage(std::string normal, std::string selected, Callback callback)
    : normal_(std::move(normal)), selected_image_(std::move(selected)),
      callback_(std::move(callback)) {
    setAnchorPoint({0.5f, 0.5f});
    // Reads the member, since the parameter has been moved from. The selected image never changes
    // the size: draw() fits either image to this one.
    setContentSize(engine().resources().imageSize(normal_));
    if (!selected_image_.empty()) engine().resources().imageSize(selected_image_);
}

void MenuItemImage::activate() {
    if (enabled_ && callback_) {
        Callback cb = callback_; // the callback may replace or remove this item
        cb(this);
    }
}

void MenuItemImage::draw(Renderer& r, const Affine& world) {
    const std::string& img = selected_ && !selected_image_.empty() ? selected_image_ : normal_;
    if (img.empty() || opacity() == 0) return;
    Color3B c = color();
    r.drawImage(img, world, contentSize(), {0, 0, 1, 1}, {c.r, c.g, c.b, opacity()});
}

Menu::Menu() {
    setContentSize(visibleSize());
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
    auto l = std::make_shared<TouchListener>();
    l->swallow = true;
    l->owner = this;
    l->onBegan = [this](const Touch& t) {
        if (!enabled_ || !isVisible()) return false;
        // itemAt() checks only the item's own visibility, so hidden ancestors have to be ruled out
        // here. Returning false leaves the touch to listeners behind.
        for (Node* p = parent(); p; p = p->parent())
            if (!p->isVisible()) return false;
        pressed_ = itemAt(t.location);
        if (!pressed_) return false;
        pressed_->setSelected(true);
        return true;
    };
    // Sliding off an item deselects it but the menu keeps the touch, so sliding onto another item
    // selects that one, and a release there activates it.
    l->onMoved = [this](const Touch& t) {
        if (!stillHeld()) pressed_ = nullptr;
        MenuItemImage* now = itemAt(t.location);
        if (now != pressed_) {
            if (pressed_) pressed_->setSelected(false);
            pressed_ = now;
            if (pressed_) pressed_->setSelected(true);
        }
    };
    l->onEnded = [this](const Touch& t) {
        if (!stillHeld()) pressed_ = nullptr;
        MenuItemImage* item = pressed_;
        // Cleared before activate(), whose callback may change the menu or remove the item.
        pressed_ = nullptr;
        if (!item) return;
        item->setSelected(false);
        // Looked up again, so an item disabled or hidden during the touch is deselected but not
        // activated.
        if (itemAt(t.location) == item) item->activate();
    };
    l->onCancelled = [this](const Touch&) {
        if (pressed_ && stillHeld()) pressed_->setSelected(false);
        pressed_ = nullptr;
    };
    addTouchListener(std::move(l));
}

// The pressed item may have been removed since the finger went down.
bool Menu::stillHeld() const {
    // Compares addresses only and never follows pressed_, which may point to a destroyed item. A
    // null pressed_ gives false.
    for (Node* c : children())
        if (c == pressed_) return true;
    return false;
}

MenuItemImage* Menu::itemAt(Vec2 world) const {
    const auto& kids = children();
    // Reverse of the sorted order, so where items overlap the one sorted last wins.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled() || !item->isRunning()) continue;
        if (!item->isTransformInvertible()) continue; // scaled to nothing: cannot be hit
        Vec2 local = item->convertToNodeSpace(world);
        Size s = item->contentSize();
        if (Rect(0, 0, s.width, s.height).containsPoint(local)) return item;
    }
    return nullptr;
}

} // namespace tw
