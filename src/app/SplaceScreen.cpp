#include "app/SplaceScreen.h"

#include "app/App.h"
#include "app/GameState.h"
#include "app/Navigator.h"
#include "app/ScreenFit.h"
#include "app/ScreenKit.h"
#include "engine/Engine.h"
#include "engine/Sprite.h"

#include <algorithm>

namespace {
// The splash's background is stretched further than the other screens'.
constexpr ScreenFit kPhoneFit{0.76f, 1.35f};
constexpr ScreenFit kTallPhoneFit{0.63f, 1.6f};
} // namespace

SplaceScreen::SplaceScreen() {
    tw::Size vs = tw::visibleSize();
    tw::Vec2 centre{vs.width / 2, vs.height / 2};
    // At design scale: the visible size over the design size, 1 under the exact-fit policy.
    const float sx = vs.width / 768, sy = vs.height / 1024;

    auto* background = addChild(tw::Sprite::create("portrait-splash-screen.png"));
    background->setPosition(centre);
    background->setScale(sx, sy);

    auto* foreground = addChild(tw::Sprite::create("portrait_splash_screen.png"));
    foreground->setPosition(centre);
    foreground->setScale(sx, sy);

    const App* app = App::current();
    const float shown = app ? std::max(0.0f, app->splashShownBefore) : 0.0f;
    scheduleOnce(
        "newGame", [this](float) { newGame(); }, std::max(0.0f, kSplashSeconds - shown));

    // The foreground keeps its own scale, so it shows squeezed by the layer's factor only.
    fitToScreenClass(*this, *background, kPhoneFit, kTallPhoneFit);
}

std::unique_ptr<SplaceScreen> SplaceScreen::create() {
    return std::make_unique<SplaceScreen>();
}

std::unique_ptr<tw::Scene> SplaceScreen::scene() {
    return kit::sceneOf<SplaceScreen>();
}

void SplaceScreen::newGame() {
    navigator().goTo(Screen::GameModeMenu);
}
