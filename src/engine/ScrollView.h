// A vertical scroll view. Its content size is the visible frame; the items live in the inner
// container, a child node that slides up and down behind the frame. Percent 0 shows the top of the
// list, 100 the bottom; asked-for percentages outside 0..100 are limited to the scrollable range.
//
// Touches: the scroll view claims and swallows touches that begin inside its frame. Buttons inside
// it sit in front of it and claim their touch first without swallowing it, so both see the moves;
// when the finger has moved more than kDragThreshold the scroll view starts dragging and cancels
// every claim held by a node of its inner container (a button then reports Canceled). A tap
// without dragging reaches a button as Ended.
//
// Drawing: nodes of the inner container that lie entirely outside the frame are not drawn; ones
// across its edge are cut to the frame by renderers that clip (Renderer::setClip). With a bottom
// fade, the list fades out over the frame's lowest units instead of ending in a hard edge.
#pragma once

#include "engine/Node.h"

namespace tw {

class ScrollView : public Node {
public:
    static constexpr float kDragThreshold = 10; // world units

    ScrollView();
    static std::unique_ptr<ScrollView> create() { return std::make_unique<ScrollView>(); }

    Node* innerContainer() const { return inner_; }
    // Adds an item to the inner container (positions are in the inner container's space).
    template <class T> T* addItem(std::unique_ptr<T> item, int localZ = 0, int tag = kNoTag) {
        return inner_->addChild(std::move(item), localZ, tag);
    }

    // The visible frame. The shown percentage is kept when the frame or the inner size changes.
    void setContentSize(Size s) override;
    // Never smaller than the frame in effect: a short list simply cannot scroll.
    void setInnerContainerSize(Size s);
    Size innerContainerSize() const { return innerSize_; }

    void setBounceEnabled(bool on) { bounce_ = on; }
    bool isBounceEnabled() const { return bounce_; }
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const;
    void setScrollBarOpacity(uint8_t o) { barOpacity_ = o; }
    // How far up from the frame's lower edge (in the view's own units) the list fades out.
    void setBottomFade(float units) { bottomFade_ = units; }
    float bottomFade() const { return bottomFade_; }
    uint8_t scrollBarOpacity() const { return barOpacity_; }

    void jumpToPercentVertical(float percent);
    // Glides there in `seconds`; attenuated = easing out, otherwise at an even speed.
    void scrollToPercentVertical(float percent, float seconds, bool attenuated);
    // The shown position (may lie outside 0..100 for a moment while bouncing).
    float percentVertical() const;
    bool isScrolling() const { return autoScroll_ || dragging_ || velocity_ != 0 || outOfBounds(); }

    // Whether a world point lies inside the visible frame.
    bool frameContains(Vec2 world) const;

    void onEnter() override;
    bool clipsChildren() const override { return true; }
    float clipFadeBelow() const override { return bottomFade_; }
    const char* typeName() const override { return "ScrollView"; }

private:
    class Bar;
    float scrollRange() const;                    // how far the inner container can move
    float topY() const { return -scrollRange(); } // inner container y at percent 0
    float yForPercent(float percent) const;
    bool outOfBounds() const;
    void setInnerY(float y);
    void layoutInner(float keepPercent);
    void update(float dt);
    void dragBy(float dy);
    void cancelItemTouches(int touchId);

    Node* inner_ = nullptr;
    Bar* bar_ = nullptr;
    Size innerSize_;
    TouchListener* listener_ = nullptr;
    bool bounce_ = false, touching_ = false, dragging_ = false;
    uint8_t barOpacity_ = 255;
    float bottomFade_ = 0;
    // Gliding to a percentage.
    bool autoScroll_ = false, attenuated_ = false;
    float autoFrom_ = 0, autoTo_ = 0, autoSeconds_ = 0, autoElapsed_ = 0;
    // Finger movement since the last frame, and the speed it gives (local units per second).
    float frameDrag_ = 0, velocity_ = 0;
};

} // namespace tw
