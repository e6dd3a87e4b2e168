/*
 * Steps a small physics world and compares the motion of bodies with values worked out by hand.
 * The fixture supplies the floor, the helpers that make a box and fetch its body, and steps(n),
 * which advances the simulation by n fixed steps. Tests set up objects, write velocities or
 * forces, step, and then read the pose from the transform or the velocity from the body. Exact
 * comparisons are used where a value must not drift at all, tolerances where the solver or
 * rounding has a say.
 */
#include <cmath>

#include "PhysicsFixture.h"

using namespace lr;
using lr::test::PhysicsTest;

namespace {

// Length of one fixed step in seconds. Expected values are built from it, so it has to match the
// step the fixture's world runs with.
constexpr float kDt = 0.02f;

// Like a braking traffic vehicle: writes full speed every step while its drag keeps growing.
struct GrowingDrag : Behaviour {
    Rigidbody* rb = nullptr;
    void Start() override { rb = gameObject().GetComponent<Rigidbody>(); }
    void FixedUpdate() override {
        // The drag is raised before the write, so the first step already runs with 15 and not with
        // the starting value.
        rb->drag += 15.0f;
        rb->setVelocity(Vec3(0, 0, 20));
    }
};

TEST_F(PhysicsTest, GrowingDragHoldsARewrittenVelocityAtRestWithinFourSteps) {
    GameObject* car = box("Car", Vec3(0, 5, 0));
    body(car)->useGravity = false;
    car->AddComponent<GrowingDrag>();
    // Drag 15, 30, 45, 60 leaves 0.7, 0.4, 0.1 and 0 of the written 20 units/s, and the
    // damped speed is what moves the body within the step.
    const float expectedMove[] = {14 * kDt, 8 * kDt, 2 * kDt, 0, 0, 0};
    float z = car->transform().position().z;
    // The share of speed kept is 1 - drag x step, held at 0 or above: 1 - 15 x 0.02 = 0.7, so 14
    // units/s move the body 0.28. At drag 60 the formula gives -0.2, which counts as 0 and not as
    // a push backwards.
    for (float move : expectedMove) {
        steps(1);
        float nz = car->transform().position().z;
        EXPECT_NEAR(nz - z, move, 1e-4f);
        z = nz;
    }
    EXPECT_EQ(body(car)->velocity(), Vec3(0.0f));
}

TEST_F(PhysicsTest, KinematicBodyHoldsItsPoseAndIsReleasedFromRest) {
    GameObject* g = box("Crate", Vec3(0, 10, 0));
    Rigidbody* rb = body(g);
    // Ten steps of free fall give about -1.96 units/s, so there is real speed to lose when the
    // body turns kinematic.
    steps(10);
    ASSERT_LT(rb->velocity().y, -1.0f);

    rb->setKinematic(true);
    EXPECT_EQ(rb->velocity(), Vec3(0.0f));
    Vec3 held = g->transform().position();
    // Neither the velocity nor the impulse may be stored for later either: the body is expected to
    // start from rest once it is released.
    rb->setVelocity(Vec3(5, 5, 5));
    rb->addForce(Vec3(0, 1000, 0), ForceMode::Impulse);
    steps(20);
    EXPECT_EQ(g->transform().position(), held) << "written velocities, forces and gravity are ignored";
    EXPECT_EQ(rb->velocity(), Vec3(0.0f));

    g->transform().setPosition(Vec3(3, 8, 0));  // code may still move it
    steps(1);
    EXPECT_EQ(g->transform().position(), Vec3(3, 8, 0));

    rb->setKinematic(false);
    EXPECT_EQ(rb->velocity(), Vec3(0.0f)) << "released from rest";
    steps(1);
    // One step of gravity from rest is -9.81 x 0.02, about -0.196. Anything left over from the
    // earlier fall or the written velocity would show here.
    EXPECT_NEAR(rb->velocity().y, -9.81f * kDt, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-6f);
}

TEST_F(PhysicsTest, FrozenAxesHoldExactly) {
    namespace C = RigidbodyConstraints;
    GameObject* g = box("Hover", Vec3(0, 3, 0));
    Rigidbody* rb = body(g);
    rb->setConstraints(C::FreezePositionY | C::FreezeRotation);
    Quat start = g->transform().rotation();
    rb->setVelocity(Vec3(1, 5, 0));
    EXPECT_EQ(rb->velocity().y, 0.0f) << "a frozen axis takes no velocity";
    for (int i = 0; i < 50; ++i) {
        rb->addTorque(Vec3(30, 20, 10));
        // The push acts half a unit off the centre, so it would both lift and turn a free body.
        rb->addForceAtPosition(Vec3(0, 50, 0), g->transform().position() + Vec3(0.5f, 0, 0));
        steps(1);
    }
    EXPECT_EQ(g->transform().position().y, 3.0f) << "gravity and pushes leave a frozen height alone";
    EXPECT_EQ(rb->velocity().y, 0.0f);
    EXPECT_EQ(g->transform().rotation(), start);
    // 1 unit/s over 50 steps of 0.02 s makes 1 unit along x.
    EXPECT_NEAR(g->transform().position().x, 1.0f, 1e-3f) << "the free axes still move";

    rb->setConstraints(C::None);
    // With the constraints lifted, gravity pulls the box down within a single step.
    steps(1);
    EXPECT_LT(g->transform().position().y, 3.0f);
}

// Impulse divides by the mass and VelocityChange does not, and both act at once. Force and
// Acceleration differ in the same way but are spread over a step: 100 / 4 x 0.02 = 0.5 and 100 x
// 0.02 = 2.
TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirOwnRules) {
    struct Case {
        ForceMode mode;
        float mass;
        Vec3 push;
        bool instant;
        float expectedDeltaY;
    };
    const Case cases[] = {
        {ForceMode::Impulse, 4.0f, Vec3(0, -40, 0), true, -10.0f},  // the stunt's pull-down: -up x mass x 10
        {ForceMode::VelocityChange, 4.0f, Vec3(0, -10, 0), true, -10.0f},  // mass ignored
        {ForceMode::Force, 4.0f, Vec3(0, 100, 0), false, 100 / 4.0f * kDt},
        {ForceMode::Acceleration, 4.0f, Vec3(0, 100, 0), false, 100 * kDt},
    };
    for (const Case& c : cases) {
        GameObject* g = box("Bike", Vec3(0, 20, 0), Vec3(1), c.mass);
        Rigidbody* rb = body(g);
        rb->useGravity = false;
        steps(1);
        rb->setVelocity(Vec3(0, 0, 30));
        rb->addForce(c.push, c.mode);
        // The instant modes are read back without a step, which proves that the velocity changes
        // inside addForce itself.
        if (!c.instant) steps(1);
        EXPECT_NEAR(rb->velocity().y, c.expectedDeltaY, 1e-3f) << "mode " << static_cast<int>(c.mode);
        // A push along y must leave the forward speed as it was.
        EXPECT_NEAR(rb->velocity().z, 30.0f, 1e-4f);
        // Each case uses the same spot, so the old box has to be gone before the next one is made
        // there.
        Destroy(g);
        steps(1);
    }
}

TEST_F(PhysicsTest, BodiesStayAwakeUnlessAskedAndVelocityWakesThem) {
    GameObject* g = box("Crate", Vec3(0, 0.5f, 0));
    Rigidbody* rb = body(g);
    // 300 steps are six seconds at rest on the floor.
    steps(300);
    EXPECT_FALSE(rb->isSleeping()) << "no sleeping on its own";

    GameObject* air = box("Floating", Vec3(5, 10, 0));
    steps(1);
    body(air)->sleep();
    // Read after sleep() so that the fall during the step before it does not count.
    float height = air->transform().position().y;
    steps(20);
    EXPECT_TRUE(body(air)->isSleeping());
    EXPECT_EQ(air->transform().position().y, height) << "asleep in mid-air: gravity waits";
    body(air)->setVelocity(Vec3(0, 0, 20));
    EXPECT_FALSE(body(air)->isSleeping());
    steps(1);
    // 20 units/s for one step is 0.4, so the threshold of 0.3 shows that the written velocity was
    // kept on waking.
    EXPECT_GT(air->transform().position().z, 0.3f);
}

TEST_F(PhysicsTest, ShapesRestAtTheirScaledSize) {
    struct Case {
        const char* name;
        Vec3 scale;
        float restHeight;  // centre above the floor
    };
    const Case cases[] = {
        {"box", Vec3(2), 1.0f},             // unit box scaled 2
        {"sphere", Vec3(1, 3, 1), 1.5f},    // radius 0.5, the largest scale axis counts
        {"capsule", Vec3(1), 1.0f},         // height 2 along y
        {"lying capsule", Vec3(1), 0.5f},   // along x: rests on its side
        {"hull", Vec3(1, 0.5f, 1), 0.25f},  // unit cube corners, squashed
    };
    // Raised by 5 before each use, so the shapes stand at -15, -10, -5, 0 and 5 and do not touch
    // one another.
    float x = -20.0f;
    std::vector<std::pair<GameObject*, float>> placed;
    for (const Case& c : cases) {
        GameObject* g = GameObject::Create(c.name);
        g->transform().setPosition(Vec3(x += 5.0f, 3, 0));
        g->transform().setLocalScale(c.scale);
        std::string n = c.name;
        if (n == "box") g->AddComponent<BoxCollider>();
        if (n == "sphere") g->AddComponent<SphereCollider>();
        if (n == "capsule") g->AddComponent<CapsuleCollider>();
        if (n == "lying capsule") g->AddComponent<CapsuleCollider>()->direction = 0;
        if (n == "hull") {
            auto* h = g->AddComponent<ConvexHullCollider>();
            // The three low bits of i choose the sign of x, y and z, which gives the eight corners
            // of a unit cube; i = 5 is (0.5, -0.5, 0.5).
            for (int i = 0; i < 8; ++i)
                h->points.push_back(Vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
        }
        // Without frozen rotation the upright capsule could tip over and rest at another height.
        g->AddComponent<Rigidbody>()->setConstraints(RigidbodyConstraints::FreezeRotation);
        placed.emplace_back(g, c.restHeight);
    }
    steps(150);
    for (auto& [g, h] : placed) {
        EXPECT_NEAR(g->transform().position().y, h, 0.03f) << g->name;
        // The collider's bounds must agree with the pose: their lower edge lies on the floor, at
        // height 0.
        EXPECT_NEAR(g->GetComponent<Collider>()->bounds().min().y, 0.0f, 0.03f) << g->name;
    }
}

TEST_F(PhysicsTest, ChildCollidersMakeOneBodyAroundTheirCentre) {
    GameObject* dumbbell = GameObject::Create("Dumbbell");
    dumbbell->transform().setPosition(Vec3(0, 2, 0));
    // Two unit boxes at -1.5 and 1.5 balance around the parent, so the centre of mass comes out at
    // its origin although the parent has no collider of its own.
    for (float side : {-1.0f, 1.0f}) {
        GameObject* end = GameObject::Create("End", dumbbell);
        end->transform().setLocalPosition(Vec3(side * 1.5f, 0, 0));
        end->AddComponent<BoxCollider>();
    }
    Rigidbody* rb = dumbbell->AddComponent<Rigidbody>();
    steps(1);
    EXPECT_NEAR(glm::length(rb->centerOfMass()), 0.0f, 1e-5f);
    // The children have no Rigidbody, so both boxes belong to the parent's single body.
    EXPECT_EQ(physics->bodyCount(), 1u);
    steps(150);
    EXPECT_NEAR(dumbbell->transform().position().y, 0.5f, 0.03f) << "rests level on both ends";
    EXPECT_NEAR(math::angle(dumbbell->transform().rotation(), Quat(1, 0, 0, 0)), 0.0f, 0.5f);

    rb->setCenterOfMass(Vec3(1.5f, 0, 0));
    // The centre is given in the body's own space. The dumbbell lies level around x = 0, so the
    // world value is 1.5 as well.
    EXPECT_NEAR(rb->worldCenterOfMass().x, 1.5f, 1e-3f);
}

TEST_F(PhysicsTest, RemovingTheBodyLeavesItsColliderStaticUntilABodyReturns) {
    GameObject* car = box("Car", Vec3(0, 0.5f, 0));
    steps(5);
    // Only the Rigidbody component is destroyed; the object and its collider stay.
    Destroy(body(car));
    car->transform().setPosition(Vec3(0, 5, 0));
    steps(30);
    EXPECT_EQ(car->transform().position().y, 5.0f) << "a collider without a body stays put";
    RaycastHit hit;
    // The ray starts at 10 and is 20 long, so it would reach the floor if the car's collider had
    // vanished or stayed at its old height.
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit, 20.0f));
    EXPECT_EQ(hit.gameObject(), car);
    EXPECT_EQ(hit.rigidbody, nullptr);

    car->AddComponent<Rigidbody>();
    steps(30);
    // 30 steps are 0.6 s, enough to fall about 1.8 units from a height of 5.
    EXPECT_LT(car->transform().position().y, 4.0f) << "falls again";
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit, 20.0f));
    EXPECT_EQ(hit.rigidbody, body(car));
}

TEST_F(PhysicsTest, InterpolationShowsABlendWhileTheBodyKeepsItsTruePose) {
    GameObject* g = box("Coinset", Vec3(0, 5, 0));
    Rigidbody* rb = body(g);
    rb->useGravity = false;
    rb->interpolate = true;
    // A frame of 1/60 s is shorter than the 0.02 s step, so some frames run no step and the shown
    // pose has to be blended.
    w.frame = 1.0f / 60.0f;
    w.frames(3);
    rb->setVelocity(Vec3(0, 0, 10));
    for (int i = 0; i < 12; ++i) {
        w.tick();
        float shown = g->transform().position().z;
        float truth = rb->position().z;
        EXPECT_LE(shown, truth + 1e-5f);
        // The shown pose may trail by up to 10 x 0.02 = 0.2 units but must never run ahead of the
        // body.
        EXPECT_GE(shown, truth - 10 * kDt - 1e-5f) << "at most one step behind";
    }
    // Moving it by code still places it exactly.
    g->transform().setPosition(Vec3(0, 5, 100));
    w.tick();
    // The velocity of 10 is still set, so a step within this tick may carry the body up to 0.2
    // units past the target.
    EXPECT_NEAR(rb->position().z, 100.0f, 10 * kDt + 1e-4f);
}

TEST_F(PhysicsTest, IgnoredLayersPassThrough) {
    floor->layer = 9;
    GameObject* ghost = box("Ghost", Vec3(0, 2, 0));
    ghost->layer = 8;
    GameObject* solid = box("Solid", Vec3(3, 2, 0));
    solid->layer = 10;
    physics->ignoreLayerCollision(8, 9);
    // The rule was set as (8, 9) and is asked for as (9, 8): the order of the layers does not
    // matter.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    // One body, a child on each layer: only the child on the ignored layer passes through.
    GameObject* cart = GameObject::Create("Cart");
    cart->transform().setPosition(Vec3(-4, 3, 0));
    GameObject* low = GameObject::Create("Low", cart);
    low->layer = 8;
    // One unit below the cart, this box would stop the cart at 1.5 if it touched the floor. Since
    // it passes through, the box on layer 10 carries the cart at 0.5.
    low->transform().setLocalPosition(Vec3(0, -1, 0));
    low->AddComponent<BoxCollider>();
    GameObject* high = GameObject::Create("High", cart);
    high->layer = 10;
    high->transform().setLocalPosition(Vec3(1.5f, 0, 0));
    high->AddComponent<BoxCollider>();
    // The carrying box is off to one side, so a cart that could rotate would tip over.
    cart->AddComponent<Rigidbody>()->setConstraints(RigidbodyConstraints::FreezeRotation);
    steps(60);
    EXPECT_LT(ghost->transform().position().y, -2.0f);
    EXPECT_NEAR(solid->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(cart->transform().position().y, 0.5f, 0.03f) << "rests on the child that may touch the floor";
}

}  // namespace

TEST_F(PhysicsTest, RaysBetweenStepsFindABodyAndItsTriggerWhereTheyAreNow) {
    GameObject* g = box("Rider", Vec3(0, 3, 0));
    GameObject* zone = GameObject::Create("Zone");
    // With false the zone keeps its local values under the rider instead of its world pose; its
    // local position is set next.
    zone->transform().setParent(&g->transform(), false);
    zone->transform().setLocalPosition(Vec3(0, 0, 4));
    auto* tc = zone->AddComponent<BoxCollider>();
    tc->isTrigger = true;
    Rigidbody* rb = body(g);
    rb->useGravity = false;
    // One step before the speed is written, so that the rays below test a body that is already
    // being simulated.
    steps(1);
    rb->setVelocity(Vec3(0, 0, 100));  // two units a step: twice the box
    const Vec3 down(0, -1, 0);
    for (int i = 0; i < 10; ++i) {
        float was = g->transform().position().z;
        steps(1);
        float z = g->transform().position().z;
        // A full step covers 2 units. Checking for more than 1.5 makes sure the old and new places
        // of the unit box do not overlap, so the last ray of the loop means something.
        ASSERT_GT(z, was + 1.5f);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, z), down, hit, 20.0f)) << "step " << i;
        EXPECT_EQ(hit.gameObject(), g);
        ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, z + 4), down, hit, 20.0f));
        EXPECT_EQ(hit.gameObject(), zone) << "the zone rides along";
        // The old place lies 2 units behind the rider and 6 behind the zone, so the floor is the
        // only thing left to hit there.
        ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, was), down, hit, 20.0f));
        EXPECT_EQ(hit.gameObject(), floor) << "nothing left behind";
    }
    rb->setVelocity(Vec3(0.0f));
    // After the stop the body no longer moves between steps, so this checks that queries keep
    // finding it when nothing changes its pose.
    steps(20);
    float z = g->transform().position().z;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, z), down, hit, 20.0f));
    EXPECT_EQ(hit.gameObject(), g) << "still found once it rests";
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, z + 4), down, hit, 20.0f));
    EXPECT_EQ(hit.gameObject(), zone);
}
