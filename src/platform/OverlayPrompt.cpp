#include "platform/OverlayPrompt.h"

#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

namespace layout {
constexpr tw::Vec2 kCentre{384, 512};
constexpr tw::Vec2 kBoardAt{384, 532}; // the board's body is centred on kCentre
constexpr float kTitleY = 624;         // on the ribbon
constexpr float kTitleRoom = 400;      // the ribbon's width less its rounded ends
constexpr float kButtonsY = 490;
constexpr float kButtonStep = 250;
constexpr float kTitleSize = 44, kButtonTextSize = 42;
constexpr float kTextFaceY = 0.55f; // the pill's face sits above its lip
} // namespace layout

constexpr const char* kFont = "calibrib.ttf";
constexpr const char* kBoard = "prompt_pop.png";
constexpr const char* kAnswer = "prompt_answer_btn.png";
constexpr const char* kCancel = "prompt_cancel_btn.png";
// White words with an outline of their body's colour darkened, as on the game's buttons.
constexpr tw::Color4B kRibbonInk{35, 92, 118, 255};
constexpr tw::Color4B kAnswerInk{140, 88, 15, 255};
constexpr tw::Color4B kCancelInk{37, 100, 40, 255};
constexpr float kInkWidth = 2.5f;

// The design space is stretched over the frame in both directions; the screens undo that with
// their own vertical scale, and the prompt with the frame's own factor, so that its round pills
// stay round in any window. A frame wider than 3:4 narrows it instead of making it taller.
void upright(tw::Node& prompt) {
    const tw::Director& d = tw::engine().director();
    const tw::Size frame = d.frameSize(), design = d.designResolution();
    if (frame.width <= 0 || frame.height <= 0 || design.width <= 0 || design.height <= 0) return;
    const float f = (frame.width / design.width) / (frame.height / design.height);
    if (f <= 1)
        prompt.setScaleY(f);
    else
        prompt.setScaleX(1 / f);
}

// Grows in after `wait`, as the game's popups do.
tw::ActionPtr growIn(double wait) {
    return tw::seq(tw::delay(wait), tw::scaleTo(0.1, 1.1f), tw::scaleTo(0.2, 1));
}

tw::Label* inked(tw::Node* parent, const std::string& text, float size, tw::Color4B ink) {
    auto* label = parent->addChild(tw::Label::create(text, kFont, size));
    label->setColor(tw::kWhite);
    label->enableOutline(ink, kInkWidth);
    return label;
}

// Where a button answers: its whole pill, whatever its scale while it grows in.
tw::Rect answerArea(const tw::Node* button) {
    const tw::Size s = button->contentSize();
    const tw::Vec2 at = button->position();
    return {at.x - s.width / 2, at.y - s.height / 2, s.width, s.height};
}

} // namespace

tw::Node* overlayChild(const std::string& name) {
    for (tw::Node* n : tw::engine().director().overlay()->children())
        if (n->name() == name) return n;
    return nullptr;
}

tw::Node* showOverlayPrompt(const std::string& name, const std::string& title,
                            std::vector<PromptButton> buttons) {
    if (tw::Node* existing = overlayChild(name)) return existing;
    tw::Node* prompt = tw::engine().director().overlay()->addChild(std::make_unique<tw::Layer>());
    prompt->setName(name);
    tw::engine().audio().playEffect("pop open 2.mp3");

    // The dimmer covers the whole frame; the board and its answers keep their shape above it.
    auto* dimmer = prompt->addChild(tw::Sprite::create("bg_blank.png"));
    dimmer->setPosition(layout::kCentre);
    dimmer->setScale(2, 2);
    tw::Node* panel = prompt->addChild(std::make_unique<tw::Layer>());
    upright(*panel);
    auto* board = panel->addChild(tw::Sprite::create(kBoard));
    board->setPosition(layout::kBoardAt);
    board->setScale(0);
    board->runAction(growIn(0.1));
    auto* text = inked(board, title, layout::kTitleSize, kRibbonInk);
    text->setPosition(board->contentSize().width / 2,
                      board->contentSize().height / 2 + layout::kTitleY - layout::kBoardAt.y);
    if (text->contentSize().width > layout::kTitleRoom)
        text->setScale(layout::kTitleRoom / text->contentSize().width);

    // The answers in a row, the last one (the "no") in the game's green.
    std::vector<std::pair<tw::Node*, std::function<void()>>> answers;
    const float firstX =
        layout::kCentre.x - layout::kButtonStep * static_cast<float>(buttons.size() - 1) / 2;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const bool last = i + 1 == buttons.size();
        auto* pill = panel->addChild(tw::Sprite::create(last ? kCancel : kAnswer));
        pill->setName(buttons[i].text);
        pill->setPosition(firstX + layout::kButtonStep * static_cast<float>(i), layout::kButtonsY);
        pill->setScale(0);
        pill->runAction(growIn(0.2));
        auto* label =
            inked(pill, buttons[i].text, layout::kButtonTextSize, last ? kCancelInk : kAnswerInk);
        label->setPosition(pill->contentSize().width / 2,
                           pill->contentSize().height * layout::kTextFaceY);
        answers.emplace_back(pill, std::move(buttons[i].action));
    }

    // An answer closes the prompt at once, then acts.
    auto answer = [prompt](const std::function<void()>& action) {
        auto run = action; // the prompt's listeners die with it
        tw::engine().audio().playEffect("tap wood level.mp3");
        prompt->removeFromParent();
        if (run) run();
    };
    // Modal: every touch is the prompt's; a release over the button the finger went down on
    // presses it.
    tw::addTouchListener(
        prompt, [](const tw::Touch&) { return true; }, {},
        [panel, answers, answer](const tw::Touch& t) {
            const tw::Vec2 start = panel->convertToNodeSpace(t.start);
            const tw::Vec2 end = panel->convertToNodeSpace(t.location);
            for (const auto& [pill, action] : answers) {
                const tw::Rect r = answerArea(pill);
                if (!r.containsPoint(start) || !r.containsPoint(end)) continue;
                answer(action);
                return;
            }
        },
        /*swallow=*/true);
    // Every key is the prompt's too; Back answers "no".
    auto keys = std::make_shared<tw::KeyListener>();
    keys->swallow = true;
    keys->onReleased = [answers, answer](tw::KeyCode key) {
        if (key == tw::KeyCode::Back && !answers.empty()) answer(answers.back().second);
    };
    prompt->addKeyListener(std::move(keys));
    return prompt;
}
