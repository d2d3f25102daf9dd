#include "app/App.h"

namespace {
App* currentApp = nullptr;
} // namespace

App::App() : previous_(currentApp) {
    currentApp = this;
    // The bridge's listener reports video outcomes straight into this state.
    previousFlags_ = useRewardFlags(&state);
}

App::~App() {
    useRewardFlags(previousFlags_);
    currentApp = previous_;
}

App* App::current() {
    return currentApp;
}

GameState& gameState() {
    return currentApp->state;
}

Navigator& navigator() {
    return currentApp->navigator;
}

Overlays& overlays() {
    return currentApp->overlays;
}
