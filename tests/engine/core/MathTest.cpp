/*
 * Pins down the conventions that game code builds on: the bounds of random ranges, the order of
 * Euler rotations, the clamping of the scalar helpers and how a child's world pose follows its
 * parent. Random keeps one shared state, so seed() and script() affect the draws that come after
 * them. The transform test needs a TestWorld to hold its objects, while the other tests work on
 * plain values.
 */
#include <gtest/gtest.h>

#include "support/TestWorld.h"

using namespace lr;

namespace {

TEST(RandomTest, RangeRules) {
    Random::seed(7);
    bool sawLow = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(3, 10);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 10) << "integer upper bound is excluded";
        sawLow |= v == 3;
        float f = Random::Range(0.5f, 0.75f);
        ASSERT_GE(f, 0.5f);
        ASSERT_LE(f, 0.75f);
    }
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // Scripted numbers are used up in order, one per draw, and stand for results rather than
    // fractions: 0.75 comes out as 0.75, not as 0.5 + 0.75 * 0.25. An extra draw in between would
    // shift the rest.
    Random::script({1.0, 0.75, 99.0});
    EXPECT_EQ(Random::Range(0, 2), 1);
    EXPECT_FLOAT_EQ(Random::Range(0.5f, 0.75f), 0.75f) << "float upper bound can come out";
    EXPECT_EQ(Random::Range(0, 10), 9) << "scripted values are clamped into the range";
    Random::seed(42);
    int a = Random::Range(0, 1000000);
    Random::seed(42);
    EXPECT_EQ(Random::Range(0, 1000000), a);
}

TEST(MathTest, EulerAppliesZThenXThenY) {
    struct Row {
        Vec3 euler;
        Vec3 in, out;
        const char* why;
    };
    const Row rows[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}, "yaw right turns forward to +x"},
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}, "pitch down"},
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}, "roll left lifts the right side"},
        {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}, "x then y: still pointing down"},
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}, "z first, then y"},
    };
    for (const Row& r : rows) {
        // The last two rows fix the order. With (90, 90, 0), x turns +z to -y and y leaves it
        // there; y first would have ended at +x.
        Vec3 got = math::euler(r.euler) * r.in;
        EXPECT_NEAR(got.x, r.out.x, 1e-5) << r.why;
        EXPECT_NEAR(got.y, r.out.y, 1e-5) << r.why;
        EXPECT_NEAR(got.z, r.out.z, 1e-5) << r.why;
    }
    // Compares rotations instead of angles, since different Euler triples can describe the same
    // rotation.
    for (Vec3 e : {Vec3(10, 20, 30), Vec3(350, 5, 270), Vec3(45, 180, 0)}) {
        Quat q = math::euler(e);
        EXPECT_LT(math::angle(q, math::euler(math::toEuler(q))), 1e-2f);
    }
}

TEST(MathTest, ScalarHelpers) {
    EXPECT_FLOAT_EQ(math::lerp(0, 10, 2.0f), 10.0f);
    EXPECT_FLOAT_EQ(math::lerp(0, 10, -1.0f), 0.0f);
    EXPECT_FLOAT_EQ(math::moveTowards(0.0f, 1.0f, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(math::moveTowards(0.9f, 1.0f, 0.3f), 1.0f);
    // The plain difference is -340; the short way round is +20.
    EXPECT_FLOAT_EQ(math::deltaAngle(350, 10), 20.0f);
    Quat a = math::euler(0, 0, 0), b = math::euler(0, 90, 0);
    EXPECT_NEAR(math::angle(math::nlerp(a, b, 1.0f), b), 0.0f, 1e-2f);
    EXPECT_NEAR(math::angle(math::nlerp(a, b, 0.5f), math::euler(0, 45, 0)), 0.0f, 1e-2f);
}

TEST(TransformTest, WorldPoseThroughParents) {
    test::TestWorld w;
    GameObject* p = GameObject::Create("p");
    GameObject* c = GameObject::Create("c", p);
    p->transform().setPosition(Vec3(0, 0, 10));
    p->transform().setEulerAngles(Vec3(0, 90, 0));
    c->transform().setLocalPosition(Vec3(0, 0, 2));
    Vec3 wp = c->transform().position();
    EXPECT_NEAR(wp.x, 2.0f, 1e-5);
    EXPECT_NEAR(wp.z, 10.0f, 1e-5);
    c->transform().setPosition(Vec3(0, 0, 0));
    EXPECT_NEAR(glm::length(c->transform().position()), 0.0f, 1e-4);
    // Under the parent the child's local position is (10, 0, 0). Detaching has to rewrite it, or
    // the child would jump there in world space.
    c->setParent(nullptr);
    EXPECT_NEAR(glm::length(c->transform().position()), 0.0f, 1e-4) << "world pose kept";
    EXPECT_EQ(p->transform().childCount(), 0);
}

}  // namespace
