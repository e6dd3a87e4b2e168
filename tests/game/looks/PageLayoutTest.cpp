// Every screen of the game at every shape a player may hold it in, from 4:3 to 21:9 and
// upright: nothing off the edge, nothing covering anything else, no word touching or leaving
// the card or button it sits on, at the settings' smallest text and at their largest. The
// screens come as a player meets them, online with the sample configuration, so the menu
// advert, the more-games tiles and the pop-ups are the game's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "LayoutCheck.h"
#include "engine/net/SampleServers.h"
#include "game/engagement/PopupManager.h"
#include "services/PushService.h"

using namespace lr;
using lr::test::GameWorld;

namespace {

struct Shape {
    const char* name;
    int width, height;
};
const Shape kShapes[] = {
    {"4:3", 800, 600},    {"16:10", 1280, 800},        {"16:9", 1280, 720},          {"20:9", 2340, 1080},
    {"21:9", 2520, 1080}, {"upright 9:16", 720, 1280}, {"upright 9:20", 1080, 2400},
};

std::string faultsAtEveryShape(GameWorld& g, const std::set<std::string>& ignored,
                               const std::set<std::string>& only = {}) {
    std::string out;
    for (const Shape& s : kShapes)
        for (float textScale : {1.0f, 1.5f}) {  // the settings' smallest and largest text
            Text::setScale(textScale);
            g.ui->setScreenSize(s.width, s.height);
            g.w.tick();  // what lays itself out from the screen's size does so
            test::LayoutScan scan(s.width, s.height, ignored, only);
            if (std::getenv("LR_LAYOUT_DUMP") && s.width == 1280 && s.height == 720)
                for (const auto& i : scan.items())
                    std::printf("    %s %.0f,%.0f %.0fx%.0f\n", test::pathOf(i.obj).c_str(), i.box.x, i.box.y,
                                i.box.width, i.box.height);
            const std::string at =
                std::string("  ") + s.name + (textScale > 1.0f ? ", largest text: " : ": ");
            for (const std::string& f : scan.faults()) out += at + f + "\n";
        }
    Text::setScale(1.0f);
    g.ui->setScreenSize(1280, 720);
    return out;
}

struct Screen {
    const char* name;
    std::function<bool(GameWorld&)> reach;  // from the screen before; false when it did not come
    std::set<std::string> ignored = {};
    std::set<std::string> only = {};  // the canvases to look at, when not all
};

void walk(GameWorld& g, const std::vector<Screen>& flow) {
    for (const Screen& s : flow) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(s.reach(g)) << s.name << " did not come";
        const std::string faults = faultsAtEveryShape(g, s.ignored, s.only);
        EXPECT_TRUE(faults.empty()) << s.name << ":\n" << faults;
    }
}

// Comes and settles (pages slide and fade in).
bool shows(GameWorld& g, const char* name, double settle = 1.5, double patience = 15.0) {
    if (!g.waitFor(name, patience)) return false;
    g.wait(settle);
    return true;
}

// What a ride shows for a moment and never together with the rest: the praise and scores that
// pop up over the road, the countdown's numbers.
const std::set<std::string> kPassing = {"Scoretext", "Experttextobj", "Introtext", "Countdownset"};
// And in a race against the rider, the two riders' marks and the finish post ride on their track,
// past its ends and over each other.
const std::set<std::string> kRacing = {"Scoretext",    "Experttextobj", "Introtext", "Countdownset",
                                       "AIplayericon", "Playericon",    "Finishpost"};

}  // namespace

TEST(PageLayout, EveryScreenLaysOutAtEveryShape) {
    setenv("no_proxy", "127.0.0.1", 1);
    test::SampleServers servers;
    GameWorld g(servers.documents.url(""));
    const std::vector<Screen> flow = {
        {"welcome gift", [](GameWorld& g) { return shows(g, "WelcomeGiftPage"); }},
        {"sign-in", [](GameWorld& g) { return g.click("claimBtnClick") && shows(g, "SignInPanel"); }},
        {"menu advert", [](GameWorld& g) { return g.click("SignInYes") && shows(g, "MenuAdPage", 2.0); }},
        {"main menu", [](GameWorld& g) { return g.click("CloseBtn"); }},
        {"coins added",
         [](GameWorld& g) { return g.click("FacebookBtnClick") && shows(g, "CoinsAddedPopUp", 3.5); }},
        {"rewarded video", [](GameWorld& g) { return g.click("WatchVideoClick") && shows(g, "AdCard"); }},
        {"coins added for the video",
         [](GameWorld& g) { return g.click("AdClose", 30.0) && shows(g, "CoinsAddedPopUp", 3.5); }},
        {"achievements",
         [](GameWorld& g) {
             return g.click("CloseBtn") && g.click("Showachievements") && shows(g, "AchievementsPanel");
         }},
        // A toast while they are open keeps clear of their Close.
        {"achievements with a toast",
         [](GameWorld& g) {
             AdManager::instance->ShowToast("50 coins added successfully");
             return shows(g, "ToastPanel", 0.2, 0.0);
         }},
        {"leaderboard",
         [](GameWorld& g) {
             return g.click("AchievementsClose") && g.click("Showleaderboard") &&
                    shows(g, "LeaderboardPanel");
         }},
        {"settings", [](GameWorld& g) { return g.click("LeaderboardClose") && g.click("ShowSettingsnow"); }},
        {"keys and controller", [](GameWorld& g) { return g.click("Controlsbutton"); }},
        {"hud layout", [](GameWorld& g) { return g.click("Backtosettings") && g.click("Hudlayoutbutton"); }},
        {"profile",
         [](GameWorld& g) {
             return g.click("Backtosettings") && g.click("ShowMenunow") && g.click("Profilebutton");
         },
         {"Chosenring"}},  // the mark round the chosen picture
        {"leaving page",   // online, the back key offers a last page before leaving
         [](GameWorld& g) {
             if (!g.click("Closebutton")) return false;
             g.pressKey(KeyCode::Escape);
             return shows(g, "WebPage");
         }},
        {"mode selection", [](GameWorld& g) { return g.click("WebBack") && g.click("ShowModesNow"); }},
        {"day and night", [](GameWorld& g) { return g.click("ShowDayNightmodeselection"); }},
        {"garage", [](GameWorld& g) { return g.click("Daymodeoneway"); }},
        {"garage interstitial", [](GameWorld& g) { return shows(g, "AdCard", 3.0); }},
        {"challenges",
         [](GameWorld& g) {
             return g.click("AdClose", 10.0) && g.click("ShowMenunow") && g.click("ShowChallengespage");
         }},
        {"multiplayer garage",
         [](GameWorld& g) {
             return g.click("Showmodenow") && g.click("Multiplayerbuttonclick") && shows(g, "Loginscreen");
         },
         {"Chosenring"}},
        {"multiplayer loading",
         [](GameWorld& g) {
             return g.click("Playbuttonclicked", 15.0, 0.5) && shows(g, "Multiplayerloadingset", 0.5);
         }},
        {"multiplayer race", [](GameWorld& g) { return shows(g, "Multiplayerset", 8.0); }, kRacing},
        {"multiplayer results", [](GameWorld& g) { return shows(g, "Levelcompleteset", 4.0, 300.0); },
         kPassing},
        {"results interstitial", [](GameWorld& g) { return shows(g, "AdCard", 3.0); }},
        {"results with a more-games tile",
         [](GameWorld& g) { return g.click("AdClose", 10.0) && shows(g, "LCMoreGames"); }},
        {"more-games page", [](GameWorld& g) { return g.click("Showmoregamesfunc") && shows(g, "WebPage"); }},
        // A night ride on two-way traffic, from its countdown to its results.
        {"loading a ride",
         [](GameWorld& g) {
             return g.click("WebBack") && g.click("Nextbuttonclicked") && g.click("ShowMenunow") &&
                    g.click("ShowDayNightmodepage") && g.click("Nightmodetwoway") &&
                    g.click("Playbuttonclicked", 15.0, 0.05) && shows(g, "Loadingset", 0.0);
         }},
        {"double coins offer",
         [](GameWorld& g) {
             if (!g.waitFor("HUD")) return false;
             PopupManager::_instance->ShowCoinsPopup();  // offers the game has, though no ride makes them yet
             return shows(g, "Doublecoinspopup");
         }},
        {"full boost offer",
         [](GameWorld& g) {
             if (!g.click("ClosePopUp")) return false;
             PopupManager::_instance->ShowBoosterPopup();
             return shows(g, "Boosterpopup");
         }},
        {"countdown", [](GameWorld& g) { return g.click("ClosePopUp") && shows(g, "Countdownset", 0.5); }},
        {"riding on tilt with the help", [](GameWorld& g) { return shows(g, "helpObj", 0.5); }, kPassing},
        {"riding on the arrows",
         [](GameWorld& g) { return g.click("HideHelp") && g.click("ShowTitlcontrol"); }, kPassing},
        {"paused", [](GameWorld& g) { return g.click("Showpauseset"); }, kPassing},
        {"crashed",
         [](GameWorld& g) {
             if (!g.click("Hidepauseset") || !g.ui->press("Accelnow")) return false;
             test::roadblock();
             return shows(g, "Resumpageset", 0.5);
         },
         kPassing},
        {"video to ride on",
         [](GameWorld& g) { return g.click("watchvideobuttonclicked") && shows(g, "AdCard"); }},
        {"riding on with the shield", [](GameWorld& g) { return g.click("AdClose", 30.0, 6.0); }, kPassing},
        {"results with the rate pop-up",
         [](GameWorld& g) {
             g.ui->press("Accelnow");
             test::roadblock();
             return shows(g, "Levelcompleteset", 0.0, 60.0) && shows(g, "RatePage", 1.5, 10.0);
         }},
        {"rate pop-up, five stars", [](GameWorld& g) { return g.click("Star5"); }},
        {"coins for the rating",
         [](GameWorld& g) { return g.click("RateClick") && shows(g, "CoinsAddedPopUp", 3.5); }},
        // The interstitial the results page asked for comes after the pop-ups.
        {"results interstitial again",
         [](GameWorld& g) { return g.click("CloseBtn") && shows(g, "AdCard"); }},
        {"results", [](GameWorld& g) { return g.click("AdClose", 10.0, 0.5); }, kPassing},
        // A third ride, left from the pause page: the share pop-up.
        {"share pop-up",
         [](GameWorld& g) {
             return g.click("Nextbuttonclicked") && g.click("Daymodeoneway") && g.click("Playbuttonclicked") &&
                    g.click("Showpauseset", 15.0) && g.click("Homeclicked", 15.0, 0.0) &&
                    shows(g, "SharePage", 3.5, 10.0);
         }},
        {"coins for sharing",
         [](GameWorld& g) { return g.click("ShareBtn") && shows(g, "CoinsAddedPopUp", 3.5, 10.0); }},
        // Back in the main menu, the records of the three rides.
        {"records",
         [](GameWorld& g) {
             return g.click("CloseBtn") && g.click("Nextbuttonclicked", 15.0) && g.click("Showmodespage") &&
                    g.click("ShowMenunow") && g.click("Recordsup") && shows(g, "Recordscard");
         }},
    };
    walk(g, flow);
}

// Offline: the exit pop-up, a challenge's riding panels and a reminder's banner.
TEST(PageLayout, OfflineScreensLayOutAtEveryShape) {
    GameWorld g;
    const std::vector<Screen> flow = {
        {"exit pop-up",
         [](GameWorld& g) {
             if (!g.click("claimBtnClick") || !g.click("SignInNo")) return false;
             g.pressKey(KeyCode::Escape);
             return shows(g, "ExitInNoNet");
         }},
        {"reminder banner",
         [](GameWorld& g) {
             if (!g.click("NoClick")) return false;
             services::Services::push().idsAvailable([](const std::string& user, const std::string&) {
                 services::Services::push().postNotification(
                     {{"contents",
                       {{"en", "The highway misses you! Jump on your bike and beat your best distance."}}},
                      {"include_player_ids", {user}}},
                     {}, {});
             });
             return shows(g, "PushBanner", 1.5, 5.0);
         },
         {},
         {"PushNotification"}},  // the phone's own banner, over whatever the game shows
        {"challenge ride",
         [](GameWorld& g) {
             return g.click("PushDismiss") && g.click("ShowChallengespage") && g.click("Challenge1") &&
                    g.click("Playbuttonclicked") && shows(g, "Missionobj", 1.0) &&
                    g.click("ShowTitlcontrol") && g.click("HideHelp");
         },
         kPassing},
        {"challenge ride, goal folded", [](GameWorld& g) { return g.click("MissionObjToggle"); }, kPassing},
    };
    walk(g, flow);
}
