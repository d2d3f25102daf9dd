// Start-up: first-run defaults in two generations, the game state, the screen class, the music,
// the plug-ins' order, the view, the splash and its hand-over, background and foreground.
#include "AppHarness.h"
#include "TempDir.h"

#include "app/Progress.h"
#include "app/SplaceScreen.h"
#include "app/StoredKeys.h"
#include "menus/LMBallSort.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Runs the start-up over a prepared store and compares what it leaves: the stored values, the game
// state, the director, the sound and the log of plug-in calls. FileStart works on a real folder,
// so its tests can write settings.json before a run and read it back afterwards; the other tests
// use AppHarness, whose store can be compared as one map. In both, stored values go in before the
// start-up, because that is when the game state is loaded from them. The tests of the splash's end
// then count frames from there.
const nlohmann::json kFirstRun = {
    {"LaunchTWS", true}, {"LaunchTWS1", true}, {"isSFX", true},          {"isMUSIC", true},
    {"isVIBRATE", true}, {"gCoin", 10},        {"gTWisLvlOpen_0", true}, {"gTWisLvlOpen_1", true},
};

// With exceptions switched off, a missing or malformed file gives a discarded value, which does
// not equal kFirstRun, so the comparison fails instead of the parser throwing.
nlohmann::json readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

// The product's store on a real folder: one start of the app, as the program does it.
struct FileStart {
    // The order matters: the screens and the fake plug-ins are in place before the engine exists,
    // and the engine before the app delegate starts on it.
    explicit FileStart(const std::filesystem::path& dir) {
        installScreens(gameApp);
        fakes.install();
        tw::Engine::Services s;
        auto settings = std::make_unique<tw::FileSettings>(dir);
        // The raw pointer is taken before ownership moves into the services and on to the engine,
        // so it must not be used once the engine is gone.
        store = settings.get();
        s.settings = std::move(settings);
        engine = std::make_unique<tw::Engine>(std::move(s));
        // The frame size has to be known before the start-up, since the splash is fitted to it.
        engine->director().setFrameSize({1080, 1920});
        app.applicationDidFinishLaunching();
    }
    // The body runs before any member is destroyed, so the bridge is shut down while the fakes and
    // the engine still exist. The members then go in reverse order: the delegate, the engine with
    // its settings, the fakes, gameApp.
    ~FileStart() { PlatformBridge::shutdown(); }
    App gameApp;
    FakePlugins fakes;
    tw::FileSettings* store = nullptr;
    std::unique_ptr<tw::Engine> engine;
    AppDelegate app;
};

} // namespace

TEST(StartUp, FreshFolderEndsWithExactlyTheFirstRunValues) {
    TempDir dir;
    {
        // The inner block ends this run, so the file is read only after the app has gone.
        FileStart first(dir.path);
        EXPECT_TRUE(gameState().SFX);
        EXPECT_TRUE(gameState().MUSIC);
        EXPECT_TRUE(gameState().VIBRATE);
        // Ball style and skin read as 0 here although kFirstRun has no entry for either: an absent
        // choice means the first one.
        EXPECT_EQ(gameState().flgBall, 0);
        EXPECT_EQ(gameState().flgSkin, 0);
    }
    // The whole object is compared, so one key too many fails just as a missing one does.
    EXPECT_EQ(readJson(dir.path / "settings.json"), kFirstRun);
}

TEST(StartUp, SecondStartWritesNoDefaultAndKeepsChoices) {
    TempDir dir;
    {
        FileStart first(dir.path);
        // The player's choices since then.
        first.store->setBool(keys::isSFX, false);
        first.store->setBool(keys::isVIBRATE, false);
        // Each choice differs from its first-run value, for example 3 coins against 10 and pack 1
        // locked against open, so a default written again would show.
        first.store->setInt(keys::gCoin, 3);
        first.store->setInt(keys::globleBall, 4);
        first.store->setInt(keys::globleSkin, 7);
        first.store->setBool(keys::gTWisLvlOpen(1), false);
        // The start-up's own flush came before these changes, so they are flushed here explicitly.
        first.store->flush();
    }
    nlohmann::json before = readJson(dir.path / "settings.json");
    {
        FileStart second(dir.path);
        EXPECT_FALSE(gameState().SFX);
        EXPECT_TRUE(gameState().MUSIC);
        EXPECT_FALSE(gameState().VIBRATE);
        EXPECT_EQ(gameState().flgBall, 4);
        EXPECT_EQ(gameState().flgSkin, 7);
    }
    EXPECT_EQ(readJson(dir.path / "settings.json"), before);
}

TEST(StartUp, StoredValuesOfAnotherTypeNeitherResetProgressNorLeaveTheFile) {
    TempDir dir;
    {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the app starts. The generation key is the number 1, the coins a
        // fraction, the level and the switch strings.
        std::ofstream(dir.path / "settings.json") << R"({"LaunchTWS": true, "LaunchTWS1": 1,
            "gCoin": 250.0, "gTWCrntLvl_1": "7", "isVIBRATE": "false", "note": [1, 2]})";
    }
    {
        FileStart start(dir.path);
        EXPECT_EQ(start.store->getInt(keys::gCoin), 250); // no second set of first-run coins
        EXPECT_FALSE(gameState().VIBRATE);
    }
    nlohmann::json after = readJson(dir.path / "settings.json");
    // In this JSON library true does not equal 1, so this fails if the start-up rewrote the key as
    // a bool.
    EXPECT_EQ(after["LaunchTWS1"], 1);
    EXPECT_EQ(after["gCoin"], 250.0);
    EXPECT_EQ(after["gTWCrntLvl_1"], "7");
    EXPECT_EQ(after["isVIBRATE"], "false");
    EXPECT_EQ(after["note"], nlohmann::json({1, 2}));
}

// A damaged file that lost a generation key: the defaults of that generation fill only what the
// salvage did not recover.
TEST(StartUp, DefaultsNeverOverwriteWhatASalvageRecovered) {
    TempDir dir;
    // The cut-off "tru" makes the text invalid JSON as a whole, yet the entries on the other lines
    // can be recovered one by one. LaunchTWS1 is the entry that is lost, so its defaults run
    // again, and would give 10 coins and vibration on if they overwrote.
    std::ofstream(dir.path / "settings.json")
        << "{\n  \"LaunchTWS\": true,\n  \"LaunchTWS1\": tru,\n  \"gCoin\": 777,\n"
           "  \"gTWCrntLvl_0\": 42,\n  \"isVIBRATE\": false\n}\n";
    {
        FileStart start(dir.path);
        EXPECT_EQ(start.store->getInt(keys::gCoin), 777);
        EXPECT_FALSE(gameState().VIBRATE);
        EXPECT_TRUE(packUnlocked(0)); // their keys were never in this file
        EXPECT_TRUE(packUnlocked(1));
        EXPECT_FALSE(packUnlocked(2));
    }
    nlohmann::json after = readJson(dir.path / "settings.json");
    EXPECT_EQ(after["gCoin"], 777);
    // The lost generation key is written anew, this time as a proper bool.
    EXPECT_EQ(after["LaunchTWS1"], true);
    EXPECT_EQ(after["gTWCrntLvl_0"], 42);
}

TEST(StartUp, OlderDataSetGainsOnlyVibrationAndCoins) {
    AppHarness h;
    h.store->setBool(keys::LaunchTWS, true);
    h.store->setBool(keys::isSFX, false);
    h.store->setInt(keys::gTWCrntLvl(0), 12);
    // The expectation is a copy taken before the start-up plus three entries. With LaunchTWS
    // present the first generation is skipped, so no music switch and no pack key may appear.
    auto expected = h.store->values();
    expected[keys::LaunchTWS1] = true;
    expected[keys::isVIBRATE] = true;
    expected[keys::gCoin] = int32_t{10};
    h.startUp();
    EXPECT_EQ(h.store->values(), expected);
    EXPECT_FALSE(gameState().SFX);
    EXPECT_FALSE(gameState().MUSIC); // never written in this data set
    EXPECT_TRUE(gameState().VIBRATE);
}

// The defaults fill only what the store lacks: coins and switches a data set holds stay.
TEST(StartUp, DefaultsNeverReplaceAValueTheStoreHolds) {
    AppHarness h;
    h.store->setInt(keys::gCoin, 250);
    h.store->setBool(keys::isVIBRATE, false);
    h.store->setBool(keys::isMUSIC, false);
    h.store->setBool(keys::gTWisLvlOpen(1), false);
    // Neither generation key is stored, so both sets of defaults run. Of the eight first-run keys
    // four are held already and stay as they are; the four added below are all that may be new.
    auto expected = h.store->values();
    expected[keys::LaunchTWS] = true;
    expected[keys::LaunchTWS1] = true;
    expected[keys::isSFX] = true;
    expected[keys::gTWisLvlOpen(0)] = true;
    h.startUp();
    EXPECT_EQ(h.store->values(), expected);
    EXPECT_FALSE(gameState().MUSIC);
    EXPECT_FALSE(gameState().VIBRATE);
}

TEST(StartUp, StoreIsFlushedOnceEvenWhenNothingIsWritten) {
    AppHarness fresh;
    fresh.startUp();
    EXPECT_EQ(fresh.store->flushCount(), 1);

    AppHarness again;
    // This store already holds everything the first start wrote, so no default is due, yet one
    // flush is still expected.
    again.copyStoreFrom(*fresh.store);
    again.startUp();
    EXPECT_EQ(again.store->flushCount(), 1);
    EXPECT_EQ(again.store->values(), fresh.store->values());
}

TEST(StartUp, ViewPackSizesAndFrameLoop) {
    AppHarness h;
    h.startUp();
    EXPECT_TRUE(h.director().hasView());
    EXPECT_EQ(h.director().viewName(), "Tintwell");
    EXPECT_EQ(h.director().designResolution(), (tw::Size{768, 1024}));
    EXPECT_EQ(h.director().visibleSize(), (tw::Size{768, 1024}));
    EXPECT_DOUBLE_EQ(h.director().animationInterval(), 1.0 / 60);
    EXPECT_FALSE(h.director().displayStats());
    // These are the level counts of the five packs. Levels are numbered from 0, so the last one of
    // pack 0 is 249.
    EXPECT_EQ(std::vector<int32_t>(gameState().maxLvlBallSort, gameState().maxLvlBallSort + 5),
              (std::vector<int32_t>{250, 350, 350, 350, 300}));
    tw::GLContextAttrs a = h.app->glContextAttrs();
    EXPECT_EQ((std::vector<int>{a.red, a.green, a.blue, a.alpha, a.depth, a.stencil}),
              (std::vector<int>{8, 8, 8, 8, 24, 8}));
}

TEST(StartUp, MusicLoopsSilentlyThroughTheSplash) {
    AppHarness h;
    h.startUp();
    EXPECT_EQ(h.sound->music(), "Backstory.mp3");
    EXPECT_TRUE(h.sound->musicPlaying());
    EXPECT_TRUE(h.sound->musicLooping());
    EXPECT_EQ(h.sound->backgroundMusicVolume(), 0.0f);
    // 1.4 s is still inside the splash's 1.5 s, so the volume is checked just before the menu
    // takes over.
    h.advance(1.4);
    EXPECT_EQ(h.sound->backgroundMusicVolume(), 0.0f);
}

TEST(StartUp, PluginsStartInOrderThenTheBridgeRegisters) {
    AppHarness h;
    h.startUp();
    // The whole log is compared, so an extra call or a swapped pair fails. All the init calls come
    // before the first setListener, and the listeners are set in the order ad, video, push, the
    // reverse of how those three were started.
    EXPECT_EQ(h.fakes.calls, (CallLog{
                                 "push.init",
                                 "push.setSubscription true",
                                 "push.requestDeviceIds",
                                 "push.setInAppAlertNotifications false",
                                 "push.promptLocation",
                                 "review.init",
                                 "video.init",
                                 "ad.init",
                                 "ad.cache rewarded",
                                 "ad.setListener",
                                 "video.setListener",
                                 "push.setListener",
                                 "ad.hide home",
                             }));
    EXPECT_NE(PlatformBridge::instance(), nullptr);
}

TEST(Splash, IsReplacedByTheGameModeMenuAfterOneAndAHalfSeconds) {
    AppHarness h;
    h.startUp();
    // At 60 frames a second, 89 frames are 1.483 s and the 90th completes 1.5 s, so the change is
    // pinned to a single frame.
    h.frames(89);
    EXPECT_NE(h.findType<SplaceScreen>(), nullptr);
    EXPECT_EQ(h.findType<LMBallSort>(), nullptr);
    h.frames(1);
    EXPECT_EQ(h.findType<SplaceScreen>(), nullptr);
    EXPECT_NE(h.findType<LMBallSort>(), nullptr);
    // The menu replaces the splash outright, with no transition between them.
    EXPECT_FALSE(h.director().isInTransition());
}

// A browser's page shows the splash's pictures while the program downloads; the splash lasts
// what is left of its 1.5 s, never less than nothing.
TEST(Splash, LastsOnlyWhatIsLeftOfItsTimeOnceThePagesSplashWasShown) {
    // 0.5 s shown leaves 1.0 s, or 60 frames. 1.5 s and 30 s leave nothing, but the change still
    // takes one frame. A negative time counts as none shown, so the full 90 frames remain, not
    // 210.
    const struct {
        float shownBefore;
        int framesToMenu;
    } cases[] = {{0.5f, 60}, {1.5f, 1}, {30.0f, 1}, {-2.0f, 90}};
    for (const auto& c : cases) {
        AppHarness h;
        // Set before the start-up, because the splash's remaining time is fixed from it.
        h.gameApp.splashShownBefore = c.shownBefore;
        h.startUp();
        h.frames(c.framesToMenu - 1);
        EXPECT_NE(h.findType<SplaceScreen>(), nullptr) << c.shownBefore;
        h.frames(1);
        EXPECT_NE(h.findType<LMBallSort>(), nullptr) << c.shownBefore;
    }
}

TEST(Splash, ScreenClassFit) {
    // The two heights stand for the two screen classes. The layer's squeeze times the background's
    // stretch is 0.76 × 1.35 = 1.026 and 0.63 × 1.6 = 1.008, so the background about keeps its
    // height while the foreground, at scale 1, does not counter the squeeze.
    struct Case {
        float frameHeight, layerY, backgroundY;
    } cases[] = {{1920, 0.76f, 1.35f}, {2400, 0.63f, 1.6f}};
    for (auto c : cases) {
        AppHarness h({1080, c.frameHeight});
        h.startUp();
        auto* splash = h.findType<SplaceScreen>();
        ASSERT_NE(splash, nullptr);
        EXPECT_FLOAT_EQ(splash->scaleX(), 1);
        EXPECT_FLOAT_EQ(splash->scaleY(), c.layerY);
        auto* background = h.byImage("portrait-splash-screen.png");
        auto* foreground = h.byImage("portrait_splash_screen.png");
        ASSERT_NE(background, nullptr);
        ASSERT_NE(foreground, nullptr);
        EXPECT_EQ(background->position(), (tw::Vec2{384, 512}));
        EXPECT_EQ(foreground->position(), (tw::Vec2{384, 512}));
        EXPECT_FLOAT_EQ(background->scaleY(), c.backgroundY);
        EXPECT_FLOAT_EQ(background->scaleX(), 1);
        EXPECT_FLOAT_EQ(foreground->scaleY(), 1);
        // The background is drawn first.
        auto order = h.findAll([&](tw::Node* n) { return n == background || n == foreground; });
        EXPECT_EQ(order, (std::vector<tw::Node*>{background, foreground}));
    }
}

TEST(Lifecycle, BackgroundPausesAndForegroundResumes) {
    AppHarness h;
    h.startUp();
    h.app->applicationDidEnterBackground();
    EXPECT_TRUE(h.director().isPaused());
    EXPECT_FALSE(h.director().isAnimating());
    EXPECT_TRUE(h.sound->musicPaused());
    EXPECT_TRUE(h.sound->effectsPaused());
    // Nothing moves while in the background: the splash stays however long it is away.
    h.advance(5);
    EXPECT_NE(h.findType<SplaceScreen>(), nullptr);
    h.app->applicationWillEnterForeground();
    EXPECT_FALSE(h.director().isPaused());
    EXPECT_TRUE(h.director().isAnimating());
    EXPECT_FALSE(h.sound->musicPaused());
    EXPECT_FALSE(h.sound->effectsPaused());
    // No frame ran before the pause and the five seconds away do not count, so the splash still
    // has its full 1.5 s to go.
    h.advance(1.5);
    EXPECT_NE(h.findType<LMBallSort>(), nullptr);
}
