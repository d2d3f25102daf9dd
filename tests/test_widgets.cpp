// Engine widgets: the progress bar and its action, the push button, the vertical scroll view.
#include "Harness.h"
#include "WidgetKit.h"

#include "engine/Action.h"
#include "engine/Button.h"
#include "engine/Input.h"
#include "engine/ProgressBar.h"
#include "engine/ScrollView.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tw;
using Type = Button::TouchEventType;

namespace {
struct WidgetAssets : TempAssets {
    WidgetAssets() {
        png("btn.png", 100, 50);
        png("btn_on.png", 100, 50);
        png("bar.png", 200, 20);
        png("item.png", 80, 80);
    }
};

struct Widgets : ::testing::Test {
    WidgetAssets assets;
    Harness h{{1080, 1920}, assets.dir};
    Scene* scene = nullptr;

    void SetUp() override {
        auto s = create<Scene>();
        scene = s.get();
        h.director().runWithScene(std::move(s));
    }
    // A button that records its events.
    Button* button(Node* parent, Vec2 at, std::vector<Type>& events) {
        Button* b = parent->addChild(Button::create("btn.png"));
        b->setPosition(at);
        b->addTouchEventListener([&events](Button*, Type t) { events.push_back(t); });
        return b;
    }
    // A list like the level select's: frame 768 × 600 centred at (384, 500), so its world frame
    // spans y 200 to 800; 3000 units of items, so 2400 units of scrolling.
    ScrollView* list() {
        ScrollView* s = scene->addChild(ScrollView::create());
        s->setAnchorPoint({0.5f, 0.5f});
        s->setInnerContainerSize({768, 3000});
        s->setContentSize({768, 600});
        s->setPosition(384, 500);
        return s;
    }
    // Where an inner-container point is on the screen now.
    static Vec2 onScreen(ScrollView* s, Vec2 inner) {
        return s->innerContainer()->convertToWorldSpace(inner);
    }
};
} // namespace

// --- Progress bar ------------------------------------------------------------------------------

TEST_F(Widgets, ProgressPercentageIsClampedToRange) {
    auto* bar = scene->addChild(ProgressBar::create("bar.png"));
    EXPECT_EQ(bar->contentSize(), Size(200, 20));
    EXPECT_EQ(bar->anchorPoint(), Vec2(0.5f, 0.5f));
    struct Case {
        float in, out;
    } cases[] = {{42, 42},   {-5, 0}, {150, 100},
                 {100, 100}, {0, 0},  {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (auto c : cases) {
        bar->setPercentage(c.in);
        EXPECT_EQ(bar->percentage(), c.out) << c.in;
    }
}

TEST_F(Widgets, ProgressFillsFromItsMidpointAlongItsChangeRate) {
    struct Case {
        Vec2 midpoint, rate;
        float percent;
        Rect filled;
    } cases[] = {
        {{0, 0.5f}, {1, 0}, 30, {0, 0, 0.3f, 1}},        // from the left (game mode packs)
        {{0.5f, 0}, {0, 1}, 30, {0, 0, 1, 0.3f}},        // from the bottom (level-complete pole)
        {{1, 0.5f}, {1, 0}, 25, {0.75f, 0, 0.25f, 1}},   // from the right
        {{0.5f, 0.5f}, {1, 0}, 50, {0.25f, 0, 0.5f, 1}}, // out from the centre
        {{0, 0}, {1, 1}, 50, {0, 0, 0.5f, 0.5f}},        // both axes
        {{0, 0.5f}, {1, 0}, 100, {0, 0, 1, 1}},
    };
    auto* bar = scene->addChild(ProgressBar::create("bar.png"));
    for (auto& c : cases) {
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        Rect r = bar->filledRect();
        EXPECT_NEAR(r.minX(), c.filled.minX(), 1e-5);
        EXPECT_NEAR(r.minY(), c.filled.minY(), 1e-5);
        EXPECT_NEAR(r.size.width, c.filled.size.width, 1e-5);
        EXPECT_NEAR(r.size.height, c.filled.size.height, 1e-5);
    }
}

TEST_F(Widgets, ProgressDrawsOnlyTheFilledPart) {
    auto* bar = scene->addChild(ProgressBar::create("bar.png"));
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    RecordingRenderer empty;
    h.director().draw(empty);
    EXPECT_EQ(empty.count("bar.png"), 0); // 0 % shows nothing

    bar->setPercentage(40);
    RecordingRenderer r;
    h.director().draw(r);
    ASSERT_EQ(r.count("bar.png"), 1);
    EXPECT_NEAR(r.images[0].uv.size.width, 0.4f, 1e-5);
    EXPECT_EQ(r.images[0].size, Size(200, 20)); // the uv part of the whole rectangle
}

TEST_F(Widgets, ProgressToAnimatesFromTheCurrentValueOnTime) {
    auto* bar = scene->addChild(ProgressBar::create("bar.png"));
    bar->setPercentage(20);
    int done = 0;
    bar->runAction(seq(progressTo(1, 70), callFunc([&] { ++done; })));
    h.frames(30);
    EXPECT_NEAR(bar->percentage(), 45, 0.01);
    h.frames(29);
    EXPECT_EQ(done, 0);
    h.frames(1);
    EXPECT_EQ(bar->percentage(), 70);
    EXPECT_EQ(done, 1);

    // Started later, it starts from the value the bar has then, and may go down.
    bar->runAction(progressTo(0.5, 10));
    h.advance(0.5);
    EXPECT_EQ(bar->percentage(), 10);

    // On a node that is no bar it only takes its time.
    Node* plain = scene->addChild(create<Node>());
    plain->runAction(progressTo(0.2, 50));
    h.advance(0.2);
    EXPECT_EQ(plain->numberOfRunningActions(), 0);
}

// --- Button ------------------------------------------------------------------------------------

TEST_F(Widgets, ButtonTapReportsBeganThenEnded) {
    std::vector<Type> ev;
    Button* b = button(scene, {300, 300}, ev);
    EXPECT_EQ(b->contentSize(), Size(100, 50));
    h.engine->events().touchBegan({300, 300});
    EXPECT_TRUE(b->isHighlighted());
    h.engine->events().touchEnded({300, 300});
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_EQ(ev, (std::vector<Type>{Type::Began, Type::Ended}));
}

TEST_F(Widgets, ButtonReleasedElsewhereOrCancelledReportsCanceled) {
    std::vector<Type> ev;
    Button* b = button(scene, {300, 300}, ev);
    auto& events = h.engine->events();
    events.touchBegan({300, 300});
    events.touchMoved({500, 300});
    EXPECT_FALSE(b->isHighlighted());
    events.touchEnded({500, 300});
    EXPECT_EQ(ev, (std::vector<Type>{Type::Began, Type::Moved, Type::Canceled}));

    ev.clear();
    events.touchBegan({300, 300});
    events.touchCancelled();
    EXPECT_EQ(ev, (std::vector<Type>{Type::Began, Type::Canceled}));
}

TEST_F(Widgets, ButtonHitTestUsesItsOwnSpace) {
    std::vector<Type> ev;
    Button* b = button(scene, {300, 300}, ev);
    b->setScale(2);     // 200 × 100 on screen around (300, 300)
    b->setRotation(90); // now 100 wide and 200 tall
    h.tap({300, 390});
    EXPECT_EQ(ev.size(), 2u);
    ev.clear();
    h.tap({390, 300});
    EXPECT_TRUE(ev.empty());
}

TEST_F(Widgets, ButtonIgnoresTouchesWhenItCannotBeHit) {
    std::vector<Type> ev;
    Node* holder = scene->addChild(create<Node>());
    Button* b = button(holder, {300, 300}, ev);
    InputLock inputOff;
    struct Case {
        const char* why;
        std::function<void()> set, undo;
    } cases[] = {
        {"disabled", [&] { b->setEnabled(false); }, [&] { b->setEnabled(true); }},
        {"touch off", [&] { b->setTouchEnabled(false); }, [&] { b->setTouchEnabled(true); }},
        {"hidden", [&] { b->setVisible(false); }, [&] { b->setVisible(true); }},
        {"parent hidden", [&] { holder->setVisible(false); }, [&] { holder->setVisible(true); }},
        {"scaled to 0", [&] { b->setScale(0); }, [&] { b->setScale(1); }},
        {"input locked", [&] { inputOff = h.engine->events().lock(); },
         [&] { inputOff.release(); }},
    };
    for (auto& c : cases) {
        c.set();
        h.tap(b);
        EXPECT_TRUE(ev.empty()) << c.why;
        c.undo();
    }
    // Opacity plays no part: a transparent button is still a tap target.
    b->setOpacity(0);
    h.tap(b);
    EXPECT_EQ(ev, (std::vector<Type>{Type::Began, Type::Ended}));
}

TEST_F(Widgets, ButtonSwallowsItsTouchesOutsideAScrollView) {
    std::vector<Type> ev;
    int behind = 0;
    addTouchListener(scene, [&](const Touch&) { return ++behind, true; });
    button(scene, {300, 300}, ev);
    h.tap({300, 300});
    EXPECT_EQ(behind, 0);
    h.tap({600, 600});
    EXPECT_EQ(behind, 1);
}

TEST_F(Widgets, ButtonCallbackMayRemoveTheButton) {
    Button* b = scene->addChild(Button::create("btn.png"));
    b->setPosition(300, 300);
    int calls = 0;
    b->addTouchEventListener([&](Button* sender, Type t) {
        ++calls;
        if (t == Type::Began) sender->removeFromParent();
    });
    h.tap({300, 300});
    h.frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene->childCount(), 0u);
}

TEST_F(Widgets, ButtonShowsPressedAndDisabledImages) {
    Button* b = scene->addChild(Button::create("btn.png", "btn_on.png"));
    b->setPosition(300, 300);
    auto shown = [&] {
        RecordingRenderer r;
        h.director().draw(r);
        return r.images.empty() ? std::string("-") : r.images[0].name;
    };
    EXPECT_EQ(shown(), "btn.png");
    h.engine->events().touchBegan({300, 300});
    EXPECT_EQ(shown(), "btn_on.png");
    h.engine->events().touchEnded({300, 300});
    b->setEnabled(false); // no disabled image: the normal one stays
    EXPECT_EQ(shown(), "btn.png");
    b->setOpacity(0);
    EXPECT_EQ(shown(), "-");
}

// --- Scroll view -------------------------------------------------------------------------------

TEST_F(Widgets, ScrollPercentMapsTopToBottomAndIsLimited) {
    ScrollView* s = list();
    Node* inner = s->innerContainer();
    EXPECT_EQ(s->percentVertical(), 0); // starts at the top
    struct Case {
        float asked, shown, innerY;
    } cases[] = {{0, 0, -2400},
                 {100, 100, 0},
                 {50, 50, -1200},
                 {25, 25, -1800},
                 {-7.2f, 0, -2400},
                 {130, 100, 0},
                 {std::numeric_limits<float>::quiet_NaN(), 0, -2400}};
    for (auto c : cases) {
        s->jumpToPercentVertical(c.asked);
        EXPECT_FLOAT_EQ(s->percentVertical(), c.shown) << c.asked;
        EXPECT_FLOAT_EQ(inner->position().y, c.innerY) << c.asked;
    }
    // Percent 0: the inner container's top edge is at the frame's top edge (world y 800).
    s->jumpToPercentVertical(0);
    EXPECT_FLOAT_EQ(onScreen(s, {0, 3000}).y, 800);
}

TEST_F(Widgets, ScrollKeepsItsPercentWhenTheFrameIsSetAfterTheJump) {
    // The level select sets the inner size, jumps, and only then gives the frame its size.
    ScrollView* s = scene->addChild(ScrollView::create());
    s->setInnerContainerSize({768, 3000});
    s->jumpToPercentVertical(40);
    s->setContentSize({768, 600});
    EXPECT_NEAR(s->percentVertical(), 40, 1e-3);
}

TEST_F(Widgets, ScrollShorterThanItsFrameDoesNotMove) {
    ScrollView* s = scene->addChild(ScrollView::create());
    s->setContentSize({768, 600});
    s->setInnerContainerSize({768, 300});
    EXPECT_EQ(s->innerContainer()->contentSize(), Size(768, 600));
    s->jumpToPercentVertical(80);
    EXPECT_EQ(s->innerContainer()->position(), Vec2(0, 0));
    EXPECT_EQ(s->percentVertical(), 0);
}

TEST_F(Widgets, ScrollToPercentTakesItsTime) {
    ScrollView* s = list();
    s->scrollToPercentVertical(50, 0.5f, false);
    h.frames(15);
    EXPECT_NEAR(s->percentVertical(), 25, 0.01); // even speed: half way after half the time
    h.frames(15);
    EXPECT_FLOAT_EQ(s->percentVertical(), 50);
    EXPECT_FALSE(s->isScrolling());

    s->jumpToPercentVertical(0);
    s->scrollToPercentVertical(-20, 0.5f, true); // limited: already there
    h.frames(30);
    EXPECT_EQ(s->percentVertical(), 0);

    s->scrollToPercentVertical(100, 0.5f, true);
    h.frames(15);
    EXPECT_GT(s->percentVertical(), 60); // easing out: more than half way at half time
    h.frames(15);
    EXPECT_FLOAT_EQ(s->percentVertical(), 100);
}

TEST_F(Widgets, ScrollDragFollowsTheFingerAndTapsDoNotMoveIt) {
    ScrollView* s = list();
    s->jumpToPercentVertical(50);
    float y0 = s->innerContainer()->position().y;
    h.tap({384, 500});
    h.frames(10);
    EXPECT_EQ(s->innerContainer()->position().y, y0);

    // Dragging up by 300 moves the list up by 300 (towards the bottom of the list); the finger
    // rests before lifting, so nothing carries on.
    h.engine->events().touchBegan({384, 400});
    for (int i = 1; i <= 10; ++i) {
        h.engine->events().touchMoved({384, 400 + 30.0f * i});
        h.frames(1);
    }
    EXPECT_FLOAT_EQ(s->innerContainer()->position().y, y0 + 300);
    h.frames(20);
    h.engine->events().touchEnded({384, 700});
    h.frames(60);
    EXPECT_NEAR(s->innerContainer()->position().y, y0 + 300, 1);
}

TEST_F(Widgets, ScrollCarriesOnAfterAFlickAndStops) {
    ScrollView* s = list();
    s->jumpToPercentVertical(20);
    float y0 = s->innerContainer()->position().y;
    h.drag({384, 300}, {384, 500}, 5); // 200 units in 5 frames, released while moving
    float released = s->innerContainer()->position().y;
    EXPECT_FLOAT_EQ(released, y0 + 200);
    h.frames(10);
    EXPECT_GT(s->innerContainer()->position().y, released + 20);
    h.advance(5);
    EXPECT_FALSE(s->isScrolling());
    float settled = s->innerContainer()->position().y;
    h.frames(30);
    EXPECT_EQ(s->innerContainer()->position().y, settled);
}

TEST_F(Widgets, ScrollBouncesPastTheEdgeOnlyWhenEnabled) {
    for (bool bounce : {false, true}) {
        ScrollView* s = list();
        s->setBounceEnabled(bounce);
        s->jumpToPercentVertical(0);
        // Pull the top of the list down by 200.
        h.engine->events().touchBegan({384, 500});
        for (int i = 1; i <= 10; ++i) {
            h.engine->events().touchMoved({384, 500 - 20.0f * i});
            h.frames(1);
        }
        float pulled = s->percentVertical();
        h.frames(10); // finger at rest
        h.engine->events().touchEnded({384, 300});
        if (bounce) {
            EXPECT_LT(pulled, 0);                    // past the top ...
            EXPECT_GT(pulled, -200.0f / 2400 * 100); // ... but less far than the finger went
        } else {
            EXPECT_EQ(pulled, 0);
        }
        h.advance(2);
        EXPECT_EQ(s->percentVertical(), 0) << bounce; // springs back to the edge
        EXPECT_FALSE(s->isScrolling());
        s->removeFromParent();
        h.frames(1);
    }
}

TEST_F(Widgets, ScrollTouchOffIgnoresDragsButNotItsButtons) {
    ScrollView* s = list();
    std::vector<Type> ev;
    button(s->innerContainer(), {384, 2700}, ev); // world y 500 at percent 0
    s->setTouchEnabled(false);
    EXPECT_FALSE(s->isTouchEnabled());
    h.drag({100, 300}, {100, 700});
    h.frames(30);
    EXPECT_EQ(s->percentVertical(), 0);
    h.tap({384, 500});
    EXPECT_EQ(ev, (std::vector<Type>{Type::Began, Type::Ended}));
}

TEST_F(Widgets, ScrollDragCancelsTheButtonUnderTheFinger) {
    ScrollView* s = list();
    std::vector<Type> ev;
    Button* b = button(s->innerContainer(), {384, 2700}, ev);
    Vec2 at = onScreen(s, b->position());
    ASSERT_FLOAT_EQ(at.y, 500);

    // A tap chooses.
    h.tap(at);
    EXPECT_EQ(ev, (std::vector<Type>{Type::Began, Type::Ended}));

    // A small wobble stays a tap.
    ev.clear();
    h.engine->events().touchBegan(at);
    h.engine->events().touchMoved(at + Vec2(0, 6));
    h.engine->events().touchEnded(at + Vec2(0, 6));
    EXPECT_EQ(ev, (std::vector<Type>{Type::Began, Type::Moved, Type::Ended}));

    // A drag, even one that comes back over the button, cancels it: no Ended.
    ev.clear();
    h.engine->events().touchBegan(at);
    h.engine->events().touchMoved(at + Vec2(0, 40));
    h.engine->events().touchMoved(at);
    h.engine->events().touchEnded(at);
    EXPECT_EQ(ev, (std::vector<Type>{Type::Began, Type::Moved, Type::Canceled}));
    EXPECT_FALSE(b->isHighlighted());
}

TEST_F(Widgets, ScrollItemsOutsideTheFrameNeitherAnswerNorDraw) {
    ScrollView* s = list();
    std::vector<Type> inside, outside;
    button(s->innerContainer(), {384, 2700}, inside);  // world y 500
    button(s->innerContainer(), {384, 2000}, outside); // world y -200: below the frame
    Button* edge = button(s->innerContainer(), {384, 2310}, inside); // world 110..135: below too
    edge->setScale(1, 4); // 200 tall now: overlaps the frame's bottom edge
    RecordingRenderer r;
    h.director().draw(r);
    EXPECT_EQ(r.count("btn.png"), 2); // the one inside and the one across the edge

    // A button below the frame still lies under a point below the frame, but is not hit there.
    h.tap({384, -200});
    EXPECT_TRUE(outside.empty());
    h.tap({384, 500});
    EXPECT_EQ(inside.size(), 2u);
}

TEST_F(Widgets, ScrollClaimsTouchesInsideItsFrameOnly) {
    ScrollView* s = list();
    int behind = 0;
    addTouchListener(scene, [&](const Touch&) { return ++behind, true; });
    h.tap({384, 500}); // on the list
    EXPECT_EQ(behind, 0);
    h.tap({384, 900}); // above it
    EXPECT_EQ(behind, 1);
    s->setVisible(false);
    h.tap({384, 500});
    EXPECT_EQ(behind, 2);
}

TEST_F(Widgets, ScrollBarFollowsThePositionWithItsOpacity) {
    ScrollView* s = list();
    s->setScrollBarOpacity(100);
    auto bar = [&] {
        RecordingRenderer r;
        h.director().draw(r);
        return r.rects;
    };
    auto top = bar();
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].tint.a, 100);
    s->jumpToPercentVertical(100);
    auto bottom = bar();
    ASSERT_EQ(bottom.size(), 1u);
    EXPECT_LT(bottom[0].world.ty, top[0].world.ty);
    s->setScrollBarOpacity(0);
    EXPECT_TRUE(bar().empty());
}
