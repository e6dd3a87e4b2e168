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

bool overlap(const Bounds& a, const Bounds& b) {
    return glm::all(glm::lessThanEqual(a.min(), b.max())) && glm::all(glm::lessThanEqual(b.min(), a.max()));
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

// A slow bike at the road's edge, off the probe's line but in the way of an oncoming vehicle's
// front corner: the vehicle runs into it, sees it pressed against its front, comes to rest
// within its few braking steps and holds there, instead of driving the bike down the road.
TEST(TrafficVehicle, StopsForABikePressedAgainstACornerOfItsFront) {
    TrafficWorld t;
    Gamecontrol::Intronow = false;
    MovingAICar* car = t.vehicle(11, Vec3(-4.0f, 0.0f, 40.0f), true);  // the bus
    GameObject* bikeObj = t.standingBike(Vec3(-5.0f, 0.0f, 0.0f));
    Rigidbody* bike = bikeObj->GetComponent<Rigidbody>();
    ASSERT_GT(boundsOf(*bikeObj).max().x, car->Bodyobj->GetComponent<BoxCollider>()->bounds().min().x)
        << "the bike overlaps the bus's width";
    ASSERT_FALSE(noseGap(car, boundsOf(*bikeObj))) << "but is off its probe's line";
    float furthest = 0.0f, worst = 0.0f;
    for (int i = 0; i < 250; ++i) {
        bike->setVelocity(Vec3(0.0f, 0.0f, 2.0f));  // the rider keeps creeping on
        t.step();
        const float z = bike->position().z;
        worst = std::min(worst, z - furthest);
        furthest = std::max(furthest, z);
    }
    EXPECT_GT(furthest, 2.0f) << "the bike got somewhere before they met";
    EXPECT_GT(worst, -1.0f) << "shoved back by " << -worst << " units: more than the blow of meeting it";
    EXPECT_GT(TrafficWorld::vz(car), -0.05f) << "held, not driving at the bike";
    EXPECT_TRUE(car->Isslowdown);
    EXPECT_TRUE(TrafficWorld::lit(car));
}

// Only a bike pressed against the face the probe looks out of counts, wherever the template
// points its probe: one rubbing the side of a vehicle that looks ahead is no obstacle, and a
// vehicle whose probe looks sideways sees a bike pressed against that side, off the probe's line.
TEST(TrafficVehicle, APressedBikeCountsOnlyOnTheFaceTheProbeLooksOutOf) {
    struct Case {
        const char* what;
        bool sideways;  // the probe turned to look out of the vehicle's left side
        Vec3 bikeAt;    // from the vehicle's root, before the bike is pushed against it
        Vec3 push;      // the bike's velocity each step
        bool seen;
    };
    // The saloon, 1.82 wide and 4.7 long; the bike 0.62 wide and 2 long.
    const Case cases[] = {
        {"a bike pushed into a corner of the nose", false, Vec3(0.9f, 0.0f, 4.0f), Vec3(0.0f, 0.0f, -2.0f),
         true},
        {"a bike pushed against the side, probe ahead", false, Vec3(-1.4f, 0.0f, 0.0f),
         Vec3(2.0f, 0.0f, 0.0f), false},
        {"a bike pushed against the side the probe looks out of", true, Vec3(-1.4f, 0.0f, 1.2f),
         Vec3(2.0f, 0.0f, 0.0f), true},
        {"a bike pushed into the nose, probe sideways", true, Vec3(0.0f, 0.0f, 4.0f), Vec3(0.0f, 0.0f, -2.0f),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrafficWorld t;
        Gamecontrol::Intronow = false;
        MovingAICar* car = t.vehicle(2, Vec3(0.0f));
        car->IsRedSignal = true;  // stands still; its probe still looks
        if (c.sideways) {
            car->Raycastobj->transform().setLocalPosition(Vec3(-0.91f + 0.5f, 0.75f, 0.0f));
            car->Raycastobj->transform().setLocalEulerAngles(Vec3(0.0f, -90.0f, 0.0f));
        }
        GameObject* bikeObj = t.standingBike(c.bikeAt);
        Rigidbody* bike = bikeObj->GetComponent<Rigidbody>();
        for (int i = 0; i < 40; ++i) {
            bike->setVelocity(c.push);
            t.step();
        }
        const Vec3 from = car->Raycastobj->transform().position();
        ASSERT_FALSE(
            Physics::Raycast(from, car->Raycastobj->transform().forward(), MovingAICar::kProbeLength))
            << "the bike is off the probe's line";
        EXPECT_EQ(car->Isslowdown, c.seen);
        EXPECT_EQ(TrafficWorld::lit(car), c.seen);
    }
}

// Two-way rides in the race scene as built, 60 s each on the arrow buttons: over onto one of the
// oncoming lines or right to the road's edge, then the brake held, so the bike crawls at 5 into
// the oncoming traffic. Vehicles stop for it and stand against it; none ever drives it back
// down the road, and no two vehicles on neighbouring lines touch.
TEST(TrafficVehicle, OncomingTrafficNeverShovesACrawlingBikeBack) {
    struct Lane {
        const char* what;
        float release;  // let go of the steering here: it eases off over a few steps
        float settle;   // where the bike ends up
    };
    const Lane lanes[] = {
        {"the inner oncoming line", -1.0f, -1.92f},
        {"the outer oncoming line", -2.6f, -4.05f},
        {"the road's edge, off every line", -5.0f, -5.0f},
    };
    constexpr float kBlow =
        1.0f;  // what meeting a vehicle's front may cost: its last step before it sees the bike
    for (const Lane& lane : lanes) {
        int heldRides = 0;
        for (int seed = 1; seed <= 10; ++seed) {
            SCOPED_TRACE(std::string(lane.what) + ", seed " + std::to_string(seed));
            TrafficRace r;
            Menupage::Checkistwoway = true;
            Random::seed(static_cast<uint64_t>(seed));
            r.load();
            r.ride(6.2);
            ASSERT_TRUE(r.ui->click("ShowTitlcontrol"));
            ASSERT_TRUE(r.ui->press("Leftmove"));
            for (int i = 0; i < 128 && simulated(r.bike()).x > lane.release; ++i) r.step();
            ASSERT_TRUE(r.ui->release("Leftmove"));
            ASSERT_TRUE(r.ui->press("Deaccel"));
            r.ride(0.5);
            ASSERT_NEAR(simulated(r.bike()).x, lane.settle, 0.02f);

            const float start = simulated(r.bike()).z;
            float furthest = start, worst = 0.0f, worstAt = 0.0f;
            int touchingNeighbours = 0;
            for (int i = 0; i < 54 * 64; ++i) {
                r.step();
                const float z = simulated(r.bike()).z;
                if (z - furthest < worst) worst = z - furthest, worstAt = r.time();
                furthest = std::max(furthest, z);
                std::vector<Bounds> bodies;
                for (auto& root : r.spawner()->Allvehilces) {
                    auto* car = root->transform().child(0)->gameObject().GetComponent<MovingAICar>();
                    if (car->gameObject().activeInHierarchy())
                        bodies.push_back(car->Bodyobj->GetComponent<BoxCollider>()->bounds());
                }
                for (size_t a = 0; a < bodies.size(); ++a)
                    for (size_t b = a + 1; b < bodies.size(); ++b)
                        if (std::fabs(bodies[a].center.x - bodies[b].center.x) > 1.0f &&
                            overlap(bodies[a], bodies[b]))
                            ++touchingNeighbours;
            }
            EXPECT_GT(worst, -kBlow) << "shoved back " << -worst << " units by " << worstAt << " s";
            EXPECT_FALSE(Gamecontrol::Gamestopnow);
            EXPECT_EQ(touchingNeighbours, 0) << "steps a vehicle touched one on the next line";
            // At 5 units a second the bike would cover 270 units; traffic standing against it holds it up.
            if (furthest - start < 250.0f) ++heldRides;
        }
        EXPECT_GE(heldRides, 3) << lane.what << ": rides where the bike met traffic";
    }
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
