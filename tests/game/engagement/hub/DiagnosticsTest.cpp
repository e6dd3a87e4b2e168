/*
 * Presses the diagnostics page's buttons while the hub and the game's own adapter stay alive, so
 * two adapters exist over one set of fake networks. The tests check that a button keeps to its own
 * network without falling back, that a reward reaches the hub once, and that the game's adapter
 * works again after the diagnostics one is gone. The last test follows a logging component from
 * creation to destruction.
 */
#include "HubFixture.h"
#include "content/MenuSampleScene.h"
#include "game/engagement/AdsCheckSamplePage.h"
#include "game/engagement/AdsDisplayCheck.h"
#include "game/engagement/Testing.h"

namespace lr::test {
namespace {

// The diagnostics scene built beside the hub, as when it is reached from a running game.
struct DiagnosticsTest : HubTest {
    AdsCheckSamplePage* page = nullptr;
    AdsDisplayCheck* check = nullptr;
    std::vector<bool> results;
    DiagnosticsTest() {
        build();
        // Building the scene by hand below does not replace this: the back button later loads it
        // as a registered scene.
        registerMenuSampleScene(w.rt);
        {
            BuildScope scope(w.rt);
            buildMenuSampleScene();
        }
        check = AdsDisplayCheck::instance.get();
        for (GameObject* root : w.rt.rootObjects())
            if (auto* p = root->GetComponentInChildren<AdsCheckSamplePage>(true)) page = p;
        w.tick();
        hub->RewardSuccessEvent = [this](bool r) { results.push_back(r); };
    }
};

TEST_F(DiagnosticsTest, EachButtonUsesExactlyItsNetworkAndNamesItWhenNothingIsReady) {
    ASSERT_TRUE(page && check);
    EXPECT_EQ(AdController::instance.get(), ads) << "the game's adapter stays the hub's";
    // What is ready here lies on networks the next two buttons must not use, so any fallback would
    // show in the sum of shows.
    mediation->setReady(AdFormat::Interstitial, true);
    display->setReady(AdFormat::RewardedVideo, true);

    page->DisplayInterstitialShow();  // nothing loaded on the display network
    page->MediationRewardedShow();    // nothing on mediation, though display has a video
    EXPECT_EQ(shows(*mediation, AdFormat::Interstitial) + shows(*display, AdFormat::RewardedVideo), 0);
    EXPECT_EQ(web->toasts(), (std::vector<std::string>{"Display network advert not ready",
                                                  "Mediation network video not ready"}));
    EXPECT_TRUE(logged("---- AdsCheckSamplePage DisplayInterstitialShow"));

    page->DisplayInterstitialLoad();
    w.tick();
    page->DisplayInterstitialShow();
    EXPECT_EQ(shows(*display, AdFormat::Interstitial), 1);

    page->MediationValidate();
    EXPECT_EQ(mediation->count("validate"), 1);
}

TEST_F(DiagnosticsTest, RewardsReachTheHubOnceAndVideoFailuresToast) {
    ASSERT_TRUE(page && check);
    display->setReady(AdFormat::RewardedVideo, true);
    page->DisplayRewardedShow();
    w.tick();
    EXPECT_EQ(results, std::vector<bool>{true}) << "only the diagnostics adapter hears the networks here";
    EXPECT_FALSE(ads->IsRewardVideoRequested);

    video->setReady(AdFormat::RewardedVideo, false);
    // Mediation could fill in here, which makes its zero count below proof that the failure went
    // straight to the toast.
    mediation->setReady(AdFormat::RewardedVideo, true);
    page->VideoNetworkRewardedShow();
    w.frames(3);
    EXPECT_EQ(shows(*mediation, AdFormat::RewardedVideo), 0) << "no fallback";
    EXPECT_EQ(web->toasts().back(), "Video network video failed");
    // Still the one result from the display video: the failed video reported nothing to the hub.
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(DiagnosticsTest, BackReloadsTheSampleMenuAndTheGameAdapterHearsTheNetworksAgain) {
    page->BackClick();
    w.tick();
    EXPECT_EQ(Scenes::GetActiveScene().name, "MenuSample");
    // The hub outlived the load; the scene's own adapter is a new one.
    ASSERT_TRUE(AdManager::instance);
    ASSERT_TRUE(AdsDisplayCheck::instance);
    // While the diagnostics adapter exists it is the one that hears the networks, so it has to go
    // before the game's adapter can receive the mediation result.
    Runtime::current().Destroy(&AdsDisplayCheck::instance->gameObject());
    w.tick();
    mediation->setReady(AdFormat::RewardedVideo, true);
    ads->ShowMediationRewardedVideo();
    w.tick();
    EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(HubTest, TestingComponentLogsEveryStageOfItsLife) {
    GameObject* g = nullptr;
    {
        BuildScope scope(w.rt);
        g = GameObject::Create("Testing");
        g->AddComponent<Testing>();
    }
    // Start comes with the first frame, after Awake and OnEnable. Switching the object off and on
    // again repeats OnEnable but not Start.
    w.tick();
    g->SetActive(false);
    g->SetActive(true);
    w.rt.sendApplicationQuit();
    w.rt.Destroy(g);
    std::vector<std::string> got;
    // The prefix is 13 characters long, so cutting there leaves just the stage name; lines from
    // other components are skipped.
    for (const auto& l : lines)
        if (l.rfind("---- Testing ", 0) == 0) got.push_back(l.substr(13));
    EXPECT_EQ(got, (std::vector<std::string>{"Awake", "OnEnable", "Start", "OnDisable", "OnEnable",
                                             "OnApplicationQuit", "OnDisable", "OnDestroy"}));
}

}  // namespace
}  // namespace lr::test
