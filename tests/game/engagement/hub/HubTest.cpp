/*
 * Steps an AdManager hub through game time and checks what it does at start-up, when a page is
 * reported, on social actions, on rewarded videos and on a push. Each test calls build(), whose
 * optional callback changes the hub's fields before the first frame, then advances with w.tick()
 * or runGame(seconds) and reads the outcome from fixture state such as menuLoads, cash(), the log
 * and the calls recorded by the fakes. Delays are checked from both sides: one step stops just
 * short of the due time and the next crosses it. The order and length of the runGame calls are
 * therefore part of the expectations.
 */
#include "HubFixture.h"
#include "engine/render/Texture.h"
#include "game/engagement/MenuAdPage.h"
#include "game/engagement/WelcomeGiftPage.h"
#include "game/shared/GameNames.h"
#include "support/CaseNames.h"

namespace lr::test {
namespace {

using Page = AdManager::PageType;

// Made in memory, so these tests need no file or server. They depend on a picture being present,
// not on what it shows.
std::shared_ptr<Texture> somePicture() {
    return Texture::generate(4, 4, [](float, float) { return Color{1, 0, 0, 1}; });
}

// ---- Start-up --------------------------------------------------------------------------------

TEST_F(HubTest, FirstStartOffersTheGiftAndOpensTheMenuOnlyAfterItCloses) {
    build(/*returning=*/false);
    // The key is written when the gift is offered, not when it is claimed: the page is still open
    // here.
    EXPECT_EQ(PlayerPrefs::GetString("IsGotWelcomeGift"), "true");
    ASSERT_TRUE(WelcomeGiftPage::IsOnScreen());
    runGame(20.0);
    EXPECT_EQ(menuLoads, 0) << "the menu waits for the gift";

    // The claim pays the reward and starts the wait for the menu. The 8 s count from this click,
    // not from the start: 20 s have already gone by, yet 7.9 s more still load nothing and 8.1 s
    // do.
    WelcomeGiftPage::instance->claimBtnClick();
    EXPECT_EQ(cash(), hub->WelcomeGiftReward);
    runGame(7.9);
    EXPECT_EQ(menuLoads, 0) << "no menu advert picture yet: the fallback wait is 8 s";
    runGame(0.2);
    EXPECT_EQ(menuLoads, 1);
}

TEST_F(HubTest, FirstStartStraightIntoARaceKeepsTheGiftForTheMenu) {
    // As a run started in a race sets the hub up: another scene is already on its way.
    build(/*returning=*/false, [](AdManager& h) { h.IsMenuLoaded = true; });
    // Longer than the 8 s fallback wait, so a wait started in spite of IsMenuLoaded would show up
    // as a menu load.
    runGame(10.0);
    EXPECT_FALSE(WelcomeGiftPage::IsOnScreen()) << "no pop-up of the menu's over a race";
    EXPECT_FALSE(PlayerPrefs::HasKey("IsGotWelcomeGift")) << "still owed";
    EXPECT_EQ(menuLoads, 0);

    // Loading scene 1 counts as a menu load. The gift is thus offered on a menu opening that the
    // hub's own start-up wait did not cause.
    w.rt.scenes().LoadScene(1);  // the results page's Next
    w.tick();
    ASSERT_EQ(menuLoads, 1);
    ASSERT_TRUE(WelcomeGiftPage::IsOnScreen()) << "offered where the menu opens";
    EXPECT_EQ(PlayerPrefs::GetString("IsGotWelcomeGift"), "true");
    WelcomeGiftPage::instance->claimBtnClick();
    EXPECT_EQ(cash(), hub->WelcomeGiftReward);
    // Outlasts the 8 s that a claim waits on a first start. Here the menu is already open, so the
    // count has to stay at 1.
    runGame(10.0);
    EXPECT_EQ(menuLoads, 1) << "closing the gift leaves the open menu alone";

    // The key now reads "true", so a second menu load offers nothing.
    w.rt.scenes().LoadScene(1);
    w.tick();
    EXPECT_FALSE(WelcomeGiftPage::IsOnScreen()) << "once per install";
}

// One start of a returning player. Both times are on the game clock from its zero, so a picture
// arriving at 3 s has an opensAt of 3.05, not 0.05.
struct StartCase {
    const char* what;
    bool online;
    bool pictureFirst;  // the menu advert picture is there before the first frame
    double pictureAt;   // or arrives (as the reader hands it over) at this game time; < 0 never
    double opensAt;     // game seconds until the menu loads
    bool menuAdvert;    // the menu advert pop-up opens
};

// GoogleTest finds this through the argument's namespace and prints the row's name in failures
// instead of its bytes, so it has to stay in the namespace of the type.
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.what;
}

// HubTest already brings the ::testing::Test base, so the parameter comes from WithParamInterface;
// TestWithParam would add a second one.
struct LaterStart : HubTest, ::testing::WithParamInterface<StartCase> {};

TEST_P(LaterStart, OpensTheMenuOnceAtTheRightTime) {
    const StartCase& c = GetParam();
    Application::setReachabilityOverride(c.online ? ReachabilityOverride::Online
                                                  : ReachabilityOverride::Offline);
    build(true, [&](AdManager& h) {
        if (c.pictureFirst) h.menuAdImg = somePicture();
    });
    // Plays the reader's part: the picture is stored first, then the opening starts with no delay.
    // The 8 s start-up wait is still running, so two waits could now each open the menu.
    if (c.pictureAt >= 0) {
        runGame(c.pictureAt);
        EXPECT_EQ(menuLoads, 0);
        hub->menuAdImg = somePicture();
        hub->StartCoroutine(hub->OpenMenuScene(0.0f, true));
    }
    // With opensAt 8 and the clock near 0, this runs to 7.9, expects no load, then goes on to 8.1.
    // With at most 0.2 s left, as in the 0.05 and 3.05 rows, there is no room for a too-early
    // check and it is skipped.
    const double left = c.opensAt - now();
    if (left > 0.2) {
        runGame(left - 0.1);
        EXPECT_EQ(menuLoads, 0) << "too early";
    }
    // The max keeps the step from going negative if the frames so far have already passed opensAt.
    runGame(std::max(0.0, c.opensAt - now()) + 0.1);
    EXPECT_EQ(menuLoads, 1);
    runGame(10.0);
    EXPECT_EQ(menuLoads, 1) << "whichever wait ends first opens the menu; the other does nothing";
    EXPECT_EQ(hub->IsMenuAdOpened, c.menuAdvert);
    EXPECT_EQ(MenuAdPage::instance->gameObject().activeSelf(), c.menuAdvert);
}

// Being online does not shorten the wait by itself: the first two rows both take 8 s. In the other
// two it is the picture that opens the menu early, and the pop-up comes with it.
INSTANTIATE_TEST_SUITE_P(Hub, LaterStart,
                         ::testing::Values(StartCase{"offline", false, false, -1, 8.0, false},
                                           StartCase{"picture not there", true, false, -1, 8.0, false},
                                           StartCase{"picture there", true, true, -1, 0.05, true},
                                           StartCase{"picture arrives at 3 s", true, false, 3.0, 3.05, true}),
                         NamedByWhat{});

TEST_F(HubTest, MenuAdvertOpensOncePerRunAndOnlyWhenSwitchedOn) {
    build(true, [](AdManager& h) { h.menuAdImg = somePicture(); });
    runGame(2.0);
    ASSERT_TRUE(hub->IsMenuAdOpened);
    // Without this close, the last check could not tell a pop-up that opened again from one that
    // was left open.
    MenuAdPage::instance->Close();
    Scenes::LoadScene(SceneNames::MenuIndex);  // back to the menu after a race
    runGame(3.0);
    EXPECT_EQ(menuLoads, 2);
    EXPECT_FALSE(MenuAdPage::instance->gameObject().activeSelf());
}

TEST_F(HubTest, MenuAdvertSlotOffKeepsThePopUpClosed) {
    build(true, [](AdManager& h) {
        h.menuAdImg = somePicture();
        // Slot 0 belongs to the menu. The picture is there, so the zero is what keeps the pop-up
        // closed, while the menu itself still opens within 3 s instead of 8.
        h.AdInPages[0] = 0;
    });
    runGame(3.0);
    EXPECT_EQ(menuLoads, 1);
    EXPECT_FALSE(hub->IsMenuAdOpened);
}

// ---- Page reports ----------------------------------------------------------------------------

TEST_F(HubTest, DefaultsScheduleAnInterstitialOnlyOnTheResultsPages) {
    build();
    struct Row {
        Page page;
        bool schedulesShow;
    };
    // AdInPages 1, 0, 0, 4, 0, 6: level complete and level failed only.
    const Row rows[] = {{Page::Menu, false},    {Page::LvlSelection, false},
                        {Page::Upgrade, false}, {Page::InGame, false},
                        {Page::LC, true},       {Page::LF, true},
                        {Page::PreLF, false}};
    for (const Row& r : rows) {
        hub->RunActions(r.page, 1, 0);
        EXPECT_EQ(hub->IsInvoking("ShowAd"), r.schedulesShow) << AdManager::pageName(r.page);
        EXPECT_TRUE(logged(std::string("----- RunActions pageType=") + AdManager::pageName(r.page)));
        // A show scheduled by one row would still be pending in the next, and PreLF, which follows
        // two scheduling rows, would read true.
        hub->CancelInvoke("ShowAd");
    }
}

TEST_F(HubTest, MenuPreparesNothingRaceStartPreparesAndResultsShowAfterTheirDelay) {
    build(true, [](AdManager& h) { h.LcAdDelay = 1.5f; });
    // The menu report loads a rewarded video but no interstitial; that load is left to the race
    // start.
    hub->RunActions(Page::Menu, 1, 0);
    EXPECT_EQ(loads(*mediation, AdFormat::Interstitial) + loads(*display, AdFormat::Interstitial), 0);
    EXPECT_EQ(loads(*display, AdFormat::RewardedVideo), 1) << "the reward list holds the display network";
    EXPECT_TRUE(ads->IsEnableVideoNetworkReward);

    hub->RunActions(Page::InGame, 1, 0);
    EXPECT_EQ(loads(*mediation, AdFormat::Interstitial), 1) << "the rotation starts on code 1";
    EXPECT_TRUE(ads->IsEnableVideoNetworkInterstitial);
    w.tick();  // loaded

    hub->RunActions(Page::LC, 1, 0);
    // LcAdDelay is 1.5 s, so 1.4 s show nothing and 1.6 s show one.
    runGame(1.4);
    EXPECT_EQ(shows(*mediation, AdFormat::Interstitial), 0);
    runGame(0.2);
    EXPECT_EQ(shows(*mediation, AdFormat::Interstitial), 1);
    // The show moved the rotation from position 0 to 1, so the next interstitial comes from the
    // next code in the list.
    EXPECT_EQ(hub->AdIndexAtRAdsList, 1);
}

TEST_F(HubTest, TwoRacesWithinTheSpacingShowOneInterstitialAndLoadHalfwayThroughTheWait) {
    build();
    hub->RunActions(Page::InGame, 1, 0);
    w.tick();
    hub->RunActions(Page::LC, 1, 300);
    w.tick();
    ASSERT_EQ(shows(*mediation, AdFormat::Interstitial), 1);
    const double shownAt = hub->LastAdShownTime;

    runGame(30.0);
    hub->RunActions(Page::InGame, 2, 0);  // due at +90: loading waits (90 - 30) / 2 = 30 s
    // This asks for a show about 30 s after the first, inside the default spacing of 90 s, so it
    // is refused and logged.
    hub->RunActions(Page::LC, 2, 280);
    w.tick();
    EXPECT_EQ(count("------- Wait for addelay or Ads Not Activated"), 1);
    EXPECT_EQ(shows(*mediation, AdFormat::Interstitial) + shows(*display, AdFormat::Interstitial), 1);
    EXPECT_DOUBLE_EQ(hub->LastAdShownTime, shownAt) << "a refused show takes no time";

    // The tick above has already used a little of the 30 s wait. These 29.8 s stay short of its
    // end and the next 0.4 s cross it.
    runGame(29.8);
    EXPECT_EQ(loads(*display, AdFormat::Interstitial), 0);
    runGame(0.4);
    EXPECT_EQ(loads(*display, AdFormat::Interstitial), 1) << "the rotation moved on to the display network";
}

TEST_F(HubTest, RotationSkipsZeroCodesAtMostThreePositionsAtATime) {
    struct Case {
        std::vector<int32_t> list;
        std::vector<int32_t> positions;  // after SetInitialAdIndex, then after each ShowAd
        int notActivated;                // "Ads Not Activated" lines over those shows
    };
    // In the first list a show at 0 skips the zero at 1 and lands on 2, and the next wraps round
    // to 0. In the second the start stops on 2, a zero, so the first show logs one "Not Activated"
    // line and moves to 3. From 3 the advance tries 0, 1 and 2, then stops on 2 again.
    const Case cases[] = {
        {{1, 0, 3}, {0, 2, 0}, 0},
        // Three zeros in a row: the first advance stops on one, and that show counts anyway.
        {{0, 0, 0, 2}, {2, 3, 2}, 1},
    };
    // With no spacing between shows, none is refused for coming too soon, and each ShowAd call
    // moves the rotation.
    build(true, [](AdManager& h) { h.AdDelay = 0; });
    for (const Case& c : cases) {
        // The log counts below are per list, so lines of the previous one must go.
        lines.clear();
        hub->RotationAdsList = c.list;
        hub->SetInitialAdIndex();
        std::vector<int32_t> seen{hub->AdIndexAtRAdsList};
        for (size_t i = 1; i < c.positions.size(); ++i) {
            // Moves the clock on, so a LastAdShownTime left from the show before would miss now()
            // by far more than the tolerance.
            runGame(0.1);
            hub->ShowAd();
            EXPECT_NEAR(hub->LastAdShownTime, now(), 1e-4) << "every show takes the time";
            seen.push_back(hub->AdIndexAtRAdsList);
        }
        EXPECT_EQ(seen, c.positions);
        EXPECT_EQ(count("----------- Ads Not Activated"), c.notActivated);
        EXPECT_EQ(count("---- SetInitialAdIndex"), 1);
    }
}

TEST_F(HubTest, ResultsPageSchedulesAtMostOnePopUpRatingFirst) {
    struct Case {
        const char* what;
        std::vector<int32_t> rate, share;
        const char* rated;
        const char* shared;
        bool online;
        const char* expected;  // the operation scheduled, or ""
    };
    // Each row asks about level 3. Rating goes first where both lists name the level; once IsRated
    // is "true" the share pop-up takes its turn, and with both done, or offline, nothing is
    // scheduled.
    const Case cases[] = {
        {"listed in both", {2, 3}, {3}, "false", "false", true, "ShowRatePopUp"},
        {"rated already", {3}, {3}, "true", "false", true, "ShowSharePopUp"},
        {"both done", {3}, {3}, "true", "true", true, ""},
        {"share list only", {}, {3}, "false", "false", true, "ShowSharePopUp"},
        {"not listed", {4}, {5}, "false", "false", true, ""},
        {"offline", {3}, {3}, "false", "false", false, ""},
    };
    build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hub->RatingPopInLevels = c.rate;
        hub->SharingPopInLevels = c.share;
        PlayerPrefs::SetString("IsRated", c.rated);
        PlayerPrefs::SetString("IsFBShared", c.shared);
        Application::setReachabilityOverride(c.online ? ReachabilityOverride::Online
                                                      : ReachabilityOverride::Offline);
        // The return value has to agree with the schedule: true exactly when one of the two
        // pop-ups is pending.
        EXPECT_EQ(hub->CheckAndDisplayPopUp(3), std::string(c.expected) != "");
        EXPECT_EQ(hub->IsInvoking("ShowRatePopUp"), std::string(c.expected) == "ShowRatePopUp");
        EXPECT_EQ(hub->IsInvoking("ShowSharePopUp"), std::string(c.expected) == "ShowSharePopUp");
        // Clears the pending pop-up, which would otherwise count for the next row.
        hub->CancelInvoke();
    }
}

TEST_F(HubTest, RatePopUpOpensOneSecondAfterTheResultsPage) {
    build();
    hub->RatingPopInLevels = {1};
    hub->RunActions(Page::LC, 1, 0);
    // A one-shot invoke stops being pending once it has run, so true at 0.95 s and false at 1.05 s
    // place the opening at 1 s.
    runGame(0.95);
    EXPECT_TRUE(hub->IsInvoking("ShowRatePopUp"));
    runGame(0.1);
    EXPECT_FALSE(hub->IsInvoking("ShowRatePopUp"));
}

TEST_F(HubTest, ResultsSubmitTheScoreOnlyWhenAboveZero) {
    // Signed in from the start, so a missing report below comes from the score or the page and not
    // from the account.
    boards->setSignedIn(true);
    build();
    hub->RunActions(Page::LC, 1, 0);
    EXPECT_EQ(boards->count("reportScore"), 0);
    hub->RunActions(Page::LC, 2, 57);
    EXPECT_EQ(boards->count("reportScore lb_distance 57"), 1);
    // The count covers the whole test: it stays at 1, so neither the score of 0 nor this 80 was
    // sent.
    hub->RunActions(Page::LF, 3, 80);  // a lost challenge submits nothing
    EXPECT_EQ(boards->count("reportScore"), 1);
}

// ---- Social actions --------------------------------------------------------------------------

TEST_F(HubTest, SocialActionsOpenTheirPageRememberItAndPayTwoSecondsLater) {
    build();
    // Plain functions rather than pointers to members: GCC's vptr check of `hub->*op` on a
    // fixture member takes the wrong object for `this` and, in the sanitizer build, even calls
    // through it.
    struct Row {
        void (*op)(AdManager&, int);
        const char* link;
        const char* key;
    };
    const Row rows[] = {
        {[](AdManager& h, int c) { h.FBLike(c); }, "https://facebook.example/lanerush", "FacebookUsed"},
        {[](AdManager& h, int c) { h.TwitterFollow(c); }, "https://twitter.example/lanerush", "TwitterUsed"},
        {[](AdManager& h, int c) { h.InstagramFollow(c); }, "https://instagram.example/lanerush",
         "InstagramUsed"},
        {[](AdManager& h, int c) { h.YoutubeSubscribe(c); }, "https://youtube.example/lanerush",
         "YoutubeUsed"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        // Cash carries over between rows: the second starts at 120 and the third at 240, so each
        // compares with its own starting amount.
        const int before = cash();
        r.op(*hub, 0);
        ASSERT_FALSE(links.empty());
        EXPECT_EQ(links.back(), r.link);
        EXPECT_EQ(PlayerPrefs::GetString(r.key), "true");
        // Runs past the 2 s pay delay, so a late credit would be seen.
        runGame(3.0);
        EXPECT_EQ(cash(), before) << "no reward: nothing is credited";

        r.op(*hub, 120);
        runGame(1.9);
        EXPECT_EQ(cash(), before);
        runGame(0.2);
        EXPECT_EQ(cash(), before + 120);
    }
}

TEST_F(HubTest, SharingGoesThroughThePlugIn) {
    build();
    hub->ShareUrl = "https://lanerush.example/get";
    hub->FacebookShare(50);
    hub->ShareIT();
    EXPECT_EQ(web->count("FBShare https://lanerush.example/get"), 1);
    EXPECT_EQ(web->count("shareIt 2"), 1);
    // Just past the 2 s delay. The 50 comes from FacebookShare; ShareIT takes no reward and adds
    // nothing.
    runGame(2.1);
    EXPECT_EQ(cash(), 50);
}

// ---- Rewarded videos -------------------------------------------------------------------------

TEST_F(HubTest, RewardedVideosReachTheCallbackOrTheRewardCrediting) {
    build();
    mediation->setReady(AdFormat::RewardedVideo, true);
    std::vector<bool> heard;
    hub->ShowRewardVideoWithCallback([&](bool r) { heard.push_back(r); });
    runGame(0.1);
    EXPECT_EQ(heard, std::vector<bool>{true});
    // The callback is dropped after its result. That is why the second video pays 75 coins and
    // heard keeps its single entry.
    EXPECT_FALSE(hub->RewardSuccessEvent) << "a callback hears one result";
    EXPECT_EQ(hub->AdIndexAtVideoRAdsList, 1);

    // Position 1 of the reward rotation is the display network.
    display->setReady(AdFormat::RewardedVideo, true);
    hub->ShowRewardVideo(75, AdManager::RewardType::Coins);
    runGame(0.1);
    EXPECT_EQ(cash(), 75);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(HubTest, CallbackOfAVideoThatNeverStartedTakesTheNextResult) {
    // A single code keeps the rotation on the mediation network, so both videos below ask the same
    // one.
    build(true, [](AdManager& h) { h.RotationVideoAdsList = {1}; });
    std::vector<bool> heard;
    hub->ShowRewardVideoWithCallback([&](bool r) { heard.push_back(r); });
    runGame(0.1);
    // The video did not start, so the callback has heard nothing and stays pending. It then takes
    // the result of the 40-coin video, whose coins are not paid.
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(web->toasts(), std::vector<std::string>{"Video not ready to display"});

    mediation->setReady(AdFormat::RewardedVideo, true);
    hub->ShowRewardVideo(40, AdManager::RewardType::Coins);
    runGame(0.1);
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_EQ(cash(), 0) << "the pending callback took the result";
}

TEST_F(HubTest, APushOpensItsPageOrTheMenuNeverAMissingScene) {
    build();
    // Lets the 8 s start-up wait finish first, so the second menu load can only come from
    // GoToPush.
    runGame(9.0);
    ASSERT_EQ(menuLoads, 1);
    hub->GoToPush();
    w.tick();
    EXPECT_EQ(menuLoads, 2) << "no push page in this build: the menu";
    EXPECT_FALSE(logged("no scene named"));

    int pushLoads = 0;
    // Once a scene of that name exists, the same call opens it and the menu count stays at 2.
    w.rt.scenes().registerScene(AdManager::kPushScene, -1, [&] { ++pushLoads; });
    hub->GoToPush();
    w.tick();
    EXPECT_EQ(pushLoads, 1);
    EXPECT_EQ(menuLoads, 2);
}

}  // namespace
}  // namespace lr::test
