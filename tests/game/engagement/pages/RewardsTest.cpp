/*
 * Checks how coin rewards are paid, announced and refused. Tests press buttons by name or call
 * page and hub methods directly, with `VideoWatchedSuccessfully` playing the part of an advert
 * that has ended, then read the wallet, the pop-up's texts, the toasts and the opened links. Most
 * start with `build()`, which must come before any page's `instance` is used; the last test
 * assembles its own two pop-ups instead. Delays pass only through `w.run`, so a payment is pinned
 * down by looking just before and just after it is due.
 */
#include "PagesFixture.h"
#include "game/engagement/BoosterPopUpHandler.h"
#include "game/engagement/DoubleCoinsHandler.h"
#include "game/engagement/PopupManager.h"
#include "game/engagement/RatePage.h"
#include "game/engagement/WelcomeGiftPage.h"

using namespace lr;
using lr::test::PagesTest;
using Reason = AdManager::RewardDescType;
using Kind = AdManager::RewardType;

namespace {

using Rewards = PagesTest;

TEST_F(Rewards, WelcomeGiftPaysWithoutPopUpAndTheStartGoesOn) {
    // Leaves the `IsGotWelcomeGift` preference unwritten; the default argument would store "true"
    // and mark this as a later start.
    build(/*returning=*/false);
    ASSERT_TRUE(WelcomeGiftPage::IsOnScreen()) << "the first start of an install opens the gift";
    GameObject* page = &WelcomeGiftPage::instance->gameObject();
    ASSERT_TRUE(click(page, "ClaimBtn"));
    // 500 is the `WelcomeGiftReward` the fixture gives the hub.
    EXPECT_EQ(Upgradepage::CheckCash(), 500);
    EXPECT_FALSE(shown(&coinsPopUp().gameObject())) << "the gift says it on its own page";
    EXPECT_FALSE(WelcomeGiftPage::IsOnScreen());
    // The claim has closed the page, so its button can no longer be pressed; the wallet check at
    // the end confirms that nothing was added twice.
    EXPECT_FALSE(click(page, "ClaimBtn")) << "one claim";

    // Closing went back to the start-up, which opens the menu (no menu advert: after 8 s).
    w.run(7.9);
    EXPECT_EQ(menuLoads, 0);
    // 7.9 s and then 0.3 s more make 8.2 s, so the two checks stand on either side of the 8 s
    // mark.
    w.run(0.3);
    EXPECT_EQ(menuLoads, 1);
    EXPECT_EQ(Upgradepage::CheckCash(), 500);
}

TEST_F(Rewards, PopUpTextsFollowTheReason) {
    build();
    struct Row {
        Reason reason;
        const char* desc;  // the thank-you line after the open
    } rows[] = {
        {Reason::WatchVideo, "Thank you for Watching!"},
        {Reason::Sharing, "Thank you for Sharing!"},
        {Reason::Rating, "Thank you for Rating!"},
        {Reason::Notification, ""},
        {Reason::Other, ""},
        {Reason::WelcomeGift, "left alone"},  // the line stays as it was
    };
    for (const Row& row : rows) {
        // A marker written before each open tells a line that was cleared ("") from one that was
        // never touched.
        coinsPopUp().Desc->setText("left alone");
        coinsPopUp().Open(7, row.reason);
        EXPECT_EQ(coinsPopUp().Desc->text, row.desc) << static_cast<int>(row.reason);
        EXPECT_EQ(coinsPopUp().RewardDesc->text, "Your reward 7 Coins");
    }
}

TEST_F(Rewards, PopUpSlidesInAndItsCloseButtonComesLate) {
    build();
    CallbacksController::instance->AddCoins(0, Reason::Other, Kind::Coins);
    EXPECT_EQ(coinsPopUp().RewardDesc->text, "Your reward 0 Coins") << "a reward of 0 still shows";
    GameObject* panel = coinsPopUp().PopUp.get();
    GameObject* close = coinsPopUp().CloseBtn.get();
    // Read before any frame has run: the panel waits 1000 units above its resting place, and the
    // button is shrunk to nothing.
    EXPECT_FLOAT_EQ(panel->transform().localPosition().y, 1000.0f);
    EXPECT_FLOAT_EQ(close->transform().localScale().x, 0.0f);
    w.run(1.0);
    EXPECT_NEAR(panel->transform().localPosition().y, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(close->transform().localScale().x, 0.0f) << "no closing in the first 2.5 s";
    // 3.2 s in all since the open: past the 2.5 s hold, with 0.7 s left for the button to grow to
    // full size.
    w.run(2.2);
    EXPECT_NEAR(close->transform().localScale().x, 1.0f, 1e-3f);
    EXPECT_NEAR(close->transform().localScale().y, 1.0f, 1e-3f);
    ASSERT_TRUE(click(&coinsPopUp().gameObject(), "CloseBtn"));
    EXPECT_FALSE(shown(&coinsPopUp().gameObject()));
}

TEST_F(Rewards, ExtraVideoPaysWithTwoToastsOrChangesNothing) {
    build();
    CallbacksController::instance->AddCoins(10, Reason::WatchVideo, Kind::Coins);
    ASSERT_TRUE(shown(&coinsPopUp().gameObject()));

    // Skipped: no coins, no toast, the pop-up stays.
    ASSERT_TRUE(click(&coinsPopUp().gameObject(), "WatchVideoBtn"));
    // The click only asks for the video; its outcome arrives here, and false leaves the wallet at
    // the first 10 coins.
    hub->VideoWatchedSuccessfully(false);
    EXPECT_EQ(Upgradepage::CheckCash(), 10);
    EXPECT_TRUE(web->toasts().empty());
    EXPECT_TRUE(shown(&coinsPopUp().gameObject()));

    // Watched to the end: 50 more, the two toasts in order, the pop-up closed.
    ASSERT_TRUE(click(&coinsPopUp().gameObject(), "WatchVideoBtn"));
    hub->VideoWatchedSuccessfully(true);
    // 10 from the first reward and 50 from the hub's `RewardToWatchAnotherVideo`.
    EXPECT_EQ(Upgradepage::CheckCash(), 60);
    EXPECT_EQ(web->toasts(),
              (std::vector<std::string>{"50 coins added successfully", "50 Coins added successfully"}));
    EXPECT_FALSE(shown(&coinsPopUp().gameObject()));

    // A later video without a callback is not paid a second time by the pop-up.
    hub->VideoWatchedSuccessfully(true);
    // Had the pop-up's callback outlived its video, this would read 110.
    EXPECT_EQ(Upgradepage::CheckCash(), 60);
}

TEST_F(Rewards, VideoWithoutCallbackCreditsByType) {
    build();
    struct Row {
        Kind type;
        bool rewarded;
        int paid;
        bool popUp;
    } rows[] = {
        {Kind::Coins, true, 30, true},       {Kind::Coins, false, 0, false},  // ended without the reward
        {Kind::DoubleCoins, true, 0, false},  // the race pays these through its own callbacks
        {Kind::Resume, true, 0, false},      {Kind::WatchVideoAgain, true, 0, false},
        {Kind::WelcomeGift, true, 0, false},
    };
    for (const Row& row : rows) {
        // Hides what an earlier row may have opened, so that `shown` below speaks for this row
        // alone.
        coinsPopUp().Close();
        // The wallet carries over from row to row (30 after the first), so each row is judged by
        // the difference.
        const int before = Upgradepage::CheckCash();
        hub->ShowRewardVideo(30, row.type);
        hub->VideoWatchedSuccessfully(row.rewarded);
        EXPECT_EQ(Upgradepage::CheckCash() - before, row.paid) << static_cast<int>(row.type);
        EXPECT_EQ(shown(&coinsPopUp().gameObject()), row.popUp) << static_cast<int>(row.type);
    }
    // Still the line from the first row, the only one that opened the pop-up.
    EXPECT_EQ(coinsPopUp().Desc->text, "Thank you for Watching!");
}

TEST_F(Rewards, RateStarsPickTheButton) {
    build();
    RatePage& rate = *RatePage::instance;
    for (int stars = 1; stars <= 5; ++stars) {
        hub->ShowRatePopUp();
        ASSERT_TRUE(shown(&rate.gameObject()));
        rate.StarClick(stars);
        int lit = 0;
        for (auto& s : rate.FillStars) lit += shown(s) ? 1 : 0;
        EXPECT_EQ(lit, stars);
        // The split lies between 3 and 4 stars, and exactly one of the two buttons shows for every
        // choice.
        EXPECT_EQ(shown(rate.RateBtn), stars >= 4) << stars;
        EXPECT_EQ(shown(rate.ThankYouBtn), stars < 4) << stars;
        rate.Close();
    }
}

TEST_F(Rewards, RatingPaysAfterTwoSecondsAndThankYouPaysNothing) {
    build();
    hub->RateCoins = 100;
    int heard = 0;
    // The callback list is static and this entry refers to a local counter, so it has to be
    // removed before the test returns.
    const uint64_t id = RatePage::RateSuccessCallBack.Add([&heard] { ++heard; });
    RatePage& rate = *RatePage::instance;
    GameObject* page = &rate.gameObject();

    hub->ShowRatePopUp();
    ASSERT_TRUE(click(page, "Star3"));
    ASSERT_TRUE(click(page, "ThankYouBtn"));
    EXPECT_EQ(PlayerPrefs::GetString("IsRated"), "true");
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(shown(page));
    // Longer than the 2 s a paid rating takes, so a late payment would show up here.
    w.run(3.0);
    EXPECT_TRUE(links.empty()) << "no store page for a low rating";
    EXPECT_EQ(Upgradepage::CheckCash(), 0);

    // Takes back the stored answer so that the same page can be gone through again with a high
    // rating.
    PlayerPrefs::SetString("IsRated", "false");
    hub->RateDesc = "Five stars keep the highway open!";
    hub->ShowRatePopUp();
    EXPECT_EQ(rate.Desc->text, "Five stars keep the highway open!");
    ASSERT_TRUE(click(page, "Star5"));
    ASSERT_TRUE(click(page, "RateBtn"));
    // The fixture leaves `storePage` empty, so the link is made from the application identifier it
    // set.
    EXPECT_EQ(links, std::vector<std::string>{"market://details?id=com.lanerush.test"});
    EXPECT_EQ(PlayerPrefs::GetString("IsRated"), "true");
    EXPECT_EQ(heard, 2);
    // 1.9 s and then 0.2 s more bracket the 2 s delay: nothing yet at 1.9 s, all 100 at 2.1 s.
    w.run(1.9);
    EXPECT_EQ(Upgradepage::CheckCash(), 0);
    w.run(0.2);
    EXPECT_EQ(Upgradepage::CheckCash(), 100);
    EXPECT_EQ(coinsPopUp().Desc->text, "Thank you for Rating!");
    EXPECT_EQ(coinsPopUp().RewardDesc->text, "Your reward 100 Coins");
    RatePage::RateSuccessCallBack.Remove(id);
}

TEST_F(Rewards, TheRatePopUpIsLeftOnlyThroughARatingSoItIsAskedOnce) {
    Application::setReachabilityOverride(ReachabilityOverride::Online);
    build();
    // Level 3 is listed as well, so the silence there at the end comes from the stored answer and
    // not from the level.
    hub->RatingPopInLevels = {2, 3};
    UiSystem* ui = w.rt.system<UiSystem>();
    GameObject* page = &RatePage::instance->gameObject();
    hub->RunActions(AdManager::PageType::LC, 2, 0);
    w.run(1.1);
    ASSERT_TRUE(shown(page));

    // All there is to press is the stars: no way out beside them, and a tap off the card
    // stays on the page.
    std::vector<std::string> presses;
    // No star has been pressed yet, so neither `RateBtn` nor `ThankYouBtn` is among the buttons
    // found.
    for (Button* b : page->GetComponentsInChildren<Button>()) presses.push_back(b->gameObject().name);
    EXPECT_EQ(presses, (std::vector<std::string>{"Star1", "Star2", "Star3", "Star4", "Star5"}));
    ui->pointerDown({20.0f, 20.0f});
    ui->pointerUp({20.0f, 20.0f});
    EXPECT_TRUE(shown(page));

    ASSERT_TRUE(ui->click("Star2"));
    ASSERT_TRUE(ui->click("ThankYouBtn"));
    EXPECT_FALSE(shown(page));
    EXPECT_EQ(PlayerPrefs::GetString("IsRated"), "true");
    hub->RunActions(AdManager::PageType::LC, 3, 0);
    // The same wait that was enough for the page to appear at level 2.
    w.run(1.1);
    EXPECT_FALSE(shown(page)) << "a player who has answered is not asked again";
}

TEST_F(Rewards, PreRacePopUpHoldsTheStartUntilClosed) {
    PopupManager* manager = nullptr;
    GameObject *coins = nullptr, *booster = nullptr;
    DoubleCoinsHandler* coinsHandler = nullptr;
    BoosterPopUpHandler* boosterHandler = nullptr;
    {
        BuildScope scope(w.rt);
        GameObject* root = GameObject::Create("Popups");
        manager = root->AddComponent<PopupManager>();
        coins = GameObject::Create("Doublecoinspopup", root);
        coinsHandler = coins->AddComponent<DoubleCoinsHandler>();
        booster = GameObject::Create("Boosterpopup", root);
        boosterHandler = booster->AddComponent<BoosterPopUpHandler>();
        // Both pop-ups start hidden, so `Showing()` is false until the manager opens one.
        coins->SetActive(false);
        booster->SetActive(false);
        manager->doubleCoinsPopup = coins;
        manager->boosterPopup = booster;
    }
    w.tick();

    EXPECT_FALSE(PopupManager::Showing());
    manager->ShowCoinsPopup();
    EXPECT_TRUE(PopupManager::Showing());
    EXPECT_TRUE(coins->activeSelf());
    // Choosing the video lets the start go on at once: no end of a video is reported here.
    coinsHandler->WatchVideo();
    EXPECT_FALSE(PopupManager::Showing());
    EXPECT_FALSE(coins->activeSelf());

    manager->ShowBoosterPopup();
    EXPECT_TRUE(booster->activeSelf());
    boosterHandler->ClosePopUp();
    EXPECT_FALSE(PopupManager::Showing());
    EXPECT_FALSE(booster->activeSelf());
}

}  // namespace
