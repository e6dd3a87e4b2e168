// One traffic vehicle: standing through the countdown, braking for what is in front of its
// probe, oncoming and forwards again after reuse, wheels, slow motion, and the operations
// that only templates' animations would call.
#include <gtest/gtest.h>

#include <optional>

#include "engine/render/MeshRenderer.h"
#include "game/traffic/TrafficFixture.h"

namespace lr::test {
namespace {

TEST(TrafficVehicle, StandsAndNeverBrakesDuringTheCountdown) {
    TrafficWorld t;
    MovingAICar* rear = t.vehicle(2, Vec3(0.0f));
    MovingAICar* front = t.vehicle(11, Vec3(0.0f, 0.0f, 12.0f));  // its back 3.6 ahead of the probe
    ASSERT_TRUE(Gamecontrol::Intronow);
    t.ride(1.0);
    for (MovingAICar* car : {rear, front}) {
        EXPECT_FLOAT_EQ(car->Myrigidbody->position().z, car == rear ? 0.0f : 12.0f);
        EXPECT_FLOAT_EQ(TrafficWorld::vz(car), 0.0f);
        EXPECT_FALSE(TrafficWorld::lit(car));
        EXPECT_FALSE(car->Isslowdown);
    }
}

// A vehicle closes on something standing in its line, comes to rest within a few steps of
// seeing it, holds there with its brake lights on, and drives on at full speed, lights out,
// from the step in which the gap opens beyond the probe's reach.
TEST(TrafficVehicle, FollowerBrakesToRestAndGoesOnWhenTheGapOpens) {
    struct Case {
        const char* what;
        int front;         // template number, 0 for a bike standing on the road
        float backToRoot;  // from the obstacle's rearmost point to its root (vehicle: half its length)
    };
    const Case cases[] = {
        {"a hatchback", 1, 3.95f * 0.5f},
        {"a bus, whose long overtaking zone must not hide its body", 11, 6.0f},
        {"the transporter, whose ramp the probe must not take for open road", 14, 16.0f * 0.5f + 0.2f},
        {"the player's bike", 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrafficWorld t;
        Gamecontrol::Intronow = false;
        constexpr float kBack = 40.0f;  // the obstacle's rearmost point
        MovingAICar* rear = t.vehicle(2, Vec3(0.0f));
        MovingAICar* front = nullptr;
        Rigidbody* bike = nullptr;
        if (c.front > 0) {
            front = t.vehicle(c.front, Vec3(0.0f, 0.0f, kBack + c.backToRoot));
            front->IsRedSignal = true;  // stands where it is until released
        } else {
            bike = t.standingBike(Vec3(0.0f, 0.0f, kBack + 1.0f))->GetComponent<Rigidbody>();
        }
        // True poses: between steps the transforms show interpolated ones.
        Rigidbody* obstacle = front ? front->Myrigidbody.get() : bike;
        const float backToBody = front ? c.backToRoot : 1.0f;
        const float probeAhead = rear->Raycastobj->transform().localPosition().z;
        auto gap = [&] {
            return obstacle->position().z - backToBody - (rear->Myrigidbody->position().z + probeAhead);
        };
        const float noseAhead =
            rear->Bodyobj->GetComponent<BoxCollider>()->bounds().max().z - rear->Myrigidbody->position().z;
        auto noseToObstacle = [&] {
            return obstacle->position().z - backToBody - (rear->Myrigidbody->position().z + noseAhead);
        };

        // Closing in at full speed, then at rest within four steps of the first sight.
        int sightStep = -1, restStep = -1;
        for (int i = 0; i < 200 && restStep < 0; ++i) {
            const bool inReach = gap() < MovingAICar::kProbeLength;
            t.step();
            if (inReach && sightStep < 0) sightStep = i;
            if (sightStep < 0) {
                EXPECT_FLOAT_EQ(TrafficWorld::vz(rear), 20.0f);
            }
            if (sightStep >= 0 && std::fabs(TrafficWorld::vz(rear)) < 1e-4f) restStep = i;
        }
        ASSERT_GE(sightStep, 0);
        ASSERT_GE(restStep, 0);
        EXPECT_LE(restStep - sightStep, 4);
        EXPECT_TRUE(TrafficWorld::lit(rear));
        EXPECT_GT(noseToObstacle(), 0.5f) << "it must stop short, not touch";

        t.ride(2.0);  // it holds while the obstacle stays
        EXPECT_NEAR(TrafficWorld::vz(rear), 0.0f, 1e-4f);
        EXPECT_TRUE(TrafficWorld::lit(rear));

        if (front) front->IsRedSignal = false;  // drives off at 20
        if (bike) bike->setVelocity(Vec3(0.0f, 0.0f, 25.0f));
        bool opened = false;
        for (int i = 0; i < 200 && !opened; ++i) {
            opened = gap() > MovingAICar::kProbeLength;
            t.step();
            if (opened) {
                EXPECT_FLOAT_EQ(TrafficWorld::vz(rear), 20.0f);
                EXPECT_FALSE(TrafficWorld::lit(rear));
            } else {
                EXPECT_LT(TrafficWorld::vz(rear), 1e-3f);
            }
        }
        EXPECT_TRUE(opened);
    }
}

// How far an interpolated body is drawn from where the race has it, between steps.
Vec3 drawnLag(const Rigidbody* body) {
    return body ? body->simulatedPosition() - body->transform().position() : Vec3(0.0f);
}

// Along the line of a vehicle's probe, the gap from its nose to a bike's collider (negative
// when pressed into it), or nothing when the bike is off that line. Both where the race has them.
std::optional<float> noseGap(const MovingAICar* car, const Bounds& bike) {
    const Vec3 lag = drawnLag(car->Myrigidbody.get());
    const Vec3 from = car->Raycastobj->transform().position() + lag;
    const Vec3 to = car->Raycastobj->transform().forward();
    if (from.x <= bike.min().x || from.x >= bike.max().x || from.y <= bike.min().y || from.y >= bike.max().y)
        return std::nullopt;
    Bounds body = car->Bodyobj->GetComponent<BoxCollider>()->bounds();
    body.center += lag;
    return to.z < 0.0f ? body.min().z - bike.max().z : bike.min().z - body.max().z;
}

Bounds boundsOf(const GameObject& bike) {
    Bounds b = bike.GetComponent<BoxCollider>()->bounds();
    b.center += drawnLag(bike.GetComponent<Rigidbody>());
    return b;
}

// A slow bike creeping into the nose of an oncoming vehicle that stopped for it: the vehicle
// keeps seeing the bike pressed against it, stays at rest with its brake lights on and never
// shoves the bike back.
TEST(TrafficVehicle, KeepsSeeingABikePressedAgainstItsNose) {
    TrafficWorld t;
    Gamecontrol::Intronow = false;
    MovingAICar* car = t.vehicle(3, Vec3(0.0f, 0.0f, 20.0f), true);
    GameObject* bikeObj = t.standingBike(Vec3(0.0f));
    Rigidbody* bike = bikeObj->GetComponent<Rigidbody>();
    float furthest = 0.0f, worst = 0.0f;
    int pressed = 0;
    for (int i = 0; i < 250; ++i) {
        bike->setVelocity(Vec3(0.0f, 0.0f, 2.0f));  // the rider keeps creeping on
        t.step();
        const float z = bike->position().z;
        worst = std::min(worst, z - furthest);
        furthest = std::max(furthest, z);
        const std::optional<float> gap = noseGap(car, boundsOf(*bikeObj));
        ASSERT_TRUE(gap.has_value());
        if (*gap < 0.02f) ++pressed;
    }
    EXPECT_GT(pressed, 100) << "the bike reached the nose and stayed pressed against it";
    EXPECT_GT(worst, -0.05f) << "shoved back by " << -worst << " units";
    EXPECT_GT(TrafficWorld::vz(car), -0.05f) << "held, not driving at the bike";
    EXPECT_TRUE(car->Isslowdown);
    EXPECT_TRUE(TrafficWorld::lit(car));
}

// Two-way rides in the race scene as built, on the arrow buttons: over into an oncoming lane,
// then the brake held, so the bike crawls into the oncoming traffic. Every vehicle with the
// bike close ahead on its probe's line, pressed against its nose included, sees it.
TEST(TrafficVehicle, OncomingTrafficSeesABrakingBikeRightUpToItsNose) {
    constexpr float kLane = -4.0f;
    constexpr float kRelease = -2.6f;  // let go early: the steering eases off over a few steps
    int pressedRides = 0;
    for (int seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TrafficRace r;
        Menupage::Checkistwoway = true;
        Random::seed(static_cast<uint64_t>(seed));
        r.load();
        r.ride(6.2);
        ASSERT_TRUE(r.ui->click("ShowTitlcontrol"));
        ASSERT_TRUE(r.ui->press("Leftmove"));
        for (int i = 0; i < 128 && simulated(r.bike()).x > kRelease; ++i) r.step();
        ASSERT_TRUE(r.ui->release("Leftmove"));
        ASSERT_TRUE(r.ui->press("Deaccel"));
        r.ride(0.5);
        GameObject& bike = r.bike()->gameObject();
        ASSERT_NEAR(simulated(r.bike()).x, kLane, 0.1f) << "on the oncoming vehicles' line";

        int pressedSteps = 0, unseen = 0;
        for (int i = 0; i < 50 * 64 && unseen == 0; ++i) {
            // The probe is cast at the start of the next step from where things are now.
            std::vector<std::pair<MovingAICar*, float>> close;
            for (auto& root : r.spawner()->Allvehilces) {
                auto* car = root->transform().child(0)->gameObject().GetComponent<MovingAICar>();
                if (!car->gameObject().activeInHierarchy()) continue;
                if (std::optional<float> gap = noseGap(car, boundsOf(bike));
                    gap && *gap > -0.3f && *gap < 4.0f)
                    close.emplace_back(car, *gap);
            }
            r.step();
            for (auto [car, gap] : close) {
                if (gap < 0.05f) ++pressedSteps;
                if (!car->Isslowdown) {
                    ++unseen;
                    ADD_FAILURE() << car->transform().parent()->gameObject().name
                                  << " lost sight of the bike " << gap << " units from its nose";
                }
            }
        }
        if (pressedSteps > 0) ++pressedRides;
    }
    EXPECT_GE(pressedRides, 3) << "rides where a vehicle stood with the bike pressed against its nose";
}

TEST(TrafficVehicle, OncomingFacesBackAndIsForwardsAgainAfterReuse) {
    TrafficWorld t;
    Gamecontrol::Intronow = false;
    GameObject* player = t.runner(40.0f);
    AIvehilcecontrol* spawner = t.handSpawner(player);
    MovingAICar* car = t.vehicle(3, Vec3(-4.0f, 0.0f, 100.0f), true);
    t.step();
    EXPECT_NEAR(TrafficWorld::yaw(car), 180.0f, 1e-3f);
    EXPECT_FLOAT_EQ(TrafficWorld::vz(car), -20.0f);

    // Passed by the player: pooled at the next check once more than 50 behind.
    t.ride(2.0);
    EXPECT_TRUE(car->gameObject().activeSelf()) << "still within 50 units";
    t.ride(1.5);
    ASSERT_FALSE(car->gameObject().activeSelf());
    EXPECT_FALSE(car->Istwoway);
    ASSERT_EQ(spawner->Poolvehicles.size(), 1u);
    EXPECT_EQ(spawner->Poolvehicles[0].get(), &car->gameObject());

    // Taken again on the forward side of the road, ahead of the player.
    car->Scoretriggerobj->SetActive(false);  // as the player leaves it after overtaking
    car->transform().setPosition(player->transform().position() + Vec3(2.0f, 0.0f, 300.0f));
    car->gameObject().SetActive(true);
    t.step();
    EXPECT_NEAR(TrafficWorld::yaw(car), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(TrafficWorld::vz(car), 20.0f);
    EXPECT_TRUE(car->Scoretriggerobj->activeSelf()) << "a reused vehicle can be overtaken again";
}

TEST(TrafficVehicle, RampIsBackOnEveryReuseAndRampVehiclesFaceForwards) {
    TrafficWorld t;
    Gamecontrol::Intronow = false;
    MovingAICar* car = t.vehicle(14, Vec3(2.0f, 0.0f, 50.0f));
    ASSERT_TRUE(car->Rampobj);
    t.step();
    EXPECT_NEAR(TrafficWorld::yaw(car), 0.0f, 1e-3f);
    car->Rampobj->SetActive(false);  // the player jumped off it
    car->gameObject().SetActive(false);
    car->gameObject().SetActive(true);
    EXPECT_TRUE(car->Rampobj->activeSelf());
    EXPECT_EQ(car->Rampobj->tag, Tags::Ramp);
}

TEST(TrafficVehicle, WheelsSpinOnlyNearThePlayerAndSlowMotionDrivesNothing) {
    TrafficWorld t;
    Gamecontrol::Intronow = false;
    GameObject* player = t.runner(20.0f);
    t.handSpawner(player);
    MovingAICar* near = t.vehicle(1, Vec3(0.0f, 0.0f, 30.0f));
    MovingAICar* far = t.vehicle(1, Vec3(0.0f, 0.0f, 80.0f));
    t.step();
    const Quat nearBefore = near->FrontwheelL->transform().localRotation();
    const Quat farBefore = far->FrontwheelL->transform().localRotation();
    t.step(9);
    EXPECT_NEAR(math::angle(nearBefore, near->FrontwheelL->transform().localRotation()), 90.0f, 0.1f);
    EXPECT_NEAR(math::angle(farBefore, far->FrontwheelL->transform().localRotation()), 0.0f, 1e-3f);

    // Below a time scale of 1 nothing writes the speed: the vehicle keeps what it has.
    near->Myrigidbody->setVelocity(Vec3(0.0f, 0.0f, 7.0f));
    t.w.rt.time().setTimeScale(0.5f);
    t.step(10);
    EXPECT_NEAR(TrafficWorld::vz(near), 7.0f, 1e-4f);
    t.w.rt.time().setTimeScale(1.0f);
    t.step();
    EXPECT_FLOAT_EQ(TrafficWorld::vz(near), 20.0f);
}

TEST(TrafficVehicle, OperationsOnlyAnimationsCall) {
    TrafficWorld t;
    Gamecontrol::Intronow = false;
    GameObject* player = t.runner(0.0f, Vec3(0.0f, 0.0f, -1000.0f));
    AIvehilcecontrol* spawner = t.handSpawner(player);
    MovingAICar* car = t.vehicle(8, Vec3(1.0f, 0.0f, 30.0f));
    t.step();

    // The slide only shows while nothing else drives the vehicle.
    car->Ismoving = false;
    car->IsCrashed = true;
    car->Crashdirection = 1;
    t.step();
    EXPECT_FLOAT_EQ(car->Myrigidbody->velocity().x, 25.0f);

    car->gameObject().SendMessage("Makecrashfalse");
    EXPECT_FALSE(car->IsCrashed);
    EXPECT_FALSE(car->gameObject().activeSelf());
    EXPECT_EQ(spawner->Poolvehicles.size(), 1u);
    EXPECT_FALSE(car->IsInvoking("checkPlayerDistance"));

    car->gameObject().SetActive(true);
    car->transform().setLocalPosition(Vec3(3.0f, 0.0f, 9.0f));
    car->gameObject().SendMessage("Resetcar");
    EXPECT_EQ(car->gameObject().GetComponent<Rigidbody>(), nullptr);
    t.ride(0.1);
    ASSERT_NE(car->gameObject().GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(car->Myrigidbody.get(), car->gameObject().GetComponent<Rigidbody>());
    EXPECT_FLOAT_EQ(car->transform().localPosition().x, car->Initialpos.x);
    EXPECT_FLOAT_EQ(car->transform().localPosition().z, car->Initialpos.z);
    EXPECT_FALSE(car->Ismoving);

    car->gameObject().SendMessage("MoveAIenemyCar");
    EXPECT_TRUE(car->Ismoving);
    EXPECT_TRUE(car->IsInvoking("Makenormalspeed"));
    EXPECT_TRUE(car->IsInvoking("Harnnow"));
    EXPECT_FLOAT_EQ(car->FrontLeftWheel->mass, 1500.0f);
    t.ride(3.1);
    EXPECT_FLOAT_EQ(car->FrontLeftWheel->mass, 1000.0f);

    car->gameObject().SendMessage("Slowdownvehicle");
    EXPECT_TRUE(car->Isslowdown);
    t.ride(1.6);
    EXPECT_FALSE(car->Isslowdown);
}

}  // namespace
}  // namespace lr::test
