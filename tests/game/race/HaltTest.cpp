/*
 * Stops a riding bike with Stopgamenow(), lets time pass and brings it back with Resumegamenow(),
 * checking what freezes, what is reset and what carries on. The halt makes the bike's Rigidbody
 * kinematic at once, and the traffic's bodies follow a second later. The resume undoes both,
 * clears the rider's input, restores health and starts a timed shield. The speed is kept across
 * the halt, while an active magnet is lost.
 */
#include <gtest/gtest.h>

#include "RaceFixture.h"
#include "game/traffic/AIvehilcecontrol.h"

using namespace lr;
using lr::test::RaceWorld;
using lr::test::simulated;

namespace {

Rigidbody* body(Gamecontrol* b) {
    return b->gameObject().GetComponent<Rigidbody>();
}

TEST(Halt, FreezesTheBikeAtOnceAndTheResumeRidesOnAtTheSameSpeed) {
    RaceWorld r;
    UIcontrol::IsTilt = false;
    Gamecontrol* b = r.ridingBike();
    Gamecontrol::Accel = true;
    // Two seconds at 10 a second on top of the start speed of 10 give the 30 that has to survive
    // the halt.
    r.ride(2.0);
    b->EnableMagnet();
    ASSERT_NEAR(b->speed, 30.0f, 1e-3f);

    b->Stopgamenow();
    EXPECT_TRUE(body(b)->isKinematic());
    EXPECT_TRUE(Gamecontrol::Gamestopnow);
    EXPECT_FALSE(Gamecontrol::Magnetpower);
    EXPECT_FALSE(b->Magneteffect->activeSelf());
    // Taken straight after the halt, with no step in between, so that even one more step of travel
    // would show up below.
    const float z = simulated(b).z, distance = Gamecontrol::Travelleddistance;
    r.ride(1.5);
    EXPECT_EQ(b->transform().position().z, z) << "drawn where it stopped, from the halt on";
    EXPECT_EQ(Gamecontrol::Travelleddistance, distance);
    EXPECT_NEAR(b->speed, 30.0f, 1e-3f) << "no motion runs while halted";

    // Buttons held at the halt count as released after the resume.
    Gamecontrol::Leftlean = true;
    // Puts steering, front and health out of place during the halt, so the checks after the resume
    // show a real reset. Accel is still on from the ride.
    Gamecontrol::Steerinput = -0.6f;
    b->Chasisobj->transform().setLocalEulerAngles(Vec3(0.0f, 4.0f, 0.0f));
    b->Health = 0.0f;
    b->Resumegamenow();
    EXPECT_FALSE(body(b)->isKinematic());
    EXPECT_FALSE(Gamecontrol::Gamestopnow);
    EXPECT_FALSE(Gamecontrol::Accel || Gamecontrol::Deaccel || Gamecontrol::Boosterclicked ||
                 Gamecontrol::Leftlean || Gamecontrol::Rightlean);
    EXPECT_EQ(Gamecontrol::Steerinput, 0.0f);
    // The quaternion is written with w first, so this is the identity: the front points straight
    // ahead.
    EXPECT_EQ(b->Chasisobj->transform().localRotation(), Quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(b->Health, 100.0f);
    EXPECT_FALSE(Gamecontrol::Magnetpower) << "a halt ends the magnet for good";
    EXPECT_FALSE(b->Magneteffect->activeSelf());

    r.step();
    // One step of coasting costs 8 * 0.02 = 0.16, which gives 29.84. Accel was cleared by the
    // resume, otherwise the speed would have gone up.
    EXPECT_NEAR(body(b)->velocity().z, 30.0f - 8.0f * 0.02f, 0.05f)
        << "rides on at the speed it had, coasting";
    EXPECT_GT(simulated(b).z, z);
}

TEST(Halt, ResumeShieldsTheBikeForThreeSeconds) {
    RaceWorld r;
    Gamecontrol* b = r.ridingBike();
    b->Stopgamenow();
    // A second spent halted; the shield's time has to run from the resume and not from the stop.
    r.ride(1.0);
    b->Resumegamenow();
    EXPECT_TRUE(b->Dontcrashnow);
    EXPECT_TRUE(b->Shieldobj->activeSelf());
    r.ride(2.96);
    EXPECT_TRUE(b->Dontcrashnow);
    // Brings the time since the resume to 3.02 s, just over the limit, after 2.96 s just under it.
    r.ride(0.06);
    EXPECT_FALSE(b->Dontcrashnow);
    EXPECT_FALSE(b->Shieldobj->activeSelf());
}

// The traffic keeps going for the first second of a halt and freezes after it; the resume
// lets it go again. It works through the spawner's list of vehicle bodies.
TEST(Halt, TrafficFreezesOneSecondAfterTheBike) {
    RaceWorld r;
    Gamecontrol* b = r.ridingBike();
    GameObject* spawnerObj = GameObject::Create("AIvehilcecontrol");
    auto* spawner = spawnerObj->AddComponent<AIvehilcecontrol>();
    spawner->setEnabled(false);  // only its list is wanted here
    AIvehilcecontrol::Obj = spawner;
    std::vector<Rigidbody*> cars;
    for (float x : {-3.0f, 3.0f}) {
        GameObject* car = GameObject::Create("Car");
        car->transform().setPosition(Vec3(x, 3.0f, 60.0f));
        car->AddComponent<BoxCollider>()->size = Vec3(2.0f, 1.5f, 4.0f);
        auto* rb = car->AddComponent<Rigidbody>();
        // Without gravity the cars keep their height of 3, so their velocity changes only if
        // something acts on them.
        rb->useGravity = false;
        rb->setVelocity(Vec3(0.0f, 0.0f, 20.0f));
        spawner->Allvehiclesrigidbodies.push_back(rb);
        cars.push_back(rb);
    }
    r.step();
    b->Stopgamenow();
    r.ride(0.96);
    for (Rigidbody* car : cars) {
        EXPECT_FALSE(car->isKinematic());
        EXPECT_NEAR(car->velocity().z, 20.0f, 0.01f) << "still driving";
    }
    // 0.96 s and 0.06 s make 1.02 s, so the freeze has to fall between the two checks.
    r.ride(0.06);
    for (Rigidbody* car : cars) EXPECT_TRUE(car->isKinematic());
    b->Resumegamenow();
    // Checked without a step after the resume: the bodies are released by the call itself.
    for (Rigidbody* car : cars) EXPECT_FALSE(car->isKinematic());
}

}  // namespace
