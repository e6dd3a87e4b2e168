/*
 * Checks how page events on the hub become sign-in, achievement and score calls on a leaderboard
 * service. Tests act through RunActions, ShowLeaderBoards or the controller itself and read the
 * calls recorded by boards. Answers arrive with a later frame, hence the tick before most results
 * are compared. Reports depend on the signed-in state, which the tests set directly or through a
 * scripted answer.
 */
#include "PagesFixture.h"
#include "game/menu/PlayServicesController.h"
#include "game/menu/ShowAchHandler.h"
#include "game/menu/ShowLBHandler.h"

using namespace lr;
using Page = AdManager::PageType;

namespace {

struct Leaderboards : lr::test::PagesTest {
    PlayServicesController* play = nullptr;
    void SetUp() override {
        build();
        // The instance is read after build(), which creates the controller.
        play = PlayServicesController::instance.get();
        // The position in this list selects the achievement: 1 unlocks ach_0, 5 unlocks ach_1 and
        // 10 unlocks ach_2.
        play->UnlockAchievementsInLvls = {1, 5, 10};
    }
};

TEST_F(Leaderboards, StartsTheServiceWithTheConfiguredIds) {
    EXPECT_EQ(boards->calls().at(0), "initialize");
    EXPECT_EQ(boards->calls().at(1), "activate");
    EXPECT_EQ(boards->defaultLeaderboard(), "lb_distance");
    EXPECT_EQ(play->achievementIds()[9], "ach_9");
}

TEST_F(Leaderboards, SignInIsInteractiveUntilOneSucceedsThenSilent) {
    boards->scriptSignIn(false);
    hub->RunActions(Page::Menu, 1, 0);
    hub->RunActions(Page::Menu, 1, 0);  // tried once per controller
    w.tick();
    EXPECT_EQ(boards->count("authenticate interactive"), 1);
    EXPECT_EQ(PlayerPrefs::GetString(PlayServicesController::kAuthenticatedKey, "false"), "false");

    // The button tries again, interactively, and does not open the screen afterwards.
    hub->ShowLeaderBoards();
    w.tick();
    // The scripted refusal covered one answer, so this second attempt succeeds and stores "true",
    // the mark that makes later automatic sign-ins silent.
    EXPECT_EQ(boards->count("authenticate interactive"), 2);
    EXPECT_EQ(PlayerPrefs::GetString(PlayServicesController::kAuthenticatedKey), "true");
    EXPECT_EQ(boards->count("showLeaderboardUI"), 0);
    hub->ShowLeaderBoards();
    EXPECT_EQ(boards->count("showLeaderboardUI"), 1);

    // A later controller (the next run) signs in silently.
    play->IsCheckedSignIn = false;
    boards->setSignedIn(false);
    play->CheckAutoSignIn();
    w.tick();
    EXPECT_EQ(boards->count("authenticate silent"), 1);
    EXPECT_TRUE(boards->isAuthenticated());
}

TEST_F(Leaderboards, ResultsPagesUnlockByRaceCountAndSubmitTheDistance) {
    boards->setSignedIn(true);
    // Races 1..5 of this run; the fifth is a lost challenge.
    hub->RunActions(Page::LC, 1, 120);
    hub->RunActions(Page::LC, 2, 0);
    hub->RunActions(Page::LC, 3, 1);
    hub->RunActions(Page::LC, 4, 300);
    hub->RunActions(Page::LF, 5, 90);
    w.tick();
    EXPECT_EQ(boards->progress(), (std::map<std::string, double>{{"ach_0", 100.0}}))
        << "race 1 unlocks achievement 0; the lost fifth race none";
    EXPECT_EQ(boards->scores().at("lb_distance"), (std::vector<long long>{120, 1, 300}))
        << "no score for a distance of 0 or a lost challenge";

    // The number passed in is matched against the list, not the count of calls made here: this is
    // the sixth call, but 10 is entry 2 and unlocks ach_2.
    hub->RunActions(Page::LC, 10, 50);
    w.tick();
    EXPECT_EQ(boards->progress().count("ach_2"), 1u);

    boards->setSignedIn(false);
    const size_t calls = boards->calls().size();
    // Signed in, this call would unlock ach_1 and submit 70, so an unchanged call count rules out
    // both.
    hub->RunActions(Page::LC, 5, 70);
    EXPECT_EQ(boards->calls().size(), calls) << "signed out: nothing reported, nothing queued";
}

TEST_F(Leaderboards, EntriesPastTheTenthUnlockNothing) {
    boards->setSignedIn(true);
    // The value 11 sits at index 10, one past the last id, ach_9, and reports nothing. The value
    // 10 sits at index 9 and makes the single report.
    play->UnlockAchievementsInLvls = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    play->Check_UnlockAchievement(11);
    play->Check_UnlockAchievement(10);
    w.tick();
    EXPECT_EQ(boards->count("reportProgress"), 1);
    EXPECT_EQ(boards->progress().count("ach_9"), 1u);
}

TEST_F(Leaderboards, ButtonHandlersOpenTheScreens) {
    boards->setSignedIn(true);
    GameObject *lb = nullptr, *ach = nullptr;
    {
        BuildScope scope(w.rt);
        lb = GameObject::Create("Leaderboardbtn");
        lb->AddComponent<Button>();
        lb->AddComponent<ShowLBHandler>();
        ach = GameObject::Create("Achievementbtn");
        ach->AddComponent<Button>();
        ach->AddComponent<ShowAchHandler>();
    }
    // The handlers get one frame after the build scope has closed before their buttons are
    // clicked.
    w.tick();
    std::vector<std::string> lines;
    auto old = Log::setSink([&lines](LogLevel, std::string_view l) { lines.emplace_back(l); });
    ASSERT_TRUE(click(lb, "Leaderboardbtn"));
    ASSERT_TRUE(click(ach, "Achievementbtn"));
    Log::setSink(old);
    EXPECT_EQ(boards->count("showLeaderboardUI"), 1);
    EXPECT_EQ(boards->count("showAchievementsUI"), 1);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "--- Show Leaderboards click"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "--- Show Achievements click"), lines.end());
}

}  // namespace
