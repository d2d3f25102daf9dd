// The engine rules the screens depend on: action timing, removal from callbacks, scene changes,
// input order and input locks, geometry, drawing order.
#include "Harness.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Menu.h"
#include "engine/Renderer.h"

#include <gtest/gtest.h>

using namespace tw;

namespace {
// The caller owns the scene and passes it on to the director, while out keeps a bare pointer to
// its one child. Moving the unique_ptr does not move the node, so the pointer stays good until
// that scene is destroyed; tests that replace the scene must not use the old one afterwards.
std::unique_ptr<Scene> sceneWith(Node** out) {
    auto s = create<Scene>();
    *out = s->addChild(create<Node>());
    return s;
}
} // namespace

TEST(Actions, InstantStepsFireExactlyWhenReached) {
    Harness h;
    Node* n;
    h.director().runWithScene(sceneWith(&n));
    std::vector<std::pair<std::string, unsigned long long>> calls;
    // Each mark records its name and the director's frame number, so a test can check when a step
    // ran as well as its order. The name is captured by copy because the action runs long after
    // mark has returned; calls and h are locals that outlive it.
    auto mark = [&](const std::string& what) {
        return callFunc([&, what] { calls.push_back({what, h.director().frames()}); });
    };
    // Head instants run at once; a 0.05 s move is 3 frames; the call after it in that frame.
    n->runAction(seq(fadeTo(0, 254), mark("start"), moveTo(0.05, {10, 0}), mark("moved"),
                     delay(0.1), mark("waited")));
    // No frame has run yet: runAction itself carried out the two leading instant steps, which is
    // why the call is stamped with frame 0.
    EXPECT_EQ(n->opacity(), 254);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].second, 0u);
    // Two frames are 0.033 s of the 0.05 s move, so the node must still be short of x 10 and the
    // next call must wait.
    h.frames(2);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_LT(n->position().x, 10);
    h.frames(1);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].second, 3u);
    EXPECT_EQ(n->position(), Vec2(10, 0)); // exact end position, no float drift
    // The 0.1 s delay is six frames at 60 a second, counted from the move's end in frame 3, so the
    // last call is due in frame 9 and the finished sequence leaves the node's list.
    h.frames(6);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].second, 9u);
    EXPECT_EQ(n->numberOfRunningActions(), 0);
}

TEST(Actions, LeftoverTimeCarriesAcrossSteps) {
    Harness h;
    Node* n;
    h.director().runWithScene(sceneWith(&n));
    int fired = 0;
    // 0.025 s + 0.025 s: together one and a half frames, so the call comes in frame 2.
    n->runAction(seq(delay(0.025), delay(0.025), callFunc([&] { ++fired; })));
    h.frames(1);
    EXPECT_EQ(fired, 0);
    // Three frames in all make up the 0.05 s. If the half frame left over from the first delay
    // were dropped, each delay would take two whole frames and the call would not come before
    // frame 4.
    h.frames(2);
    EXPECT_EQ(fired, 1);
}

TEST(Actions, RepeatForeverKeepsRunningAndRepeatCounts) {
    Harness h;
    Node* n;
    h.director().runWithScene(sceneWith(&n));
    int loops = 0, times = 0;
    // One round takes 0.5 + 0.5 s and counts itself as its last step, so 10 s hold exactly ten
    // rounds, and the clock stops where the scale is back at 1.
    n->runAction(
        repeatForever(seq(scaleTo(0.5, 1.1f), scaleTo(0.5, 1), callFunc([&] { ++loops; }))));
    // Three rounds of 0.1 s are over after 0.3 s. The action then ends, which leaves the endless
    // one as the only action running.
    n->runAction(repeat(seq(delay(0.1), callFunc([&] { ++times; })), 3));
    h.advance(10);
    EXPECT_EQ(loops, 10);
    EXPECT_EQ(times, 3);
    EXPECT_EQ(n->numberOfRunningActions(), 1);
    EXPECT_FLOAT_EQ(n->scale(), 1);
}

TEST(Actions, JumpInPlaceLandsExactlyWhereItStarted) {
    Harness h;
    Node* n;
    h.director().runWithScene(sceneWith(&n));
    n->setPosition(101, 250);
    float highest = 0;
    // 0.03 s is 1.8 frames. The first frame falls a little past the middle of the jump, and the
    // second runs over its end, so the position must be pinned to the end point instead of being
    // computed past it.
    n->runAction(jumpBy(0.03, {0, 0}, 15, 1));
    h.frames(1);
    highest = n->position().y;
    h.frames(1);
    EXPECT_GT(highest, 250);
    EXPECT_EQ(n->position(), Vec2(101, 250));
}

TEST(Actions, NodeRemovingItselfFromItsOwnActionOrTimerIsSafe) {
    Harness h;
    Node* n;
    h.director().runWithScene(sceneWith(&n));
    Node* child = n->addChild(create<Node>());
    bool after = false;
    // The call after removeSelf belongs to a node that has just left the tree, so the sequence has
    // to stop in the middle, in the same step that removed its owner.
    child->runAction(seq(delay(0.1), removeSelf(), callFunc([&] { after = true; })));
    Node* other = n->addChild(create<Node>());
    // Here the node goes away from inside its own timer callback, while the timers are being run.
    // The lambda copies the pointer, since it is called after this statement is done.
    other->scheduleOnce(
        "bye", [other](float) { other->removeFromParent(); }, 0.2f);
    h.advance(0.5);
    EXPECT_FALSE(after); // a removed node runs nothing more
    EXPECT_EQ(n->childCount(), 0u);
}

TEST(Timers, OnceRepeatedAndCancelled) {
    Harness h;
    Node* n;
    h.director().runWithScene(sceneWith(&n));
    int once = 0, every = 0, interval = 0;
    n->scheduleOnce(
        "once", [&](float) { ++once; }, 0.5f);
    // Without an interval the timer runs in each frame, which gives 30 calls in the 30 frames
    // below.
    n->schedule("every", [&](float) { ++every; });
    n->schedule(
        "interval", [&](float) { ++interval; }, 0.25f);
    // 0.5 s is 30 frames, so 29 frames stop one short of the single call. The 0.25 s timer is due
    // in frames 15 and 30, hence its count of 2.
    h.frames(29);
    EXPECT_EQ(once, 0);
    h.frames(1);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(every, 30);
    EXPECT_EQ(interval, 2);
    n->unschedule("every");
    h.advance(1);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(every, 30);
    EXPECT_FALSE(n->isScheduled("every"));
    // A poll that stops itself.
    int polls = 0;
    // The callback cancels the timer that is calling it. If that took no effect, the second that
    // follows would bring the count to about 60 instead of 3.
    n->schedule("poll", [&](float) {
        if (++polls == 3) n->unschedule("poll");
    });
    h.advance(1);
    EXPECT_EQ(polls, 3);
}

TEST(Scenes, ReplacedSceneTakesActionsTimersAndListenersWithIt) {
    Harness h;
    Node* n;
    h.director().runWithScene(sceneWith(&n));
    int acted = 0, timed = 0, touched = 0;
    n->runAction(repeatForever(seq(delay(0.1), callFunc([&] { ++acted; }))));
    n->schedule("tick", [&](float) { ++timed; });
    // The comma expression counts the touch and then returns true, which claims it.
    addTouchListener(n, [&](const Touch&) { return ++touched, true; });
    h.frames(6);
    Node* next;
    h.director().replaceScene(sceneWith(&next));
    // The replacement is carried out at the end of a frame. From here on n points into a destroyed
    // scene, so the checks read only the local counters.
    h.frames(1);
    EXPECT_EQ(h.scene(), next->parent());
    // The counts are taken after the change, because the old scene may still act during the frame
    // that replaces it.
    int a = acted, t = timed;
    h.advance(1);
    h.tap({10, 10});
    EXPECT_EQ(acted, a);
    EXPECT_EQ(timed, t);
    EXPECT_EQ(touched, 0);
}

TEST(Scenes, ASceneHearsNothingOnceItsReplacementIsAskedFor) {
    Harness h;
    Node* n;
    h.director().runWithScene(sceneWith(&n));
    int touched = 0, keys = 0;
    addTouchListener(n, [&](const Touch&) { return ++touched, true; });
    addBackKeyListener(n, [&](KeyCode) { ++keys; });
    Node* next;
    h.director().replaceScene(sceneWith(&next));
    // Still the running scene until the frame ends, but already on its way out.
    h.tap({10, 10});
    h.back();
    EXPECT_EQ(touched + keys, 0);
    int nextTouched = 0;
    // The next scene's node already exists, held by the director, so it can be given a listener
    // before its scene runs.
    addTouchListener(next, [&](const Touch&) { return ++nextTouched, true; });
    h.frames(1);
    h.tap({10, 10});
    EXPECT_EQ(nextTouched, 1);
}

TEST(Scenes, AListenerThatAsksForASceneChangeIsTheLastToHearTheEvent) {
    // A panel's Back leaves the screen; a popup beneath it must not then switch input off for
    // a scene that is already gone.
    for (bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "key" : "touch");
        Harness h;
        Node* root;
        h.director().runWithScene(sceneWith(&root));
        Node* front = root->addChild(create<Node>(), 5);
        Node* back = root->addChild(create<Node>(), 0);
        int behind = 0;
        Node* next;
        // The lambda fills next when a listener calls it, in the middle of event dispatch, which
        // is the moment under test.
        auto leave = [&] { h.director().replaceScene(sceneWith(&next)); };
        if (byKey) {
            addBackKeyListener(front, [&](KeyCode) { leave(); });
            // A key listener does not swallow by default, so this one would hear the key too if
            // the scene change did not end the dispatch.
            addBackKeyListener(back, [&](KeyCode) { ++behind; });
            h.back();
        } else {
            addTouchListener(front, [&](const Touch&) { return leave(), true; });
            addTouchListener(back, [&](const Touch&) { return ++behind, true; });
            h.tap({1, 1});
        }
        EXPECT_EQ(behind, 0);
    }
}

TEST(Scenes, FadeRunsBothScenesAndBlocksTouchesUntilItEnds) {
    Harness h;
    Node* first;
    h.director().runWithScene(sceneWith(&first));
    Node* second;
    int touched = 0, ticks = 0;
    auto s = sceneWith(&second);
    addTouchListener(second, [&](const Touch&) { return ++touched, true; });
    second->schedule("t", [&](float) { ++ticks; });
    h.director().replaceSceneWithFade(std::move(s), 1.0);
    h.frames(1);
    EXPECT_TRUE(h.director().isInTransition());
    h.advance(0.5);
    h.tap({10, 10});
    EXPECT_EQ(touched, 0);
    EXPECT_GT(ticks, 0); // the new scene runs from the start of the fade
    // With the first frame and the half second before, this makes about 1.12 s, past the end of
    // the 1 s fade.
    h.advance(0.6);
    EXPECT_FALSE(h.director().isInTransition());
    h.tap({10, 10});
    EXPECT_EQ(touched, 1);
}

TEST(Input, FrontMostFirstSwallowingAndClaims) {
    Harness h;
    Node* root;
    h.director().runWithScene(sceneWith(&root));
    std::vector<std::string> order;
    // claim is what the began handler returns and decides whether the listener also hears the end
    // of the touch. swallow keeps a claimed touch from the listeners behind.
    auto listen = [&](Node* node, const std::string& name, bool claim, bool swallow) {
        auto* l = addTouchListener(
            node,
            [&order, name, claim](const Touch&) { return order.push_back(name + ".began"), claim; },
            {}, [&order, name](const Touch&) { order.push_back(name + ".ended"); }, swallow);
        return l;
    };
    Node* back = root->addChild(create<Node>(), 0);
    Node* front = root->addChild(create<Node>(), 5);
    Node* top = root->addChild(create<Node>(), 0);
    top->setGlobalZOrder(2); // global z-order beats local z-order
    listen(back, "back", true, false);
    listen(front, "front", true, false);
    auto* topListener = listen(top, "top", false, false);
    // top hears the touch first but does not claim it, so it gets no end and the two behind it
    // hear everything.
    h.tap({1, 1});
    EXPECT_EQ(order, (std::vector<std::string>{"top.began", "front.began", "back.began",
                                               "front.ended", "back.ended"}));
    order.clear();
    // Swallowing works together with a claim, so the began handler is replaced as well by one that
    // returns true. Now neither front nor back hears anything.
    topListener->swallow = true;
    topListener->onBegan = [&](const Touch&) { return order.push_back("top.began"), true; };
    h.tap({1, 1});
    EXPECT_EQ(order, (std::vector<std::string>{"top.began", "top.ended"}));
}

TEST(Input, AKeyGoesFrontMostFirstAndStopsAtASwallowingListener) {
    Harness h;
    Node* root;
    h.director().runWithScene(sceneWith(&root));
    std::vector<std::string> heard;
    Node* back = root->addChild(create<Node>(), 0);
    Node* front = root->addChild(create<Node>(), 5);
    addBackKeyListener(back, [&](KeyCode) { heard.push_back("back"); });
    KeyListener* modal = addBackKeyListener(front, [&](KeyCode) { heard.push_back("front"); });
    h.back();
    EXPECT_EQ(heard, (std::vector<std::string>{"front", "back"}));
    heard.clear();
    modal->swallow = true;
    h.back();
    EXPECT_EQ(heard, (std::vector<std::string>{"front"}));
    // Without a handler for the key it still keeps it from the listeners behind.
    heard.clear();
    modal->onReleased = nullptr;
    h.back();
    EXPECT_TRUE(heard.empty());
    // A disabled one keeps nothing.
    modal->enabled = false;
    h.back();
    EXPECT_EQ(heard, (std::vector<std::string>{"back"}));
}

TEST(Input, NothingIsHeardWhileAnyLockIsHeld) {
    Harness h;
    Node* root;
    h.director().runWithScene(sceneWith(&root));
    int touches = 0, keys = 0;
    addTouchListener(root, [&](const Touch&) { return ++touches, true; });
    addBackKeyListener(root, [&](KeyCode k) { keys += k == KeyCode::Back; });
    EventDispatcher& events = h.engine->events();
    // Sends one tap and one Back key and returns how many of the two arrived: 2 with input on, 0
    // with it locked.
    auto heard = [&] {
        const int before = touches + keys;
        h.tap({1, 1});
        h.back();
        return touches + keys - before;
    };

    // Two locks are held at once, so letting go of one must not switch input back on.
    InputLock popup = events.lock();
    InputLock fade = events.lock();
    EXPECT_EQ(heard(), 0);
    popup.release();
    popup.release(); // a second release gives back nothing more
    EXPECT_FALSE(events.isEnabled());
    InputLock moved = std::move(fade);
    EXPECT_FALSE(fade.held()); // NOLINT(bugprone-use-after-move): a moved-from lock holds none
    EXPECT_EQ(heard(), 0);
    // Assigning an empty lock gives up the one held until now. It was the last, so both events
    // arrive again.
    moved = InputLock{};
    EXPECT_EQ(heard(), 2);
}

TEST(Input, ALockGoesWithTheNodeThatHoldsIt) {
    // The lock is taken while the node is being constructed and given back by the member's
    // destructor, so the node needs no cleanup code of its own.
    struct Holder : Node {
        InputLock lock = engine().events().lock();
    };
    Harness h;
    Node* root;
    h.director().runWithScene(sceneWith(&root));
    Node* holder = root->addChild(create<Holder>());
    EXPECT_FALSE(h.engine->events().isEnabled());
    holder->removeFromParent();
    EXPECT_FALSE(h.engine->events().isEnabled()); // destroyed only at the frame's end
    h.frames(1);
    EXPECT_TRUE(h.engine->events().isEnabled());

    // A scene replaced while one of its nodes holds input off takes the lock with it.
    root->addChild(create<Holder>());
    Node* next;
    h.director().replaceScene(sceneWith(&next));
    h.frames(1);
    EXPECT_TRUE(h.engine->events().isEnabled());

    // A lock that outlives the engine gives nothing back to anyone.
    InputLock late = h.engine->events().lock();
    // Only the engine goes; the harness stays, but nothing that reaches through its engine may be
    // used after this. The release must notice that there is no dispatcher left to tell.
    h.engine.reset();
    late.release();
    EXPECT_FALSE(late.held());
}

TEST(Input, MenuSwallowsTouchesOnItsItemsOnly) {
    Harness h;
    Node* root;
    h.director().runWithScene(sceneWith(&root));
    int below = 0, pressed = 0;
    addTouchListener(root, [&](const Touch&) { return ++below, true; });
    Menu* menu = root->addChild(Menu::create());
    auto item = MenuItemImage::create("", "", [&](Node*) { ++pressed; });
    // The size is set by hand to give the item an area to hit, and the first tap goes to the
    // item's own position.
    item->setContentSize({100, 50});
    item->setPosition(384, 512);
    menu->addChild(std::move(item));
    h.tap({384, 512});
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(below, 0);
    h.tap({10, 10});
    EXPECT_EQ(below, 1);
}

TEST(Geometry, BoundingBoxAndPointConversionUnderScaleAndAnchor) {
    Harness h;
    Node* root;
    h.director().runWithScene(sceneWith(&root));
    auto layer = create<Layer>();
    Layer* l = root->addChild(std::move(layer));
    l->setScaleY(0.76f); // the phone-class fit: about the layer's centre
    Node* n = l->addChild(create<Node>());
    n->setContentSize({100, 40});
    n->setAnchorPoint({0.5f, 0.13f});
    n->setPosition(200, 300);
    n->setScale(0.8f);
    // The scaled size is 80 by 32. The anchor puts the left edge at 200 - 40 = 160 and the lower
    // edge at 300 - 0.13 * 32 = 295.84, in the layer's units.
    Rect box = n->boundingBox();
    EXPECT_FLOAT_EQ(box.minX(), 160);
    EXPECT_FLOAT_EQ(box.width(), 80);
    EXPECT_NEAR(box.minY(), 300 - 0.13f * 40 * 0.8f, 1e-4);
    // The layer shrinks distances from its centre at y 512: 295.84 lies 216.16 below it, which
    // becomes 164.28, so the world's lower edge is at about 347.72.
    Rect world = n->worldBoundingBox();
    EXPECT_NEAR(world.minY(), 512 + 0.76f * (box.minY() - 512), 1e-3);
    // A point converted into the layer and back.
    Vec2 p = l->convertToNodeSpace({384, 100});
    // The way into the layer divides by the scale: 412 below the centre becomes about 542.1,
    // giving y -30.1, outside the layer's own area but still valid.
    EXPECT_NEAR(p.y, 512 + (100 - 512) / 0.76f, 1e-3);
    Vec2 back = l->convertToWorldSpace(p);
    EXPECT_NEAR(back.y, 100, 1e-3);
    // Rotation turns clockwise.
    n->setRotation(90);
    n->setAnchorPoint({0, 0});
    n->setScale(1);
    // The y axis points up, so a clockwise quarter turn swings the node's right-hand end straight
    // below its origin: same x, smaller y.
    Vec2 corner = n->convertToWorldSpace({100, 0});
    Vec2 origin = n->convertToWorldSpace({0, 0});
    EXPECT_NEAR(corner.x - origin.x, 0, 1e-3);
    EXPECT_LT(corner.y, origin.y);
}

TEST(Drawing, GlobalZOrderThenLocalZOrderThenTreeOrder) {
    Harness h;
    Node* root;
    h.director().runWithScene(sceneWith(&root));
    Node* ball = root->addChild(create<Node>(), 1);
    Node* ringBack = ball->addChild(create<Node>());
    // A global z-order takes the node out of its parent's place in the drawing. Though its parent
    // ball is drawn before stand, this child comes after it.
    ringBack->setGlobalZOrder(1);
    Node* stand = root->addChild(create<Node>(), 4);
    Node* behind = stand->addChild(create<Node>(), -1);
    auto order = h.director().nodesInDrawOrder();
    // Gives a node's place in the drawing order; a node that is not in the list would get the
    // list's size, as if drawn last.
    auto at = [&](Node* n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
    // A local z-order counts only among siblings. The -1 puts behind before its own parent stand,
    // but not before ball, since ball at 1 is drawn ahead of the whole branch at 4.
    EXPECT_LT(at(ball), at(behind));
    EXPECT_LT(at(behind), at(stand));
    EXPECT_GT(at(ringBack), at(stand)); // above everything of global z-order 0
}
