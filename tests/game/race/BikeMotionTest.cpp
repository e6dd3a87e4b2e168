/*
 * Drives a simulated bike through fixed spans of time and checks its speed, steering, roll and
 * place on the road. The tests build their own RaceWorld, take a bike that is still waiting with
 * bike() or already moving with ridingBike(), write the static input flags on Gamecontrol, and
 * advance the world with ride(seconds) or step(count). The Gamecontrol flags are set after
 * ridingBike() has returned, while UIcontrol::IsTilt is chosen before it. Results are read from
 * the component, from its Rigidbody and from the transforms of its parts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RaceFixture.h"

using namespace lr;
using lr::test::RaceWorld;
using lr::test::simulated;

namespace {

// deltaAngle from 0 folds the Euler angle into a signed one: 358 degrees comes out as -2, so a
// lean to the right can be compared with a negative number.
float roll(Gamecontrol* b) {
    return math::deltaAngle(0.0f, b->Carbody->transform().localEulerAngles().z);
}
// Yaw of the front part against its parent, folded in the same way as the roll, so the heading of
// the whole bike does not enter into it.
float frontYaw(Gamecontrol* b) {
    return math::deltaAngle(0.0f, b->Chasisobj->transform().localEulerAngles().y);
}
Rigidbody* body(Gamecontrol* b) {
    return b->gameObject().GetComponent<Rigidbody>();
}

TEST(BikeMotion, StandsThroughTheIntroAndRidesFromFiveSeconds) {
    RaceWorld r;
    Gamecontrol* b = r.bike();
    r.ride(4.9);
    EXPECT_TRUE(Gamecontrol::Intronow);
    EXPECT_NEAR(b->transform().position().z, 0.0f, 1e-4f) << "the resource holds the bike still";
    EXPECT_EQ(Gamecontrol::Travelleddistance, 0.0f);
    r.ride(0.2);
    EXPECT_FALSE(Gamecontrol::Intronow);
    // An equality, not a test for one bit: a position axis still frozen from the intro would fail
    // here too.
    EXPECT_EQ(body(b)->constraints(), RigidbodyConstraints::FreezeRotation)
        << "position free, turning frozen";
    r.ride(2.0);
    // Coasting at the start speed of 10, a distance unit being 4 world units.
    EXPECT_NEAR(b->speed, 10.0f, 1e-4f);
    // Two seconds at 10 make 20 world units, which is 5 in the distance counter's units.
    EXPECT_NEAR(b->transform().position().z, 20.0f, 0.5f);
    // Measured against the actual position, not against 20, so a small error in the position is
    // not counted a second time.
    EXPECT_NEAR(Gamecontrol::Travelleddistance, b->transform().position().z * 0.25f, 0.1f);
    EXPECT_NEAR(b->transform().position().y, 0.02f, 0.03f) << "rests on the road";
}

TEST(BikeMotion, WaitsForAnOpenPopupInsteadOfStartingItself) {
    RaceWorld r;
    GameObject* m = GameObject::Create("PopupManager");
    m->AddComponent<PopupManager>()->ShowCoinsPopup();
    Gamecontrol* b = r.bike();
    // Well past the 5 s at which the bike otherwise starts itself. With no Startnow pending
    // either, the start is withheld and not merely late.
    r.ride(8.0);
    EXPECT_TRUE(Gamecontrol::Intronow);
    EXPECT_FALSE(b->IsInvoking("Startnow"));
}

// Speed over time under the pedals, from the start speed of 10 with a top speed of 50.
struct SpeedCase {
    const char* what;
    // Run once, after the bike is riding. Nothing clears the flags again, so the pedals count as
    // held for the whole of the ride.
    std::function<void()> pedals;
    double seconds;
    float expected;
};

TEST(BikeMotion, SpeedUnderThePedals) {
    // Both pedals change the speed by 10 a second. Braking for 0.3 s gives 10 - 3 = 7 and would
    // reach 5 after 0.5 s, so 2 s tests the floor. Accelerating for 3.9 s gives 10 + 39 = 49, just
    // short of the top.
    const std::vector<SpeedCase> cases = {
        {"coasting never slows below the start speed", [] {}, 3.0, 10.0f},
        {"the brake alone stops at 5", [] { Gamecontrol::Deaccel = true; }, 0.3, 7.0f},
        {"and goes no lower", [] { Gamecontrol::Deaccel = true; }, 2.0, 5.0f},
        {"the accelerator gains 10 per second", [] { Gamecontrol::Accel = true; }, 3.9, 49.0f},
        {"and reaches a top speed of 50 at 4 s", [] { Gamecontrol::Accel = true; }, 4.0, 50.0f},
        {"where it stays", [] { Gamecontrol::Accel = true; }, 6.0, 50.0f},
        {"both pedals at once gain nothing", [] { Gamecontrol::Accel = Gamecontrol::Deaccel = true; }, 2.0,
         10.0f},
    };
    for (const SpeedCase& c : cases) {
        // A new world for each case. The cases rely on cleared flags: the accelerator rows set
        // Accel alone, right after rows that left Deaccel on.
        RaceWorld r;
        Gamecontrol* b = r.ridingBike();
        c.pedals();
        r.ride(c.seconds);
        EXPECT_NEAR(b->speed, c.expected, 1e-3f) << c.what;
        EXPECT_NEAR(body(b)->velocity().z, b->speed, 0.05f) << c.what << ": the velocity follows the speed";
    }
}

TEST(BikeMotion, ReleasingTheAcceleratorLosesEightPerSecondDownToTen) {
    RaceWorld r;
    Gamecontrol* b = r.ridingBike();
    Gamecontrol::Accel = true;
    r.ride(4.0);
    Gamecontrol::Accel = false;
    r.ride(1.0);
    // One second off the pedal takes 8 from the 50 reached before.
    EXPECT_NEAR(b->speed, 42.0f, 1e-3f);
    r.ride(5.0);
    // The remaining 32 take 4 s at 8 a second, so 5 s is enough to arrive. The tolerance of 0.16
    // is one step's loss, 8 * 0.02, by which the speed may dip under 10.
    EXPECT_NEAR(b->speed, 10.0f, 0.16f);
    r.ride(1.0);
    EXPECT_GE(b->speed, 10.0f - 0.16f);
}

TEST(BikeMotion, BoosterHoldsSeventyFromFiftyWhileTheChargeLasts) {
    RaceWorld r;
    Gamecontrol* b = r.ridingBike();
    b->Boostercount = 100.0f;
    Gamecontrol::Accel = true;  // the rider keeps the accelerator down and fires the booster
    r.ride(4.0);
    Gamecontrol::Boosterclicked = true;
    // Starting values outside the possible range, so the first step replaces both. Equal extremes
    // at the end then prove that the speed was 70 after each of the 450 steps, the first included.
    float lowest = 1e9f, highest = 0.0f;
    for (int i = 0; i < 450; ++i) {  // 9 s of a 10 s charge
        r.step();
        lowest = std::min(lowest, b->speed);
        highest = std::max(highest, b->speed);
    }
    EXPECT_EQ(lowest, 70.0f);
    EXPECT_EQ(highest, 70.0f);
    EXPECT_TRUE(b->IsBooster);
    EXPECT_TRUE(b->Nitroeffect->activeSelf());
    // The charge burns 10 a second: 100 - 9 * 10 leaves 10, which is also what the second press
    // below has to draw on.
    EXPECT_NEAR(b->Boostercount, 10.0f, 0.01f);

    Gamecontrol::Boosterclicked = false;  // let go before the end
    r.step();
    EXPECT_EQ(b->speed, 50.0f) << "clamped back to the top speed at once";
    EXPECT_FALSE(b->IsBooster);
    EXPECT_FALSE(b->Nitroeffect->activeSelf());

    // Pressing again starts a new boost from the current speed.
    Gamecontrol::Boosterclicked = true;
    r.step();
    EXPECT_EQ(b->speed, 70.0f);
}

// Held past the end of the charge the booster button still lifts the top speed.
TEST(BikeMotion, BoosterHeldPastTheEndOfTheChargeIsNotClamped) {
    // accel is the state of the accelerator from the moment the booster is pressed; perSecond is
    // the change of speed expected once the charge is gone.
    struct Case {
        bool accel;
        float perSecond;
    };
    for (Case c : {Case{false, -8.0f}, Case{true, 10.0f}}) {
        RaceWorld r;
        Gamecontrol* b = r.ridingBike();
        b->Boostercount = 100.0f;
        Gamecontrol::Accel = true;
        r.ride(4.0);
        Gamecontrol::Accel = c.accel;
        Gamecontrol::Boosterclicked = true;
        // The full charge lasts 10 s, so this ends about 0.1 s after it has run out, with the
        // button still down.
        r.ride(10.1);
        EXPECT_LE(b->Boostercount, 0.0f);
        EXPECT_FALSE(b->IsBooster) << "the boost ended with the charge";
        // A baseline is taken here because the speed has already begun to drift from 70 in the
        // last moments of the ride above.
        const float atEnd = b->speed;
        r.ride(1.0);
        EXPECT_NEAR(b->speed - atEnd, c.perSecond, 0.05f) << "accelerator " << c.accel;
        // After roughly 1.1 s without boost the speed is near 61 when coasting and near 81 when
        // accelerating, both above the usual limit.
        EXPECT_GT(b->speed, 50.0f);
        Gamecontrol::Boosterclicked = false;
        Gamecontrol::Accel = false;
        // Releasing the button brings the limit back within one step, from either speed, instead
        // of letting the speed run down by 8 a second.
        r.step();
        EXPECT_EQ(b->speed, 50.0f);
    }
}

// Steering with the arrow buttons moves by 0.05 a step.
TEST(BikeMotion, ArrowSteeringSteps) {
    struct Case {
        const char* what;
        float from;
        bool left, right;
        int steps;
        float expected;
    };
    const std::vector<Case> cases = {
        {"19 steps left are not yet a full lean", 0.0f, true, false, 19, -0.95f},
        {"20 steps left are", 0.0f, true, false, 20, -1.0f},
        {"and it goes no further", 0.0f, true, false, 30, -1.0f},
        {"20 steps right", 0.0f, false, true, 20, 1.0f},
        {"left wins when both are held", 0.0f, true, true, 5, -0.25f},
        {"released, it comes back by 0.05 a step", 1.0f, false, false, 10, 0.5f},
        {"and stops at the centre", 1.0f, false, false, 25, 0.0f},
        {"from the left too", -0.3f, false, false, 10, 0.0f},
    };
    for (const Case& c : cases) {
        RaceWorld r;
        UIcontrol::IsTilt = false;
        r.ridingBike();
        // Written after ridingBike(), so that the case's starting value is the one the first
        // counted step works from.
        Gamecontrol::Steerinput = c.from;
        Gamecontrol::Leftlean = c.left;
        Gamecontrol::Rightlean = c.right;
        r.step(c.steps);
        EXPECT_NEAR(Gamecontrol::Steerinput, c.expected, 1e-4f) << c.what;
        // Twenty float additions of 0.05 need not add up to exactly 1, so the full lean has to be
        // set to its limit, not just come close to it.
        if (std::abs(c.expected) == 1.0f) {
            EXPECT_EQ(std::abs(Gamecontrol::Steerinput), 1.0f) << c.what;
        }
    }
}

TEST(BikeMotion, TiltIgnoresTheButtonsAndArrowsIgnoreTheTilt) {
    struct Case {
        bool tilt;
        float g;
        float expected;
    };
    // The tilt is multiplied by 6 and limited to 1: 0.1 g gives 0.6, and -0.5 g would give -3 but
    // stops at -1. With tilt off, the same -0.5 g is ignored and one step of the right button
    // gives 0.05.
    for (Case c : {Case{true, 0.1f, 0.6f}, Case{true, -0.5f, -1.0f}, Case{false, -0.5f, 0.05f}}) {
        RaceWorld r;
        UIcontrol::IsTilt = c.tilt;
        r.ridingBike();
        r.input->setTilt(c.g);
        Gamecontrol::Rightlean = true;
        r.step();
        EXPECT_NEAR(Gamecontrol::Steerinput, c.expected, 1e-4f) << "tilt " << c.tilt << " at " << c.g << " g";
    }
}

TEST(BikeMotion, SteeringMovesSidewaysRollsTheBodyAndYawsTheFront) {
    RaceWorld r;
    UIcontrol::IsTilt = false;
    Gamecontrol* b = r.ridingBike();
    // Starts near the left edge to leave room: the 60 steps of steering below cover about 7.6
    // units and end near x = 3.1, short of the edge at 5.
    b->transform().setPosition(Vec3(-4.5f, 0.02f, 0.0f));
    r.step();
    Gamecontrol::Rightlean = true;
    r.step(20);
    // The steering grows 0.05, 0.10 and so on up to 1.00 over the 20 steps, which adds up to 10.5;
    // times 0.15 that is 1.575 units.
    EXPECT_NEAR(simulated(b).x, -4.5f + 0.15f * 10.5f, 0.02f) << "0.15 a step times the steering";
    // Steering is already full here; the extra steps give the roll and the yaw time to settle.
    r.step(40);
    EXPECT_NEAR(roll(b), -2.0f, 0.1f) << "2 degrees of roll per unit of steering, to the right is negative";
    EXPECT_NEAR(frontYaw(b), 5.0f, 0.2f);
}

TEST(BikeMotion, RoadEdgeStopsTheRollAndLetsGoAtOnce) {
    RaceWorld r;
    UIcontrol::IsTilt = false;
    Gamecontrol* b = r.ridingBike();
    Gamecontrol::Rightlean = true;
    // The first 20 steps cover 1.575 units and the rest go at 0.15 a step, so the edge is reached
    // at about step 43. The other steps let the bike come upright.
    r.step(100);  // far enough to reach x = 5
    EXPECT_EQ(simulated(b).x, 5.0f);
    EXPECT_TRUE(b->Reachedboundarieds);
    EXPECT_EQ(Gamecontrol::Steerinput, 1.0f);
    EXPECT_NEAR(roll(b), 0.0f, 0.01f) << "upright again at the fast rate";
    EXPECT_NEAR(frontYaw(b), 0.0f, 0.01f);

    // The left button takes the steering back to the centre and leans left at once.
    Gamecontrol::Rightlean = false;
    // Done by hand because the flag is written directly here; pressing the HUD's left button
    // centres the steering itself.
    Gamecontrol::Steerinput = 0.0f;
    Gamecontrol::Leftlean = true;
    r.step();
    EXPECT_LT(simulated(b).x, 5.0f);
    // The position leaves the edge in the first step, while the flag is checked only after a
    // second one.
    r.step();
    EXPECT_FALSE(b->Reachedboundarieds);
}

TEST(BikeMotion, AtTheMinimumSpeedTheBikeCannotMoveSideways) {
    RaceWorld r;
    UIcontrol::IsTilt = false;
    Gamecontrol* b = r.ridingBike();
    Gamecontrol::Deaccel = true;
    // The brake needs 0.5 s to get from 10 to 5 and stays on afterwards, which keeps the speed at
    // the minimum while steering.
    r.ride(1.0);
    ASSERT_EQ(b->speed, 5.0f);
    Gamecontrol::Rightlean = true;
    // At a normal speed these 20 steps would carry the bike 1.575 units to the side.
    r.step(20);
    EXPECT_EQ(Gamecontrol::Steerinput, 1.0f) << "the steering still changes";
    EXPECT_NEAR(b->transform().position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(roll(b), 0.0f, 0.01f);
}

TEST(BikeMotion, InTheAirTheSpeedCannotFallBelowSixty) {
    RaceWorld r;
    Gamecontrol* b = r.ridingBike(80.0f);
    b->IsInAir = true;
    r.step();
    EXPECT_EQ(b->speed, 60.0f);
    EXPECT_NEAR(body(b)->velocity().z, 10.0f, 0.05f) << "the raised speed takes effect from the next step";
    r.step();
    // Coasting takes off 0.16 before the velocity is set, so the body moves at 59.84 even though
    // the floor is 60.
    EXPECT_NEAR(body(b)->velocity().z, 60.0f - 8.0f * 0.02f, 0.05f);
    b->IsInAir = false;
    r.ride(1.0);
    EXPECT_LT(b->speed, 60.0f);
}

}  // namespace
