// The race against the computer rider, from the HUD's side: the drawn finish and prize, the
// progress bar and who arrives first.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MissionFixture.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace lr;
using lr::test::MissionRace;
using lr::test::shown;

namespace {

// The flag goes up before the scene loads and one frame runs before the HUD is read, because the
// checks need the rival reference, the gate and the drawn values in place.
TEST(Multiplayer, TheFinishIsDrawnAheadWithAPrize) {
    MissionRace r;
    UIcontrol* hud = r.multiplayer();
    ASSERT_NE(AIcontrol::Obj.get(), nullptr) << "a rival in a multiplayer race";
    EXPECT_EQ(AIcontrol::Obj->gameObject().name, Objects::AIPlayer);
    r.step();
    EXPECT_EQ(hud->_AIplayerref.get(), AIcontrol::Obj.get());
    EXPECT_GE(hud->Multiplayertargetdistance, 800);
    EXPECT_LE(hud->Multiplayertargetdistance, 2399);
    // Together with the bounds below, only 200, 300, 400 and 500 pass.
    EXPECT_EQ(hud->Multiplayerrewardvalue % 100, 0);
    EXPECT_GE(hud->Multiplayerrewardvalue, 200);
    EXPECT_LE(hud->Multiplayerrewardvalue, 500);
    GameObject* gate = hud->Checkpointobj.get();
    ASSERT_NE(gate, nullptr);
    // One unit of target distance is four world units, so a target of 800 puts the gate 3200 units
    // beyond the bike.
    EXPECT_FLOAT_EQ(
        gate->transform().position().z,
        r.bike()->transform().position().z + 4.0f * static_cast<float>(hud->Multiplayertargetdistance));
    auto* zone = gate->GetComponentInChildren<Collider>();
    ASSERT_NE(zone, nullptr);
    EXPECT_TRUE(zone->isTrigger);
    EXPECT_TRUE(zone->gameObject().CompareTag(Tags::Multiplayercheckpoint));
    EXPECT_EQ(hud->MissionText->text, "REACH CHECK POINT!");
    EXPECT_TRUE(shown(hud->Missionobj));
    EXPECT_TRUE(shown(hud->Multiplayerset));
    EXPECT_FALSE(shown(hud->Missiontimerobj));
    EXPECT_FALSE(shown(hud->missionToggleButton));
    EXPECT_FALSE(shown(hud->Camerahelpobj));
}

// Who leads and by how much, in the distance readout's units, and a mark over the rival's
// head while it is in sight, gone once it is lost in the haze ahead or behind the camera.
TEST(Multiplayer, TheRiderSeesWhereTheRivalIs) {
    MissionRace r;
    UIcontrol* hud = r.multiplayer();
    r.ride(6.5);
    ASSERT_NE(AIcontrol::Obj.get(), nullptr);
    Transform& rival = AIcontrol::Obj->transform();
    const Camera* cam = Camera::main();
    const GameObject* marker = hud->gameObject().findDeep("Rivalmarker");
    ASSERT_NE(marker, nullptr);
    struct Case {
        float ahead;  // distance units
        const char* side;
        bool seen;
    };
    for (const Case& c : {Case{10.0f, " AHEAD", true}, Case{250.0f, " AHEAD", false},
                          Case{-8.0f, " BEHIND", false}, Case{0.0f, "LEVEL", true}}) {
        SCOPED_TRACE(c.ahead);
        const Vec3 bike = r.bike()->transform().position();
        rival.setPosition(Vec3(bike.x + 2.0f, bike.y, bike.z + 4.0f * c.ahead));
        r.step(2);  // a physics step or two: both riders measure where they are
        const std::string gap = hud->gameObject().findDeep("Rivalgap")->GetComponent<Text>()->text;
        const float measured = AIcontrol::Travelleddistance - Gamecontrol::Travelleddistance;
        if (c.ahead == 0.0f) {
            EXPECT_EQ(gap, "LEVEL");
        } else {
            EXPECT_EQ(gap, std::to_string(static_cast<int>(std::lround(std::fabs(measured)))) + c.side);
            EXPECT_NEAR(std::fabs(measured), std::fabs(c.ahead), 2.0f);
        }
        EXPECT_EQ(marker->activeSelf(), c.seen) << "the mark";
        if (!c.seen) continue;
        // Where the frame drew the rival and the camera, within the few pixels a frame of
        // riding moves them.
        const Vec3 head = cam->worldToScreenPoint(rival.position() + Vec3(0.0f, 2.1f, 0.0f));
        const UiRect box = marker->GetComponent<RectTransform>()->screenRect();
        EXPECT_NEAR(box.center().x, head.x, 12.0f) << "over the rival";
        EXPECT_NEAR(box.yMax(), head.y, 12.0f) << "its foot at the rival's head";
    }
    // High in the frame (off a ramp, or near the camera) the mark stays under the goal line,
    // so "REACH CHECK POINT!" is never written over.
    const UiRect goal = hud->Missionobj->GetComponent<RectTransform>()->screenRect();
    int high = 0;
    for (float lift = 0.0f; lift <= 14.0f; lift += 1.0f) {
        const Vec3 bike = r.bike()->transform().position();
        rival.setPosition(Vec3(bike.x + 2.0f, bike.y + lift, bike.z + 40.0f));
        r.step(2);
        if (!marker->activeSelf()) continue;
        const Vec3 head = cam->worldToScreenPoint(rival.position() + Vec3(0.0f, 2.1f, 0.0f));
        if (head.y < goal.yMax() + 60.0f) ++high;
        const UiRect cut = UiRect::intersect(marker->GetComponent<RectTransform>()->screenRect(), goal);
        EXPECT_FALSE(cut.width > 0.5f && cut.height > 0.5f) << "the mark over the goal line, lifted " << lift;
    }
    EXPECT_GT(high, 0) << "the rival was lifted high enough to meet the goal line";
}

// The bar is 400 wide and an icon sits at 400 x travelled / target: half the way gives 200, a
// quarter gives 100.
TEST(Multiplayer, TheProgressBarPlacesBothRiders) {
    MissionRace r;
    UIcontrol* hud = r.multiplayer();
    r.step();
    const float d = static_cast<float>(hud->Multiplayertargetdistance);
    Gamecontrol::Travelleddistance = d * 0.5f;  // still in the intro: nobody overwrites these
    AIcontrol::Travelleddistance = d * 0.25f;
    r.step();
    EXPECT_NEAR(hud->Playericon->transform().localPosition().x, 200.0f, 0.01f);
    EXPECT_NEAR(hud->AIplayericon->transform().localPosition().x, 100.0f, 0.01f);
    Gamecontrol::Travelleddistance = d;
    r.step();
    EXPECT_NEAR(hud->Playericon->transform().localPosition().x, 400.0f, 0.01f) << "the end of the bar";
}

// Every case loads its own race and moves the bikes into the gate by hand, so the order of arrival
// doesn't depend on the drawn speeds or distance.
TEST(Multiplayer, WhoArrivesFirstWinsThePrize) {
    struct Case {
        const char* what;
        std::vector<bool> arrivals;  // true: the player, false: the rival, a second apart
        bool won;
        int position;
    };
    // The expected position equals the number of arrivals in each row, not the player's place: a
    // player who wins still ends on 2 once the rival has come in.
    const std::vector<Case> cases = {
        {"the player first, the rival a second later", {true, false}, true, 2},
        {"the rival first", {false}, false, 1},
        {"the rival first, the player a second later", {false, true}, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MissionRace r;
        UIcontrol* hud = r.multiplayer();
        // Long enough to be past the intro, which holds the rival for five seconds.
        r.ride(6.1);
        Gamecontrol::Collectedcoins = 9;
        GameObject& gate = *hud->Checkpointobj;
        for (bool player : c.arrivals) {
            MissionRace::arrive(player ? r.bike()->gameObject() : AIcontrol::Obj->gameObject(), gate);
            r.ride(1.0);
        }
        EXPECT_EQ(hud->Playerpostion, c.position);
        EXPECT_EQ(hud->Challengefailed, !c.won);
        r.ride(3.0);
        EXPECT_TRUE(Gamecontrol::Gamestopnow);
        // This headline is the same for a lost race; only Multiplayertext below tells the two
        // results apart.
        EXPECT_EQ(hud->MissionText->text, "CHALLENGE COMPLETED!");
        EXPECT_TRUE(shown(hud->Levelcompleteset));
        EXPECT_TRUE(shown(hud->Multiplayertextobj));
        EXPECT_EQ(hud->Multiplayertext->text, c.won ? "YOU WON!" : "YOU LOSE!");
        // With a prize of 300 a win pays 309 and a loss 9. Comparing the whole balance with this
        // sum also needs a store that starts at zero.
        const int paid = 9 + (c.won ? hud->Multiplayerrewardvalue : 0);
        EXPECT_EQ(Upgradepage::CheckCash(), paid) << "the race's coins, and the prize only for a win";
        EXPECT_EQ(hud->Totalcoins->text, std::to_string(paid));
    }
}

// A crash costs 2 s in this race and the bike then resumes by itself; a crash just before
// the end must not bring it back once the results show.
TEST(Multiplayer, ACrashJustBeforeTheEndLeavesTheRaceHalted) {
    MissionRace r;
    UIcontrol* hud = r.multiplayer();
    r.ride(6.1);
    MissionRace::arrive(r.bike()->gameObject(), *hud->Checkpointobj);
    // The crash has to fall between the arrival and the results, which are up by 2.6 s after the
    // arrival.
    r.ride(1.5);
    r.crash();
    ASSERT_TRUE(Gamecontrol::Gamestopnow);
    r.ride(1.1);
    ASSERT_TRUE(shown(hud->Levelcompleteset));
    // The crash's 2 s run out within this ride, so a resume still pending would fire here and
    // clear Gamestopnow.
    r.ride(3.0);
    EXPECT_TRUE(Gamecontrol::Gamestopnow);
    EXPECT_FALSE(r.bike()->IsInvoking("Resumegamenow"));
    EXPECT_EQ(hud->Multiplayertext->text, "YOU WON!");
}

}  // namespace
