/*
 * Moves objects along paths with Tween::MoveToPath, one fixed 20 ms frame at a time, and judges
 * the motion from the positions sampled after the frames. The tests cover named paths and node
 * lists passed in the call, how the path is joined, duration from speed, facing, and the report
 * for a name that matches no path. Times are counted in frames, so 50 ticks make one second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenPath.h"
#include "support/TestWorld.h"

using namespace lr;
using lr::test::TestWorld;

namespace {

const std::vector<Vec3> kNodes{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};

// Members initialise in declaration order, so the world exists before the rig is created in it.
struct TweenPathTest : ::testing::Test {
    TestWorld w;
    GameObject* rig = GameObject::Create("CameraRig");
    TweenPathTest() { w.frame = 0.02f; }

    // Runs the rig's tween to its end, recording the position after every frame.
    std::vector<Vec3> record(int frames) {
        // The position before the first tick is element 0, so element i is the position after i
        // frames.
        std::vector<Vec3> out{rig->transform().position()};
        for (int i = 0; i < frames; ++i) {
            w.tick();
            out.push_back(rig->transform().position());
        }
        return out;
    }
    // Measures to the nearest sample, not to the line between samples. Nodes joined straight make
    // 30 units; over 225 frames that is about 0.13 a step, so a node that is passed exactly can
    // still be about 0.07 away. The 0.1 limit used below leaves room for that.
    static float closest(const std::vector<Vec3>& trail, const Vec3& p) {
        float best = 1e9f;
        for (const Vec3& q : trail) best = std::min(best, glm::length(q - p));
        return best;
    }
};

TEST_F(TweenPathTest, NamedPathPassesThroughItsNodesAtConstantSpeed) {
    struct Row {
        const char* what;
        bool fromChildren;
    } rows[] = {{"nodes as world points", false}, {"nodes as child objects", true}};
    for (const Row& r : rows) {
        // Both rows name their path Path, so each builds its own world instead of sharing the
        // fixture's.
        TestWorld fresh;
        fresh.frame = 0.02f;
        GameObject* pathObj = GameObject::Create("PathHolder");
        pathObj->transform().setPosition(Vec3(0, 0, 0));
        auto* path = pathObj->AddComponent<TweenPath>();
        path->name = "Path";
        for (size_t i = 0; i < kNodes.size(); ++i)
            if (r.fromChildren)
                GameObject::Create("Node" + std::to_string(i), pathObj)->transform().setPosition(kNodes[i]);
            else
                path->nodes.push_back(kNodes[i]);
        GameObject* cam = GameObject::Create("Cam");
        Tween::MoveToPath(cam,
                          {{"path", "Path"}, {"time", 4.5f}, {"easetype", "linear"}, {"orienttopath", true}});

        std::vector<Vec3> trail{cam->transform().position()};
        // 230 frames are 4.6 s, a little more than the 4.5 s run, so the last sample is taken at
        // rest.
        for (int i = 0; i < 230; ++i) {
            fresh.tick();
            trail.push_back(cam->transform().position());
        }
        for (const Vec3& n : kNodes) EXPECT_LT(closest(trail, n), 0.1f) << r.what;
        EXPECT_LT(glm::length(trail.back() - kNodes.back()), 1e-3f) << r.what << ": ends on the last node";
        EXPECT_LT(cam->transform().forward().x, -0.9f) << r.what << ": faces along the last leg (-x)";

        // Equal time, equal distance: compare the steps of the first 4.4 s of travel.
        float lo = 1e9f, hi = 0.0f;
        // Stops at sample 219, 4.38 s in. Steps after the end have length 0 and would make the
        // ratio of longest to shortest meaningless.
        for (size_t i = 1; i < 220; ++i) {
            float step = glm::length(trail[i] - trail[i - 1]);
            lo = std::min(lo, step);
            hi = std::max(hi, step);
        }
        EXPECT_LT(hi / lo, 1.05f) << r.what << ": steps between " << lo << " and " << hi;
    }
}

TEST_F(TweenPathTest, StartsFromWhereTheObjectIsUnlessToldOtherwise) {
    rig->transform().setPosition(Vec3(0, 0, -10));
    Tween::MoveToPath(rig, kNodes, {{"time", 1.0f}, {"easetype", "linear"}});
    std::vector<Vec3> trail = record(2);
    // Joining adds a 10 unit leg to about 30 units of path, so one frame of a 1 s run covers
    // roughly 0.8 units. A jump to the first node would show as 10.
    EXPECT_LT(glm::length(trail[1] - Vec3(0, 0, -10)), 2.0f) << "joins the path without a jump";

    // The rig is still near z -8 here, so ending up within 1 unit of the first node after one
    // frame proves that it was placed there.
    Tween::MoveToPath(rig, kNodes, {{"time", 1.0f}, {"easetype", "linear"}, {"movetopath", false}});
    w.tick();
    EXPECT_LT(glm::length(rig->transform().position() - kNodes.front()), 1.0f) << "starts on the first node";
}

TEST_F(TweenPathTest, SpeedSetsTheDurationAndLookTargetTurnsTheObject) {
    Tween::MoveToPath(rig, {{0, 0, 0}, {0, 0, 20}},
                      {{"speed", 10.0f}, {"easetype", "linear"}, {"looktarget", Vec3(0, 0, 100)}});
    // 99 frames are 1.98 s, just short of the expected 2 s; the three frames that follow reach
    // 2.04 s.
    record(99);
    EXPECT_GT(Tween::Count(rig), 0) << "20 units at 10 per second take 2 s";
    record(3);
    EXPECT_EQ(Tween::Count(rig), 0);
    EXPECT_NEAR(rig->transform().position().z, 20.0f, 1e-3f);
    EXPECT_GT(rig->transform().forward().z, 0.999f);
}

TEST_F(TweenPathTest, UnknownPathIsReportedAndNothingMoves) {
    std::vector<std::string> lines;
    // The sink writes into a local vector, so the old sink has to be back before this test
    // returns.
    auto old = Log::setSink([&](LogLevel, std::string_view l) { lines.emplace_back(l); });
    Tween::MoveToPath(rig, {{"path", "Nowhere"}, {"time", 1.0f}});
    Log::setSink(old);
    EXPECT_EQ(Tween::Count(rig), 0);
    // Fatal on purpose: the next line reads lines[0], which must exist.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("'Nowhere'"), std::string::npos) << lines[0];
}

}  // namespace
