#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RoadFixture.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenPath.h"
#include "game/race/Speedfeel.h"
#include "game/shared/Controlsettings.h"
#include "game/shared/StoredBool.h"

using namespace lr;
using lr::test::RoadRace;

namespace {

float angleBetween(const Quat& a, const Quat& b) {
    return math::angle(a, b);
}

// Puts a box of full extents size, centred on at, into the scene. Tag and layer decide what the
// camera's ray makes of it: the trigger marker below is found, while the solid box on
// Layers::TrafficBodies is looked past.
GameObject* wall(const char* name, const char* tag, int layer, const Vec3& at, const Vec3& size,
                 bool trigger) {
    GameObject* g = GameObject::Create(name);
    g->tag = tag;
    g->layer = layer;
    g->transform().setPosition(at);
    auto* c = g->AddComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    return g;
}

TEST(RaceCamera, IntroFliesThePathLookingAtTheBikesThenTurnsDownTheRoad) {
    RoadRace r;
    r.load();
    r.step();
    Camfollow* cam = r.camera();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->Player.get(), &r.bike()->gameObject());
    EXPECT_FALSE(cam->Boostereffect->activeSelf());
    const std::vector<Vec3> path = TweenPath::find(Objects::IntroPath)->points();
    ASSERT_GE(path.size(), 2u);
    const Vec3 look = cam->Lookobj->transform().position();

    // Counted from the first step, the rides end at 2.0, 4.05, 4.55, 5.0 and 5.1 s, so the later
    // checks fall just past the changes at 4, 4.5 and 5 s. Changing one length shifts every check
    // after it.
    r.ride(2.0);
    Transform& rig = cam->transform();
    const Quat towards = math::lookRotation(look - rig.position());
    EXPECT_LT(angleBetween(rig.rotation(), towards), 6.0f) << "looking at the bikes while it flies";
    EXPECT_FALSE(cam->Lookcarnowvar);

    r.ride(2.05);
    EXPECT_TRUE(cam->Lookcarnowvar) << "from 4 s the look turns down the road";
    r.ride(0.5);
    EXPECT_LT(glm::distance(rig.position(), path.back()), 1e-3f) << "at the path's end after 4.5 s";
    EXPECT_TRUE(Gamecontrol::Intronow);
    r.ride(0.45);  // the bike is let go at 5 s
    EXPECT_LT(angleBetween(rig.rotation(), math::euler(12.0f, 0.0f, 0.0f)), 1.5f);
    // Following now, from where the intro left off: no jump.
    r.ride(0.1);
    EXPECT_FALSE(Gamecontrol::Intronow);
    // View 1 follows from 3 above and 9 behind: a bike at (0, 0, 0) puts the rig at (0, 3, -9).
    // The rig must be there almost exactly, and the path's end within 1 unit of it, which keeps
    // the handover small.
    const Vec3 b = r.bike()->transform().position();
    EXPECT_LT(glm::distance(rig.position(), Vec3(b.x, b.y + 3.0f, b.z - 9.0f)), 1e-4f);
    EXPECT_LT(glm::distance(path.back(), Vec3(b.x, b.y + 3.0f, b.z - 9.0f)), 1.0f);
}

TEST(RaceCamera, TheRayGrowsTheRoadOncePerMarkerOnlyAfterTheIntroAndPastTraffic) {
    RoadRace r;
    r.load();
    // A marker right on the intro's way down the road, and a lorry's box body between the
    // chase view and it (raised on wheels the bike rides between).
    GameObject* marker =
        wall("Marker", Tags::Attachtrack, 0, Vec3(0.0f, 10.0f, 100.0f), Vec3(40.0f, 40.0f, 1.0f), true);
    wall("Lorrybody", Tags::AI, Layers::TrafficBodies, Vec3(0.0f, 3.0f, 75.0f), Vec3(2.6f, 1.6f, 9.0f),
         false);
    while (Gamecontrol::Intronow) r.step();
    EXPECT_TRUE(marker->activeSelf()) << "no ray during the intro";
    EXPECT_EQ(r.loop()->Trackpos.z, 0.0f);

    Gamecontrol* bike = r.bike();
    Transform& rig = r.camera()->transform();
    // The marker's near face is at 99.5, half its depth before 100. Pushing stops once the ray
    // would reach z 98, which leaves 1.5 units for the last push of 0.5 and the bike's own travel
    // in that frame.
    while (rig.position().z < 100.0f - Camfollow::kTrackRayLength - 2.0f) {
        bike->transform().setPosition(bike->transform().position() + Vec3(0.0f, 0.0f, 0.5f));
        r.step();
        ASSERT_TRUE(marker->activeSelf()) << "out of reach at rig z " << rig.position().z;
    }
    // Ten pushes of 0.5 carry the rig some 5 units on, enough to close the gap with frames to
    // spare. If the marker stayed active, those spare frames would add a second piece and put
    // Trackpos.z at 4000.
    for (int i = 0; i < 10; ++i) {
        bike->transform().setPosition(bike->transform().position() + Vec3(0.0f, 0.0f, 0.5f));
        r.step();
    }
    EXPECT_FALSE(marker->activeSelf()) << "seen past the lorry, and hidden";
    EXPECT_EQ(r.loop()->Trackpos.z, 2000.0f) << "one piece for one marker";
}

TEST(RaceCamera, ViewsCycleAndFourPressesComeBackToTheFirstKeepingTheRidersPitch) {
    RoadRace r;
    r.loadAndStart();
    Camfollow* cam = r.camera();
    Gamecontrol* bike = r.bike();
    ASSERT_NE(UiSystem::current()->findButton("Checkcamveiew"), nullptr) << "the HUD's camera button";
    struct View {
        int number;
        float height, distance, fov;
        bool mounted, hands;
    };
    // Views in the order the presses bring them, starting from view 1. View 4 hangs on the bike's
    // mount, so its height and distance here are fillers that the loop skips.
    const std::vector<View> views = {
        {2, 5.5f, 12.0f, 40.0f, false, false},
        {3, 1.5f, 0.0f, 30.0f, false, false},
        {4, 0.0f, 0.0f, 40.0f, true, true},
        {1, 3.0f, 9.0f, 40.0f, false, false},
    };
    EXPECT_EQ(cam->Camviewvalue, 1);
    EXPECT_FALSE(bike->Handsobj->activeSelf());
    Quat firstPerson;
    for (const View& v : views) {
        // Only view 1 uses this. It follows view 4, so the rig has just left the mount and must
        // keep the rotation it had before the click.
        const Quat before = cam->transform().rotation();
        UiSystem::current()->click("Checkcamveiew");
        r.step();
        EXPECT_EQ(cam->Camviewvalue, v.number);
        EXPECT_EQ(cam->_Camobj->fieldOfView, v.fov) << "view " << v.number;
        EXPECT_EQ(bike->Handsobj->activeSelf(), v.hands) << "view " << v.number;
        EXPECT_EQ(cam->transform().parent() == &bike->Fpsviewobj->transform(), v.mounted)
            << "view " << v.number;
        if (!v.mounted) {
            EXPECT_EQ(cam->transform().parent(), nullptr) << "view " << v.number;
            EXPECT_EQ(cam->Height, v.height) << "view " << v.number;
            EXPECT_EQ(cam->Distance, v.distance) << "view " << v.number;
        }
        switch (v.number) {
            case 2:
            case 3: {
                const float pitch = v.number == 2 ? 22.0f : 12.0f;
                EXPECT_LT(angleBetween(cam->transform().rotation(), math::euler(pitch, 0.0f, 0.0f)), 0.01f);
                break;
            }
            case 4:
                r.ride(0.55);  // settled on the mount
                EXPECT_LT(glm::distance(cam->transform().localPosition(), Vec3(-0.05f, 0.24f, -0.4f)), 1e-4f);
                EXPECT_LT(angleBetween(cam->transform().localRotation(), math::euler(22.0f, 0.0f, 0.0f)),
                          0.01f);
                firstPerson = cam->transform().rotation();
                break;
            case 1:
                EXPECT_LT(angleBetween(cam->transform().rotation(), before), 0.01f)
                    << "view 1 sets no rotation: the rider's pitch stays";
                EXPECT_LT(angleBetween(cam->transform().rotation(), firstPerson), 0.5f);
                break;
        }
    }
}

TEST(RaceCamera, ChaseViewsFollowTheBikeAndTheHighOneStaysOverTheMiddle) {
    RoadRace r;
    UIcontrol* hud = r.loadAndStart();
    Camfollow* cam = r.camera();
    Gamecontrol* bike = r.bike();
    hud->ShowTitlcontrol();  // arrow buttons: the lean builds up step by step
    hud->Rightmove();
    // Half a second lets the stepwise lean reach exactly 1, so the roll figures below are whole
    // degrees: 5 per unit gives 5.
    r.ride(0.5);
    ASSERT_EQ(Gamecontrol::Steerinput, 1.0f);
    struct Case {
        int view;
        bool followsX;
        int roll;  // degrees of body roll per unit of steering
    };
    // From view 1, one press gives view 2 and one more view 3; two more pass the mounted view 4 on
    // the way back to 1.
    for (const Case& c : std::vector<Case>{{2, false, 5}, {3, true, 2}, {1, true, 2}}) {
        while (cam->Camviewvalue != c.view) cam->Checkcamveiew();
        // Leaning right from the left of the road, well clear of either edge for a while.
        Vec3 start = bike->transform().position();
        bike->transform().setPosition(Vec3(-4.5f, start.y, start.z));
        r.ride(0.6);
        const Vec3 b = bike->transform().position(), p = cam->transform().position();
        ASSERT_LT(std::fabs(b.x), 4.0f) << "view " << c.view;
        EXPECT_NEAR(p.x, c.followsX ? b.x : 0.0f, 1e-4f) << "view " << c.view;
        EXPECT_NEAR(p.y, b.y + cam->Height, 1e-4f) << "view " << c.view;
        EXPECT_NEAR(p.z, b.z - cam->Distance, 1e-4f) << "view " << c.view;
        EXPECT_EQ(bike->Rotatinvalue, c.roll) << "view " << c.view;
        // Leaning right is a negative z angle. deltaAngle gives a signed result, so a reading of
        // 355 counts as -5 and fits view 2's roll of 5. carbodyeuler must match closely, Carbody
        // itself only within 0.3 degrees.
        EXPECT_NEAR(math::deltaAngle(0.0f, bike->carbodyeuler.z), -static_cast<float>(c.roll), 1e-3f)
            << "view " << c.view;
        const float roll = -math::deltaAngle(0.0f, bike->Carbody->transform().localEulerAngles().z);
        EXPECT_NEAR(roll, static_cast<float>(c.roll), 0.3f) << "view " << c.view;
    }
}

// Chosen with the HUD's camera button, the rider's view looks down the road, not at it: the
// horizon and a vehicle in the lane ahead, near or far, are in the top third of the picture,
// and the road right in front of the wheel is still in it.
TEST(RaceCamera, TheRidersViewHasTheHorizonAndTheTrafficAheadInItsTopThird) {
    RoadRace r;
    r.loadAndStart();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(UiSystem::current()->click("Checkcamveiew"));
    r.ride(0.6);  // settled on the mount
    Camfollow* cam = r.camera();
    ASSERT_EQ(cam->Camviewvalue, 4);
    const Camera* lens = cam->_Camobj.get();
    const Vec3 eye = lens->transform().position(), bike = r.bike()->transform().position();
    EXPECT_NEAR(eye.y - bike.y, 1.5f, 0.4f) << "at the rider's eyes";
    // 0 at the top of the picture, 1 at the bottom.
    auto down = [&](Vec3 p) { return 1.0f - lens->worldToViewportPoint(p).y; };
    const float horizon = down(eye + Vec3(0.0f, 0.0f, 5000.0f));
    EXPECT_GT(horizon, 0.05f) << "the sky shows above it";
    EXPECT_LT(horizon, 1.0f / 3.0f) << "the horizon";
    for (float ahead : {10.0f, 20.0f, 40.0f, 80.0f}) {
        const Vec3 vehicle(bike.x, 1.0f, bike.z + ahead);  // the middle of a car's back
        EXPECT_GT(down(vehicle), horizon) << ahead;
        EXPECT_LT(down(vehicle), 1.0f / 3.0f) << "a vehicle " << ahead << " ahead";
    }
    EXPECT_LT(down(Vec3(bike.x, 0.0f, bike.z + 6.0f)), 1.0f) << "the road just ahead of the wheel";
}

// Speed shows on the lens: the view widens as the bike speeds up, kicks wider while the
// booster burns and settles back after it, the lens trembles at the top speed and the wind
// climbs with it. At a gentle speed the view is exactly the view's own, and with the rider's
// "reduce motion" switch on nothing of it moves the picture while the wind still climbs.
TEST(RaceCamera, SpeedWidensTheViewTheBoosterKicksItAndTheWindClimbs) {
    for (bool still : {false, true}) {
        SCOPED_TRACE(still ? "reduce motion" : "every cue");
        RoadRace r;
        if (still) r.store->setString(Controlsettings::ReduceMotionKey, "true");  // the settings page's switch
        r.loadAndStart();
        Camfollow* cam = r.camera();
        const Camera* lens = cam->_Camobj.get();
        auto* feel = cam->gameObject().GetComponent<Speedfeel>();
        ASSERT_NE(feel, nullptr);
        EXPECT_EQ(lens->fieldOfView, 40.0f) << "coasting at the start: the view's own";
        const float calmWind = feel->wind->volume, calmPitch = feel->wind->pitch;

        ASSERT_TRUE(r.ui->press("Accelnow"));
        float trembled = 0.0f;
        for (int i = 0; i < 64 * 5; ++i) {
            r.step();
            trembled = std::max(trembled, glm::length(feel->tremble->transform().localPosition()));
        }
        ASSERT_NEAR(r.bike()->speed, 50.0f, 0.5f) << "at the top speed";
        const float top = lens->fieldOfView;
        if (still) {
            EXPECT_EQ(top, 40.0f);
            EXPECT_EQ(trembled, 0.0f);
        } else {
            EXPECT_GT(top, 45.0f) << "wider at speed";
            EXPECT_GT(trembled, 0.005f) << "a tremble at the top";
            EXPECT_LT(trembled, 0.1f) << "a slight one";
        }
        EXPECT_GT(feel->wind->volume, calmWind + 0.2f);
        EXPECT_GT(feel->wind->pitch, calmPitch);

        r.input->feedKey(KeyCode::LeftControl, true);  // a full booster
        r.step();
        r.input->feedKey(KeyCode::LeftControl, false);
        ASSERT_TRUE(r.ui->press("BoosterClicked"));
        r.ride(0.5);
        ASSERT_TRUE(r.bike()->IsBooster);
        EXPECT_EQ(lens->fieldOfView > top + 4.0f, !still) << "the booster's kick";
        r.ui->release("BoosterClicked");  // which lets go of the accelerator too
        r.ui->release("Accelnow");
        ASSERT_TRUE(r.ui->press("Accelnow"));
        r.ride(3.0);
        EXPECT_NEAR(lens->fieldOfView, still ? 40.0f : top, 1.0f) << "settled back after the boost";
        Speedfeel::reduceMotion = false;
    }
}

TEST(RaceCamera, TheRidersViewShowsALeftoverPullBackForOneFrameOnly) {
    RoadRace r;
    UIcontrol* hud = r.loadAndStart();
    Camfollow* cam = r.camera();
    hud->Accelnow();
    cam->Checkcamveiew();
    cam->Checkcamveiew();  // view 3, pulled back while accelerating
    r.ride(3.0);
    Transform& lens = cam->_Camobj->transform();
    EXPECT_NEAR(lens.localPosition().z, -2.0f, 0.01f);
    // The first step after the press ends with offsetzvalue at 0 but the lens still at -2, and the
    // lens catches up in the second. The steps must stay separate, or the frame in between goes
    // unseen.
    cam->Checkcamveiew();
    r.step();
    EXPECT_EQ(lens.localPosition().z, -2.0f) << "one frame still pulled back";
    EXPECT_EQ(cam->offsetzvalue, 0.0f);
    r.step();
    EXPECT_EQ(lens.localPosition().z, 0.0f);
    r.ride(1.0);
    EXPECT_EQ(lens.localPosition().z, 0.0f) << "no pull-back in the rider's view, accelerator or not";
}

TEST(RaceCamera, TheRidersViewRetiresTheCameraHelpForGoodHoweverLateItIsChosen) {
    RoadRace r;
    UIcontrol* hud = r.loadAndStart();
    ASSERT_TRUE(lr::test::shown(hud->Camerahelpobj)) << "a fresh player is shown the camera button";
    // The hint waits for the player: it is still up long into the ride.
    r.ride(14.0);
    ASSERT_FALSE(Gamecontrol::Gamestopnow);
    ASSERT_TRUE(lr::test::shown(hud->Camerahelpobj));
    // Three presses of the CAM button on screen reach the rider's view.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(r.ui->click("Camerabutton"));
    EXPECT_EQ(r.camera()->Camviewvalue, 4);
    EXPECT_FALSE(lr::test::shown(hud->Camerahelpobj));
    EXPECT_EQ(PlayerPrefs::GetString(StoredKeys::Camhelp), StoredBool::True);

    // The next race starts without it.
    r.w.rt.scenes().LoadScene(SceneNames::Ingame);
    r.w.rt.applyPendingSceneLoad();
    r.ride(1.0);
    ASSERT_NE(UIcontrol::Obj.get(), nullptr);
    EXPECT_FALSE(lr::test::shown(UIcontrol::Obj->Camerahelpobj));
}

// The bike's own contacts shake the lens: hard on traffic, slightly on anything else.
TEST(RaceCamera, TheBikesContactsShakeTheLens) {
    struct Case {
        const char* tag;
        float least, most;  // the shake layer's largest offset, units
    };
    for (const Case& c : {Case{Tags::AI, 0.12f, 1.0f}, Case{"Untagged", 0.02f, 0.1f}}) {
        SCOPED_TRACE(c.tag);
        RoadRace r;
        r.loadAndStart();
        ASSERT_TRUE(r.ui->press("Accelnow"));
        r.ride(1.0);
        Transform& shake = r.camera()->Cameranim->transform();
        const Vec3 at = r.bike()->transform().position();
        GameObject* wall = GameObject::Create("Obstacle");
        wall->tag = c.tag;
        wall->transform().setPosition(at + Vec3(0.0f, 0.6f, 12.0f));
        wall->AddComponent<BoxCollider>()->size = Vec3(3.0f, 1.2f, 0.5f);
        float most = 0.0f;
        for (int i = 0; i < 64; ++i) {
            r.step();
            most = std::max(most, glm::length(shake.localPosition()));
        }
        EXPECT_GT(most, c.least) << most;
        EXPECT_LT(most, c.most) << most;
    }
}

TEST(RaceCamera, ShakesJoltTheLensAndSettleAndTheBoosterShowsItsRush) {
    RoadRace r;
    r.loadAndStart();
    Camfollow* cam = r.camera();
    ASSERT_NE(cam->Cameranim.get(), nullptr);
    Transform& shake = cam->Cameranim->transform();
    for (const char* trigger : {"Shakenow", "Shakeslight"}) {
        cam->Cameranim->SetTrigger(trigger);
        // A jolt swings out and back, so a single reading could catch it near zero. The largest
        // offset over 20 frames, about 0.31 s, is compared instead.
        float most = 0.0f;
        for (int i = 0; i < 20; ++i) {
            r.step();
            most = std::max(most, glm::length(shake.localPosition()));
        }
        EXPECT_GT(most, 0.02f) << trigger;
        r.ride(1.0);
        EXPECT_LT(glm::length(shake.localPosition()), 1e-4f) << trigger << ": back at rest";
        EXPECT_LT(angleBetween(shake.localRotation(), Quat(1.0f, 0.0f, 0.0f, 0.0f)), 0.01f) << trigger;
    }
    EXPECT_TRUE(cam->_Camobj->transform().isChildOf(&shake)) << "the lens shakes with it";

    r.bike()->Boostercount = 100.0f;
    UIcontrol::Obj->BoosterClicked();
    r.step(2);
    EXPECT_TRUE(cam->Boostereffect->activeInHierarchy());
    UIcontrol::Obj->Disablebooster();
    r.step(2);
    EXPECT_FALSE(cam->Boostereffect->activeInHierarchy());
}

}  // namespace
