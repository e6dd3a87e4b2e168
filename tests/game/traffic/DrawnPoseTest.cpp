// Frames at 60 a second against physics steps at 50: between steps the bikes are drawn blended
// between their last two steps, so at a steady speed the drawn bike, the camera following it
// and the computer rider advance evenly frame after frame, while the race itself goes on
// reading the simulated poses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/Autopilot.h"
#include "game/traffic/TrafficFixture.h"

namespace lr::test {
namespace {

struct Drawn {
    float bike, bikeX, camera, rival;
};

// The largest change from one frame's advance to the next: zero for even motion, a whole
// frame's travel where a frame repeats the pose of the one before.
float unevenness(const std::vector<Drawn>& frames, float Drawn::*of) {
    float worst = 0.0f;
    for (size_t i = 2; i < frames.size(); ++i) {
        const float before = frames[i - 1].*of - frames[i - 2].*of, now = frames[i].*of - frames[i - 1].*of;
        worst = std::max(worst, std::fabs(now - before));
    }
    return worst;
}

// A multiplayer race in real traffic past its countdown, drawn blended between steps or at
// each step's pose, then ridden in frames of 1/60 s.
struct SixtyHertzRide : TrafficRace {
    std::vector<Drawn> frames;

    explicit SixtyHertzRide(bool interpolated, bool autopilot = false) {
        Menupage::IsMultiplayer = true;
        if (autopilot) w.rt.addSystem(std::make_unique<Autopilot>());
        load();
        for (Component* c : std::initializer_list<Component*>{bike(), AIcontrol::Obj.get()})
            if (Rigidbody* body = c ? c->gameObject().GetComponent<Rigidbody>() : nullptr)
                body->interpolate = interpolated;
        ride(6.1);
        w.frame = 1.0f / 60.0f;
    }
    // Held at its top speed on the accelerator, leaning right.
    void flatOut() {
        UIcontrol::IsTilt = false;
        bike()->speed = bike()->Maxspeed;
        Gamecontrol::Accel = true;
        Gamecontrol::Rightlean = true;
    }
    // Where the bike, the camera and the computer rider are drawn after each frame.
    void watch(int n) {
        for (int i = 0; i < n; ++i) {
            step();
            const AIcontrol* rival = AIcontrol::Obj.get();
            frames.push_back({bike()->transform().position().z, bike()->transform().position().x,
                              Camfollow::Obj->transform().position().z,
                              rival ? rival->transform().position().z : 0.0f});
        }
    }
};

std::vector<Drawn> flatOutFrames(bool interpolated, float& perFrame) {
    SixtyHertzRide r(interpolated);
    EXPECT_NE(AIcontrol::Obj.get(), nullptr);
    r.flatOut();
    r.watch(30);
    EXPECT_FALSE(Gamecontrol::Gamestopnow) << "no crash while watched";
    perFrame = r.bike()->Maxspeed / 60.0f;
    return r.frames;
}

TEST(DrawnPose, BikeCameraAndRivalAdvanceEvenlyBetweenSteps) {
    float perFrame = 0.0f;
    const std::vector<Drawn> smooth = flatOutFrames(true, perFrame), stepped = flatOutFrames(false, perFrame);
    EXPECT_NEAR(smooth.back().bike - smooth.front().bike, perFrame * 29.0f, 0.05f);
    EXPECT_LT(unevenness(smooth, &Drawn::bike), 1e-3f);
    EXPECT_LT(unevenness(smooth, &Drawn::camera), 1e-3f);
    EXPECT_LT(unevenness(smooth, &Drawn::rival), 0.01f);
    // Sideways the bike eases into the lean, then crosses 0.15 units a step, blended as well.
    EXPECT_LT(unevenness(smooth, &Drawn::bikeX), 0.02f);
    // Drawn at its last step's pose instead, one frame in six repeats it: the judder above.
    EXPECT_GT(unevenness(stepped, &Drawn::bike), 0.9f * perFrame);
    EXPECT_GT(unevenness(stepped, &Drawn::camera), 0.9f * perFrame);
    EXPECT_GT(unevenness(stepped, &Drawn::rival), 0.5f * perFrame);
}

TEST(DrawnPose, TheRaceReadsTheSimulatedPoses) {
    // Half a minute of the built-in rider in traffic, drawn blended or at each step's pose:
    // the same race to the last bit.
    std::vector<float> results[2];
    for (bool interpolated : {true, false}) {
        SixtyHertzRide r(interpolated, true);
        r.watch(60 * 30);
        results[interpolated] = {simulated(r.bike()).x,
                                 simulated(r.bike()).z,
                                 Gamecontrol::Travelleddistance,
                                 AIcontrol::Travelleddistance,
                                 static_cast<float>(Gamecontrol::Collectedcoins),
                                 static_cast<float>(UIcontrol::Obj->Overtakenvehiclecount),
                                 Gamecontrol::Gamestopnow ? 1.0f : 0.0f};
    }
    EXPECT_GT(results[true][4] + results[true][5], 0.0f) << "a ride with coins or overtakes to compare";
    EXPECT_EQ(results[true], results[false]);
}

TEST(DrawnPose, AHaltFreezesTheDrawnBikeWhereItReallyIsAtOnce) {
    SixtyHertzRide r(true);
    r.flatOut();
    r.watch(7);  // a frame that falls between steps
    Gamecontrol* bike = r.bike();
    ASSERT_NE(bike->transform().position().z, simulated(bike).z) << "drawn blended just before the halt";
    bike->Stopgamenow();
    const Vec3 at = simulated(bike);
    EXPECT_EQ(bike->transform().position(), at);
    r.watch(30);
    EXPECT_EQ(bike->transform().position(), at);
    EXPECT_EQ(r.frames.back().camera, r.frames[r.frames.size() - 30].camera) << "the camera stands with it";
}

}  // namespace
}  // namespace lr::test
