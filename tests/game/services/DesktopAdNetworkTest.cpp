/*
 * Runs the desktop advert network through load, show and close on simulated frames, with short
 * timings so that a few seconds of running cover a whole advert. A test puts a network in its
 * registry slot, gets an advert loaded, runs past the load delay, shows it, and leaves through the
 * overlay's AdClose button. The outcome is read from three places: the events its listener wrote
 * down, the results passed to the show callback, and the world's time scale. After a click one
 * more frame has to run before the close is checked.
 */
#include "ServiceFixture.h"
#include "engine/ui/UiSystem.h"
#include "services/DesktopAdNetwork.h"

using namespace lr;
using namespace lr::services;
using lr::test::clickButton;
using lr::test::ServiceTest;
using Strings = std::vector<std::string>;

namespace {

struct AdStandIn : ServiceTest {
    AdSettings settings;
    AdStandIn() {
        // Tests run 0.6 s to get past this delay; 0.4 s is still too early.
        settings.loadDelaySeconds = 0.5f;
        // Indexed by network code. At 1 a load is certain to be filled and at 0 certain to fail,
        // so no test depends on chance.
        settings.fillRate[1] = settings.fillRate[2] = settings.fillRate[3] = 1.0f;
        settings.closeButtonDelaySeconds = 1.5f;
        settings.rewardedVideoSeconds = 5.0f;
    }
    // A network in its registry slot, with its events written down as "<event>".
    std::shared_ptr<DesktopAdNetwork> install(int code, Strings& events) {
        auto net = std::make_shared<DesktopAdNetwork>(code, settings);
        // The listener holds a reference to the caller's vector, so that must live as long as
        // events can come. Tests that install a network per loop pass call Services::reset()
        // before their vector goes out of scope.
        net->addListener([&events](const AdEventInfo& e) { events.push_back(toString(e.event)); });
        Services::setAds(code, net);
        return net;
    }
};

TEST_F(AdStandIn, RewardedVideoRewardsOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* what;
        double watch;  // seconds on screen before the player closes it
        bool paused;   // game time stands still meanwhile
        ShowResult result;
        bool rewarded;
    };
    // The watch times lie on both sides of the 5 s video: at 4.9 s closing is still a skip, at
    // 5.05 s the reward is due.
    const Case cases[] = {
        {"closed after 2 s", 2.0, false, ShowResult::Skipped, false},
        {"closed just before the end", 4.9, false, ShowResult::Skipped, false},
        {"watched to the end", 5.05, false, ShowResult::Finished, true},
        {"watched to the end while the game is paused", 5.05, true, ShowResult::Finished, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Strings events;
        auto net = install(VideoNetwork, events);
        net->load(AdFormat::RewardedVideo, "rewardedVideo");
        w.run(0.4);
        EXPECT_FALSE(net->isReady(AdFormat::RewardedVideo)) << "a load takes its time";
        w.run(0.2);
        ASSERT_TRUE(net->isReady(AdFormat::RewardedVideo));

        // A list rather than a single value, so a callback that runs twice or not at all fails the
        // comparison.
        std::vector<ShowResult> results;
        net->show(AdFormat::RewardedVideo, "rewardedVideo", [&](ShowResult r) { results.push_back(r); });
        ASSERT_TRUE(net->overlay());
        // Set after show, because an advert on screen stops game time itself. The paused case must
        // still reach its reward at scale 0, so the countdown cannot depend on game time.
        w.rt.time().setTimeScale(c.paused ? 0.0f : 1.0f);
        w.run(c.watch);
        EXPECT_TRUE(net->closeButtonShown()) << "a rewarded video can always be left";
        // Time is left exactly when no reward is due: about 3 s after watching 2 s, none after
        // 5.05 s.
        EXPECT_EQ(net->secondsLeft() > 0.0f, !c.rewarded);
        ASSERT_TRUE(clickButton(net->overlay(), "AdClose"));
        w.tick();
        w.rt.time().setTimeScale(1.0f);

        EXPECT_FALSE(net->overlay());
        EXPECT_EQ(results, std::vector<ShowResult>{c.result});
        const bool sawReward = std::find(events.begin(), events.end(), "rewarded") != events.end();
        EXPECT_EQ(sawReward, c.rewarded);
        // Calling back() on an empty vector is undefined, so this has to stop the test first.
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), "closed") << "the reward, if any, comes before the close";
        Services::reset();
    }
}

TEST_F(AdStandIn, InterstitialClosesOnlyOnceItsCloseButtonShows) {
    auto* ui = w.rt.addSystem(std::make_unique<UiSystem>());
    w.rt.scenes().registerScene("Menu", 1, [] { GameObject::Create("MenuThing"); });
    Strings events;
    auto net = install(MediationNetwork, events);
    net->load(AdFormat::Interstitial, "unit");
    w.run(0.6);
    std::vector<ShowResult> results;
    // Loaded as "unit" but shown with no placement: the ready advert is found by its format.
    net->show(AdFormat::Interstitial, {}, [&](ShowResult r) { results.push_back(r); });
    w.run(1.4);
    EXPECT_FALSE(net->closeButtonShown());
    EXPECT_FALSE(ui->click("AdClose")) << "no way out for the first second or two";
    Scenes::LoadScene("Menu");
    // Brings the time on screen to 1.6 s, just past the 1.5 s close button delay.
    w.run(0.2);
    ASSERT_TRUE(net->overlay()) << "the advert outlives a scene load";
    EXPECT_TRUE(net->closeButtonShown());
    EXPECT_TRUE(ui->click("AdClose")) << "pressed through the UI, so it sits on top";
    w.tick();
    EXPECT_FALSE(net->overlay());
    // The whole list is compared, so an interstitial that sent a reward event would fail here.
    EXPECT_EQ(events, (Strings{"loaded", "opened", "started", "show succeeded", "closed"}));
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Finished});
    EXPECT_FALSE(net->isReady(AdFormat::Interstitial))
        << "the mediation network does not restock interstitials";
}

// Behind a phone's full-screen advert the game stops; the resume page's countdown must not
// run out while its own video plays.
TEST_F(AdStandIn, GameStandsStillBehindAnAdvertAndGetsItsPaceBack) {
    // Starting from 0 as well shows that closing brings back the earlier scale and not simply 1.
    for (float before : {1.0f, 0.0f /* the pause page was up */}) {
        SCOPED_TRACE(before);
        Strings events;
        auto net = install(VideoNetwork, events);
        net->initialize("game", AdFormat::RewardedVideo);
        // No load call is needed: initialize alone makes the video network fetch its stock. This
        // runs before the scale changes, so the load happens at normal pace in both passes.
        w.run(0.6);
        w.rt.time().setTimeScale(before);
        const double gameTime = w.rt.time().time();
        net->show(AdFormat::RewardedVideo);
        // Closing after 3 of the 5 seconds is a skip, so the pace has to come back without a
        // finished video too.
        w.run(3.0);
        EXPECT_EQ(w.rt.time().timeScale(), 0.0f);
        EXPECT_DOUBLE_EQ(w.rt.time().time(), gameTime) << "no game time passes behind the advert";
        ASSERT_TRUE(clickButton(net->overlay(), "AdClose"));
        w.tick();
        EXPECT_EQ(w.rt.time().timeScale(), before);
        Services::reset();
    }
}

TEST_F(AdStandIn, EmptyFillAndBusyScreenFail) {
    // Changed before install, which hands the settings to the network.
    settings.fillRate[DisplayNetwork] = 0.0f;
    Strings display, video;
    auto none = install(DisplayNetwork, display);
    auto net = install(VideoNetwork, video);
    none->load(AdFormat::Interstitial, "unit");
    net->initialize("game", AdFormat::Interstitial);
    net->initialize("game", AdFormat::RewardedVideo);
    w.run(0.6);
    EXPECT_EQ(display, Strings{"load failed"});
    ASSERT_TRUE(net->isReady(AdFormat::Interstitial)) << "the video network keeps its own stock";
    ASSERT_TRUE(net->isReady(AdFormat::RewardedVideo));

    net->show(AdFormat::Interstitial);
    std::vector<ShowResult> second;
    // No frame runs between the two shows, so the first must hold the screen from the moment it is
    // called.
    net->show(AdFormat::RewardedVideo, {}, [&](ShowResult r) { second.push_back(r); });
    w.tick();
    EXPECT_EQ(second, std::vector<ShowResult>{ShowResult::Failed}) << "one advert on screen at a time";
    EXPECT_TRUE(net->isReady(AdFormat::RewardedVideo)) << "the refused video is still there";
}

}  // namespace
