/*
 * Plays effects and runs animations that mark something busy until their last step.
 */
#include "app/ScreenKit.h"

#include "engine/Engine.h"

namespace kit {

void playEffect(const char* file) {
    tw::engine().audio().playEffect(file);
}

void runBusy(tw::Node* node, bool& busy, tw::ActionPtr animation) {
    busy = true;
    // The callback holds a reference to busy, so the flag must live as long as the action.
    node->runAction(tw::seq(std::move(animation), tw::callFunc([&busy] { busy = false; })));
}

void pressMarked(PressMark& mark, double wait) {
    mark.set(true);
    mark.button->runAction(pressThen(tw::delay(wait), tw::callFunc([&mark] { mark.set(false); })));
}

} // namespace kit
