// Near misses: passing a vehicle side by side, close and fast, counts; a little wider or a
// little slower does not; close passes in quick succession chain into a combo.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Ui.h"
#include "game/controls/ControlsFixture.h"
#include "game/race/Nearmisses.h"

using namespace lr;
using lr::test::QuietRoad;

namespace {

TEST(Nearmiss, ACloseFastPassCountsAndOneJustWiderOrSlowerDoesNot) {
    struct Case {
        const char* what;
        float gap;
        float maxspeed;
        bool oncoming;
        int counted;
    };
    const Case cases[] = {
        {"a hand's width at top speed", 0.3f, 50.0f, false, 1},
        {"just inside the gap", Nearmisses::Gap - 0.05f, 50.0f, false, 1},
        {"just past the gap", Nearmisses::Gap + 0.05f, 50.0f, false, 0},
        {"on the left", -0.5f, 50.0f, false, 1},
        {"an oncoming vehicle", 0.5f, 50.0f, true, 1},
        {"too slow for a near miss", 0.5f, Nearmisses::Minspeed - 2.0f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuietRoad r(c.maxspeed);
        ASSERT_NEAR(r.bike()->speed, c.maxspeed, 0.01f);
        const int coins = Gamecontrol::Collectedcoins;
        r.vehicle(c.gap);
        if (c.oncoming) r.vehicle(c.gap, 60.0f, true);
        r.ride(3.0);
        EXPECT_FALSE(Gamecontrol::Gamestopnow) << "no contact";
        EXPECT_EQ(Nearmisses::Count, c.counted * (c.oncoming ? 2 : 1));
        EXPECT_EQ(Gamecontrol::Collectedcoins, coins) << "a near miss pays nothing";
    }
}

TEST(Nearmiss, QuickPassesChainIntoACombo) {
    QuietRoad r;
    // 30 units a second faster than the traffic: these come by about a second apart.
    r.vehicle(0.4f, 30.0f);
    r.vehicle(-0.4f, 60.0f);
    r.vehicle(0.6f, 90.0f);
    r.ride(3.5);
    EXPECT_EQ(Nearmisses::Count, 3);
    EXPECT_EQ(Nearmisses::Combo, 3);
    EXPECT_EQ(Nearmisses::Bestcombo, 3);
    EXPECT_EQ(GameObject::Find("Combotext")->GetComponent<Text>()->text, "COMBO x3");
    EXPECT_EQ(GameObject::Find("Nearmisstext")->GetComponent<Text>()->text, "NEAR MISS x3");

    r.ride(Nearmisses::Combowindow + 0.5);
    EXPECT_EQ(Nearmisses::Combo, 0) << "the chain runs out";
    EXPECT_FALSE(GameObject::Find("Comboobj"));
    r.vehicle(0.5f, 30.0f);
    r.ride(2.0);
    EXPECT_EQ(Nearmisses::Count, 4);
    EXPECT_EQ(Nearmisses::Combo, 1) << "a new chain";
    EXPECT_EQ(Nearmisses::Bestcombo, 3);

    // The results page shows them beside the race's own figures.
    ASSERT_TRUE(r.ui->click("Showpauseset"));
    r.step();
    ASSERT_TRUE(r.ui->click("Homeclicked"));
    r.step();
    Text* line = GameObject::Find("Nearmissresults")->GetComponent<Text>();
    EXPECT_EQ(line->text, "NEAR MISSES 4   BEST COMBO x3");
}

TEST(Nearmiss, ACrashEndsTheChain) {
    QuietRoad r;
    r.vehicle(0.4f, 30.0f);
    r.ride(1.5);
    ASSERT_EQ(Nearmisses::Combo, 1);
    r.ui->release("Accelnow");
    ASSERT_TRUE(test::crashIntoRoadblock(*r.ui, [&r] { r.step(); }));
    r.step();
    EXPECT_EQ(Nearmisses::Combo, 0);
    EXPECT_EQ(Nearmisses::Count, 1);
}

}  // namespace
