// The platform bridge against the scripted plug-in fakes, and the desktop stand-ins.
#include "Harness.h"
#include "platform/DesktopPlugins.h"
#include "platform/FakePlugins.h"
#include "platform/PlatformBridge.h"

#include <gtest/gtest.h>

using Poll = PlatformBridge::RewardPoll;

namespace {

// Puts the bridge on scripted fakes. ShowBannerAds() makes it register with them. That run leaves
// three setListener calls and a banner hide in the log, so the log is cleared and each test
// compares just the calls it causes itself.
struct Bridge : ::testing::Test {
    Bridge() {
        fakes.install();
        PlatformBridge::ShowBannerAds();
        fakes.calls.clear();
    }
    FakePlugins fakes;
    Harness h; // destroyed first: the bridge lets go of the fakes before they go
};

} // namespace

// The log is compared as a whole, so the order of the registrations counts too, with the banner
// hidden last.
TEST(BridgeStart, RegistersWithAdVideoPushThenHidesTheBanner) {
    FakePlugins fakes;
    fakes.install();
    Harness h;
    PlatformBridge::ShowBannerAds();
    EXPECT_EQ(fakes.calls,
              (CallLog{"ad.setListener", "video.setListener", "push.setListener", "ad.hide home"}));
    ASSERT_NE(PlatformBridge::instance(), nullptr);
    // The bridge is one object behind three listener interfaces, and each base part may sit at its
    // own address. The cast picks the part that the plug-in was given.
    EXPECT_EQ(fakes.ad.listener(), static_cast<AdListener*>(PlatformBridge::instance()));
    EXPECT_EQ(fakes.video.listener(), static_cast<VideoListener*>(PlatformBridge::instance()));
    EXPECT_EQ(fakes.push.listener(), static_cast<PushListener*>(PlatformBridge::instance()));
    // Never added to a scene.
    EXPECT_EQ(PlatformBridge::instance()->parent(), nullptr);
}

TEST_F(Bridge, BothNetworksReadyShowsTheAdPluginOnly) {
    fakes.ad.available = {"rewarded"};
    fakes.video.ready = {"rewardedVideo"};
    // State left over from an earlier video: 1 with isVideoRunning set is what pollReward() grants
    // on. rewardAd() has to clear both before it shows anything, or the next poll would pay out
    // for a video nobody watched.
    gameState().flgAds = 1;
    gameState().isVideoRunning = true;
    PlatformBridge::rewardAd();
    EXPECT_EQ(gameState().flgAds, 0);
    EXPECT_FALSE(gameState().isVideoRunning);
    EXPECT_EQ(fakes.actions(), CallLog{"ad.show rewarded"});
    // The choice stops at the first network that has a video, so the second is not even asked.
    EXPECT_FALSE(fakes.called("video.isReady"));
}

// The first network is told to load before the second one shows, so the fallback also prepares the
// first for a later request.
TEST_F(Bridge, OnlyTheSecondNetworkReadyCachesTheFirstThenShowsTheSecond) {
    fakes.video.ready = {"rewardedVideo"};
    PlatformBridge::rewardAd();
    EXPECT_EQ(fakes.actions(), (CallLog{"ad.cache rewarded", "video.show rewardedVideo"}));
}

TEST_F(Bridge, NothingReadyOnlyAsksForALoad) {
    // A failure left from before. It is cleared even though no video can be shown, so a later poll
    // does not report the old failure as the answer to this request.
    gameState().flgAds = 2;
    PlatformBridge::rewardAd();
    EXPECT_EQ(fakes.actions(), CallLog{"ad.cache rewarded"});
    EXPECT_EQ(gameState().flgAds, 0);
    EXPECT_FALSE(gameState().isVideoRunning);
}

TEST_F(Bridge, WatchedVideoIsGrantedOnceByThePoll) {
    fakes.ad.available = {"rewarded"};
    // The script runs when show() is called, but its callbacks are queued until the next frame.
    // That is why the flags are checked once before h.frames(1) and again after it.
    fakes.ad.afterShow["rewarded"] = FakeAdPlugin::watched("rewarded");
    ASSERT_TRUE(PlatformBridge::tryRewardAd());
    // Callbacks arrive on the main loop, not inside show().
    EXPECT_EQ(gameState().flgAds, 0);
    EXPECT_EQ(PlatformBridge::pollReward(), Poll::Pending);
    h.frames(1);
    EXPECT_EQ(gameState().flgAds, 1);
    EXPECT_TRUE(gameState().isVideoRunning);
    // Polling consumes the result: Granted comes back once and both flags are reset, so the second
    // poll below is Pending and the reward cannot be paid twice.
    EXPECT_EQ(PlatformBridge::pollReward(), Poll::Granted);
    EXPECT_EQ(gameState().flgAds, 0);
    EXPECT_FALSE(gameState().isVideoRunning);
    EXPECT_EQ(PlatformBridge::pollReward(), Poll::Pending);
}

TEST_F(Bridge, VideoClosedBeforeTheRewardFails) {
    fakes.ad.available = {"rewarded"};
    fakes.ad.afterShow["rewarded"] = FakeAdPlugin::closedEarly("rewarded");
    ASSERT_TRUE(PlatformBridge::tryRewardAd());
    h.frames(1);
    EXPECT_EQ(gameState().flgAds, 2);
    EXPECT_FALSE(gameState().isVideoRunning);
    // The close without a reward set flgAds to 2. The poll turns that into Failed and resets it to
    // 0, just as it does for a grant.
    EXPECT_EQ(PlatformBridge::pollReward(), Poll::Failed);
    EXPECT_EQ(gameState().flgAds, 0);
}

TEST_F(Bridge, ClosedAloneDecidesByTheEarnedReward) {
    // About to close says "no reward" but a reward earned before the close still counts.
    auto* l = PlatformBridge::instance();
    // The listener is called directly, so each step takes effect at once and no frame is needed
    // between them.
    l->onAdWillPresent("rewarded");
    EXPECT_EQ(gameState().flgAds, 3);
    EXPECT_EQ(PlatformBridge::pollReward(), Poll::Pending);
    l->onRewardEarned("rewarded", "coins", 5);
    l->onAdWillClose("rewarded");
    EXPECT_EQ(gameState().flgAds, 2);
    // The final close settles the result by isVideoRunning, which onRewardEarned() set. Here
    // flgAds goes 0, 3, 2, 1; without the reward the close would leave 2.
    l->onAdClosed("rewarded");
    EXPECT_EQ(gameState().flgAds, 1);
    EXPECT_EQ(PlatformBridge::pollReward(), Poll::Granted);
}

// Finish states 0 and 1 mean no reward, and 2 means a reward. The values 3 and -1 leave flgAds at
// 0, which the poll reads as still Pending.
TEST_F(Bridge, SecondNetworkFinishStates) {
    struct Case {
        int state;
        int flg;
        bool earned;
    } cases[] = {{0, 2, false}, {1, 2, false}, {2, 1, true}, {3, 0, false}, {-1, 0, false}};
    for (auto c : cases) {
        gameState().flgAds = 0;
        gameState().isVideoRunning = false;
        fakes.video.ready = {"rewardedVideo"};
        // The name differs from the placement that was shown, yet the result counts: the second
        // network's finish is not matched by placement, unlike the first network's callbacks.
        fakes.video.afterShow["rewardedVideo"] = FakeVideoNetwork::finished("anything", c.state);
        ASSERT_TRUE(PlatformBridge::tryRewardAd());
        h.frames(1);
        EXPECT_EQ(gameState().flgAds, c.flg) << "finish state " << c.state;
        EXPECT_EQ(gameState().isVideoRunning, c.earned) << "finish state " << c.state;
        const Poll expect = c.earned ? Poll::Granted : c.flg == 2 ? Poll::Failed : Poll::Pending;
        EXPECT_EQ(PlatformBridge::pollReward(), expect) << "finish state " << c.state;
    }
    // Starting from 0 shows that the 2 comes from onError() itself. fireNow() calls the listener
    // at once, so no frame is run.
    gameState().flgAds = 0;
    fakes.video.fireNow([](VideoListener& l) { l.onError(7, "no fill"); });
    EXPECT_EQ(gameState().flgAds, 2);
}

// Crosses each callback with five placement names. For "rewarded" the table's values must appear;
// for the other names both flags stay as they were reset. "closed" expects 2 because no reward was
// earned before it, and "reward" sets isVideoRunning but leaves flgAds at 0.
TEST_F(Bridge, AdCallbacksActOnlyOnTheRewardedPlacement) {
    using Fire = std::function<void(AdListener&, const std::string&)>;
    struct Case {
        const char* what;
        Fire fire;
        int flg;
        bool earned;
    } cases[] = {
        {"failed to load", [](AdListener& l, const std::string& n) { l.onAdFailedToLoad(n, "x"); },
         2, false},
        {"will present", [](AdListener& l, const std::string& n) { l.onAdWillPresent(n); }, 3,
         false},
        {"closed", [](AdListener& l, const std::string& n) { l.onAdClosed(n); }, 2, false},
        {"will close", [](AdListener& l, const std::string& n) { l.onAdWillClose(n); }, 2, false},
        {"reward", [](AdListener& l, const std::string& n) { l.onRewardEarned(n, "c", 1); }, 0,
         true},
        {"left app", [](AdListener& l, const std::string& n) { l.onAdLeftApplication(n); }, 0,
         false},
        {"failed to present",
         [](AdListener& l, const std::string& n) { l.onAdFailedToPresent(n, "x"); }, 0, false},
    };
    for (auto& c : cases) {
        // The match is exact: a different case, a longer name with the same beginning and an empty
        // name all have to miss.
        for (std::string name : {"rewarded", "Rewarded", "rewardedVideo", "home", ""}) {
            // Reset for each name, because the one before may have left its result. After "will
            // present" for "rewarded" flgAds is 3, and "Rewarded" must then be seen to leave it at
            // 0.
            gameState().flgAds = 0;
            gameState().isVideoRunning = false;
            fakes.ad.fireNow([&](AdListener& l) { c.fire(l, name); });
            bool match = name == "rewarded";
            EXPECT_EQ(gameState().flgAds, match ? c.flg : 0) << c.what << " for '" << name << "'";
            EXPECT_EQ(gameState().isVideoRunning, match && c.earned)
                << c.what << " for '" << name << "'";
        }
    }
}

TEST_F(Bridge, HomeBannerIsHiddenAgainAtOnceOtherArrivalsChangeNothing) {
    fakes.ad.fire([](AdListener& l) { l.onAdReceived("rewarded"); });
    fakes.ad.fire([](AdListener& l) { l.onAdReceived("Home"); });
    h.frames(1);
    EXPECT_TRUE(fakes.calls.empty());
    // The log was still empty after the two arrivals above, so this single hide can come just from
    // "home", spelled exactly so.
    fakes.ad.fire([](AdListener& l) { l.onAdReceived("home"); });
    h.frames(1);
    EXPECT_EQ(fakes.calls, CallLog{"ad.hide home"});
}

TEST_F(Bridge, CallbacksResumeAPausedGameWhateverThePlacement) {
    h.director().pause();
    fakes.ad.fireNow([](AdListener& l) { l.onRewardEarned("rewarded", "c", 1); });
    EXPECT_TRUE(h.director().isPaused()) << "a reward report does not resume";
    // Resuming ignores the placement name, although the reward flags depend on it: a close for an
    // unrelated ad still has to give the player the game back.
    fakes.ad.fireNow([](AdListener& l) { l.onAdClosed("somewhere"); });
    EXPECT_FALSE(h.director().isPaused());

    // Posted callbacks still arrive while the game is paused.
    h.director().pause();
    // Queued this time, not called directly, so the frame loop has to deliver it while the
    // director is paused. If it did not, a game paused for a video could not be resumed by the
    // callback.
    fakes.ad.fire([](AdListener& l) { l.onAdFailedToLoad("rewarded", "timeout"); });
    h.frames(1);
    EXPECT_EQ(gameState().flgAds, 2);
    EXPECT_FALSE(h.director().isPaused());
}

TEST_F(Bridge, SecondNetworkAndPushCallbacksThatDoNothing) {
    auto* l = PlatformBridge::instance();
    VideoListener* v = l;
    v->onClicked("rewardedVideo");
    v->onPlacementStateChanged("rewardedVideo", 1, 2);
    // Being told that a video is ready neither shows it nor touches the reward flags.
    v->onReady("rewardedVideo");
    v->onStarted("rewardedVideo");
    v->onBannerLoaded("b");
    v->onBannerError("b", "e");
    PushListener* p = l;
    p->onPermissionAnswered(true);
    p->onNotificationOpened("{}");
    EXPECT_EQ(gameState().flgAds, 0);
    EXPECT_FALSE(gameState().isVideoRunning);
    EXPECT_TRUE(fakes.calls.empty());
}

TEST_F(Bridge, MoreGameLinkHandsTheAddressAsGivenToTheDevice) {
    // A phone's store app opens market:// addresses; the device, not the bridge, decides (the
    // desktop device's refusals are tested with it).
    const std::vector<std::string> urls{"https://example.com/dev?id=1", "market://details?id=x",
                                        "HTTPS://EXAMPLE.COM/x", "file:///etc/passwd", ""};
    for (const std::string& url : urls) PlatformBridge::MoreGameLink(url);
    // Comparing the whole list checks order and number as well: five addresses in, five out, the
    // empty one included.
    EXPECT_EQ(h.phone->urls, urls);
}

TEST_F(Bridge, ExitGameCallsPopup1OrNothing) {
    PlatformBridge::exitGame(); // nothing registered: nothing happens
    int calls = 0;
    // Same name, but the signature takes an int. The lookup goes by name and signature together,
    // so this one must not run. Adding 100 makes a wrong call stand out from the right one, which
    // adds 1.
    h.engine->host().registerStaticMethod(AppActivityClassName, "popup1", "(I)V",
                                          [&] { calls += 100; });
    PlatformBridge::exitGame();
    EXPECT_EQ(calls, 0);
    h.engine->host().registerStaticMethod(AppActivityClassName, "popup1", "()V", [&] { ++calls; });
    PlatformBridge::exitGame();
    EXPECT_EQ(calls, 1);
}

// A false answer still has a side effect: the first network is asked to load, so a later try may
// succeed.
TEST_F(Bridge, TryRewardAdAsksOnlyWhenAVideoIsThere) {
    EXPECT_FALSE(PlatformBridge::tryRewardAd());
    EXPECT_EQ(fakes.actions(), CallLog{"ad.cache rewarded"});
    fakes.calls.clear();
    fakes.ad.available = {"rewarded"};
    EXPECT_TRUE(PlatformBridge::tryRewardAd());
    EXPECT_EQ(fakes.actions(), CallLog{"ad.show rewarded"});
}

// --- Desktop stand-ins ------------------------------------------------------------------------

namespace {
struct Desktop : ::testing::Test {
    void use(AdsMode mode) {
        // Replacing plugins_ destroys the set in use before, so a test that changes mode calls
        // PlatformBridge::shutdown() first.
        plugins_ = std::make_unique<DesktopPlugins>(mode);
        installPlugins(plugins_->set());
        PlatformBridge::ShowBannerAds();
    }
    ~Desktop() override {
        PlatformBridge::shutdown();
        installPlugins({});
    }
    Harness h;
    std::unique_ptr<DesktopPlugins> plugins_;
};
} // namespace

// Mode names are case-sensitive, and an unknown or empty one gives no value instead of a default.
TEST(DesktopModes, Parse) {
    EXPECT_EQ(parseAdsMode("ok"), AdsMode::Ok);
    EXPECT_EQ(parseAdsMode("none"), AdsMode::None);
    EXPECT_EQ(parseAdsMode("fail"), AdsMode::Fail);
    EXPECT_EQ(parseAdsMode("OK"), std::nullopt);
    EXPECT_EQ(parseAdsMode(""), std::nullopt);
}

TEST_F(Desktop, OkPlaysASwallowingPlaceholderThenRewards) {
    use(AdsMode::Ok);
    auto scene = std::make_unique<tw::Scene>();
    int sceneTouches = 0;
    // Counts the touch and then returns true to claim it, so the count tells whether a tap got
    // past whatever lies on top.
    tw::addTouchListener(scene.get(), [&](const tw::Touch&) { return ++sceneTouches, true; });
    h.director().runWithScene(std::move(scene));
    h.frames(1);

    ASSERT_TRUE(PlatformBridge::tryRewardAd());
    h.frames(1);
    // 3 means that the video is on screen: the placeholder reports its start through the same
    // queued callbacks, one frame after the request.
    EXPECT_EQ(gameState().flgAds, 3);
    ASSERT_NE(h.byText("Rewarded video"), nullptr);
    EXPECT_NE(h.byText("2"), nullptr);
    h.tap(tw::Vec2{384, 512});
    // The placeholder took the tap. The same tap after the video ends reaches the scene and brings
    // the count to 1.
    EXPECT_EQ(sceneTouches, 0);
    h.advance(1.0);
    EXPECT_NE(h.byText("1"), nullptr);
    EXPECT_EQ(PlatformBridge::pollReward(), Poll::Pending);
    int frames = 0;
    Poll got = Poll::Pending;
    // Stops at the first result that is not Pending. The limit of 120 frames makes a reward that
    // does not come fail the test instead of hanging it.
    while (got == Poll::Pending && frames < 120) {
        h.frames(1);
        ++frames;
        got = PlatformBridge::pollReward();
    }
    EXPECT_EQ(got, Poll::Granted);
    EXPECT_EQ(h.byText("Rewarded video"), nullptr);
    h.tap(tw::Vec2{384, 512});
    EXPECT_EQ(sceneTouches, 1);
}

TEST_F(Desktop, FailEndsWithoutARewardAndNoneHasNothing) {
    use(AdsMode::Fail);
    ASSERT_TRUE(PlatformBridge::tryRewardAd());
    // Slightly longer than the placeholder runs, so that its closing report has been delivered
    // before the poll.
    h.advance(kPlaceholderVideoSeconds + 0.1);
    EXPECT_EQ(PlatformBridge::pollReward(), Poll::Failed);
    PlatformBridge::shutdown();

    use(AdsMode::None);
    EXPECT_FALSE(PlatformBridge::tryRewardAd());
    h.advance(3);
    // With no video there is no result to wait for, so the poll stays Pending and does not turn to
    // Failed.
    EXPECT_EQ(PlatformBridge::pollReward(), Poll::Pending);
    EXPECT_EQ(h.byText("Rewarded video"), nullptr);
}

TEST_F(Desktop, ReviewPromptClosesOnItsButton) {
    use(AdsMode::Ok);
    plugins().review->show(true);
    plugins().review->show(true); // one prompt at a time
    h.frames(1);
    EXPECT_EQ(h.findAll([](tw::Node* n) { return n->describe() == "Enjoying Tintwell?"; }).size(),
              1u);
    h.tap(tw::Vec2{10, 10}); // outside the button: swallowed, stays
    EXPECT_NE(h.byText("Enjoying Tintwell?"), nullptr);
    h.tap(h.byText("Close"));
    h.frames(1);
    EXPECT_EQ(h.byText("Enjoying Tintwell?"), nullptr);
}

TEST_F(Desktop, QuitPromptNoKeepsPlayingYesEnds) {
    use(AdsMode::Ok);
    // Supplies the method that exitGame() looks up on the host. Without it the call does nothing
    // and no prompt appears.
    registerDesktopHost(h.engine->host(), AppActivityClassName);
    PlatformBridge::exitGame();
    ASSERT_NE(h.byText("Quit Tintwell?"), nullptr);
    h.tap(h.byText("No"));
    h.frames(1);
    EXPECT_EQ(h.byText("Quit Tintwell?"), nullptr);
    EXPECT_FALSE(h.director().hasEnded());
    PlatformBridge::exitGame();
    h.tap(h.byText("Yes"));
    // Yes ends the game during the tap itself, so no frame is run before the check.
    EXPECT_TRUE(h.director().hasEnded());
}

// The quit prompt is drawn as the game's popups are, and owns the Back key while it is up: Back
// answers No, and the screen beneath (whose Back asked to quit) does not hear it.
TEST_F(Desktop, QuitPromptIsAGamePopupAndBackAnswersNo) {
    use(AdsMode::Ok);
    registerDesktopHost(h.engine->host(), AppActivityClassName);
    // This has to come before the prompt opens, as the prompt corrects its shape for the frame it
    // is shown in.
    h.director().setFrameSize({720, 1600}); // a tall frame: the most the prompt undoes
    auto scene = std::make_unique<tw::Scene>();
    int asked = 0, sceneTouches = 0;
    // Stands for a game screen whose Back key asks to quit. The count tells whether a Back press
    // got through to it.
    tw::addBackKeyListener(scene.get(), [&](tw::KeyCode) { ++asked, PlatformBridge::exitGame(); });
    tw::addTouchListener(scene.get(), [&](const tw::Touch&) { return ++sceneTouches, true; });
    h.director().runWithScene(std::move(scene));
    h.frames(1);

    h.back();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(h.sound->count("pop open 2.mp3"), 1);
    tw::Node* dimmer = h.byImage("bg_blank.png");
    tw::Node* board = h.byImage("prompt_pop.png");
    tw::Node* yes = h.byImage("prompt_answer_btn.png");
    tw::Node* no = h.byImage("prompt_cancel_btn.png");
    // The nodes are dereferenced below, so the test ends here if an image was not found.
    ASSERT_TRUE(dimmer && board && yes && no);
    EXPECT_FLOAT_EQ(dimmer->scaleX(), 2);
    const tw::Rect dimmed = dimmer->worldBoundingBox();
    EXPECT_TRUE(dimmed.containsPoint({0, 0}) && dimmed.containsPoint({768, 1024}));
    EXPECT_EQ(h.byText("Quit Tintwell?")->parent(), board); // on the board's ribbon
    EXPECT_EQ(h.byText("Yes")->parent(), yes);
    EXPECT_EQ(h.byText("No")->parent(), no);
    // It grows in: the board, then its answers.
    EXPECT_FLOAT_EQ(board->scale(), 0);
    EXPECT_FLOAT_EQ(yes->scale(), 0);
    // Half a second is enough for both the board and its answers to finish growing from 0 to 1.
    h.advance(0.5);
    EXPECT_FLOAT_EQ(board->scale(), 1);
    EXPECT_FLOAT_EQ(yes->scale(), 1);
    // The pills keep their art's shape: the prompt undoes the design space's stretch.
    const tw::Rect pill = no->worldBoundingBox();
    const tw::Size frame = h.director().frameSize(), design = h.director().designResolution();
    // Compares the pill's width to height in frame pixels with that of its art. If the design
    // space is 768 by 1024, the frame scales x by 720/768 = 0.9375 and y by 1600/1024 = 1.5625, so
    // an uncorrected pill would come out at 0.6 of its proper ratio, far outside the tolerance.
    EXPECT_NEAR((pill.size.width * frame.width / design.width) /
                    (pill.size.height * frame.height / design.height),
                no->contentSize().width / no->contentSize().height, 0.01);

    h.tap(tw::Vec2{20, 20}); // outside the board: taken, nothing answered
    EXPECT_EQ(sceneTouches, 0);
    ASSERT_NE(h.byText("Quit Tintwell?"), nullptr);
    h.back();
    h.frames(1);
    EXPECT_EQ(h.byText("Quit Tintwell?"), nullptr);
    // Still 1: the second Back closed the prompt as a No and did not reach the scene's listener,
    // which would have asked again.
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(h.director().hasEnded());
    // Answered, it is gone: Back asks again.
    h.back();
    EXPECT_EQ(asked, 2);
    EXPECT_NE(h.byText("Quit Tintwell?"), nullptr);
}
