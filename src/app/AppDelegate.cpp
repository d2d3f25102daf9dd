/*
 * Takes the game from a launched process to its first scene, then halts and restarts frames and
 * sound around trips to the background. Start-up passes settings from the store into gameState(),
 * then prepares the view, music and plug-ins before a scene runs. An App and an engine must both
 * exist by then, since the state and every service are reached through them.
 */
#include "app/AppDelegate.h"

#include "app/FirstRun.h"
#include "app/GameState.h"
#include "app/ScreenFit.h"
#include "app/SplaceScreen.h"
#include "app/StoredKeys.h"
#include "engine/Engine.h"
#include "platform/PlatformBridge.h"
#include "platform/Plugins.h"
#include "puzzle/model/Catalogue.h"

namespace {
// Layout units, not pixels: width over height is 0.75 here but about 0.46 on a 1080x2340 frame, so
// the screen class is chosen from the frame size instead.
constexpr tw::Size kDesignSize{768, 1024};
} // namespace

AppDelegate::~AppDelegate() {
    // Does nothing when no engine is current, so the delegate may be destroyed after it.
    if (tw::Engine* e = tw::Engine::current()) e->audio().end();
}

tw::GLContextAttrs AppDelegate::glContextAttrs() const {
    tw::GLContextAttrs attrs;
    attrs.red = attrs.green = attrs.blue = attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    return attrs;
}

bool AppDelegate::applicationDidFinishLaunching() {
    tw::Engine& engine = tw::engine();
    tw::SettingsStore& store = engine.settings();
    tw::Director& director = engine.director();

    // A store that must make room never drops the game's own keys.
    store.setOwnKeys(keys::isStoredKey);
    // Must precede the reads below, which pass no fallback of their own.
    writeFirstRunDefaults(store);
    store.flush();

    gameState().SFX = store.getBool(keys::isSFX);
    gameState().MUSIC = store.getBool(keys::isMUSIC);
    gameState().VIBRATE = store.getBool(keys::isVIBRATE);
    gameState().flgBall = store.getInt(keys::globleBall);
    gameState().flgSkin = store.getInt(keys::globleSkin);

    for (int pack = 0; pack < kPackCount; ++pack)
        gameState().maxLvlBallSort[pack] = kPackSizes[pack];

    // A view that already exists is kept.
    if (!director.hasView()) director.createView("Tintwell");
    director.setDesignResolution(kDesignSize, tw::FitPolicy::ExactFit);

    // The music runs for the whole process; the menu and the switches only change its volume.
    engine.audio().playBackgroundMusic("Backstory.mp3", true);
    // Starts silent whatever the MUSIC switch loaded above says.
    engine.audio().setBackgroundMusicVolume(0);

    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60);

    // The frame's shape decides the screen class.
    chooseScreenClass(director.frameSize());

    Plugins& p = plugins();
    p.push->init();
    p.push->setSubscription(true);
    p.push->requestDeviceIds();
    p.push->setInAppAlertNotifications(false);
    p.push->promptLocation();
    p.review->init();
    p.video->init();
    p.ad->init();
    p.ad->cache(kRewardedPlacement);

    PlatformBridge::ShowBannerAds();

    // Comes last, so the splash is built with state, screen class and plug-ins ready.
    director.runWithScene(SplaceScreen::scene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    tw::Engine& engine = tw::engine();
    engine.director().stopAnimation();
    engine.director().pause();
    engine.audio().pauseBackgroundMusic();
    engine.audio().pauseAllEffects();
}

void AppDelegate::applicationWillEnterForeground() {
    tw::Engine& engine = tw::engine();
    // Undoes each of the four background steps, in the same order.
    engine.director().startAnimation();
    engine.director().resume();
    engine.audio().resumeBackgroundMusic();
    engine.audio().resumeAllEffects();
}
