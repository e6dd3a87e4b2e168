/*
 * Plays the desktop leaderboard service as a player would: a test makes a request, ticks the
 * world, reads the text of the page that is up and clicks its buttons. A request's result is noted
 * in one list shared by the fixture, so a check sees the answers in the order they came. A second
 * service made over the same store stands for the next run of the game. Signing in has to come
 * first, since scores and progress reported before it are refused.
 */
#include "ServiceFixture.h"
#include "engine/ui/Text.h"
#include "services/DesktopLeaderboardService.h"

using namespace lr;
using namespace lr::services;
using lr::test::clickButton;
using lr::test::ServiceTest;

namespace {

struct LeaderboardStandIn : ServiceTest {
    LeaderboardSettings settings;
    // Ids and names pair up by position: "ach1" is shown as "First Ride" and "ach2" as "Warming
    // Up".
    LeaderboardStandIn() {
        settings.playerName = "Mara";
        settings.leaderboardId = "board";
        settings.achievementIds = {"ach1", "ach2"};
        settings.achievementNames = {"First Ride", "Warming Up"};
    }
    // Puts a new service in the shared slot in place of an earlier one. The new object starts
    // signed out, even when the store remembers a sign-in, so a test must authenticate again after
    // it.
    std::shared_ptr<DesktopLeaderboardService> fresh() {
        auto lb = std::make_shared<DesktopLeaderboardService>(settings);
        Services::setLeaderboards(lb);
        return lb;
    }
    std::vector<bool> answers;
    // The callback writes into the fixture, so answers from two services would land in the same
    // list. A test clears it between runs.
    LeaderboardService::ResultCallback note() {
        return [this](bool ok) { answers.push_back(ok); };
    }
    /// The words of the named object and of everything below it, in order, one space apart.
    std::string text(GameObject* root, const std::string& name) {
        GameObject* g = root ? root->findDeep(name) : nullptr;
        // A marker instead of an empty string, so a missing object is not mistaken for one without
        // words.
        if (!g) return "<none>";
        std::string out;
        // The space goes in only once there are words before it: "1", "Mara" and "900" become "1
        // Mara 900".
        for (Text* t : g->GetComponentsInChildren<Text>(true)) out += (out.empty() ? "" : " ") + t->text;
        return out;
    }
};

TEST_F(LeaderboardStandIn, SignInAsksOnceThenStaysSilent) {
    auto lb = fresh();
    lb->authenticate(true, note());  // never signed in: a silent sign-in cannot ask
    w.tick();
    EXPECT_EQ(lb->screenName(), "");
    lb->authenticate(false, note());
    w.tick();
    ASSERT_EQ(lb->screenName(), "SignIn");
    EXPECT_EQ(text(lb->screen(), "SignInTitle"), "Sign in as Mara?");
    ASSERT_TRUE(clickButton(lb->screen(), "SignInNo"));
    w.tick();
    EXPECT_FALSE(lb->isAuthenticated());

    lb->authenticate(false, note());
    lb->authenticate(false, note());  // a second caller waits for the same question
    w.tick();
    ASSERT_TRUE(clickButton(lb->screen(), "SignInYes"));
    w.tick();
    // The silent try and the No each gave a false. The single Yes then answered both waiting
    // callers, hence two trues.
    EXPECT_EQ(answers, (std::vector<bool>{false, false, true, true}));
    EXPECT_TRUE(lb->isAuthenticated());
    EXPECT_EQ(lb->userName(), "Mara");
    EXPECT_EQ(lb->screenName(), "");

    // The next run of the game: the sign-in is remembered, silent and interactive alike.
    answers.clear();
    auto next = fresh();
    EXPECT_FALSE(next->isAuthenticated());
    next->authenticate(true, note());
    next->authenticate(false, note());
    w.tick();
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    EXPECT_EQ(next->screenName(), "") << "no question once a sign-in succeeded";
}

TEST_F(LeaderboardStandIn, KeepsTheBestScoresAndUnlockedAchievements) {
    auto lb = fresh();
    lb->reportScore(5000, "board", note());
    lb->reportProgress("ach1", 100, note());
    w.tick();
    EXPECT_EQ(answers, (std::vector<bool>{false, false})) << "signed out: refused, not kept";
    EXPECT_EQ(lb->bestScore("board"), 0);

    lb->authenticate(false, {});
    // There is no tick between the request and this click, so the page has to be up as soon as
    // authenticate returns.
    clickButton(lb->screen(), "SignInYes");
    // Twelve scores for a list of ten: 30 and 31 drop off the end, while the two 900s both keep a
    // place.
    for (long long s : {120, 900, 450, 900, 30, 31, 32, 33, 34, 35, 36, 37}) lb->reportScore(s, "board");
    lb->reportScore(7, "other");
    lb->reportProgress("ach1", 100);
    lb->reportProgress("ach2", 60);
    lb->reportProgress("ach2", 40);  // progress never goes back
    w.tick();
    EXPECT_EQ(lb->scores("board"), (std::vector<long long>{900, 900, 450, 120, 37, 36, 35, 34, 33, 32}));
    EXPECT_EQ(lb->bestScore("other"), 7);
    EXPECT_TRUE(lb->unlocked("ach1"));
    EXPECT_FALSE(lb->unlocked("ach2"));

    auto next = fresh();  // a restart keeps them
    EXPECT_EQ(next->bestScore("board"), 900);
    next->authenticate(true, {});
    w.tick();
    next->showLeaderboardUI();
    ASSERT_EQ(next->screenName(), "Leaderboard");
    EXPECT_EQ(text(next->screen(), "LeaderboardRow1"), "1 Mara 900");
    EXPECT_EQ(text(next->screen(), "LeaderboardRow10"), "10 Mara 32");
    // Opened while the leaderboard is still up. It takes that page's place, and the one click on
    // Close below leaves no page at all.
    next->showAchievementsUI();
    ASSERT_EQ(next->screenName(), "Achievements");
    // An unlocked row shows a tick where a locked one shows its number, as the "2" of the next row
    // does.
    EXPECT_EQ(text(next->screen(), "AchievementsRow1"), "\u2713 First Ride UNLOCKED");
    EXPECT_EQ(text(next->screen(), "AchievementsRow2"), "2 Warming Up LOCKED");
    EXPECT_EQ(text(next->screen(), "AchievementsSubtitle"), "1 of 2 unlocked");
    ASSERT_TRUE(clickButton(next->screen(), "AchievementsClose"));
    EXPECT_EQ(next->screenName(), "");
}

}  // namespace
