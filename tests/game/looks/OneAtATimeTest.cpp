// One thing over the game at a time: the results page's interstitial, due while the share
// pop-up that page opened is still up, waits for it (and for the coins' thanks it leads to) and
// shows once they are closed, never over them.
#include <gtest/gtest.h>

#include <string>

#include "GameFixture.h"
#include "engine/net/SampleServers.h"

using namespace lr;
using lr::test::GameWorld;
using lr::test::shown;

namespace {

// Closes an advert if one comes within `seconds`.
void closeAdvert(GameWorld& g, double seconds) {
    if (g.waitFor("AdCard", seconds)) g.click("AdClose", 10.0);
}

}  // namespace

TEST(OneAtATime, AnInterstitialDueOverTheSharePopUpWaitsForItToClose) {
    setenv("no_proxy", "127.0.0.1", 1);
    test::SampleServers servers;
    GameWorld g(servers.documents.url(""));
    ASSERT_TRUE(g.click("claimBtnClick") && g.click("SignInNo", 20.0) && g.waitFor("MenuAdPage", 20.0));
    g.wait(3.0);  // the advert's close comes late
    ASSERT_TRUE(g.click("CloseBtn"));
    // Three rides, each longer than the least spacing of interstitials; the third's results open
    // the share pop-up.
    for (int ride = 1; ride <= 3; ++ride) {
        SCOPED_TRACE("ride " + std::to_string(ride));
        ASSERT_TRUE(g.click("ShowUpgradenow") && g.click("Playbuttonclicked"));
        closeAdvert(g, 4.0);  // the garage's, over the race's start
        g.wait(35.0);
        ASSERT_TRUE(g.click("Showpauseset", 15.0) && g.click("Homeclicked", 15.0, 0.0));
        if (ride == 3) break;
        if (ride == 2) {
            ASSERT_TRUE(g.click("Star5", 10.0) && g.click("RateClick") && g.waitFor("CoinsAddedPopUp", 5.0));
            g.wait(3.0);  // its close comes late
            ASSERT_TRUE(g.click("CloseBtn"));
        }
        closeAdvert(g, 5.0);
        ASSERT_TRUE(g.click("Nextbuttonclicked", 10.0));
    }
    ASSERT_TRUE(g.waitFor("SharePage", 5.0));
    for (int i = 0; i < 4 * 60; ++i) {  // four seconds: the interstitial falls due 1.5 s in
        g.tick();
        ASSERT_FALSE(shown("AdCard")) << "an interstitial over the share pop-up";
    }
    ASSERT_TRUE(g.click("ShareBtn"));
    ASSERT_TRUE(g.waitFor("CoinsAddedPopUp", 5.0)) << "the share's thanks";
    g.wait(3.0);
    EXPECT_FALSE(shown("AdCard")) << "nor over its thanks";
    ASSERT_TRUE(g.click("CloseBtn"));
    EXPECT_TRUE(g.waitFor("AdCard", 3.0)) << "the interstitial comes once they are closed";
}
