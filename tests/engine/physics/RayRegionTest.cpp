// Rays cast through a RayRegion answer exactly as rays through the whole world, and the region
// keeps up with a world that changes under it.
#include <random>

#include "PhysicsFixture.h"

namespace lr::test {
namespace {

constexpr int kTraffic = 1 << 12;

class RayRegionTest : public PhysicsTest {
  protected:
    // A vehicle as the traffic builds one: a body with a low hull for the cab and a box bed
    // further back, so a ray can cross the body's box and miss its nearer part.
    GameObject* vehicle(const std::string& name, Vec3 pos) {
        GameObject* g = GameObject::Create(name);
        g->layer = 12;
        g->transform().setPosition(pos);
        g->AddComponent<Rigidbody>()->useGravity = false;
        GameObject* cab = GameObject::Create(name + "Cab");
        cab->layer = 12;
        cab->transform().setParent(&g->transform(), false);
        cab->transform().setLocalPosition(Vec3(0.6f, 0.0f, 1.5f));
        auto* hull = cab->AddComponent<ConvexHullCollider>();
        hull->points = {{-0.5f, 0, -1}, {0.5f, 0, -1},   {-0.5f, 0, 1},
                        {0.5f, 0, 1},   {0, 1.2f, 0.5f}, {0, 1.2f, -0.5f}};
        GameObject* bed = GameObject::Create(name + "Bed");
        bed->layer = 12;
        bed->transform().setParent(&g->transform(), false);
        bed->transform().setLocalPosition(Vec3(0.0f, 0.5f, -1.5f));
        bed->AddComponent<BoxCollider>()->size = Vec3(2.0f, 1.0f, 2.0f);
        return g;
    }

    // The region's answer against the world's, ray by ray.
    void expectSame(RayRegion& region, Vec3 o, Vec3 d, float length, const std::string& what) {
        RaycastHit a, b;
        const bool inWorld = physics->raycast(o, d, &a, length, kTraffic);
        const bool inRegion = region.raycast(o, d, &b, length);
        ASSERT_EQ(inRegion, inWorld) << what;
        if (!inWorld) return;
        EXPECT_EQ(b.collider, a.collider) << what;
        EXPECT_FLOAT_EQ(b.distance, a.distance) << what;
    }
};

TEST_F(RayRegionTest, AnswersAsTheWholeWorldDoes) {
    // Traffic in three lanes, a hull ball and a trigger on the traffic layer, and boxes on
    // other layers that the mask must leave out.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> jitter(-0.4f, 0.4f);
    for (int i = 0; i < 18; ++i)
        vehicle("Car" + std::to_string(i), Vec3(-2.0f + 2.0f * (i % 3) + jitter(rng), 0.0f, 8.0f + 9.0f * i));
    GameObject* ball = GameObject::Create("Ball");
    ball->layer = 12;
    ball->transform().setPosition(Vec3(1.0f, 0.5f, 30.0f));
    ball->AddComponent<SphereCollider>()->radius = 0.6f;
    GameObject* zone = box("Zone", Vec3(-1.0f, 0.5f, 50.0f), Vec3(1.0f), 0);
    zone->layer = 12;
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    box("Edge", Vec3(0.0f, 0.5f, 20.0f), Vec3(6.0f, 1.0f, 0.5f), 0)->layer = 13;
    // A crate in the pocket beside a cab, inside that vehicle's box: a ray across meets the
    // vehicle's box first and the crate first.
    vehicle("Last", Vec3(0.0f, 0.0f, 180.0f));
    box("Crate", Vec3(-0.5f, 0.5f, 181.5f), Vec3(0.4f), 0)->layer = 12;
    steps(1);

    RayRegion region(*physics, Vec3(-6.0f, 0.0f, -2.0f), Vec3(6.0f, 1.5f, 200.0f), kTraffic);
    std::uniform_real_distribution<float> x(-3.5f, 3.5f), y(0.1f, 1.3f), z(-1.0f, 150.0f);
    for (int i = 0; i < 400; ++i) {
        const Vec3 o(x(rng), y(rng), z(rng));
        const std::string what = "ray " + std::to_string(i);
        expectSame(region, o, Vec3(0, 0, 1), 45.0f, what + " ahead");
        expectSame(region, o, Vec3(0, 0.05f, -1), 30.0f, what + " behind");
        expectSame(region, o, Vec3(-1, 0, 0.2f), 2.4f, what + " aslant");
        expectSame(region, o, Vec3(1, 0, 0), 2.4f, what + " across");
    }
    RaycastHit hit;
    ASSERT_TRUE(region.raycast(Vec3(-3.0f, 0.5f, 181.5f), Vec3(1, 0, 0), &hit, 8.0f));
    EXPECT_EQ(hit.gameObject()->name, "Crate");
    // Rays leaving the region, no direction, no length: as the world.
    expectSame(region, Vec3(0.0f, 0.5f, 150.0f), Vec3(0, 0, 1), 100.0f, "past the far end");
    expectSame(region, Vec3(0.0f, 3.0f, 10.0f), Vec3(0, -1, 0), 5.0f, "from above");
    expectSame(region, Vec3(0.0f, 0.5f, 0.0f), Vec3(0.0f), 10.0f, "no direction");
    expectSame(region, Vec3(0.0f, 0.5f, 0.0f), Vec3(0, 0, 1), 0.0f, "no length");
    EXPECT_GE(region.candidateCount(), 19u);
    EXPECT_LE(region.candidateCount(), 22u) << "the edge is on another layer";
}

TEST_F(RayRegionTest, KeepsUpWithObjectsAddedRemovedAndMoved) {
    GameObject* car = vehicle("Car", Vec3(0.0f, 0.0f, 20.0f));
    steps(1);
    RayRegion region(*physics, Vec3(-6.0f, 0.0f, -2.0f), Vec3(6.0f, 1.5f, 100.0f), kTraffic);
    const Vec3 o(0.0f, 0.5f, 0.0f), ahead(0, 0, 1);
    RaycastHit hit;
    ASSERT_TRUE(region.raycast(o, ahead, &hit, 90.0f));
    EXPECT_EQ(hit.gameObject()->name, "CarBed");

    // A car filed after the region gathered, nearer than the first.
    GameObject* nearer = vehicle("Nearer", Vec3(0.0f, 0.0f, 8.0f));
    ASSERT_TRUE(region.raycast(o, ahead, &hit, 90.0f));
    EXPECT_EQ(hit.gameObject()->name, "NearerBed");

    // Gone at once: no hit on what was withdrawn.
    nearer->SetActive(false);
    ASSERT_TRUE(region.raycast(o, ahead, &hit, 90.0f));
    EXPECT_EQ(hit.gameObject()->name, "CarBed");
    Destroy(nearer);

    // Driven on by steps, found where it is now.
    body(car)->setVelocity(Vec3(0.0f, 0.0f, 20.0f));
    steps(10);
    ASSERT_TRUE(region.raycast(o, ahead, &hit, 90.0f));
    EXPECT_NEAR(hit.distance, car->transform().position().z - 2.5f, 0.01f);
    car->SetActive(false);
    EXPECT_FALSE(region.raycast(o, ahead, &hit, 90.0f));
}

}  // namespace
}  // namespace lr::test
