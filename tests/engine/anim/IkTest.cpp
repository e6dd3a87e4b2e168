/*
 * Checks how an Animator bends a two-bone arm towards a goal. On every animation update it calls
 * Rider's OnAnimatorIK, which hands back the goal, elbow hint and weights held in its fields.
 * Tests therefore change a field, tick the world and measure where elbow and hand end up. With
 * unit bones and the shoulder at the origin, the arm reaches 2 and expected positions follow from
 * plain geometry.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "support/TestWorld.h"

using namespace lr;
using lr::test::TestWorld;

namespace {

// Sets the right hand's goal and elbow hint each time the animator asks, as the rider does.
struct Rider : Behaviour {
    Animator* anim = nullptr;
    Vec3 goal{1.2f, 0.8f, 0.0f};
    Vec3 hint{0.5f, 0.0f, 1.0f};
    float weight = 1.0f;
    float hintWeight = 1.0f;
    int asked = 0;
    float seenPoseY = -1.0f;  // the clip's pose must already be applied when we are asked
    void OnAnimatorIK(int layer) override {
        EXPECT_EQ(layer, 0);
        ++asked;
        // Read before the goals are set, so it shows the pose as it was when the callback came.
        seenPoseY = transform().find("Shoulder")->localPosition().y;
        anim->SetIKPositionWeight(AvatarIKGoal::RightHand, weight);
        anim->SetIKPosition(AvatarIKGoal::RightHand, goal);
        anim->SetIKHintPositionWeight(AvatarIKHint::RightElbow, hintWeight);
        anim->SetIKHintPosition(AvatarIKHint::RightElbow, hint);
    }
};

// An arm of two unit bones lying along +x from the shoulder at the origin.
struct IkTest : ::testing::Test {
    TestWorld w;
    GameObject* root = GameObject::Create("Rider");
    GameObject* shoulder = GameObject::Create("Shoulder", root);
    GameObject* elbow = GameObject::Create("Elbow", shoulder);
    GameObject* hand = GameObject::Create("Hand", elbow);
    // Without a controller no clip moves the arm, so only IK changes it.
    Animator* anim = root->AddComponent<Animator>();
    Rider* rider = root->AddComponent<Rider>();

    IkTest() {
        elbow->transform().setLocalPosition(Vec3(1, 0, 0));
        hand->transform().setLocalPosition(Vec3(1, 0, 0));
        // Must be set before the first tick, since OnAnimatorIK uses it unchecked.
        rider->anim = anim;
        anim->setIkChain(AvatarIKGoal::RightHand, &shoulder->transform(), &elbow->transform(),
                         &hand->transform());
    }
    Vec3 e() const { return elbow->transform().position(); }
    Vec3 h() const { return hand->transform().position(); }
    // Where the elbow sits off the shoulder-to-hand line.
    Vec3 bendOf(const Vec3& target) const {
        // Takes away the elbow's part along the line and leaves the sideways part: for a target on
        // +x, an elbow at (0.6, 0, 0.8) gives (0, 0, 0.8). The target must not be the origin,
        // which has no direction.
        Vec3 axis = glm::normalize(target);
        return e() - axis * glm::dot(e(), axis);
    }
};

TEST_F(IkTest, ReachableGoalIsReachedWithTheElbowOnTheHintSide) {
    struct Row {
        const char* what;
        Vec3 goal, hint;
    } rows[] = {
        {"hint in front", {1.2f, 0.8f, 0.0f}, {0.5f, 0.0f, 1.0f}},
        {"hint behind", {1.2f, 0.8f, 0.0f}, {0.5f, 0.0f, -1.0f}},
        {"hint below, goal close in", {0.3f, 0.2f, 0.4f}, {0.0f, -2.0f, 0.0f}},
        {"goal behind the shoulder", {-1.0f, 0.5f, 0.5f}, {0.0f, 1.0f, 0.0f}},
    };
    // All goals lie within reach, at distances from about 0.54 to 1.44, so the hand can land on
    // each exactly.
    for (const Row& r : rows) {
        rider->goal = r.goal;
        rider->hint = r.hint;
        w.tick();
        EXPECT_LT(glm::length(h() - r.goal), 1e-3f) << r.what;
        EXPECT_NEAR(glm::length(e()), 1.0f, 1e-4f) << r.what << ": upper bone keeps its length";
        EXPECT_NEAR(glm::length(h() - e()), 1.0f, 1e-4f) << r.what << ": lower bone keeps its length";
        Vec3 axis = glm::normalize(r.goal);
        // The hint's sideways part, found as in bendOf. Only directions are compared, so the
        // hint's distance does not matter; a dot product above 0.999 allows about 2.5 degrees.
        Vec3 hintOff = r.hint - axis * glm::dot(r.hint, axis);
        EXPECT_GT(glm::dot(glm::normalize(bendOf(r.goal)), glm::normalize(hintOff)), 0.999f)
            << r.what << ": the elbow bends in the plane through the hint, on its side";
    }
}

TEST_F(IkTest, UnreachableGoalStretchesTheLimbStraightAtIt) {
    rider->goal = Vec3(3, 4, 0);  // 5 away, the arm is 2 long
    w.tick();
    // The direction is (0.6, 0.8, 0), so the elbow belongs at that point and the hand at (1.2,
    // 1.6, 0).
    Vec3 dir = glm::normalize(rider->goal);
    EXPECT_LT(glm::length(e() - dir * 1.0f), 1e-3f);
    EXPECT_LT(glm::length(h() - dir * 2.0f), 1e-3f);
}

TEST_F(IkTest, WeightBlendsBetweenThePoseAndTheGoal) {
    rider->goal = Vec3(1.0f, 1.0f, 0.0f);
    // The blended target is about 1.58 from the shoulder, still within reach, so the hand can meet
    // it exactly.
    rider->weight = 0.5f;
    w.tick();
    // Halfway between where the hand was (2, 0, 0) and the goal.
    EXPECT_LT(glm::length(h() - Vec3(1.5f, 0.5f, 0.0f)), 1e-3f);
}

TEST_F(IkTest, GoalRotationTurnsTheHand) {
    Quat grip = math::euler(0, 90, 30);
    // Rider sets positions only, so a rotation given from outside the callback still stands when
    // the update uses it.
    anim->SetIKRotation(AvatarIKGoal::RightHand, grip);
    anim->SetIKRotationWeight(AvatarIKGoal::RightHand, 1.0f);
    w.tick();
    EXPECT_LT(math::angle(hand->transform().rotation(), grip), 0.01f);
}

TEST_F(IkTest, AskedOncePerAnimationUpdateAfterThePose) {
    auto clip = std::make_shared<AnimationClip>("Ride", 1.0f, true);
    clip->position("Shoulder", {{0.0f, Vec3(0)}, {1.0f, Vec3(0, 1, 0)}});
    auto c = std::make_shared<AnimatorController>();
    c->addState("Ride", clip);
    anim->setController(c);
    for (int f = 1; f <= 7; ++f) {
        w.tick();
        EXPECT_EQ(rider->asked, f);
        // Equal only if the clip's pose was written before the callback; a late pose would leave
        // the previous update's height here.
        EXPECT_FLOAT_EQ(rider->seenPoseY, shoulder->transform().localPosition().y) << "this update's pose";
        // The shoulder rises with the clip; the hand still lands on the goal set in that update.
        EXPECT_LT(glm::length(h() - rider->goal), 1e-3f);
    }
    // Proves the shoulder really moved, as the comparisons above would also hold at a constant 0.
    EXPECT_GT(rider->seenPoseY, 0.1f);

    rider->setEnabled(false);
    w.frames(3);
    EXPECT_EQ(rider->asked, 7) << "a disabled behaviour is not asked";
}

}  // namespace
