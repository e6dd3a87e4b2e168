/*
 * Checks which contact and trigger callbacks a small physics world delivers, and what its ray,
 * overlap and debug-line queries report as objects move, hide or are destroyed. The callback tests
 * attach behaviours that append text lines through g_log to the running fixture's log, then count
 * or compare those lines after some steps. The query tests place boxes at round coordinates and
 * compare the answers with face positions worked out by hand. The simulation advances only in
 * steps(), so an expectation right after a change, with no step between, demands that the change
 * is visible at once.
 */
#include <algorithm>

#include "PhysicsFixture.h"

using namespace lr;
using lr::test::PhysicsTest;

namespace {

// Behaviours are created by AddComponent<T>() with no arguments, so they reach the log through
// this pointer. Each fixture points it at its own log before the test body runs.
std::vector<std::string>* g_log = nullptr;

// Writes "<its object> hit|entered <other object>/<other tag>" for every callback.
struct ContactLog : Behaviour {
    void OnCollisionEnter(const Collision& c) override {
        g_log->push_back(gameObject().name + " hit " + c.gameObject->name + "/" + c.gameObject->tag);
        // Only the latest collision is kept, for tests that look at its normal, velocity or body.
        last = c;
    }
    void OnTriggerEnter(Collider& other) override {
        g_log->push_back(gameObject().name + " entered " + other.gameObject().name + "/" +
                         other.gameObject().tag);
    }
    Collision last;
};

struct ContactTest : PhysicsTest {
    std::vector<std::string> log;
    ContactTest() { g_log = &log; }

    // A body riding along +z at a given speed, no gravity: the bike stand-in.
    GameObject* rider(Vec3 pos, float speed) {
        // box() gives a mass of 1 by default, so a Rigidbody exists for body() to find.
        GameObject* g = box("Bike", pos);
        g->tag = "Player";
        Rigidbody* rb = body(g);
        rb->useGravity = false;
        rb->setVelocity(Vec3(0, 0, speed));
        return g;
    }
    GameObject* zone(const std::string& name, const std::string& tag, Vec3 pos) {
        // Mass 0 means no rigid body: the zone stays where it is put. It is 1 thick along z, so
        // its faces lie 0.5 before and behind its centre.
        GameObject* g = box(name, pos, Vec3(4, 4, 1), 0);
        g->tag = tag;
        g->GetComponent<Collider>()->isTrigger = true;
        return g;
    }
    int count(const std::string& line) const {
        // Matches whole lines, so the object's name, the verb, the other name and the tag must all
        // agree.
        return static_cast<int>(std::count(log.begin(), log.end(), line));
    }
};

// The body sits on the parent and the collider on the child, so one touch has two listeners on the
// bike's side. The floor hears of the child, whose tag was never set, and not of the "Player"
// parent.
TEST_F(ContactTest, ContactReachesTheColliderAndBodyObjectsOnceWithTheOthersNameAndTag) {
    GameObject* bike = GameObject::Create("Bike");
    bike->tag = "Player";
    bike->transform().setPosition(Vec3(0, 1.5f, 0));
    bike->AddComponent<Rigidbody>();
    bike->AddComponent<ContactLog>();
    GameObject* hull = GameObject::Create("Chassis", bike);
    hull->AddComponent<BoxCollider>();
    auto* hullLog = hull->AddComponent<ContactLog>();
    floor->AddComponent<ContactLog>();

    GameObject* crate = box("Crate", Vec3(5, 1.5f, 0));  // collider and body on one object
    crate->AddComponent<ContactLog>();

    steps(60);
    EXPECT_EQ(count("Bike hit Floor/Base"), 1);
    EXPECT_EQ(count("Chassis hit Floor/Base"), 1);
    EXPECT_EQ(count("Floor hit Chassis/Untagged"), 1)
        << "the other side names the touching collider's object";
    EXPECT_EQ(count("Crate hit Floor/Base"), 1) << "no duplicate when collider and body share the object";
    EXPECT_EQ(count("Floor hit Crate/Untagged"), 1);
    // Five lines are Bike, Chassis and Crate each hitting the floor, plus the floor hearing of
    // Chassis and of Crate. Sixty steps include time at rest, so repeated reports would raise the
    // total.
    EXPECT_EQ(log.size(), 5u) << "resting contact does not fire again";
    EXPECT_EQ(hullLog->last.rigidbody, nullptr) << "the floor has no body";
    EXPECT_NEAR(hullLog->last.normal.y, 1.0f, 1e-3f) << "normal points from the floor to us";
    EXPECT_LT(hullLog->last.relativeVelocity.y, -1.0f) << "we were falling onto it";

    // Separate and touch again: fires again.
    log.clear();
    // Lifting the bike ends the contact; the fall that follows must count as a new one. The log
    // was cleared, so the expected count is 1 again.
    bike->transform().setPosition(Vec3(0, 3, 0));
    steps(60);
    EXPECT_EQ(count("Chassis hit Floor/Base"), 1);
}

TEST_F(ContactTest, EachColliderOfACompoundBodyReportsItsOwnContact) {
    GameObject* cart = GameObject::Create("Cart");
    cart->transform().setPosition(Vec3(0, 1, 0));
    for (const char* name : {"LeftEnd", "RightEnd"}) {
        GameObject* end = GameObject::Create(name, cart);
        // The first letter picks the side: "LeftEnd" goes to x = -1.5 and "RightEnd" to 1.5,
        // leaving a gap so that each touches the floor by itself.
        end->transform().setLocalPosition(Vec3(name[0] == 'L' ? -1.5f : 1.5f, 0, 0));
        end->AddComponent<BoxCollider>();
        end->AddComponent<ContactLog>();
    }
    // The body is added after its child colliders exist, so they must be picked up by a body that
    // arrives later.
    cart->AddComponent<Rigidbody>();
    cart->AddComponent<ContactLog>();
    floor->AddComponent<ContactLog>();
    steps(60);
    EXPECT_EQ(count("LeftEnd hit Floor/Base"), 1);
    EXPECT_EQ(count("RightEnd hit Floor/Base"), 1);
    EXPECT_EQ(count("Floor hit LeftEnd/Untagged"), 1);
    EXPECT_EQ(count("Floor hit RightEnd/Untagged"), 1);
    EXPECT_EQ(count("Cart hit Floor/Base"), 2) << "the body hears of each of its colliders";
}

TEST_F(ContactTest, TriggerFiresOnEachEntryAndNeverPushes) {
    GameObject* gate = zone("Checkpoint", "Checkpoint", Vec3(0, 0.5f, 5));
    gate->AddComponent<ContactLog>();
    GameObject* bike = rider(Vec3(0, 0.5f, 0), 20.0f);
    bike->AddComponent<ContactLog>();
    // The gate spans y from -1.5 to 2.5 and the raised bike from 2.0 to 3.0, so they still overlap
    // by 0.5 while the bike cannot rub on the floor and lose speed.
    bike->transform().setPosition(Vec3(0, 2.5f, 0));  // clear of the floor

    steps(25);  // through the gate
    EXPECT_EQ(count("Bike entered Checkpoint/Checkpoint"), 1);
    EXPECT_EQ(count("Checkpoint entered Bike/Player"), 1);
    EXPECT_NEAR(body(bike)->velocity().z, 20.0f, 1e-4f) << "a trigger never pushes";
    // Past z = 7 the bike's rear face is beyond 6.5 and the gate ends at 5.5. The bike has
    // therefore left, and the drive back is a second entry.
    EXPECT_GT(bike->transform().position().z, 7.0f);

    body(bike)->setVelocity(Vec3(0, 0, -20));  // back through it
    steps(25);
    EXPECT_EQ(count("Bike entered Checkpoint/Checkpoint"), 2);
}

TEST_F(ContactTest, DeactivatedColliderLeavesAtOnceAndReturnsWhenActive) {
    GameObject* coin = zone("Coin", "Coin", Vec3(0, 2.5f, 3));
    GameObject* bike = rider(Vec3(0, 2.5f, 0), 20.0f);
    bike->AddComponent<ContactLog>();
    steps(1);
    // The ray covers z 1 to 6 and the coin's near face is at 2.5. This proves the ray can hit, so
    // the miss below is due to the deactivation.
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 2.5f, 1), Vec3(0, 0, 1), 5.0f));

    coin->SetActive(false);
    // No step runs between the deactivation and this ray: the query itself must already leave the
    // coin out.
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 2.5f, 1), Vec3(0, 0, 1), 5.0f)) << "gone at once";
    steps(20);
    EXPECT_TRUE(log.empty());

    coin->SetActive(true);
    // The bike has driven on meanwhile, so the coin is put 3 ahead of its present position to be
    // entered afresh.
    coin->transform().setPosition(Vec3(0, 2.5f, bike->transform().position().z + 3));
    EXPECT_TRUE(Physics::Raycast(Vec3(0, 2.5f, coin->transform().position().z - 2), Vec3(0, 0, 1), 5.0f));
    steps(20);
    EXPECT_EQ(count("Bike entered Coin/Coin"), 1);
}

TEST_F(ContactTest, CallbacksThatHideOrDestroyObjectsCutLaterDeliveries) {
    // Two coins entered in the same step. Taking one hides every coin, so the bike hears of
    // only one; a bike destroyed in its first callback hears of nothing more.
    struct TakeAll : Behaviour {
        void OnTriggerEnter(Collider& other) override {
            g_log->push_back("took " + other.gameObject().name);
            // Hides the other coin while its own entry may still be waiting for delivery, which is
            // the case under test.
            for (GameObject* g : GameObject::FindGameObjectsWithTag("Coin")) g->SetActive(false);
        }
    };
    zone("CoinA", "Coin", Vec3(-1, 2.5f, 2));
    zone("CoinB", "Coin", Vec3(1, 2.5f, 2));
    GameObject* bike = rider(Vec3(0, 2.5f, 0), 20.0f);
    // Scaled, the bike spans x -1.5 to 1.5. CoinA covers -3 to 1 and CoinB -1 to 3 at the same z,
    // so both are met in one step.
    bike->transform().setLocalScale(Vec3(3, 1, 1));
    bike->AddComponent<TakeAll>();
    steps(10);
    // The sum is tested because either coin may be reported first.
    EXPECT_EQ(count("took CoinA") + count("took CoinB"), 1);

    log.clear();
    struct Wrecker : Behaviour {
        void OnTriggerEnter(Collider&) override {
            g_log->push_back("wrecked");
            // The bike destroys itself inside its own callback, with the entry into the second
            // coin still due.
            Destroy(&gameObject());
        }
    };
    zone("CoinC", "Coin", Vec3(-1, 2.5f, 20));
    zone("CoinD", "Coin", Vec3(1, 2.5f, 20));
    GameObject* wreck = rider(Vec3(0, 2.5f, 18), 20.0f);
    wreck->transform().setLocalScale(Vec3(3, 1, 1));
    wreck->AddComponent<Wrecker>();
    steps(10);
    // Compares the whole log, so a second "wrecked" or a line from the first bike, which is still
    // driving, would fail.
    EXPECT_EQ(log, (std::vector<std::string>{"wrecked"}));
}

TEST_F(ContactTest, RaycastFindsTheFirstHitWithinLengthAndMask) {
    // Along +z from the origin: a trigger at 5 (layer 13), boxes at 10 (0), 20 (12), 30 (2).
    GameObject* trigger = zone("Edge", "Untagged", Vec3(0, 3, 5));
    trigger->layer = 13;
    GameObject* car = box("Car", Vec3(0, 3, 10), Vec3(1), 0);
    // The only box here with a mass: the check of hit.rigidbody below needs a body. Gravity is off
    // so that the step does not lower it out of the ray's path.
    GameObject* van = box("Van", Vec3(0, 3, 20), Vec3(1), 5.0f);
    body(van)->useGravity = false;
    GameObject* hidden = box("Hidden", Vec3(0, 3, 30), Vec3(1), 0);
    van->layer = 12;
    hidden->layer = Physics::IgnoreRaycastLayer;
    steps(1);

    const Vec3 o(0, 3, 0), fwd(0, 0, 1);
    // All bits except 13, so the trigger is skipped and the car behind it becomes the first hit.
    const int notEdges = ~(1 << 13);
    struct Case {
        const char* what;
        float length;
        int mask;
        const char* expected;  // null: no hit
        float distance;
    };
    // Expected distances are centre minus half the depth: the car at 10 is met at 9.5, so length
    // 9.0 misses and 9.6 reaches. The default-mask case also removes layers 13, 0 and 12, leaving
    // only the box on layer 2 in the way; no hit then shows that the default mask omits that
    // layer.
    const Case cases[] = {
        {"triggers are hit", Physics::Infinity, Physics::DefaultRaycastLayers, "Edge", 4.5f},
        {"mask skips the trigger's layer", Physics::Infinity, notEdges, "Car", 9.5f},
        {"too short", 9.0f, notEdges, nullptr, 0},
        {"exactly long enough", 9.6f, notEdges, "Car", 9.5f},
        {"only layer 12", 100.0f, 1 << 12, "Van", 19.5f},
        {"layer 2 left out by default", 100.0f, Physics::DefaultRaycastLayers & ~((1 << 13) | 1 | (1 << 12)),
         nullptr, 0},
        {"layer 2 when asked", 100.0f, 1 << Physics::IgnoreRaycastLayer, "Hidden", 29.5f},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        // The direction is deliberately 3 long. Length and distance must stay in world units: the
        // car is still at 9.5, not a third of it.
        bool got = Physics::Raycast(o, fwd * 3.0f, hit, c.length, c.mask);
        ASSERT_EQ(got, c.expected != nullptr) << c.what;
        if (!got) continue;
        EXPECT_EQ(hit.gameObject()->name, c.expected) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.what;
        // The ray starts at z = 0 and runs along z, so the hit point's z equals the distance.
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f) << c.what;
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f) << c.what;
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(o, fwd, hit, 100.0f, 1 << 12));
    EXPECT_EQ(hit.rigidbody, body(van));
    EXPECT_FALSE(Physics::Raycast(o, Vec3(0.0f), 100.0f)) << "no direction, no hit";
    // Starts at the car's centre. Mask 1 is layer 0 only and the ray ends at z = 13, so nothing
    // else could be hit.
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 3, 10), fwd, hit, 3.0f, 1))
        << "starting inside a box does not hit it";

    std::vector<RaycastHit> all = Physics::RaycastAll(o, fwd, 100.0f, Physics::AllLayers);
    std::vector<std::string> names;
    for (auto& h : all) names.push_back(h.gameObject()->name);
    // The order matters here: hits are expected from nearest to farthest, triggers and layer 2
    // included.
    EXPECT_EQ(names, (std::vector<std::string>{"Edge", "Car", "Van", "Hidden"}));
    (void)car;
}

// A query box finds each collider whose bounds meet it: the child colliders of a body, a
// trigger, a static box; not what stands clear of it or sits on a layer left out.
TEST_F(ContactTest, OverlapBoundsFindsEachColliderMeetingTheBox) {
    GameObject* cart = GameObject::Create("Cart");
    cart->transform().setPosition(Vec3(0, 3, 10));
    // Centres at -1 and 1 give boxes over x -1.5 to -0.5 and 0.5 to 1.5.
    for (float x : {-1.0f, 1.0f}) {  // two boxes 1 wide with their inner faces 1 apart
        GameObject* end = GameObject::Create(x < 0 ? "LeftEnd" : "RightEnd", cart);
        end->transform().setLocalPosition(Vec3(x, 0, 0));
        end->AddComponent<BoxCollider>();
    }
    cart->AddComponent<Rigidbody>()->useGravity = false;
    zone("Coin", "Coin", Vec3(0, 3, 20));  // 4 x 4 x 1
    GameObject* wall = box("Wall", Vec3(0, 3, 30), Vec3(1), 0);
    wall->layer = 12;
    steps(3);  // the cart has moved since it was built

    // Takes a centre and half extents. The names are sorted so that the expectations do not depend
    // on the order in which the query finds colliders, and the returned count must match the list.
    auto names = [](Vec3 centre, Vec3 half, int mask = Physics::AllLayers) {
        std::vector<Collider*> found;
        const size_t n = Physics::OverlapBounds(centre - half, centre + half, found, mask);
        EXPECT_EQ(n, found.size());
        std::vector<std::string> out;
        for (Collider* c : found) out.push_back(c->gameObject().name);
        std::sort(out.begin(), out.end());
        return out;
    };
    using Names = std::vector<std::string>;
    // A half width of 0.4 stays inside the gap; 0.6 in the next check passes the inner faces at
    // 0.5. The body's overall box would be met both times, so the test is made per collider.
    EXPECT_EQ(names(Vec3(0, 3, 10), Vec3(0.4f, 0.4f, 0.4f)), Names{}) << "in the gap between the ends";
    EXPECT_EQ(names(Vec3(0, 3, 10), Vec3(0.6f, 0.4f, 0.4f)), (Names{"LeftEnd", "RightEnd"}));
    // Covers z 9.9 to 20.1, which reaches the cart (9.5 to 10.5) and the coin (19.5 to 20.5).
    EXPECT_EQ(names(Vec3(0, 3, 15), Vec3(0.5f, 0.5f, 5.1f)), (Names{"Coin", "LeftEnd", "RightEnd"}))
        << "a trigger too";
    // The box ends at z = 29.4 and the wall starts at 29.5; moved on by 0.2, it ends at 29.6 and
    // meets it.
    EXPECT_EQ(names(Vec3(0, 3, 28.4f), Vec3(0.5f, 0.5f, 1.0f)), Names{}) << "0.1 short of the wall";
    EXPECT_EQ(names(Vec3(0, 3, 28.6f), Vec3(0.5f, 0.5f, 1.0f)), Names{"Wall"});
    EXPECT_EQ(names(Vec3(0, 3, 28.6f), Vec3(0.5f, 0.5f, 1.0f), ~(1 << 12)), Names{}) << "its layer left out";
    EXPECT_EQ(names(Vec3(0, -30, 10), Vec3(0.5f)), Names{}) << "nothing down there";
}

TEST_F(ContactTest, MovedStaticCollidersAndDestroyedObjectsUpdateQueries) {
    GameObject* ramp = box("Ramp", Vec3(0, 1, 10), Vec3(2), 0);
    steps(1);
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 1, 0), Vec3(0, 0, 1), 50.0f));
    ramp->transform().setPosition(Vec3(0, 1, 40));
    steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 1, 0), Vec3(0, 0, 1), hit, 50.0f));
    // The ramp is 2 deep, so with its centre at 40 the near face is at 39. An answer of 9 would
    // mean the old place was still in use.
    EXPECT_NEAR(hit.distance, 39.0f, 1e-3f);
    Destroy(ramp);
    // No step after Destroy: a destroyed object must be out of queries immediately.
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 1, 0), Vec3(0, 0, 1), 50.0f));
}

// Colliders are re-read only when a transform between them and their body (or the root)
// changed; each change below, made a few steps after the last, must still be seen.
TEST_F(ContactTest, CollidersFollowAChangeOfAnyTransformAboveThem) {
    auto zAhead = [](float x) {  // where a ray along +z at height 1 meets something
        RaycastHit hit;
        // -1 stands for a miss; it lies behind the ray's start, so no expected value can be
        // confused with it.
        return Physics::Raycast(Vec3(x, 1, 0), Vec3(0, 0, 1), hit, 100.0f) ? hit.point.z : -1.0f;
    };
    GameObject* site = GameObject::Create("Site");
    GameObject* post = GameObject::Create("Post", site);
    GameObject* sign = box("Sign", Vec3(0, 1, 10), Vec3(2), 0);
    // Both parents are still at the origin with scale 1, so the sign keeps its place and its near
    // face is at 10 - 1 = 9.
    sign->transform().setParent(&post->transform());
    steps(3);
    ASSERT_NEAR(zAhead(0), 9.0f, 1e-3f);
    site->transform().setPosition(Vec3(0, 0, 20));  // the grandparent moves
    steps(3);
    EXPECT_NEAR(zAhead(0), 29.0f, 1e-3f);
    post->transform().setLocalScale(Vec3(2));  // the parent grows: the box with it
    steps(3);
    // The parent's scale doubles the sign's offset as well as its size: centre 20 + 2 * 10 = 40,
    // half depth 2, near face 38.
    EXPECT_NEAR(zAhead(0), 38.0f, 1e-3f);
    GameObject* other = GameObject::Create("Other");
    other->transform().setPosition(Vec3(0, 0, 50));
    sign->transform().setParent(&other->transform(), false);  // same local pose, new parent
    steps(3);
    // With the local pose kept, the sign drops the old parent's scale: centre 50 + 10 = 60, half
    // depth 1 again, near face 59.
    EXPECT_NEAR(zAhead(0), 59.0f, 1e-3f);

    // A trigger riding on a resting body, below a node of its own: the node moves.
    GameObject* cart = box("Cart", Vec3(5, 0.5f, 0));
    GameObject* mount = GameObject::Create("Mount", cart);
    GameObject* zone = GameObject::Create("Zone", mount);
    // The mount is at the cart's origin, so the trigger's centre is at height 0.5 + 0.5 = 1, level
    // with the ray, and its near face at 9.5.
    zone->transform().setLocalPosition(Vec3(0, 0.5f, 10));
    zone->AddComponent<BoxCollider>()->isTrigger = true;
    steps(5);
    RaycastHit hit;
    // Starts at z = 5, beyond the cart, so that the cart itself cannot be the hit.
    ASSERT_TRUE(Physics::Raycast(Vec3(5, 1, 5), Vec3(0, 0, 1), hit, 100.0f));
    EXPECT_NEAR(hit.point.z, 9.5f, 1e-2f);
    // Only the node between body and collider moves, while the body rests. The trigger's centre
    // goes to 20 + 10 = 30 and its near face to 29.5.
    mount->transform().setLocalPosition(Vec3(0, 0, 20));
    steps(3);
    ASSERT_TRUE(Physics::Raycast(Vec3(5, 1, 5), Vec3(0, 0, 1), hit, 100.0f));
    EXPECT_NEAR(hit.point.z, 29.5f, 1e-2f);
    EXPECT_EQ(hit.gameObject(), zone);
}

TEST_F(ContactTest, DebugLinesOutlineCollidersAndWheels) {
    box("Pillar", Vec3(10, 1, 0), Vec3(2), 0);
    GameObject* cart = box("Cart", Vec3(-10, 2, 0));
    GameObject* hub = GameObject::Create("Hub", cart);
    hub->AddComponent<WheelCollider>();
    steps(1);
    std::vector<DebugLine> lines;
    physics->collectDebugLines(lines);
    // True if either end of some line lies within 0.001 of the point, so the order and direction
    // of the lines do not matter.
    auto touches = [&](Vec3 p) {
        return std::any_of(lines.begin(), lines.end(), [&](const DebugLine& l) {
            return glm::distance(l.a, p) < 1e-3f || glm::distance(l.b, p) < 1e-3f;
        });
    };
    // Centre (10, 1, 0) plus half the size of 2 on each axis gives the corner (11, 2, 1).
    EXPECT_TRUE(touches(Vec3(11, 2, 1))) << "a corner of the static box";
    // The hub's position is read after the step because the cart has a body and is free to fall.
    EXPECT_TRUE(touches(hub->transform().position())) << "the wheel's suspension line";
}

}  // namespace
