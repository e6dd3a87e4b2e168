/*
 * Checks how the rider's arms and handlebar follow the steering, first on a bare bike frame and
 * then on the game's full bikes. Steering goes in through the static Gamecontrol::Steerinput; as
 * frames run, the hands component turns it into a smoothed bar angle of up to 30 degrees, and the
 * bar carries the grips that the hands hold. That input outlives a test, so whoever changes it has
 * to put it back to 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "content/Bikes.h"
#include "content/Rider.h"
#include "engine/anim/Animator.h"
#include "game/race/Gamecontrol.h"
#include "game/race/RaceFixture.h"
#include "game/race/hands.h"
#include "game/shared/BikeSpawn.h"
#include "game/traffic/AIcontrol.h"
#include "support/TestWorld.h"

using namespace lr;

namespace {

/// A rider on a bare bike frame: the pose and its steered front, at 60 frames a second.
struct RiderWorld {
    test::TestWorld w;
    RiderParts parts;
    hands* pose = nullptr;

    // Steering is cleared before anything is built, so a value left over from an earlier test
    // cannot reach the first frame. The tick comes after the build scope has closed, so tests
    // start from a pose that has been updated once.
    explicit RiderWorld(const RiderFit& fit = {}) {
        Gamecontrol::Steerinput = 0.0f;
        {
            BuildScope scope(w.rt);
            GameObject* bikePose = GameObject::Create("Pose");
            GameObject* front = GameObject::Create("Chasisobj", bikePose);
            front->transform().setLocalPosition(Vec3(0.0f, 0.0f, 0.62f));
            parts = buildRider(bikePose, front, fit);
        }
        pose = parts.rider->GetComponent<hands>();
        w.tick();
    }
    ~RiderWorld() { Gamecontrol::Steerinput = 0.0f; }

    // Ticks first and asks afterwards, so the count starts at 1 even if done() already held on
    // entry. When limit runs out it returns -1, which fails the callers' comparisons with 6 frames
    // and with 1.5 s.
    int framesUntil(const std::function<bool()>& done, int limit = 1000) {
        for (int n = 1; n <= limit; ++n) {
            w.tick();
            if (done()) return n;
        }
        return -1;
    }
};

Transform& bone(const RiderParts& p, const char* name) {
    Transform* t = p.rider->transform().findDeep(name);
    EXPECT_NE(t, nullptr) << name;
    return *t;
}

TEST(RiderPose, HandlebarTurnsInQuicklyAndComesBackSlowly) {
    RiderWorld r;
    Gamecontrol::Steerinput = -1.0f;
    const int in = r.framesUntil([&] { return r.pose->steerangle <= -0.95f * 30.0f; });
    EXPECT_EQ(in, 6) << "about 0.1 s at 60 frames a second";
    r.w.run(1.0);
    EXPECT_NEAR(r.pose->steerangle, -30.0f, 1e-3f) << "never past full lock";
    // The bar itself turns by the smoothed angle about its own up axis.
    const Quat bar = r.parts.handlebar->transform().localRotation();
    EXPECT_NEAR(math::angle(bar, r.pose->rot * math::angleAxis(-30.0f, Vec3(0.0f, 1.0f, 0.0f))), 0.0f, 0.05f);

    Gamecontrol::Steerinput = 0.0f;
    // The way back counts as done within 5 percent of the lock, that is 1.5 degrees. The tolerance
    // of 0.05 s accepts about 90 frames, give or take 3.
    const int out = r.framesUntil([&] { return std::fabs(r.pose->steerangle) <= 0.05f * 30.0f; });
    EXPECT_NEAR(out / 60.0f, 1.5f, 0.05f) << "about 1.5 s back to straight";
}

TEST(RiderPose, SteeringOfAtMostTheDeadZoneCountsAsNone) {
    struct Case {
        float steer;
        float settles;  // the bar's angle after a while
    };
    // The bar settles at steering times 30: 0.06 gives 1.8 and -0.2 gives -6. For 0.05 the same
    // sum would give 1.5, but the dead zone makes it 0. Just past the zone the full value counts,
    // with nothing subtracted.
    for (const Case& c : std::vector<Case>{{0.05f, 0.0f}, {-0.05f, 0.0f}, {0.06f, 1.8f}, {-0.2f, -6.0f}}) {
        RiderWorld r;
        // Starting near full left lock makes the bar travel, so a 0 is a real return to straight
        // and not an untouched bar. Returning is the slow direction, hence the 6 s.
        Gamecontrol::Steerinput = -1.0f;
        r.w.run(0.5);
        Gamecontrol::Steerinput = c.steer;
        r.w.run(6.0);
        EXPECT_NEAR(r.pose->steerangle, c.settles, 0.05f) << "steering " << c.steer;
    }
}

/// How far the elbow sits out from the shoulder-to-hand line on the hint's side (negative:
/// bent the wrong way).
float bendTowardsHint(const Vec3& shoulder, const Vec3& elbow, const Vec3& hand, const Vec3& hint) {
    const Vec3 line = glm::normalize(hand - shoulder);
    // Removes the part of a point's offset that runs along the arm. With the shoulder at the
    // origin, the hand at (0, 0, 1) and the elbow at (0.1, 0, 0.5), what is left is (0.1, 0, 0); a
    // hint at (1, 0, 0.5) then gives a bend of 0.1. The hint must lie off the line, as a zero
    // vector cannot be normalized.
    auto off = [&](const Vec3& p) { return (p - shoulder) - line * glm::dot(p - shoulder, line); };
    return glm::dot(off(elbow), glm::normalize(off(hint)));
}

TEST(RiderPose, HandsHoldTheGripsAndElbowsBendOutWhereverTheBarPoints) {
    RiderWorld r;
    for (float steer : {0.0f, 1.0f, -1.0f}) {
        Gamecontrol::Steerinput = steer;
        r.w.run(1.0);
        for (const char* side : {"Left", "Right"}) {
            const std::string s(side);
            GameObject* goal = (s == "Left" ? r.pose->leftIkTarget : r.pose->rightIkTarget).get();
            GameObject* hint = (s == "Left" ? r.pose->hintLeft : r.pose->hintRight).get();
            ASSERT_TRUE(goal && hint);
            // If the goal did not hang under the bar, the hand could sit on its goal and still
            // miss the grip once the bar turns.
            EXPECT_TRUE(goal->transform().isChildOf(&r.parts.handlebar->transform())) << side;
            Transform& hand = bone(r.parts, (s + "hand").c_str());
            EXPECT_LT(glm::distance(hand.position(), goal->transform().position()), 0.005f)
                << side << " hand on its grip, steering " << steer;
            EXPECT_LT(math::angle(hand.rotation(), goal->transform().rotation()), 1.0f)
                << side << ", " << steer;
            const float bend = bendTowardsHint(bone(r.parts, (s + "upperarm").c_str()).position(),
                                               bone(r.parts, (s + "forearm").c_str()).position(),
                                               hand.position(), hint->transform().position());
            EXPECT_GT(bend, 0.03f) << side << " elbow bends towards its hint, steering " << steer;
        }
        // Within the bar's 30 degrees the wrists stay as laid out on the grips.
        EXPECT_EQ(r.pose->leftHandAngle, 0.0f);
        EXPECT_EQ(r.pose->rightHandAngle, 0.0f);
        EXPECT_EQ(r.pose->leftIkTarget->transform().localPosition(), r.pose->leftHandDefaultPos);
    }
    EXPECT_FALSE(r.pose->anim->GetBool("rightOpen"));
    EXPECT_FALSE(r.pose->anim->GetBool("leftOpen"));
}

TEST(RiderPose, EveryBikesRiderSitsOnItsGripsAndLooksOutOfItsHelmet) {
    test::RaceWorld r;
    registerBikes(r.w.rt.resources(), BikeTable::loadDefault());
    std::vector<GameObject*> bikes;
    for (int i = 0; i < Paths::BikeCount; ++i)
        bikes.push_back(Instantiate(Paths::Bike(i), Vec3(10.0f * static_cast<float>(i), 0.0f, 0.0f)));
    r.step(3);
    for (int i = 0; i < Paths::BikeCount; ++i) {
        const std::string path = Paths::Bike(i);
        GameObject* bike = bikes[static_cast<size_t>(i)];
        ASSERT_NE(bike, nullptr) << path;
        Gamecontrol* control = bike->GetComponent<Gamecontrol>();
        hands* pose = bike->GetComponentInChildren<hands>(true);
        ASSERT_TRUE(control && pose && pose->anim && pose->Steeringobj) << path;
        // The chain has to run from chassis to bar to grips and close-up hands, so that one turn
        // of the bar carries them all.
        EXPECT_TRUE(pose->Steeringobj->transform().isChildOf(&control->Chasisobj->transform())) << path;
        EXPECT_TRUE(control->Handsobj->transform().isChildOf(&pose->Steeringobj->transform()))
            << path << ": the close-up hands turn with the bar";
        for (GameObject* goal : {pose->leftIkTarget.get(), pose->rightIkTarget.get()}) {
            ASSERT_NE(goal, nullptr) << path;
            EXPECT_EQ(goal->transform().parent(), &pose->Steeringobj->transform()) << path;
        }
        EXPECT_TRUE(pose->hintLeft && pose->hintRight) << path;
        for (const auto& [name, goal] : {std::pair{"Lefthand", pose->leftIkTarget.get()},
                                         std::pair{"Righthand", pose->rightIkTarget.get()}}) {
            Transform* hand = pose->transform().findDeep(name);
            ASSERT_NE(hand, nullptr) << path;
            EXPECT_LT(glm::distance(hand->position(), goal->transform().position()), 0.005f)
                << path << ": the arms are long enough for the grips";
        }
        // The first-person camera settles 0.4 behind and 0.24 above its mount, a little left.
        const Vec3 eye = control->Fpsviewobj->transform().transformPoint(Vec3(-0.05f, 0.24f, -0.4f));
        Transform* head = pose->transform().findDeep("Head");
        ASSERT_NE(head, nullptr) << path;
        // CameraTest expects the same offset of the settled view 4, so the two have to change
        // together.
        EXPECT_LT(glm::distance(eye, head->position()), 0.12f) << path << ": the eyes are inside the helmet";
    }
}

TEST(RiderPose, TheRivalsBarsFollowThePlayersSteering) {
    test::RaceWorld r;
    r.floor();
    GameObject* rival = BikeSpawn::Spawn<AIcontrol, Gamecontrol>(Paths::Bike(0), Objects::AIPlayer,
                                                                 Vec3(2.5f, 0.02f, 0.0f), AIcontrol::Obj);
    ASSERT_NE(rival, nullptr);
    r.step();
    hands* pose = rival->GetComponentInChildren<hands>();
    ASSERT_NE(pose, nullptr);
    Gamecontrol::Steerinput = 1.0f;
    // The inputs are set to opposite locks so that the sign tells which one the rival's hands
    // read: 30 means the player's, -30 would mean its own.
    AIcontrol::Steerinput = -1.0f;
    r.ride(0.5);
    EXPECT_NEAR(pose->steerangle, 30.0f, 0.1f);
    // Cleared by hand, because this test does not use RiderWorld and its destructor.
    Gamecontrol::Steerinput = 0.0f;
    AIcontrol::Steerinput = 0.0f;
}

}  // namespace
