// The game with the keys alone, as a keyboard or a controller player has it (a controller's
// d-pad is the arrows, Start is Enter, B is the back key): Enter goes where a finger would, the
// back key closes what is on top and nothing beneath it, and the arrows reach every button a
// finger can.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/ui/Ui.h"
#include "game/engagement/AdController.h"
#include "game/menu/ExitPopUp.h"

using namespace lr;
using lr::test::GameWorld;
using lr::test::shown;

namespace {

// An interstitial from whichever network has one ready, as the hub would show it.
bool showInterstitial(GameWorld& g) {
    for (int tries = 0; tries < 20; ++tries) {
        AdController* ads = AdController::instance.get();
        if (!ads) return false;
        ads->ShowVideoNetworkInterstitial();
        if (!shown("AdCard")) ads->ShowMediationInterstitial();
        if (!shown("AdCard")) ads->ShowDisplayInterstitial();
        if (g.waitFor("AdCard", 0.5)) return true;
        g.wait(2.0);  // none ready yet: they load
    }
    return false;
}

// The buttons the arrows reach from where Enter would start, walking every way from each.
std::set<Selectable*> walkedTo(UiSystem& ui) {
    std::set<Selectable*> seen;
    ui.select(nullptr);
    ui.keyDown(UiKey::Down);  // the first arrow chooses the page's first choice
    std::deque<Selectable*> todo;
    if (Selectable* s = ui.selected()) todo.push_back(s), seen.insert(s);
    while (!todo.empty()) {
        Selectable* from = todo.front();
        todo.pop_front();
        for (UiKey k : {UiKey::Up, UiKey::Down, UiKey::Left, UiKey::Right}) {
            ui.select(from);
            ui.keyDown(k);
            if (Selectable* to = ui.selected(); to && seen.insert(to).second) todo.push_back(to);
        }
    }
    return seen;
}

std::string unreached(UiSystem& ui) {
    const std::set<Selectable*> seen = walkedTo(ui);
    std::string out;
    for (Selectable* s : ui.navigable())
        if (!seen.count(s)) out += " " + s->gameObject().name;
    return out;
}

}  // namespace

// A fresh start all the way onto the road with Enter alone: the gift, the sign-in, PLAY, the
// free ride, the day's one-way road, the garage's PLAY. No arrow is pressed before any of them.
TEST(Keys, EnterAloneTakesAFreshStartOntoTheRoad) {
    GameWorld g;
    ASSERT_TRUE(g.waitFor("WelcomeGiftPage"));
    g.wait(1.5);
    for (const char* next :
         {"SignInPanel", "Menupage", "Modeselectionpage", "Daynightmodeselection", "Upgradepage"}) {
        SCOPED_TRACE(next);
        g.pressKey(KeyCode::Return);
        ASSERT_TRUE(g.waitFor(next)) << "Enter did not lead to " << next;
        g.wait(1.5);
    }
    g.pressKey(KeyCode::Return);
    g.wait(2.0);
    EXPECT_NE(UIcontrol::Obj.get(), nullptr) << "the garage's PLAY loads the race";
}

// The back key closes the advert, the dialog or the pop-up on top, and nothing under it: an
// interstitial takes it only once its close is there, and the exit pop-up of the menu beneath
// never opens behind one.
TEST(Keys, TheBackKeyClosesWhatIsOnTopAndNothingUnderIt) {
    GameWorld g;
    ASSERT_TRUE(g.click("claimBtnClick") && g.click("SignInYes"));
    ASSERT_TRUE(g.waitFor("Menupage"));
    g.wait(1.5);
    const ExitPopUp* exit = ExitPopUp::instance.get();
    ASSERT_NE(exit, nullptr);
    auto exitOpen = [] { return shown("ExitInNoNet"); };

    ASSERT_TRUE(showInterstitial(g));
    g.pressKey(KeyCode::Escape);
    EXPECT_TRUE(shown("AdCard")) << "an interstitial stays until its close shows";
    EXPECT_FALSE(exitOpen()) << "the back key never reaches the menu under an advert";
    g.wait(2.5);
    g.pressKey(KeyCode::Escape);
    EXPECT_FALSE(shown("AdCard"));
    EXPECT_FALSE(exitOpen());

    ASSERT_TRUE(showInterstitial(g));
    g.wait(2.5);
    g.pressKey(KeyCode::Return);
    EXPECT_FALSE(shown("AdCard")) << "Enter closes it too, its close being its first choice";

    for (const char* opener : {"Showleaderboard", "Showachievements"}) {
        SCOPED_TRACE(opener);
        ASSERT_TRUE(g.click(opener));
        g.pressKey(KeyCode::Escape);
        EXPECT_FALSE(shown("LeaderboardPanel") || shown("AchievementsPanel"));
        EXPECT_FALSE(exitOpen());
    }
    ASSERT_TRUE(g.click("Profilebutton"));
    g.pressKey(KeyCode::Escape);
    EXPECT_FALSE(shown("Profilecard"));
    EXPECT_FALSE(exitOpen());

    g.pressKey(KeyCode::Escape);  // with nothing over the menu, the back key asks to leave
    EXPECT_TRUE(exitOpen());
    g.pressKey(KeyCode::Escape);
    EXPECT_FALSE(exitOpen());
}

// In a race the back key pauses and continues; on the crash card, which has nothing to close,
// it does nothing (P still pauses over it), and the ring counts the card's seconds down.
TEST(Keys, TheBackKeyInARace) {
    GameWorld g;
    ASSERT_TRUE(g.click("claimBtnClick") && g.click("SignInNo") && g.click("ShowUpgradenow") &&
                g.click("Playbuttonclicked"));
    ASSERT_TRUE(g.click("HideHelp", 15.0));
    g.pressKey(KeyCode::Escape);
    EXPECT_TRUE(shown("Pauseset"));
    g.pressKey(KeyCode::Escape);
    EXPECT_FALSE(shown("Pauseset"));

    ASSERT_TRUE(g.ui->press("Accelnow"));
    test::roadblock();
    ASSERT_TRUE(g.waitFor("Resumpageset", 20.0));
    g.wait(1.1);
    auto* left = GameObject::Find("Resumeseconds")->GetComponent<Text>();
    EXPECT_EQ(left->text, "4") << "a second gone of five";
    g.pressKey(KeyCode::Escape);
    EXPECT_FALSE(shown("Pauseset")) << "nothing to close on the crash card";
    EXPECT_TRUE(shown("Resumpageset"));
    g.pressKey(KeyCode::P);
    EXPECT_TRUE(shown("Pauseset")) << "the pause key still pauses over it";
    g.pressKey(KeyCode::Return);
    EXPECT_FALSE(shown("Pauseset")) << "Enter continues";
}

// Every button a finger can press on a page is reached by the arrows, page after page.
TEST(Keys, TheArrowsReachEveryButtonAFingerCan) {
    GameWorld g;
    ASSERT_TRUE(g.waitFor("WelcomeGiftPage"));
    g.wait(1.5);
    struct Page {
        const char* name;
        std::vector<const char*> clicks;  // what leads there from the page before
        const char* shows = nullptr;      // what to wait for, when it takes a while
    };
    const std::vector<Page> pages = {
        {"welcome gift", {}},
        {"sign-in", {"claimBtnClick"}, "SignInPanel"},
        {"main menu", {"SignInYes"}},
        {"settings", {"ShowSettingsnow"}},
        {"profile", {"ShowMenunow", "Profilebutton"}},
        {"mode selection", {"Closebutton", "ShowModesNow"}},
        {"day and night", {"ShowDayNightmodeselection"}},
        {"garage", {"Daymodeoneway"}},
        {"challenges", {"ShowMenunow", "ShowChallengespage"}},
        {"paused challenge", {"Challenge1", "Playbuttonclicked", "Showpauseset"}},
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(p.name);
        for (const char* c : p.clicks) ASSERT_TRUE(g.click(c, 15.0));
        if (p.shows) {
            ASSERT_TRUE(g.waitFor(p.shows));
        }
        g.wait(1.5);
        ASSERT_FALSE(g.ui->navigable().empty());
        EXPECT_EQ(unreached(*g.ui), "") << "buttons the arrows never reach";
    }
    // Home from the pause page: the results, and the advert that may come over them first.
    ASSERT_TRUE(g.click("Homeclicked"));
    ASSERT_TRUE(g.waitFor("Levelcompleteset"));
    g.wait(3.0);
    if (shown("AdCard")) {
        EXPECT_EQ(unreached(*g.ui), "") << "the advert's close";
        ASSERT_TRUE(g.click("AdClose"));
    }
    EXPECT_EQ(unreached(*g.ui), "") << "the results";
}
