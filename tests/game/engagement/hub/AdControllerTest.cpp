/*
 * Drives the advertising adapter over three fake networks. Each test sets what a network has ready
 * or how its next show ends, calls the adapter, then runs frames so that the answers arrive.
 * Checks made before a tick therefore see a request still pending, and checks after it see the
 * settled state. Outcomes are read from the networks' call records, the toasts, the adapter's
 * request flags and the results handed to the hub's callback.
 */
#include "HubFixture.h"

namespace lr::test {
namespace {

// The adapter under the hub; the hub's pending callback records what the adapter reports.
struct AdapterTest : HubTest {
    // One entry per call of the callback, so an empty list means nothing was reported, which is
    // not the same as a reported false.
    std::vector<bool> results;
    AdapterTest() { build(); }
    void listen() {
        hub->RewardSuccessEvent = [this](bool r) { results.push_back(r); };
    }
    // The request alone is not enough: the fake network answers a load at the next frame, so the
    // tick is what makes the interstitial available.
    void loadDisplayInterstitial() {
        ads->RequestDisplayInterstitial();
        w.tick();
    }
};

TEST_F(AdapterTest, StartInitialisesEveryNetworkAndPassesPauseOn) {
    EXPECT_EQ(display->count("initialize interstitial display-unit"), 1);
    EXPECT_EQ(video->count("initialize rewarded video video-game"), 1);
    const auto& m = mediation->calls();
    // Stops the test when fewer than two calls were recorded, because the indexing below would run
    // past the end.
    ASSERT_GE(m.size(), 2u);
    EXPECT_EQ(m[0], "initialize rewarded video mediation-key") << "rewarded videos first, then interstitials";
    EXPECT_EQ(m[1], "initialize interstitial mediation-key");
    w.rt.sendApplicationPause(true);
    EXPECT_TRUE(mediation->paused());
}

TEST_F(AdapterTest, SecondRewardedShowIsRefusedSilentlyWhileOneIsOnScreen) {
    // All three networks have a video, so the zero count for display and video below can only come
    // from the refusal, not from a lack of videos.
    mediation->setReady(AdFormat::RewardedVideo, true);
    display->setReady(AdFormat::RewardedVideo, true);
    video->setReady(AdFormat::RewardedVideo, true);
    ads->IsEnableVideoNetworkReward = true;
    listen();
    // No frame runs between these four calls, so the first video is still on screen when the other
    // three arrive.
    ads->ShowMediationRewardedVideo();
    ads->ShowDisplayRewardedVideo();
    ads->ShowMediationRewardedVideo();
    ads->ShowVideoNetworkRewardedVideo();
    EXPECT_EQ(shows(*mediation, AdFormat::RewardedVideo), 1);
    EXPECT_EQ(shows(*display, AdFormat::RewardedVideo) + shows(*video, AdFormat::RewardedVideo), 0);
    EXPECT_TRUE(web->toasts().empty());

    w.tick();  // the mediation video rewards and closes
    EXPECT_EQ(results, std::vector<bool>{true});
    // With this flag cleared the next show is let through, which the display call below confirms.
    EXPECT_FALSE(ads->IsRewardVideoRequested);
    ads->ShowDisplayRewardedVideo();
    EXPECT_EQ(shows(*display, AdFormat::RewardedVideo), 1);
}

TEST_F(AdapterTest, VideoNetworkResultsReachTheHubOrFallBack) {
    struct Case {
        const char* what;
        ShowResult result;
        bool mediationReady;
        std::vector<bool> heard;
        int mediationShows;
        const char* toast;  // "" for none
    };
    // In the third row the video network fails and mediation steps in, so the single true the hub
    // hears comes from the mediation video. In the last row no video was shown to the end, so the
    // hub hears nothing and only the toast appears.
    const Case cases[] = {
        {"finished", ShowResult::Finished, false, {true}, 0, ""},
        {"skipped", ShowResult::Skipped, false, {false}, 0, ""},
        {"failed, mediation has one", ShowResult::Failed, true, {true}, 1, ""},
        {"failed, nothing else", ShowResult::Failed, false, {}, 0, "Video not ready to display"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        results.clear();
        // The fakes keep their records for the whole loop, so each row compares against counts
        // taken before it.
        const size_t toastsBefore = web->toasts().size();
        const int mediationBefore = shows(*mediation, AdFormat::RewardedVideo);
        const int videoBefore = video->count("show rewarded video rewardedVideo");
        video->setReady(AdFormat::RewardedVideo, true);
        video->scriptShow(AdFormat::RewardedVideo, c.result);
        mediation->setReady(AdFormat::RewardedVideo, c.mediationReady);
        listen();
        ads->ShowVideoNetworkRewardedVideo();
        EXPECT_EQ(video->count("show rewarded video rewardedVideo") - videoBefore, 1)
            << "at the configured placement";
        // More than one frame is needed in the fallback row: the failure has to arrive first, and
        // the mediation video started by it then needs its own result.
        w.frames(4);
        EXPECT_EQ(results, c.heard);
        EXPECT_EQ(shows(*mediation, AdFormat::RewardedVideo) - mediationBefore, c.mediationShows);
        const std::vector<std::string> all = web->toasts();
        const std::vector<std::string> fresh(all.begin() + static_cast<long>(toastsBefore), all.end());
        // The empty text in the table means that no toast is expected, not a toast without words.
        EXPECT_EQ(fresh, std::string(c.toast).empty() ? std::vector<std::string>{}
                                                      : std::vector<std::string>{c.toast});
        EXPECT_FALSE(ads->IsRewardVideoRequested);
        EXPECT_FALSE(ads->IsVideoNetworkVideoRequested);
        hub->RewardSuccessEvent = nullptr;
    }
}

TEST_F(AdapterTest, DisplayVideoClosedBeforeTheRewardReportsFalseAndLoadsTheNext) {
    display->setReady(AdFormat::RewardedVideo, true);
    display->scriptShow(AdFormat::RewardedVideo, ShowResult::Skipped);
    listen();
    ads->ShowDisplayRewardedVideo();
    w.tick();
    EXPECT_EQ(results, std::vector<bool>{false});
    // The test never asks for a load itself, so this one is the adapter fetching the next video
    // after the close.
    EXPECT_EQ(loads(*display, AdFormat::RewardedVideo), 1);
    EXPECT_TRUE(ads->IsRequestedDisplayRewardedVideo);
}

TEST_F(AdapterTest, FailedDisplayVideoLoadIsRetriedOnceOnly) {
    // Three failures are queued though only two loads are expected in the first part. A further
    // retry would fail as well and show up in the count.
    for (int i = 0; i < 3; ++i) display->scriptLoad(AdFormat::RewardedVideo, false);
    ads->RequestDisplayRewardedVideo();
    ads->RequestDisplayRewardedVideo();  // asked already: nothing
    w.frames(5);
    EXPECT_EQ(loads(*display, AdFormat::RewardedVideo), 2);
    // Counts the retry, not the requests: two loads were made, the first and one repeat.
    EXPECT_EQ(ads->RequestCount, 1);
    // Left set, this flag would make the hub's next ask do nothing, like the repeated request
    // above.
    EXPECT_FALSE(ads->IsRequestedDisplayRewardedVideo);
    hub->RequestRewardVideo();  // the hub's next ask loads again
    EXPECT_EQ(loads(*display, AdFormat::RewardedVideo), 3);
}

TEST_F(AdapterTest, DisplayVideoThatFailsToShowFreesTheScreenForTheNext) {
    display->setReady(AdFormat::RewardedVideo, true);
    display->scriptShow(AdFormat::RewardedVideo, ShowResult::Failed);
    listen();
    ads->ShowDisplayRewardedVideo();
    w.tick();
    EXPECT_FALSE(ads->IsRewardVideoRequested);
    EXPECT_TRUE(results.empty()) << "a video that never showed reports nothing";
    mediation->setReady(AdFormat::RewardedVideo, true);
    // Goes through only because the failed display video released the screen; the true below is
    // this video's result.
    ads->ShowMediationRewardedVideo();
    w.tick();
    EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(AdapterTest, NothingReadyEndsInTheToastOfEachPath) {
    // No network was given a video, so each path runs to its end. The two texts differ by the
    // leading dashes, which shows which path produced which toast.
    ads->ShowDisplayRewardedVideo();
    ads->ShowMediationRewardedVideo();
    EXPECT_EQ(web->toasts(), (std::vector<std::string>{"--------- Video not ready to display",
                                                  "Video not ready to display"}));
}

TEST_F(AdapterTest, InterstitialsFallBackInTheirFixedOrder) {
    struct Case {
        const char* what;
        void (AdController::*show)();
        bool displayLoaded, mediationReady, videoEnabled;
        const char* shownOn;  // "display", "mediation", "video" or ""
    };
    // The display path tries display, mediation, video; the mediation path tries mediation,
    // display, video. In the fourth row the video network has an advert ready but is switched off,
    // so nothing is shown.
    const Case cases[] = {
        {"display: own network", &AdController::ShowDisplayInterstitial, true, true, true, "display"},
        {"display: then mediation", &AdController::ShowDisplayInterstitial, false, true, true, "mediation"},
        {"display: then video", &AdController::ShowDisplayInterstitial, false, false, true, "video"},
        {"display: nothing", &AdController::ShowDisplayInterstitial, false, false, false, ""},
        {"mediation: own network", &AdController::ShowMediationInterstitial, true, true, true, "mediation"},
        {"mediation: then display", &AdController::ShowMediationInterstitial, true, false, true, "display"},
        {"mediation: then video", &AdController::ShowMediationInterstitial, false, false, true, "video"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.displayLoaded) loadDisplayInterstitial();
        mediation->setReady(AdFormat::Interstitial, c.mediationReady);
        // Ready in every row, so the switch on the next line alone decides whether the video
        // network can be used.
        video->setReady(AdFormat::Interstitial, true);
        ads->IsEnableVideoNetworkInterstitial = c.videoEnabled;
        const int before[3] = {shows(*display, AdFormat::Interstitial),
                               shows(*mediation, AdFormat::Interstitial),
                               shows(*video, AdFormat::Interstitial)};
        (ads->*c.show)();
        const std::string got = shows(*display, AdFormat::Interstitial) > before[0]     ? "display"
                                : shows(*mediation, AdFormat::Interstitial) > before[1] ? "mediation"
                                : shows(*video, AdFormat::Interstitial) > before[2]     ? "video"
                                                                                        : "";
        EXPECT_EQ(got, c.shownOn);
        w.frames(2);  // results in; a shown or unused display interstitial is dropped below
        display->discard(AdFormat::Interstitial);
        // All rows share one adapter. An interstitial left over from one row would be shown in a
        // later row that expects display to have none.
        ads->DisplayInterstitial.reset();
        ads->IsVideoNetworkAdRequested = false;
    }
}

TEST_F(AdapterTest, VideoInterstitialTwiceInARowShowsOnceAndAFailureFallsBackToDisplay) {
    video->setReady(AdFormat::Interstitial, true);
    video->scriptShow(AdFormat::Interstitial, ShowResult::Failed);
    loadDisplayInterstitial();
    ads->ShowVideoNetworkInterstitial();
    // Ignored because the first show has not been answered yet; the flag checked below is still
    // set.
    ads->ShowVideoNetworkInterstitial();
    EXPECT_EQ(shows(*video, AdFormat::Interstitial), 1);
    EXPECT_TRUE(ads->IsVideoNetworkAdRequested);
    // Delivers the scripted failure, which clears the flag and shows the display interstitial
    // loaded earlier, all within this frame.
    w.tick();
    EXPECT_FALSE(ads->IsVideoNetworkAdRequested);
    EXPECT_EQ(shows(*display, AdFormat::Interstitial), 1);
    w.tick();  // the display interstitial closed: dropped, so the next request makes a new one
    EXPECT_FALSE(ads->DisplayInterstitial.has_value());
}

}  // namespace
}  // namespace lr::test
