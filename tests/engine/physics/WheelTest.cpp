/*
 * Checks wheel suspension, drive, brakes, steering and tyre grip on vehicles that stand on their
 * wheels alone. A test builds a car or bike just above the floor, lets it settle for a while, then
 * sets torques, angles or velocities and compares the outcome with figures from simple mechanics.
 * Vehicles start at the same spot, so a test that loops over cases destroys one and runs a step
 * before it builds the next. Wheels are addressed by index, which makes the front-first order of
 * the wheel list part of what the tests rely on.
 */
#include <algorithm>
#include <cmath>

#include "PhysicsFixture.h"

using namespace lr;
using lr::test::PhysicsTest;

namespace {

// The expected loads hold only while the physics world's gravity has this strength.
constexpr float kG = 9.81f;

struct Vehicle {
    GameObject* root = nullptr;
    Rigidbody* rb = nullptr;
    std::vector<WheelCollider*> wheels;  // front first
    // Signed speed along the nose: negative when rolling backwards, and blind to sideways sliding.
    float speed() const { return glm::dot(rb->velocity(), root->transform().forward()); }
};

struct WheelSetup {
    float mass = 1000.0f;
    float spring = 35000.0f;
    float damper = 4500.0f;
    float target = 1.0f;  // rests fully extended: all of the load compresses the spring
    float travel = 0.3f;
    float radius = 0.35f;
    float wheelMass = 20.0f;
};

struct WheelTest : PhysicsTest {
    // A body carried only by its wheels: its box sits well above them.
    Vehicle build(const std::vector<Vec3>& wheelSpots, const WheelSetup& s,
                  Vec3 bodyCentre = Vec3(0, 0.1f, 0)) {
        Vehicle v;
        v.root = GameObject::Create("Vehicle");
        // Hubs sit at the root's height. For the car that is 0.3 + 0.35 + 0.05 = 0.7, so a fully
        // extended wheel hangs 0.05 above the floor and the vehicle drops onto its springs.
        v.root->transform().setPosition(Vec3(0, s.travel + s.radius + 0.05f, 0));
        auto* shell = v.root->AddComponent<BoxCollider>();
        shell->size = Vec3(1.0f, 0.3f, 2.0f);
        // The default centre puts the shell's underside at 0.1 - 0.15 = -0.05 from the root, far
        // above the floor as long as the wheels carry.
        shell->center = bodyCentre;
        v.rb = v.root->AddComponent<Rigidbody>();
        v.rb->mass = s.mass;
        for (size_t i = 0; i < wheelSpots.size(); ++i) {
            GameObject* g = GameObject::Create("Wheel" + std::to_string(i), v.root);
            g->transform().setLocalPosition(wheelSpots[i]);
            auto* wc = g->AddComponent<WheelCollider>();
            wc->radius = s.radius;
            wc->mass = s.wheelMass;
            wc->suspensionDistance = s.travel;
            wc->suspensionSpring = {s.spring, s.damper, s.target};
            v.wheels.push_back(wc);
        }
        return v;
    }
    Vehicle car(const WheelSetup& s = {}) {
        // Indices 0 and 1 are front left and right, 2 and 3 rear left and right; the tests steer
        // the first pair and drive the second.
        return build({{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}}, s);
    }
    // Rounded, because a float quotient just under a whole number would lose a step if it were cut
    // off.
    void run(float seconds) { steps(static_cast<int>(std::lround(seconds / w.rt.time().fixedDeltaTime()))); }
};

TEST_F(WheelTest, LoadedBodySettlesWhereTheSpringsCarryIt) {
    struct Case {
        float mass, spring, damper;
    };
    const Case cases[] = {{1000, 35000, 4500}, {400, 20000, 2000}, {1500, 60000, 5000}};
    for (const Case& c : cases) {
        WheelSetup s;
        s.mass = c.mass;
        s.spring = c.spring;
        s.damper = c.damper;
        Vehicle v = car(s);
        run(3.0f);
        for (WheelCollider* wc : v.wheels) {
            WheelHit hit;
            ASSERT_TRUE(wc->getGroundHit(hit)) << c.mass;
            // Each wheel bears a quarter of the body's weight, 1000 * 9.81 / 4 = 2452.5 N in the
            // first case. The wheels' own mass is not part of it.
            EXPECT_NEAR(hit.force, c.mass * kG / 4, c.mass * kG / 4 * 0.02f) << c.mass;
            Vec3 centre;
            Quat q;
            wc->getWorldPose(centre, q);
            // An unloaded wheel hangs the full travel below its hub, so what is missing from that
            // drop is the compression. In the first case 2452.5 / 35000 gives about 0.07, leaving
            // the wheel 0.23 below the hub.
            float compression = s.travel - (wc->transform().position().y - centre.y);
            EXPECT_NEAR(c.spring * compression, c.mass * kG / 4, c.mass * kG / 4 * 0.03f) << c.mass;
            EXPECT_NEAR(centre.y, s.radius, 1e-3f) << "the wheel sits on the ground";
        }
        EXPECT_NEAR(v.rb->velocity().y, 0.0f, 0.01f) << "settled";
        Destroy(v.root);
        steps(1);
    }
}

TEST_F(WheelTest, MotorAcceleratesAndAFreeWheelSpinsWithTheGround) {
    Vehicle v = car();
    run(0.5f);
    // Rear wheels only. Two times 600 / 0.35 is about 3430 N, or 3.4 m/s² for 1000 kg, so the
    // bound of 3 m/s after three seconds leaves wide room for losses.
    for (int i : {2, 3}) v.wheels[static_cast<size_t>(i)]->motorTorque = 600.0f;
    run(3.0f);
    float driven = v.speed();
    EXPECT_GT(driven, 3.0f);
    for (WheelCollider* wc : v.wheels) wc->motorTorque = 0.0f;
    run(0.5f);
    float speed = v.speed();
    EXPECT_GT(speed, 0.8f * driven) << "rolls on without a brake";
    for (WheelCollider* wc : v.wheels) {
        // Rolling without slip, turned from rad/s into revolutions per minute: 10 m/s on a 0.35
        // radius is 28.6 rad/s, about 273 rpm.
        float expected = speed / wc->radius * 60.0f / (2.0f * math::kPi);
        EXPECT_NEAR(wc->rpm(), expected, expected * 0.02f);
        WheelHit hit;
        ASSERT_TRUE(wc->getGroundHit(hit));
        EXPECT_NEAR(hit.forwardSlip, 0.0f, 0.02f);
        EXPECT_NEAR(hit.forwardDir.z, 1.0f, 1e-3f);
    }
    EXPECT_NEAR(v.root->transform().position().x, 0.0f, 0.05f) << "drives straight";
}

TEST_F(WheelTest, BrakeStopsTheBodyWithinItsGripAndHoldsIt) {
    Vehicle v = car();
    run(0.5f);
    v.rb->setVelocity(Vec3(0, 0, 15));
    // The velocity is set on the body alone, so the wheels get time to spin up before the braking
    // distance is measured.
    run(0.5f);
    ASSERT_GT(v.speed(), 14.0f);
    float startZ = v.root->transform().position().z;
    // 5000 / 0.35 is over 14000 N at a wheel that carries about 2450 N, so the tyres' grip limits
    // the stop and not the brake.
    for (WheelCollider* wc : v.wheels) wc->brakeTorque = 5000.0f;
    float furthest = startZ;
    for (int i = 0; i < 250; ++i) {
        steps(1);
        furthest = std::max(furthest, v.root->transform().position().z);
    }
    EXPECT_NEAR(v.speed(), 0.0f, 0.02f);
    float distance = v.root->transform().position().z - startZ;
    // What remains after the subtraction is the furthest point less the final one, that is, how
    // far the car came back.
    EXPECT_LT(furthest - startZ - distance, 0.05f) << "never rolls back";
    // Stopping from speed v with friction mu takes v² / (2 * mu * g). With mu = 1.05 that is about
    // 10.9 m, and a shorter stop would need more grip than that.
    EXPECT_GT(distance, 15.0f * 15.0f / (2 * kG * 1.05f)) << "no more than the tyres' grip";
    EXPECT_LT(distance, 30.0f);
    for (WheelCollider* wc : v.wheels) EXPECT_NEAR(wc->rpm(), 0.0f, 1.0f);
}

TEST_F(WheelTest, SteerAngleTurnsTheBody) {
    for (float steer : {20.0f, -20.0f}) {
        Vehicle v = car();
        run(0.5f);
        v.rb->setVelocity(Vec3(0, 0, 10));
        v.wheels[0]->steerAngle = v.wheels[1]->steerAngle = steer;
        run(1.5f);
        float yaw = math::deltaAngle(0.0f, v.root->transform().eulerAngles().y);
        // The product is positive only when yaw and steer share a sign; with 20 degrees of steer,
        // 100 asks for more than 5 degrees of turn.
        EXPECT_GT(yaw * steer, 100.0f) << "turns towards positive steer = right, steer " << steer;
        EXPECT_GT(v.rb->velocity().x * steer, 0.0f) << steer;
        Destroy(v.root);
        steps(1);
    }
}

TEST_F(WheelTest, APitchedBodyRollingOverFlatGroundKeepsItsSpringsLoaded) {
    // Rolling along the ground does not stretch the springs, however the body is pitched.
    Vehicle v = car();
    // Without the lock the springs would level the body and the pitch under test would be gone.
    v.rb->setConstraints(RigidbodyConstraints::FreezeRotation);
    v.root->transform().setEulerAngles(Vec3(3.0f, 0.0f, 0.0f));
    run(1.0f);
    float restY = v.root->transform().position().y;
    for (int i = 0; i < 100; ++i) {
        // Forward speed is forced at each step, but the vertical part is kept so the suspension
        // can still move the body. At 3 degrees of pitch, 20 m/s has about 1.05 m/s along the
        // tilted springs; damped as spring travel, that would add some 4700 N at each wheel.
        v.rb->setVelocity(Vec3(0.0f, v.rb->velocity().y, 20.0f));
        steps(1);
    }
    float load = 0.0f;
    for (WheelCollider* wc : v.wheels) {
        WheelHit hit;
        ASSERT_TRUE(wc->getGroundHit(hit));
        load += hit.force;
    }
    // The load is summed because the pitch shares it unevenly between the axles.
    EXPECT_NEAR(load, 1000.0f * kG, 1000.0f * kG * 0.02f);
    EXPECT_NEAR(v.root->transform().position().y, restY, 0.01f);
}

TEST_F(WheelTest, SwitchedOffWheelsCarryNothing) {
    struct Case {
        const char* how;
        bool disable;
    };
    for (const Case c : {Case{"radius 0", false}, Case{"disabled", true}}) {
        Vehicle v = car();
        // The wheels first take up the load, so the test covers switching them off while they
        // carry.
        run(1.0f);
        for (WheelCollider* wc : v.wheels) {
            if (c.disable)
                wc->setEnabled(false);
            else
                wc->radius = 0.0f;
        }
        run(1.5f);
        for (WheelCollider* wc : v.wheels) EXPECT_FALSE(wc->isGrounded()) << c.how;
        // The shell's underside is 0.05 below the root, so a body lying on the floor has its root
        // at 0.05.
        EXPECT_NEAR(v.root->transform().position().y, 0.05f, 0.03f) << "rests on its own box, " << c.how;
        Destroy(v.root);
        steps(1);
    }
}

TEST_F(WheelTest, SidewaysGripFollowsStiffness) {
    // Shoved sideways while rolling: stiff tyres kill the slide, soft ones let it run on.
    struct Case {
        float stiffness;
        float slideLeftAbove, slideLeftBelow;  // sideways speed a second later
    };
    for (const Case c : {Case{1.0f, -0.3f, 0.3f}, Case{0.05f, 1.5f, 3.0f}}) {
        Vehicle v = car();
        for (WheelCollider* wc : v.wheels) wc->sidewaysFriction.stiffness = c.stiffness;
        run(0.5f);
        v.rb->setVelocity(Vec3(3, 0, 10));
        steps(5);
        WheelHit hit;
        ASSERT_TRUE(v.wheels[3]->getGroundHit(hit));
        EXPECT_NEAR(hit.sidewaysDir.x, 1.0f, 0.01f) << "the wheel's right";
        // Looked at after a few steps only, while the soft tyres are still sliding.
        if (c.stiffness < 1.0f) {
            EXPECT_GT(hit.sidewaysSlip, 0.15f) << "sliding shows in the slip";
        }
        run(0.9f);
        // Measured along the body's own right, since the shove may have turned it.
        float slide = glm::dot(v.rb->velocity(), v.root->transform().right());
        EXPECT_GT(slide, c.slideLeftAbove) << c.stiffness;
        EXPECT_LT(slide, c.slideLeftBelow) << c.stiffness;
        Destroy(v.root);
        steps(1);
    }
}

// A two-wheeled bike: one wheel ahead of the other, its roll held by a frozen z rotation.
struct BikeTest : WheelTest {
    Vehicle bike(Vec3 centreOfMass) {
        WheelSetup s;
        s.mass = 200.0f;
        s.travel = 0.2f;
        s.radius = 0.3f;
        s.spring = 35000.0f;
        s.damper = 4000.0f;
        s.wheelMass = 20.0f;
        s.target = 0.5f;
        // The shell is raised to start 0.35 above the root, and both wheels lie on the centre
        // line, where they give no support against tipping over.
        Vehicle v = build({{0, 0, 0.7f}, {0, 0, -0.7f}}, s, Vec3(0, 0.5f, 0));
        v.rb->setCenterOfMass(centreOfMass);
        v.rb->setConstraints(RigidbodyConstraints::FreezeRotationZ);
        for (WheelCollider* wc : v.wheels) {
            wc->forwardFriction = {0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
            wc->sidewaysFriction = {0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
        }
        return v;
    }
};

TEST_F(BikeTest, RidesBrakesAndLiftsItsFrontWheel) {
    Vehicle v = bike(Vec3(0, 0.3f, 0));
    WheelCollider* front = v.wheels[0];
    WheelCollider* rear = v.wheels[1];
    run(0.5f);
    // 150 / 0.3 = 500 N pushes 200 kg at 2.5 m/s² or less, too weak to raise the nose with the
    // weight this low.
    rear->motorTorque = 150.0f;
    run(3.0f);
    EXPECT_GT(v.speed(), 4.0f);
    EXPECT_TRUE(front->isGrounded() && rear->isGrounded()) << "a gentle throttle keeps both wheels down";
    EXPECT_LT(std::fabs(math::deltaAngle(0.0f, v.root->transform().eulerAngles().x)), 5.0f);

    rear->motorTorque = 0.0f;
    front->brakeTorque = rear->brakeTorque = 2000.0f;
    run(3.0f);
    EXPECT_NEAR(v.speed(), 0.0f, 0.05f);

    // A hard launch with the weight up high pitches the nose up off the ground.
    front->brakeTorque = rear->brakeTorque = 0.0f;
    // The weight now lies 0.5 ahead of the rear axle, so 200 * 9.81 * 0.5 = 981 Nm holds the nose
    // down. From at least 1.5 above the floor, some 650 N at the rear tyre overcomes that, and
    // 1500 / 0.3 asks for 5000.
    v.rb->setCenterOfMass(Vec3(0, 1.2f, -0.2f));
    rear->motorTorque = 1500.0f;
    bool lifted = false;
    for (int i = 0; i < 100 && !lifted; ++i) {
        steps(1);
        // The rear wheel must still touch, so a hop with both wheels in the air does not pass. The
        // loop ends at once, and the pitch below is read at that moment.
        lifted = !front->isGrounded() && rear->isGrounded();
    }
    EXPECT_TRUE(lifted);
    // Nose up is a negative x angle, hence the minus sign.
    EXPECT_GT(math::deltaAngle(0.0f, -v.root->transform().eulerAngles().x), 1.0f) << "nose up";
}

}  // namespace
