#include <gtest/gtest.h>

#include <cmath>

#include "RaceFixture.h"
#include "app/Autopilot.h"
#include "engine/ui/Button.h"

using namespace lr;
using lr::test::RaceHud;

namespace {

/// The race scene with the built-in rider on the buttons.
struct PilotedRace : RaceHud {
    PilotedRace() { w.rt.addSystem(std::make_unique<Autopilot>()); }
};

GameObject* parkedCar(float x, float z) {
    GameObject* car = GameObject::Create("Car");
    car->layer = Layers::TrafficBodies;
    car->transform().setPosition(Vec3(x, 0.8f, z));
    car->AddComponent<BoxCollider>()->size = Vec3(2.0f, 1.6f, 4.5f);
    return car;
}

TEST(Autopilot, RidesOnlyThroughTheButtonsOnceTheyAreUp) {
    PilotedRace r;
    r.load();
    r.ride(5.5);
    EXPECT_FALSE(Gamecontrol::Accel) << "hands off during the countdown";
    EXPECT_TRUE(UIcontrol::IsTilt);
    r.ride(0.7);
    EXPECT_FALSE(UIcontrol::IsTilt) << "switched to the arrow buttons with the HUD's own switch";
    r.ride(0.1);
    EXPECT_TRUE(Gamecontrol::Accel);
    EXPECT_TRUE(UiSystem::current()->findButton("Accelnow")->isPressed()) << "held as a thumb would";
}

TEST(Autopilot, SteersAroundWhatIsAheadAndGoesBackToIt) {
    PilotedRace r;
    r.load();
    parkedCar(0.0f, 160.0f);
    parkedCar(-4.0f, 166.0f);
    r.ride(6.3);
    Gamecontrol* bike = r.bike();
    float closest = 1e9f;
    while (bike->transform().position().z < 200.0f && r.time() < 30.0f) {
        r.step();
        const Vec3 p = bike->transform().position();
        for (Vec3 car : {Vec3(0.0f, 0.0f, 160.0f), Vec3(-4.0f, 0.0f, 166.0f)})
            if (std::fabs(p.z - car.z) < 3.5f) closest = std::min(closest, std::fabs(p.x - car.x));
    }
    EXPECT_GE(bike->transform().position().z, 200.0f);
    EXPECT_GT(closest, 1.4f) << "never alongside a car closer than its own width";
    EXPECT_GT(bike->speed, 40.0f) << "swerved without stopping";
}

/// Drives its object straight down the road at traffic speed.
struct Cruise : Behaviour {
    float speed = 20.0f;
    void FixedUpdate() override {
        Vec3 p = transform().position();
        p.z += speed * Runtime::current().time().deltaTime();
        transform().setPosition(p);
    }
};

TEST(Autopilot, BoxedInByTrafficAheadAndAlongsideItDropsBackAndGetsOut) {
    PilotedRace r;
    r.load();
    r.ride(6.3);
    Gamecontrol* bike = r.bike();
    bike->speed = 20.0f;
    const Vec3 at = bike->transform().position();
    // A car ahead in its line and one level with it on either side, all at traffic speed:
    // riding at their speed it would stay hemmed in for good.
    GameObject* ahead = parkedCar(at.x, at.z + 14.0f);
    for (GameObject* car : {ahead, parkedCar(at.x - 2.2f, at.z + 0.5f), parkedCar(at.x + 2.2f, at.z + 0.5f)})
        car->AddComponent<Cruise>();
    r.ride(20.0);
    EXPECT_GT(bike->transform().position().z, ahead->transform().position().z + 5.0f)
        << "still behind at x " << bike->transform().position().x;
}

TEST(Autopilot, AVehicleStandingInItsLineWithNoWayRoundBringsItDownToAHarmlessCrawl) {
    PilotedRace r;
    r.load();
    r.ride(6.3);
    Gamecontrol* bike = r.bike();
    bike->speed = 40.0f;
    const Vec3 at = bike->transform().position();
    // A car standing in its line, and the lines beside walled off all the way to it: braking
    // only to the traffic's speed would still run into it hard enough to end the ride.
    GameObject* standing = parkedCar(at.x, at.z + 70.0f);
    standing->tag = Tags::AI;  // a vehicle of the traffic: running into it ends the ride
    for (float dz = 0.0f; dz <= 72.0f; dz += 4.5f)
        for (float side : {-2.2f, 2.2f}) parkedCar(at.x + side, at.z + dz);
    r.ride(12.0);
    EXPECT_FALSE(Gamecontrol::Gamestopnow) << "ran into it at " << bike->speed;
    EXPECT_LT(bike->speed, Gamecontrol::kContactSpeed);
    EXPECT_LT(bike->transform().position().z, standing->transform().position().z);
}

TEST(Autopilot, FiresTheBoosterWhenChargedAndLetsGoWhenItRunsOut) {
    PilotedRace r;
    r.load();
    r.ride(7.0);
    Gamecontrol* bike = r.bike();
    bike->Boostercount = 40.0f;
    r.ride(0.2);
    EXPECT_TRUE(Gamecontrol::Boosterclicked);
    EXPECT_TRUE(bike->IsBooster);
    EXPECT_TRUE(Gamecontrol::Accel);
    r.ride(4.0);
    EXPECT_FALSE(Gamecontrol::Boosterclicked);
    EXPECT_TRUE(Gamecontrol::Accel) << "back on the accelerator alone";
    EXPECT_LE(bike->speed, bike->Maxspeed);
}

}  // namespace

namespace {

// On an open road it rides the fastest bikes flat out: it must not read open road it cannot
// see to the end of at that speed as a road it is boxed in on.
TEST(Autopilot, RidesAFastBikeFlatOutOnAnOpenRoad) {
    for (float top : {50.0f, 90.0f, 125.0f}) {
        PilotedRace r;
        r.load();
        r.bike()->Maxspeed = top;
        r.ride(6.3);
        r.ride((top - 10.0f) / 10.0f + 2.0f);
        EXPECT_FALSE(Gamecontrol::Deaccel) << "top speed " << top;
        EXPECT_NEAR(r.bike()->speed, top, 0.5f) << "top speed " << top;
    }
}

// Pressed against a vehicle's tail (knocked there, or caught by a ramp it cannot ride up), it
// still sees that vehicle and moves out from behind it instead of pushing on.
TEST(Autopilot, PressedAgainstAVehiclesTailItStillSeesItAndGoesRound) {
    PilotedRace r;
    r.load();
    r.ride(6.3);
    Gamecontrol* bike = r.bike();
    bike->Maxspeed = 125.0f;
    bike->speed = 60.0f;
    const Vec3 at = bike->transform().position();
    GameObject* car = parkedCar(at.x, at.z + 3.25f);  // its tail 1 unit ahead of the bike's middle
    car->AddComponent<Cruise>();
    r.ride(4.0);
    EXPECT_GT(std::fabs(bike->transform().position().x - car->transform().position().x), 1.4f)
        << "still behind it";
}

}  // namespace

namespace {

// A boost lifts even a crawling bike to its top speed at once: with traffic across the road
// a hundred units on it keeps its finger off, though nothing is inside its usual look ahead.
TEST(Autopilot, NoBoostFromACrawlOnAFastBikeWithTrafficAhead) {
    PilotedRace r;
    r.load();
    r.ride(6.3);
    Gamecontrol* bike = r.bike();
    bike->Maxspeed = 125.0f;
    bike->speed = 20.0f;
    const float z = bike->transform().position().z + 100.0f;
    for (float lane : Autopilot::kLanes) parkedCar(lane, z);
    bike->Boostercount = 100.0f;
    r.ride(0.3);
    EXPECT_FALSE(Gamecontrol::Boosterclicked);
    EXPECT_LT(bike->speed, 40.0f);
}

}  // namespace
