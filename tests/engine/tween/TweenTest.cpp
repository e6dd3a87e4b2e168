/*
 * Runs tweens on a simulated world and compares object transforms with values worked out by hand.
 * A tween is started by a call such as ScaleTo and advanced by the world's frames, so a test
 * starts it, ticks a known number of frames and then reads the result. With 50 ms frames, 10
 * frames are 0.5 s and 20 are 1 s. Checks at the end of a run allow a frame or more beyond that,
 * so that rounding in the summed time cannot leave a tween just short of its target.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"
#include "support/LogLines.h"
#include "support/TestWorld.h"

using namespace lr;
using lr::test::TestWorld;

namespace {

// Receives the completion message. The operation table ties the text "Done" to the method, which
// is how a tween can call it by name.
struct Receiver : Behaviour {
    int done = 0;
    void Done() { ++done; }
    const OpTable* operations() const override {
        // The table is static, so it is built once and the returned pointer stays valid after the
        // call.
        static const OpTable t = OpTable::of<Receiver>({{"Done", &Receiver::Done}});
        return &t;
    }
};

// 50 ms frames so every checked time falls on a frame.
struct TweenTest : ::testing::Test {
    // Declared before g because members are built in this order, and the world has to exist before
    // an object is created in it.
    TestWorld w;
    GameObject* g = GameObject::Create("Button");
    TweenTest() { w.frame = 0.05f; }
    float sx() const { return g->transform().localScale().x; }
};

void expectVec(const Vec3& got, const Vec3& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

TEST_F(TweenTest, EaseCurvesAtChosenTimes) {
    // Scale x from 1 to 3 over 1 s: the value is 1 + 2 * curve(t).
    struct Row {
        const char* ease;
        float quarter, half;
        bool overshoots;
    } rows[] = {
        {"linear", 0.25f, 0.5f, false},
        {"easeInQuad", 0.0625f, 0.25f, false},
        {"easeOutSine", 0.382683f, 0.707107f, false},
        {"easeoutback", 0.817410f, 1.087698f, true},  // above 1 mid-way, then settles on 1
        {"spring", 0.663337f, 1.051016f, true},
    };
    for (const Row& r : rows) {
        g->transform().setLocalScale(Vec3(1.0f));
        Tween::ScaleTo(g, {{"x", 3.0f}, {"time", 1.0f}, {"easetype", r.ease}});
        float peak = 0.0f;
        for (int f = 1; f <= 21; ++f) {
            w.tick();
            // The highest value is tracked on each frame, because an overshoot is over by the end.
            // With easeoutback the scale passes 1 + 2 * 1.087698 = 3.175 at 0.5 s and still ends
            // on 3.
            peak = std::max(peak, sx());
            if (f == 5) {
                EXPECT_NEAR(sx(), 1.0f + 2.0f * r.quarter, 1e-3f) << r.ease << " at 0.25 s";
            }
            if (f == 10) {
                EXPECT_NEAR(sx(), 1.0f + 2.0f * r.half, 1e-3f) << r.ease << " at 0.5 s";
            }
        }
        EXPECT_FLOAT_EQ(sx(), 3.0f) << r.ease << " ends on the target";
        // The small margin keeps rounding at the target from counting as an overshoot.
        EXPECT_EQ(peak > 3.0f + 1e-4f, r.overshoots) << r.ease << " peak " << peak;
        EXPECT_EQ(Tween::Count(g), 0) << r.ease;
    }
}

TEST_F(TweenTest, LoopTypes) {
    // Move x from 0 to 10 over 1 s with a quadratic ease-in: 10 * t^2 on the way out.
    struct Row {
        LoopType loop;
        float at05, at125, at15, at25;
        int countAfter;
    } rows[] = {
        {LoopType::None, 2.5f, 10.0f, 10.0f, 10.0f, 0},
        {LoopType::Loop, 2.5f, 0.625f, 2.5f, 2.5f, 1},      // starts over from 0 each second
        {LoopType::PingPong, 2.5f, 5.625f, 2.5f, 2.5f, 1},  // comes back along the same curve
    };
    for (const Row& r : rows) {
        g->transform().setPosition(Vec3(0.0f));
        Tween::MoveTo(g,
                      {{"x", 10.0f}, {"time", 1.0f}, {"easetype", Ease::EaseInQuad}, {"looptype", r.loop}});
        int f = 0;
        // Ticks forward to the given frame and reads x. It cannot go back, so the frames must be
        // asked for in rising order.
        auto at = [&](int frame) {
            while (f < frame) w.tick(), ++f;
            return g->transform().position().x;
        };
        int row = static_cast<int>(r.loop);
        EXPECT_NEAR(at(10), r.at05, 1e-3f) << "loop " << row << " at 0.5 s";
        // At 1.25 s Loop is a quarter into its second run, 10 * 0.25^2 = 0.625. PingPong is on its
        // way back with 0.75 left, 10 * 0.75^2 = 5.625.
        EXPECT_NEAR(at(25), r.at125, 1e-3f) << "loop " << row << " at 1.25 s";
        EXPECT_NEAR(at(30), r.at15, 1e-3f) << "loop " << row << " at 1.5 s";
        EXPECT_NEAR(at(50), r.at25, 1e-3f) << "loop " << row << " at 2.5 s";
        EXPECT_EQ(Tween::Count(g), r.countAfter) << "loop " << row;
        // The looping tweens do not end by themselves and would go on moving g during the next
        // row.
        Tween::Stop(g);
    }
}

TEST_F(TweenTest, ToFromAndBy) {
    GameObject* parent = GameObject::Create("Panel");
    parent->transform().setPosition(Vec3(0, 5, 0));
    // With false the local position is kept, so the parent's y of 5 is added in world space: local
    // (1, 2, 3) reads as (1, 7, 3).
    g->setParent(parent, false);
    using Read = std::function<Vec3()>;
    Read local = [&] { return g->transform().localPosition(); };
    Read world = [&] { return g->transform().position(); };
    Read scale = [&] { return g->transform().localScale(); };
    Read angles = [&] { return g->transform().localEulerAngles(); };
    // atCall is read before any frame has passed. It shows that the "from" tweens change the
    // object inside the call, while the others leave it alone until the first frame.
    struct Row {
        const char* what;
        std::function<void()> start;
        Read read;
        Vec3 atCall, half, end;
    } rows[] = {
        {"move to in world space keeps the other axes",
         [&] {
             Tween::MoveTo(g, {{"x", 4.0f}, {"time", 1.0f}, {"easetype", "linear"}});
         },
         world,
         {1, 7, 3},
         {2.5f, 7, 3},
         {4, 7, 3}},
        {"move to in local space",
         [&] {
             Tween::MoveTo(g, {{"y", 0.0f}, {"islocal", true}, {"time", 1.0f}, {"easetype", "linear"}});
         },
         local,
         {1, 2, 3},
         {1, 1, 3},
         {1, 0, 3}},
        {"move from jumps at once, then comes back",
         [&] {
             // The current y of 2 becomes the target and 1000 the start, so half-way is (1000 + 2)
             // / 2 = 501.
             Tween::MoveFrom(g, {{"y", 1000.0f}, {"islocal", true}, {"time", 1.0f}, {"easetype", "linear"}});
         },
         local,
         {1, 1000, 3},
         {1, 501, 3},
         {1, 2, 3}},
        {"move by adds",
         [&] {
             Tween::MoveBy(g, {{"amount", Vec3(2, 0, -2)}, {"time", 1.0f}, {"easetype", "linear"}});
         },
         world,
         {1, 7, 3},
         {2, 7, 2},
         {3, 7, 1}},
        {"scale to",
         [&] {
             Tween::ScaleTo(g, {{"x", 1.1f}, {"y", 1.1f}, {"time", 1.0f}, {"easetype", "linear"}});
         },
         scale,
         {1, 1, 1},
         {1.05f, 1.05f, 1},
         {1.1f, 1.1f, 1}},
        {"scale from zero back to the current scale",
         [&] {
             Tween::ScaleFrom(g, {{"x", 0.0f}, {"y", 0.0f}, {"time", 1.0f}, {"easetype", "linear"}});
         },
         scale,
         {0, 0, 1},
         {0.5f, 0.5f, 1},
         {1, 1, 1}},
        {"scale by multiplies",
         [&] {
             // The amounts are factors: y goes from 1 to 1 * 2, passing 1.5 half-way.
             Tween::ScaleBy(g, {{"x", 1.3f}, {"y", 2.0f}, {"time", 1.0f}, {"easetype", "linear"}});
         },
         scale,
         {1, 1, 1},
         {1.15f, 1.5f, 1},
         {1.3f, 2, 1}},
        {"rotate to local angles",
         [&] {
             Tween::RotateTo(g, {{"x", 22.0f}, {"islocal", true}, {"time", 1.0f}, {"easetype", "linear"}});
         },
         angles,
         {0, 0, 0},
         {11, 0, 0},
         {22, 0, 0}},
        {"rotate to takes the short way round",
         [&] {
             // From 0 to 350 the short way is 10 degrees backwards, so half-way is -5, which reads
             // as 355. The long way would give 175.
             Tween::RotateTo(g, {{"y", 350.0f}, {"islocal", true}, {"time", 1.0f}, {"easetype", "linear"}});
         },
         angles,
         {0, 0, 0},
         {0, 355, 0},
         {0, 350, 0}},
        {"rotate by adds degrees",
         [&] {
             Tween::RotateBy(g, {{"y", 90.0f}, {"islocal", true}, {"time", 1.0f}, {"easetype", "linear"}});
         },
         angles,
         {0, 0, 0},
         {0, 45, 0},
         {0, 90, 0}},
    };
    for (const Row& r : rows) {
        // Each row starts from the same pose, so no row depends on where the one before it ended.
        g->transform().setLocalPosition(Vec3(1, 2, 3));
        g->transform().setLocalScale(Vec3(1));
        g->transform().setLocalEulerAngles(Vec3(0));
        r.start();
        expectVec(r.read(), r.atCall, std::string(r.what) + ", at the call");
        w.frames(10);
        expectVec(r.read(), r.half, std::string(r.what) + ", at 0.5 s");
        // Brings the total to 22 frames, or 1.1 s, a little past the end of the run.
        w.frames(12);
        expectVec(r.read(), r.end, std::string(r.what) + ", at the end");
    }
}

TEST_F(TweenTest, DelayWaitsAndTheStartIsReadWhenItBegins) {
    Tween::ScaleTo(g, {{"x", 2.0f}, {"time", 0.5f}, {"delay", 0.5f}, {"easetype", "linear"}});
    w.frames(9);
    EXPECT_FLOAT_EQ(sx(), 1.0f) << "nothing moves before the delay";
    // Changes the start value during the delay. Running from 0 to 2 gives 1 at the half-way point;
    // had the tween remembered the 1 it saw at the call, it would give 1.5.
    g->transform().setLocalScale(Vec3(0.0f, 1.0f, 1.0f));
    w.frames(6);  // 0.75 s: half of the run after the delay
    EXPECT_NEAR(sx(), 1.0f, 1e-3f) << "a 'to' tween starts from the value it finds when the delay ends";
    w.frames(6);
    EXPECT_FLOAT_EQ(sx(), 2.0f);
}

TEST_F(TweenTest, IgnoreTimeScaleRunsWhileTheGameIsPaused) {
    GameObject* normal = GameObject::Create("Normal");
    Tween::ScaleTo(g, {{"x", 0.9f}, {"y", 0.9f}, {"time", 0.1f}, {"IgnoreTimeScale", true}});
    Tween::ScaleTo(normal, {{"x", 0.9f}, {"y", 0.9f}, {"time", 0.1f}});
    w.rt.time().setTimeScale(0.0f);
    // Four frames are 0.2 s of real time, twice what the unscaled tween needs, so it finishes
    // although game time stands still.
    w.frames(4);
    EXPECT_FLOAT_EQ(sx(), 0.9f);
    EXPECT_FLOAT_EQ(normal->transform().localScale().x, 1.0f) << "a scaled tween is frozen at time scale 0";
    w.rt.time().setTimeScale(1.0f);
    w.frames(4);
    EXPECT_FLOAT_EQ(normal->transform().localScale().x, 0.9f);
}

TEST_F(TweenTest, StopLeavesValuesWhereTheyAre) {
    Tween::ScaleTo(g, {{"x", 3.0f}, {"time", 1.0f}, {"easetype", "linear"}});
    Tween::MoveTo(g, {{"x", 10.0f}, {"time", 1.0f}, {"easetype", "linear"}});
    // A tween on a second object shows that Count and Stop, when given g, leave other objects
    // alone.
    Tween::ScaleFrom(GameObject::Create("Other"), {{"x", 0.0f}, {"time", 1.0f}});
    EXPECT_EQ(Tween::Count(g), 2);
    w.frames(5);
    Tween::Stop(g);
    EXPECT_EQ(Tween::Count(g), 0);
    float scaleAtStop = sx();
    float xAtStop = g->transform().position().x;
    // Five frames are a quarter of the run: 1 + 2 * 0.25 = 1.5.
    EXPECT_NEAR(scaleAtStop, 1.5f, 1e-3f);
    w.frames(30);
    EXPECT_FLOAT_EQ(sx(), scaleAtStop);
    EXPECT_FLOAT_EQ(g->transform().position().x, xAtStop);
    EXPECT_EQ(Tween::Count(GameObject::Find("Other")), 0) << "the other object's tween ran to its end";
}

TEST_F(TweenTest, ParameterNamesIgnoreLetterCase) {
    struct Row {
        const char* what;
        TweenArgs args;
        float at05, at125;  // scale x, from 0 to 1
    } rows[] = {
        {"easeType", {{"x", 1.0f}, {"easeType", "easeInQuad"}}, 0.25f, 1.0f},
        {"EASETYPE with an upper-case name", {{"x", 1.0f}, {"EASETYPE", "EASEINQUAD"}}, 0.25f, 1.0f},
        {"easetype as an enum", {{"X", 1.0f}, {"easetype", Ease::EaseInQuad}}, 0.25f, 1.0f},
        {"loopType by name", {{"x", 1.0f}, {"easetype", "linear"}, {"loopType", "pingPong"}}, 0.5f, 0.75f},
        {"LoopType as an enum",
         {{"x", 1.0f}, {"easetype", "linear"}, {"LoopType", LoopType::Loop}},
         0.5f,
         0.25f},
        {"Time and Delay", {{"x", 1.0f}, {"easetype", "linear"}, {"Time", 0.5}, {"DELAY", 0.25}}, 0.5f, 1.0f},
    };
    for (const Row& r : rows) {
        // Ends the previous row's tween first, since the looping rows would otherwise still be
        // running.
        Tween::Stop(g);
        g->transform().setLocalScale(Vec3(0, 1, 1));
        Tween::ScaleTo(g, r.args);
        w.frames(10);
        EXPECT_NEAR(sx(), r.at05, 1e-3f) << r.what;
        w.frames(15);
        EXPECT_NEAR(sx(), r.at125, 1e-3f) << r.what;
    }
}

TEST_F(TweenTest, BadParametersAreReportedAndDefaultsUsed) {
    {
        lr::test::LogLines log;
        // Three different mistakes in one call: an unknown curve name, text where a number
        // belongs, and a parameter that does not exist. Each must be named in the log.
        Tween::ScaleTo(g, {{"x", 2.0f}, {"easetype", "wobbly"}, {"time", "soon"}, {"colour", 3}});
        EXPECT_TRUE(log.contains("'wobbly'"));
        EXPECT_TRUE(log.contains("'time'"));
        EXPECT_TRUE(log.contains("'colour'"));
    }
    w.frames(21);
    EXPECT_FLOAT_EQ(sx(), 2.0f) << "the tween still runs with the default time of 1 s";
}

TEST_F(TweenTest, TheNewestTweenOfAPropertyWins) {
    Tween::ScaleTo(g, {{"x", 3.0f}, {"time", 1.0f}});
    Tween::MoveTo(g, {{"x", 5.0f}, {"time", 1.0f}});
    w.frames(2);
    Tween::ScaleTo(g, {{"x", 0.5f}, {"time", 0.5f}});
    // The count is taken after a tick, once the tween pass has seen both scale tweens.
    w.tick();
    EXPECT_EQ(Tween::Count(g), 2) << "the older scale tween gave way; the move runs on";
    // That makes 23 frames since the move began, enough for its full second, and more than the 0.5
    // s of the new scale tween.
    w.frames(20);
    EXPECT_FLOAT_EQ(sx(), 0.5f);
    EXPECT_FLOAT_EQ(g->transform().position().x, 5.0f);
}

TEST_F(TweenTest, ZeroTimeJumpsWhenItStarts) {
    Tween::ScaleTo(g, {{"x", 0.9f}, {"time", 0.0f}});
    EXPECT_FLOAT_EQ(sx(), 1.0f) << "tweens start in the tween pass, not inside the call";
    w.tick();
    EXPECT_FLOAT_EQ(sx(), 0.9f);
    EXPECT_EQ(Tween::Count(g), 0);
}

TEST_F(TweenTest, InactiveObjectsWaitAndDestroyedOnesAreDropped) {
    Tween::ScaleTo(g, {{"x", 2.0f}, {"time", 1.0f}, {"easetype", "linear"}});
    w.frames(5);
    g->SetActive(false);
    w.frames(20);
    // The quarter covered before the pause is kept, and the next five frames continue from it to
    // 1.5 without jumping ahead by the 20 frames spent inactive.
    EXPECT_NEAR(sx(), 1.25f, 1e-3f) << "no progress while inactive";
    g->SetActive(true);
    w.frames(5);
    EXPECT_NEAR(sx(), 1.5f, 1e-3f);
    Destroy(g);
    w.tick();
    // The system as a whole is asked, which shows that the destroyed object's tween was removed
    // and not merely skipped.
    EXPECT_EQ(w.rt.system<TweenSystem>()->size(), 0u);
}

TEST_F(TweenTest, ValueCallbackAndCompletionMessage) {
    auto* r = g->AddComponent<Receiver>();
    std::vector<float> seen;
    Tween::ValueTo(g, 0.0f, 10.0f, [&](float v) { seen.push_back(v); },
                   {{"time", 0.5f}, {"easetype", "linear"}, {"oncomplete", "Done"}});
    // The tween needs 10 frames. The extra 20 would reveal a completion message sent again on
    // later frames.
    w.frames(30);
    ASSERT_GE(seen.size(), 10u);
    // The fifth call comes at 0.25 s, half of the run, so the value is 5. This index also relies
    // on one call per frame and none at the start.
    EXPECT_NEAR(seen[4], 5.0f, 1e-3f);
    EXPECT_FLOAT_EQ(seen.back(), 10.0f);
    EXPECT_EQ(r->done, 1) << "completion is sent once";
}

}  // namespace
