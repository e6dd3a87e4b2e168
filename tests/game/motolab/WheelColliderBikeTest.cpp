/*
 * Checks how AIControl rides on the fixture's flat floor: gear changes, speed and engine limits,
 * brakes, crashes, the power shift, suspension and surface effects. A test configures the bike
 * before it wakes, usually lets it settle, then sets inputs on its fields in touch mode or feeds
 * keys, and after some steps reads the bike, its wheel colliders and its body. Where speed
 * matters, cruise is called again before a step, because torque, brakes and drag would otherwise
 * change it. Step counts assume 0.02 s a step, so 50 steps are one second.
 */
#include <cmath>
#include <string>
#include <vector>

#include "BikeFixture.h"
#include "engine/render/ParticleSystem.h"

namespace lr::test {
namespace {

// A velocity of 25 therefore reads as 67.5, and a figure of 200 needs a velocity of about 74.1.
constexpr float kFigure = 2.7f;  // speed figure per unit of velocity

// Euler angles may come back as 0 to 360; folding them makes a tilt of 359 read as -1, so
// comparisons against 0 work on both sides.
float zAngle(const GameObject& g) {
    return math::deltaAngle(0.0f, g.transform().eulerAngles().z);
}

TEST_F(BikeTest, ThrottleAtAStandstillTakesTheAutomaticGearboxOutOfReverse) {
    AudioSource* gearSound = nullptr;
    // The source is made inside configure because sound() hangs it on bikeObj, which makeBike
    // creates first. The double assignment keeps a pointer for the checks below.
    makeBike([&](AIControl& b) { b.bikeSounds.switchGear = gearSound = sound("Gear"); });
    EXPECT_FALSE(bike->NeutralGear);  // the automatic gearbox has no neutral
    settle();
    ASSERT_EQ(bike->currentGear, 0);
    ASSERT_FALSE(gearSound->isPlaying());

    bike->accelFwd = 1.0f;
    steps(1);
    EXPECT_EQ(bike->currentGear, 1);
    EXPECT_TRUE(gearSound->isPlaying());
    EXPECT_FLOAT_EQ(bike->shiftTime, 0.9f);  // 1 after a shift up, less one step's 0.1
    // The next gear waits a second even though the engine revs up at once.
    steps(45);
    // 46 steps have passed since the throttle opened, 0.92 s, so the one-second wait is still
    // running.
    EXPECT_EQ(bike->currentGear, 1);
}

TEST_F(BikeTest, FullReverseAtAStandstillBacksTheBikeUpWithinItsLimit) {
    makeBike();
    settle();
    // Starts from a forward gear so that the 0 checked after the step must come from the gearbox
    // and not from the settled state.
    bike->currentGear = 1;
    bike->accelBack = -1.0f;
    steps(1);
    EXPECT_EQ(bike->currentGear, 0);
    EXPECT_TRUE(bike->Backward);
    EXPECT_FLOAT_EQ(bike->accel, 1.0f);  // the brake input, turned round, drives the bike backwards
    EXPECT_LT(rear().motorTorque, 0.0f);

    const float startZ = bikeObj->transform().position().z;
    float fastest = 0.0f;
    bool heldAtTheLimit = false;
    // 600 steps are 12 s. The first 450 leave time to speed up and overshoot; from then on the
    // speed must stay near the limit.
    for (int i = 0; i < 600; ++i) {
        steps(1);
        fastest = std::max(fastest, bike->speed);
        // The spinning rear wheel carries it a little past the limit once; then it holds there.
        if (i >= 450) {
            EXPECT_NEAR(bike->speed, bike->bikeSetting.LimitBackwardSpeed, 2.0f) << "step " << i;
        }
        // The speed figure is positive in reverse too, so it compares directly with the limit.
        if (bike->speed >= bike->bikeSetting.LimitBackwardSpeed) {
            EXPECT_EQ(rear().motorTorque, 0.0f) << "step " << i;
            // A wheel already spinning faster than the engine asks is cut before the limit counts.
            heldAtTheLimit = heldAtTheLimit || rear().brakeTorque == 2000.0f;
        }
    }
    EXPECT_EQ(bike->currentGear, 0);
    EXPECT_LT(bikeObj->transform().position().z, startZ - 30.0f);
    // The 2000 brake need not appear on every step over the limit, so one sighting in the whole
    // run is enough.
    EXPECT_TRUE(heldAtTheLimit);
    EXPECT_LT(fastest, bike->bikeSetting.LimitBackwardSpeed + 5.0f);
}

// The rows bracket each limit: forward between the figures 200 and 230, reverse between 50 and 70.
// One step after the velocity is set is enough to read the wheel, and it leaves the bike little
// time to drift across the limit.
TEST(BikeLimits, PastItsSpeedLimitTheDrivenWheelGetsNoTorqueButABrake) {
    struct Row {
        const char* what;
        int gear;
        float velocity;  // along z, units per second
        bool driven;
    };
    const Row rows[] = {
        {"forward gear under the forward limit", 3, 200.0f / kFigure, true},
        {"forward gear over the forward limit", 3, 230.0f / kFigure, false},
        {"reverse under the reverse limit", 0, -50.0f / kFigure, true},
        {"reverse over the reverse limit", 0, -70.0f / kFigure, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        BikeRig rig;
        AIControl* bike = rig.makeBike();
        rig.settle();  // standing in gear 0: ready to reverse
        bike->currentGear = r.gear;
        if (r.gear == 0)
            bike->accelBack = -1.0f;
        else
            bike->accelFwd = 1.0f;
        rig.cruise(Vec3(0.0f, 0.0f, r.velocity));
        rig.steps(1);
        // Only the direction is compared, so an automatic change between forward gears does not
        // fail the row, while a flip into or out of reverse stops it.
        ASSERT_EQ(bike->currentGear > 0, r.gear > 0);
        if (r.driven) {
            // Tested against 0 and not for a sign, because the torque is negative in reverse.
            EXPECT_NE(rig.rear().motorTorque, 0.0f);
            EXPECT_EQ(rig.rear().brakeTorque, 0.0f);
        } else {
            EXPECT_EQ(rig.rear().motorTorque, 0.0f);
            EXPECT_EQ(rig.rear().brakeTorque, 2000.0f);
        }
    }
}

// Each step keeps 95 per cent of the engine speed and adds 700. From 0 the tenth step would give
// about 5617, over 5500, so it is cut to 5200. The next step gives 5200 x 0.95 + 700 = 5640, which
// is cut again, so from the first cut on every step ends at 5200.
TEST_F(BikeTest, EngineSpeedOverTheRedlineIsCutBackInTheSameStep) {
    // In neutral the throttle alone revs the engine: 1400 x |reverse ratio 10| x 0.05 = 700 a step.
    makeBike([](AIControl& b) { b.bikeSetting.automaticGear = false; });
    ASSERT_TRUE(bike->NeutralGear);
    bike->accelFwd = 1.0f;
    int cuts = 0;
    for (int i = 0; i < 80; ++i) {
        // Must be read before the step, since the expected value is worked out from it.
        float before = bike->motorRPM;
        steps(1);
        float revved = before * 0.95f + 700.0f;
        if (revved > 5500.0f) {
            EXPECT_EQ(bike->motorRPM, 5200.0f) << "step " << i;
            ++cuts;
        } else {
            EXPECT_NEAR(bike->motorRPM, revved, 0.01f) << "step " << i;
        }
    }
    // Without this the loop would also pass if the engine never reached the redline.
    EXPECT_GE(cuts, 5);
}

TEST_F(BikeTest, TheHandbrakeHoldsOnlyTheRearWheelAndTheReverseInputBrakesBoth) {
    struct Row {
        const char* what;
        std::vector<KeyCode> keys;
        // The two handbrake rows differ only in the throttle, which shows that the front wheel's
        // 3000 goes with the shut throttle and not with the handbrake.
        float frontBrake, rearBrake;
    };
    const Row rows[] = {
        {"reverse input", {KeyCode::S}, 8000.0f, 8000.0f},
        {"handbrake with the throttle open", {KeyCode::W, KeyCode::Space}, 0.0f, 8000.0f},
        {"handbrake with the throttle shut", {KeyCode::Space}, 3000.0f, 8000.0f},
        {"throttle", {KeyCode::W}, 0.0f, 0.0f},
    };
    makeBike([](AIControl& b) { b.controlMode = AIControl::ControlMode::simple; });
    settle();
    // In a forward gear and moving, S acts as a brake; from a standstill full reverse input would
    // back the bike up.
    bike->currentGear = 2;
    // Every row follows a full brake on both wheels, so a brake left over from it would show.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        key(KeyCode::S, true);
        for (int i = 0; i < 10; ++i) {
            cruise(Vec3(0.0f, 0.0f, 8.0f));
            steps(1);
        }
        key(KeyCode::S, false);
        // Confirms the starting point of the row: if the full brake had not been applied, a
        // leftover could not be detected.
        ASSERT_EQ(front().brakeTorque, 8000.0f);
        for (KeyCode k : r.keys) key(k, true);
        for (int i = 0; i < 10; ++i) {
            cruise(Vec3(0.0f, 0.0f, 8.0f));
            steps(1);
        }
        EXPECT_EQ(front().brakeTorque, r.frontBrake);
        EXPECT_EQ(rear().brakeTorque, r.rearBrake);
        // All rows share one bike and one input system, so a key left down would spoil the next
        // row.
        for (KeyCode k : r.keys) key(k, false);
    }
}

// The lean is built up first and asserted, so the upright body after the crash is a real change.
// The crash is set through the flag, not by a collision, and one step must carry out the whole
// changeover.
TEST_F(BikeTest, ACrashStopsTheLeanStraightensTheBodyAndFreesTheBike) {
    makeBike();
    settle();
    bike->currentGear = 3;
    bike->accelFwd = 1.0f;
    bike->steerAmount = 1.0f;
    for (int i = 0; i < 40; ++i) {
        cruise(Vec3(0.0f, 0.0f, 30.0f));
        steps(1);
    }
    GameObject& mainBody = *bike->bikeSetting.MainBody;
    ASSERT_GT(std::fabs(zAngle(mainBody)), 10.0f);  // leaning into the turn
    GameObject* wheelModel = bike->wheels[0].wheel.get();
    // The wheel model's own collider is off while riding; the crash swaps it with the wheel
    // collider, as the loop below checks.
    ASSERT_FALSE(wheelModel->GetComponent<Collider>()->enabled());

    bike->crash = true;
    steps(1);
    EXPECT_EQ(mainBody.transform().localRotation(), Quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(bike->Wheelie, 0.0f);
    for (const AIControl::WheelComponent& wc : bike->wheels) {
        EXPECT_FALSE(wc.collider->enabled());
        EXPECT_TRUE(wc.wheel->GetComponent<Collider>()->enabled());
    }
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::None);
    // Nothing holds it upright any more: tipped over, it stays tipped.
    bikeObj->transform().setEulerAngles(Vec3(0.0f, 0.0f, 30.0f));
    steps(1);
    // The same 30 degree tilt is undone within one step while riding, so more than 25 left here
    // shows that the righting has stopped.
    EXPECT_GT(std::fabs(zAngle(*bikeObj)), 25.0f);
    EXPECT_EQ(mainBody.transform().localRotation(), Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

// The counterpart of the crash test: the same tilt is set, but without the crash flag one step
// brings the bike back up, and the body's z rotation stays frozen.
TEST_F(BikeTest, RidingTheBikeIsTurnedUprightEveryFrame) {
    makeBike();
    settle();
    bikeObj->transform().setEulerAngles(Vec3(0.0f, 0.0f, 30.0f));
    steps(1);
    EXPECT_NEAR(zAngle(*bikeObj), 0.0f, 0.5f);
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeRotationZ);
}

// Over 50 steps, one second, the charge falls by 20 or rises by 10, which is 0.4 or 0.2 a step.
// The manual box with neutral cleared keeps the bike in gear 3, so no automatic change disturbs
// the measurement.
TEST_F(BikeTest, PowerShiftSpendsTwentyASecondRechargesTenAndRestartsOnlyAboveTwenty) {
    makeBike([](AIControl& b) {
        b.bikeSetting.automaticGear = false;
        b.NeutralGear = false;
        b.currentGear = 3;
    });
    auto ride = [&](int n) {
        for (int i = 0; i < n; ++i) {
            cruise(Vec3(0.0f, 0.0f, 25.0f));  // speed figure 67.5, over the 50 a shift needs
            steps(1);
        }
    };
    bike->accelFwd = 1.0f;
    bike->shift = true;
    // A few steps let the shift start before the charge is sampled, so the next 50 steps all
    // spend.
    ride(5);
    ASSERT_TRUE(bike->shifting);
    EXPECT_EQ(bike->curTorque, bike->bikeSetting.shiftPower);
    float charge = bike->powerShift;
    ride(50);
    EXPECT_NEAR(charge - bike->powerShift, 20.0f, 1e-3f);
    EXPECT_GT(bike->Wheelie, 0.0f);  // the front lifts while the shift runs

    bike->shift = false;
    charge = bike->powerShift;
    ride(50);
    EXPECT_FALSE(bike->shifting);
    EXPECT_EQ(bike->curTorque, bike->bikeSetting.bikePower);
    EXPECT_NEAR(bike->powerShift - charge, 10.0f, 1e-3f);

    // Spent to nothing and still held: it recharges, and starts again only past 20.
    bike->shift = true;
    // Rides one step at a time to stop exactly when the charge reaches 0; the count only keeps a
    // broken drain from looping for ever.
    for (int i = 0; i < 300 && bike->powerShift > 0.0f; ++i) ride(1);
    ASSERT_EQ(bike->powerShift, 0.0f);
    ride(1);
    EXPECT_FALSE(bike->shifting);
    EXPECT_EQ(bike->curTorque, bike->bikeSetting.bikePower);
    float last = bike->powerShift;
    int guard = 0;
    // Keeps the charge from before each step, so when the shift restarts, last is the value that
    // allowed it. At 0.2 a step, 20 is about 100 steps away; the guard of 400 merely ends a loop
    // that never restarts.
    while (!bike->shifting && ++guard < 400) {
        last = bike->powerShift;
        ride(1);
    }
    ASSERT_TRUE(bike->shifting);
    EXPECT_GT(last, 20.0f);
    // A restart must come on the first step that finds more than 20, so the charge can be at most
    // one recharge step of 0.2 past it.
    EXPECT_LE(last, 20.0f + 0.2f + 1e-3f);
}

TEST_F(BikeTest, AirborneTheAxlesHangAndTheBikeIsPulledDownUntilItLands) {
    makeBike({}, Vec3(0.0f, 3.0f, 0.0f));
    const float travel = bike->bikeWheels.setting.Distance;
    // The first step puts the bike into its airborne state; the change in velocity is measured
    // over the second.
    steps(1);
    ASSERT_FALSE(front().isGrounded());
    float before = body->velocity().y;
    steps(1);
    // Gravity plus one pull of 10000 N on 200 kg, however many wheels are in the air.
    float dv = body->velocity().y - before;
    // 9.81 + 50 = 59.81, times 0.02 is about 1.196 downwards. One pull for each of the two wheels
    // would give about 2.196, far outside the tolerance.
    EXPECT_NEAR(dv, -(9.81f + 10000.0f / 200.0f) * 0.02f, 0.01f);
    EXPECT_EQ(body->centerOfMass(), Vec3(0.0f, 0.2f, 0.0f));
    EXPECT_EQ(body->angularDrag, 1.0f);
    for (const AIControl::WheelComponent& wc : bike->wheels)
        EXPECT_FLOAT_EQ(wc.axle->transform().localPosition().y, wc.startPos.y - travel);

    // Three seconds are enough to fall from 3 units up and come to rest on the suspension.
    steps(150);
    ASSERT_TRUE(front().isGrounded());
    ASSERT_TRUE(rear().isGrounded());
    EXPECT_TRUE(bike->grounded);
    EXPECT_EQ(body->angularDrag, 10.0f);
    EXPECT_EQ(body->centerOfMass(), bike->bikeSetting.shiftCentre);
    for (const AIControl::WheelComponent& wc : bike->wheels) {
        // The wheel models sit on the ground, within the suspension's travel.
        EXPECT_NEAR(wc.wheel->transform().position().y, 0.3f, 0.02f);
        float y = wc.axle->transform().localPosition().y;
        // On the ground the axle may sit anywhere from full droop to full compression, unlike in
        // the air, where it hangs at the lower end.
        EXPECT_GE(y, wc.startPos.y - travel);
        EXPECT_LE(y, wc.startPos.y + travel);
    }
}

// Each row makes its own world, but the clips are shared, so a source's clip can be compared with
// the expected one by pointer.
TEST(BikeSurfaces, WheelEffectsFollowTheSurfaceUnderEachWheel) {
    const Color dustColour = rgb(0.8f, 0.6f, 0.3f);
    AudioClipPtr streetRoll = BikeRig::clip("streetRoll"), dustRoll = BikeRig::clip("dustRoll"),
                 screech = BikeRig::clip("screech");
    struct Row {
        const char* what;
        const char* tag;
        KeyCode key;  // held
        bool emitting;
        const AudioClipPtr* sound;
        // A negative volume means that the row does not check it. The handbrake row expects the
        // speed figure 27 over 60, which is 0.45.
        float volume;
    };
    const Row rows[] = {
        {"dusty ground at speed", "dust", KeyCode::W, true, &dustRoll, 0.5f},
        {"street at speed", "street", KeyCode::W, false, &streetRoll, -1.0f},
        {"handbrake on the street", "street", KeyCode::Space, true, &screech, 27.0f / 60.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        BikeRig rig;
        rig.w.rt.resources().registerPrefab("Test/WheelDust", [] {
            GameObject* g = GameObject::Create("WheelDust");
            // Emission starts switched off, so a row that finds it on shows that the bike turned
            // it on.
            g->AddComponent<ParticleSystem>()->emissionEnabled = false;
            return g;
        });
        AIControl* bike = rig.makeBike([&](AIControl& b) {
            b.controlMode = AIControl::ControlMode::simple;
            b.bikeParticles.brakeParticlePrefab = "Test/WheelDust";
            AIControl::HitGround street;
            street.groundSound = streetRoll;
            street.brakeSound = screech;
            AIControl::HitGround dust;
            dust.tag = "dust";
            dust.grounded = true;
            dust.groundSound = dustRoll;
            dust.brakeSound = screech;
            dust.brakeColor = dustColour;
            b.bikeSetting.hitGround = {street, dust};
        });
        // The tag is set after the bike is built, so the surface has to be recognised from the
        // floor while the bike runs.
        rig.floor->tag = r.tag;
        rig.settle();
        bike->currentGear = 3;
        rig.key(r.key, true);
        for (int i = 0; i < 5; ++i) {
            rig.cruise(Vec3(0.0f, 0.0f, 10.0f));  // speed figure 27
            rig.steps(1);
        }
        GameObject* fx = bike->Particle[1].get();
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->name, "WheelParticle");
        EXPECT_EQ(fx->parent(), rig.bikeObj);
        auto* ps = fx->GetComponent<ParticleSystem>();
        auto* src = fx->GetComponent<AudioSource>();
        ASSERT_NE(src, nullptr);
        EXPECT_EQ(ps->emissionEnabled, r.emitting);
        EXPECT_EQ(src->clip, *r.sound);
        if (r.volume >= 0.0f) {
            EXPECT_NEAR(src->volume, r.volume, 1e-4f);
        }
        EXPECT_EQ(ps->startColor, std::string(r.tag) == "dust" ? dustColour : Color(1.0f));
        EXPECT_NE(bike->Particle[0].get(), nullptr);
        // The bike has two wheels, so the first two slots are filled and the third stays empty.
        EXPECT_EQ(bike->Particle[2].get(), nullptr);
    }
}

// The rows are one continuous ride on the same bike: each starts from the gear the previous one
// left, so their order matters. Gear 0 stands for both neutral and reverse, and NeutralGear tells
// them apart.
TEST_F(BikeTest, ManualGearboxShiftsOnPageKeysThroughNeutral) {
    makeBike([](AIControl& b) { b.bikeSetting.automaticGear = false; });
    struct Row {
        // The two steps after each press add 0.04 s, so a wait of 1.0 puts presses 1.04 s apart,
        // and 0.12 puts them 0.16 s apart.
        float wait;  // seconds before the press
        KeyCode key;
        int gear;
        bool neutral;
    };
    // clang-format off
    const Row rows[] = {
        {0.0f, KeyCode::PageUp,   1, false},  // neutral up to first
        {0.1f, KeyCode::PageUp,   1, false},  // within a second of the last shift: ignored
        {1.0f, KeyCode::PageUp,   2, false},
        {0.1f, KeyCode::PageDown, 2, false},  // a shift up holds every change for a second
        {1.0f, KeyCode::PageDown, 1, false},
        {0.12f, KeyCode::PageDown, 0, true},  // down again after a tenth: neutral
        {0.12f, KeyCode::PageDown, 0, false},  // and on to reverse
        {0.12f, KeyCode::PageDown, 0, false},  // nothing below reverse
        {0.12f, KeyCode::PageUp,   0, true},   // reverse up to neutral
        {1.0f, KeyCode::PageUp,   1, false},
    };
    // clang-format on
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE("press " + std::to_string(++n));
        w.run(r.wait);
        key(r.key, true);
        steps(1);
        key(r.key, false);
        // A step with the key up lets the next row count as a new press and not as one long hold.
        steps(1);
        EXPECT_EQ(bike->currentGear, r.gear);
        EXPECT_EQ(bike->NeutralGear, r.neutral);
    }
}

}  // namespace
}  // namespace lr::test
