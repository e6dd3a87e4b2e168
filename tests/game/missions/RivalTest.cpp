// The computer rider on its own: start-up, its probes and steering, the edges of the road,
// touches of traffic and the timed booster.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Light.h"
#include "game/race/RaceFixture.h"

using namespace lr;
using lr::test::RaceWorld;

namespace {

/// Keeps its object a fixed distance ahead of a bike, at its own x: traffic that is always
/// just in front, so the rider's decisions can be watched for as long as a test likes.
class Pacer : public Behaviour {
  public:
    Ref<GameObject> bike;
    float ahead = 20.0f;
    bool inLine = false;  // also follows the bike sideways, so it stays in its line
    void FixedUpdate() override {
        if (!bike) return;
        Vec3 p = transform().position();
        p.z = bike->transform().position().z + ahead;
        if (inLine) p.x = bike->transform().position().x;
        transform().setPosition(p);
    }
};

/// Drives its body straight down the road, as traffic writes its velocity every step.
struct Cruise : Behaviour {
    float speed = 20.0f;
    void FixedUpdate() override {
        if (auto* body = gameObject().GetComponent<Rigidbody>()) body->setVelocity(Vec3(0.0f, 0.0f, speed));
    }
};

struct RivalWorld : RaceWorld {
    RivalWorld() {
        AIcontrol::Steerinput = 0.0f;
        AIcontrol::Leftlean = AIcontrol::Rightlean = AIcontrol::Deaccel = AIcontrol::Boosterclicked = false;
        AIcontrol::Intronow = false;
        AIcontrol::Travelleddistance = 0.0f;
    }

    /// The rival's bike as CreateAIplayer makes it, at x, with its top speed drawn as `tens` x 10.
    AIcontrol* rival(float x = 0.0f, int tens = 10) {
        floor();
        Random::script({static_cast<double>(tens)});
        GameObject* g = BikeSpawn::Spawn<AIcontrol, Gamecontrol>(Paths::Bike(0), Objects::AIPlayer,
                                                                 Vec3(x, 0.02f, 0.0f), AIcontrol::Obj);
        EXPECT_NE(g, nullptr);
        return AIcontrol::Obj.get();
    }
    /// A rival already riding: the intro skipped by calling its Startnow after its first step.
    AIcontrol* ridingRival(float x = 0.0f, int tens = 10) {
        AIcontrol* ai = rival(x, tens);
        step();
        ai->Startnow();
        return ai;
    }

    /// A traffic body (tag "AI", layer 12), a car's size, kept `ahead` units in front of the bike.
    GameObject* traffic(AIcontrol* ai, float x, float ahead = 20.0f) {
        GameObject* car = GameObject::Create("Car");
        car->tag = Tags::AI;
        car->layer = Layers::TrafficBodies;
        car->transform().setPosition(Vec3(x, 0.8f, ai->transform().position().z + ahead));
        car->AddComponent<BoxCollider>()->size = Vec3(1.9f, 1.6f, 4.4f);
        auto* pacer = car->AddComponent<Pacer>();
        pacer->bike = &ai->gameObject();
        pacer->ahead = ahead;
        return car;
    }
    /// A road-side edge (layer 13) along the whole road at x.
    GameObject* edge(float x) {
        GameObject* e = GameObject::Create("Roadedge");
        e->layer = Layers::RoadEdges;
        e->transform().setPosition(Vec3(x, 0.7f, 2000.0f));
        e->AddComponent<BoxCollider>()->size = Vec3(0.3f, 1.4f, 5000.0f);
        return e;
    }
    static float x(const AIcontrol* ai) { return ai->transform().position().x; }
};

TEST(Rival, StartsFiveSecondsAfterItAppearsAtItsDrawnTopSpeed) {
    struct Case {
        int tens;
        float maxspeed, firstSpeed;
    };
    // The start speed of 60 is clamped to a drawn top speed below it at the first step.
    for (Case c : {Case{5, 50.0f, 50.0f}, Case{14, 140.0f, 60.0f}}) {
        SCOPED_TRACE(c.tens);
        RivalWorld r;
        AIcontrol* ai = r.rival(0.0f, c.tens);
        ASSERT_NE(ai, nullptr);
        EXPECT_EQ(ai->gameObject().GetComponent<Gamecontrol>(), nullptr) << "the player's controller is gone";
        r.step();
        EXPECT_FLOAT_EQ(ai->Maxspeed, c.maxspeed);
        EXPECT_FLOAT_EQ(ai->Boostermaxspeed, c.maxspeed + 20.0f);
        EXPECT_FLOAT_EQ(ai->speed, 60.0f);
        EXPECT_TRUE(AIcontrol::Intronow);
        EXPECT_TRUE(AIcontrol::Accel);
        EXPECT_FALSE(ai->Nitroeffect->activeSelf());
        EXPECT_FALSE(ai->Sportlightobj->gameObject().activeSelf()) << "no headlight by day";

        r.ride(4.9);
        EXPECT_TRUE(AIcontrol::Intronow);
        EXPECT_NEAR(ai->transform().position().z, 0.0f, 0.01f) << "standing through the intro";
        EXPECT_FLOAT_EQ(AIcontrol::Travelleddistance, 0.0f);
        r.ride(0.14);
        EXPECT_FALSE(AIcontrol::Intronow);
        EXPECT_NEAR(ai->speed, c.firstSpeed, 0.5f);
        EXPECT_TRUE(ai->IsInvoking("Enablebooster"));
        r.ride(1.0);
        EXPECT_GT(AIcontrol::Travelleddistance, 10.0f);
        // Counted from where the step began: one step of 60 units per second behind.
        EXPECT_NEAR(AIcontrol::Travelleddistance, ai->transform().position().z * 0.25f, 0.4f);
    }
}

TEST(Rival, ProbesDecideWhichWayToSwerve) {
    struct Case {
        const char* what;
        float bikeX;
        std::vector<float> cars;   // x of traffic 20 units ahead
        std::vector<float> edges;  // x of road-side edges
        bool left, right, edged;
    };
    const std::vector<Case> cases = {
        {"nothing ahead", 0.0f, {}, {}, false, false, false},
        {"a car ahead, the next lane left is open", 0.0f, {0.0f}, {}, true, false, false},
        {"a car ahead and one in the lane to the left", 0.0f, {0.0f, -2.0f}, {}, false, true, false},
        {"an edge on the right wins over the blocked gap", 3.0f, {3.0f, 1.0f}, {5.95f}, true, false, true},
        {"an edge on the left wins over the open gap", -3.0f, {-3.0f}, {-5.95f}, false, true, true},
        {"an edge over 5 units away does not count", 0.0f, {0.0f, -2.0f}, {5.95f}, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RivalWorld r;
        AIcontrol* ai = r.ridingRival(c.bikeX);
        for (float x : c.cars) r.traffic(ai, x);
        for (float x : c.edges) r.edge(x);
        r.step();
        EXPECT_EQ(AIcontrol::Leftlean, c.left);
        EXPECT_EQ(AIcontrol::Rightlean, c.right);
        EXPECT_EQ(ai->Checkedges, c.edged);
        EXPECT_EQ(ai->CheckLeftandRight, !c.cars.empty());
        r.ride(0.3);
        const float moved = RivalWorld::x(ai) - c.bikeX;
        if (c.left) {
            EXPECT_LT(moved, -0.5f);
        }
        if (c.right) {
            EXPECT_GT(moved, 0.5f);
        }
    }
}

TEST(Rival, LeanHoldsUntilTheWayAheadClearsThenEasesBackToStraight) {
    RivalWorld r;
    AIcontrol* ai = r.ridingRival(0.0f);
    GameObject* car = r.traffic(ai, 0.0f);
    car->GetComponent<Pacer>()->inLine = true;
    r.ride(0.2);
    EXPECT_TRUE(AIcontrol::Leftlean);
    EXPECT_FLOAT_EQ(AIcontrol::Steerinput, -1.0f);
    // Something ahead that is not traffic changes nothing: the lean holds until nothing is.
    car->tag = "Untagged";
    r.ride(0.2);
    EXPECT_TRUE(AIcontrol::Leftlean);
    EXPECT_TRUE(ai->CheckLeftandRight);
    EXPECT_LT(RivalWorld::x(ai), -3.0f);

    Destroy(car);
    r.step();
    EXPECT_FALSE(AIcontrol::Leftlean);
    EXPECT_FALSE(ai->CheckLeftandRight);
    const float eased = AIcontrol::Steerinput;
    EXPECT_GT(eased, -1.0f);
    r.ride(1.0);
    EXPECT_NEAR(AIcontrol::Steerinput, 0.0f, 0.01f);
    const float straight = RivalWorld::x(ai);
    r.ride(0.5);
    EXPECT_NEAR(RivalWorld::x(ai), straight, 0.01f) << "runs straight at its current x";
}

TEST(Rival, AtTheRoadsEdgeItStopsSidewaysAndStraightensItsFront) {
    RivalWorld r;
    AIcontrol* ai = r.ridingRival(-4.6f);
    r.traffic(ai, -4.6f);  // ahead, with the "lane" to its left open: it keeps leaning left
    r.ride(1.0);
    EXPECT_TRUE(AIcontrol::Leftlean);
    EXPECT_FLOAT_EQ(AIcontrol::Steerinput, -1.0f);
    EXPECT_FLOAT_EQ(RivalWorld::x(ai), -5.0f);
    EXPECT_TRUE(ai->Reachedboundaries);
    EXPECT_NEAR(math::deltaAngle(0.0f, ai->Chasisobj->transform().localEulerAngles().y), 0.0f, 0.5f);
    EXPECT_NEAR(math::deltaAngle(0.0f, ai->Carbody->transform().eulerAngles().z), 5.0f, 0.3f)
        << "the body still leans, 5 degrees per unit of steering";
}

TEST(Rival, TouchingTrafficHoldsItsSpeedForTwoSecondsOnce) {
    RivalWorld r;
    AIcontrol* ai = r.ridingRival(0.0f, 14);
    GameObject* car = GameObject::Create("Car");
    car->tag = Tags::AI;
    Collision touch;
    touch.gameObject = car;

    r.ride(1.0);
    const float before = ai->speed;
    ai->OnCollisionEnter(touch);
    r.ride(1.5);
    ai->OnCollisionEnter(touch);  // a second touch inside the 2 s
    EXPECT_TRUE(AIcontrol::Deaccel);
    EXPECT_NEAR(ai->speed, before, 0.2f) << "accelerator and brake cancel: the speed holds";
    r.ride(0.6);
    EXPECT_FALSE(AIcontrol::Deaccel) << "let go 2 s after the first touch, not the second";
    EXPECT_FALSE(ai->IsInvoking("Accelarateagain"));
    r.ride(1.0);
    EXPECT_NEAR(ai->speed, before + 11.0f, 1.0f);
}

TEST(Rival, PressedAgainstAVehicleItsProbeMissesItGetsFreeAndRidesOn) {
    struct Case {
        const char* what;
        float riderX, carX, gapZ;  // the car's rear is gapZ units beyond the rider's nose
        const char* tag = Tags::AI;
        float width = 1.9f, speed = 0.0f;
    };
    // A vehicle at rest (braking for the rider in its path, or crashed), in ways the forward
    // probe down the rider's middle never sees: only the bike's side meets its corner, or the
    // probe starts inside a vehicle that is already at the nose.
    const std::vector<Case> cases = {
        {"its left rear corner against the bike's right side", 0.0f, 1.1f, 25.0f},
        {"its right rear corner against the bike's left side", 0.0f, -1.1f, 25.0f},
        {"straight across the nose, the probe inside it", 1.0f, 1.0f, 0.2f},
        {"at the road's edge, with the vehicle's corner on the inner side", 5.0f, 4.0f, 25.0f},
        // Held at its height, it cannot ride up a transporter's ramp, which its probe does not
        // take for traffic: it would trail the transporter at traffic speed for good.
        {"against a transporter's ramp driving on", -0.3f, 0.0f, 25.0f, Tags::Ramp, 2.55f, 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RivalWorld r;
        AIcontrol* ai = r.ridingRival(c.riderX);
        const float nose = ai->transform().position().z + 1.0f;
        GameObject* car = GameObject::Create("Car");
        car->tag = c.tag;
        car->layer = Layers::TrafficBodies;
        car->transform().setPosition(Vec3(c.carX, 0.8f, nose + c.gapZ + 2.2f));
        car->AddComponent<BoxCollider>()->size = Vec3(c.width, 1.6f, 4.4f);
        if (c.speed > 0.0f) {
            auto* body = car->AddComponent<Rigidbody>();
            body->mass = 8000.0f;
            body->setConstraints(RigidbodyConstraints::FreezePositionY |
                                 RigidbodyConstraints::FreezeRotation);
            car->AddComponent<Cruise>()->speed = c.speed;
        }
        r.ride(4.0);
        EXPECT_GT(ai->transform().position().z, car->transform().position().z + 10.0f)
            << "the rider is past the vehicle, at x " << RivalWorld::x(ai);
    }
}

TEST(Rival, TimedBoosterEveryFortyFiveSecondsFromThirtyFiveAfterItAppears) {
    RivalWorld r;
    AIcontrol* ai = r.rival(0.0f, 5);
    r.ride(34.9);
    EXPECT_FALSE(AIcontrol::Boosterclicked);
    EXPECT_NEAR(ai->speed, 50.0f, 0.3f);
    r.ride(0.2);
    EXPECT_TRUE(AIcontrol::Boosterclicked);
    EXPECT_TRUE(ai->Nitroeffect->activeSelf());
    EXPECT_NEAR(ai->speed, 70.5f, 0.6f) << "top speed + 20, then climbing";
    r.ride(3.7);
    EXPECT_NEAR(ai->speed, 107.5f, 0.6f) << "no clamp while boosting";
    r.ride(0.3);
    EXPECT_FALSE(AIcontrol::Boosterclicked);
    EXPECT_FALSE(ai->Nitroeffect->activeSelf());
    EXPECT_FLOAT_EQ(ai->Maxspeed, 50.0f);
    EXPECT_LT(ai->speed, 42.0f) << "dropped to 40 and climbing back";
    r.ride(40.8);
    EXPECT_FALSE(AIcontrol::Boosterclicked);
    r.ride(0.2);
    EXPECT_TRUE(AIcontrol::Boosterclicked) << "again at 80 s";
}

TEST(Rival, ARaceLeftOffMidTouchOrMidBoostDoesNotHoldBackTheNextRider) {
    RivalWorld r;
    // As a race ended 1 s into a touch and a boost leaves the class-level channel.
    AIcontrol::Deaccel = true;
    AIcontrol::Boosterclicked = true;
    AIcontrol::Leftlean = true;
    AIcontrol::Steerinput = -1.0f;
    AIcontrol::Travelleddistance = 1234.0f;
    AIcontrol* ai = r.rival(0.0f, 14);
    r.step();
    EXPECT_FLOAT_EQ(AIcontrol::Travelleddistance, 0.0f) << "the progress bar starts at the start";
    r.ride(5.0);
    r.ride(4.0);
    EXPECT_NEAR(ai->speed, 100.0f, 1.0f) << "climbing from 60 at 10 per second";
    EXPECT_NEAR(RivalWorld::x(ai), 0.0f, 0.01f);
}

}  // namespace
