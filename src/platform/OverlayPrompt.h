// The stand-ins' prompts (the host activity's quit prompt, the review prompt): a modal popup on
// the director's overlay, above every scene, drawn as the game's own popups are.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tw {
class Node;
} // namespace tw

struct PromptButton {
    std::string text;
    std::function<void()> action;
};

// Shows a prompt: a dimmer, a board with the title on its ribbon and a pill for each button,
// growing in. A button closes the prompt, then runs its action; the last button is the prompt's
// "no", which Back (Escape, Backspace, the browser's Back) answers too. While it is up the prompt
// takes every touch and key. Only one prompt of a given name is shown at a time; the existing
// one is returned instead.
tw::Node* showOverlayPrompt(const std::string& name, const std::string& title,
                            std::vector<PromptButton> buttons);

// The child of the director's overlay named `name`, or null.
tw::Node* overlayChild(const std::string& name);
