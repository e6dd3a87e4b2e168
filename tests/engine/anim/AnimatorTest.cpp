/*
 * Steps an Animator through a small state machine and checks its states, the pose it writes and
 * the clip events it sends. bodyController() builds the clips and transitions, AnimatorTest puts
 * the Animator and a Listener on the bike, and the clips move its child "Body". Tests set a
 * parameter and then tick, because transitions are taken in the update and not in the setter.
 * Frames last 0.05 s, so the clip times used here fall on whole frames.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "support/TestWorld.h"

using namespace lr;
using lr::test::TestWorld;

namespace {

// Records event calls in order. operations() ties the event names used in the clips to the member
// functions, so an event "Tick" ends up in Tick().
struct Listener : Behaviour {
    std::vector<std::string> calls;
    void Landed() { calls.push_back("Landed"); }
    void Tick() { calls.push_back("Tick"); }
    int count(const std::string& op) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), op));
    }
    const OpTable* operations() const override {
        // Built on the first call and shared by all Listeners; being static, it outlives the
        // returned pointer's users.
        static const OpTable t =
            OpTable::of<Listener>({{"Landed", &Listener::Landed}, {"Tick", &Listener::Tick}});
        return &t;
    }
};

// A bike body: idles (a 1 s loop with a "Tick" at 0.5 s), jumps on a trigger (0.5 s up and
// down, "Landed" at 0.4 s, back to idle at its end) and leans while a bool is set.
std::shared_ptr<AnimatorController> bodyController(float leanFade = 0.0f) {
    auto idle = std::make_shared<AnimationClip>("Idle", 1.0f, true);
    // Idle keys position and rotation at rest, the same two tracks that Lean moves, so returning
    // to Idle has a zero pose to go to.
    idle->position("Body", {{0.0f, Vec3(0)}, {1.0f, Vec3(0)}})
        .rotation("Body", {{0.0f, Vec3(0)}})
        .event(0.5f, "Tick");
    auto jump = std::make_shared<AnimationClip>("Jump");
    jump->position("Body", {{0.0f, Vec3(0)}, {0.25f, Vec3(0, 1, 0)}, {0.5f, Vec3(0)}}).event(0.4f, "Landed");
    auto lean = std::make_shared<AnimationClip>("Lean", 0.0f, true);
    lean->rotation("Body", {{0.0f, Vec3(0, 0, 20)}}).position("Body", {{0.0f, Vec3(-1, 0, 0)}});
    auto c = std::make_shared<AnimatorController>("Body");
    c->addState("Idle", idle).addState("Jump", jump).addState("Lean", lean);
    c->addTrigger("Jump").addBool("Leftdrift");
    c->onTrigger("Idle", "Jump", "Jump").onExit("Jump", "Idle");
    // A leanFade of 0 changes state within one tick; 0.2 blends the two poses over 0.2 s.
    c->onBool("Idle", "Lean", "Leftdrift", true, leanFade)
        .onBool("Lean", "Idle", "Leftdrift", false, leanFade);
    return c;
}

struct AnimatorTest : ::testing::Test {
    // Members initialise in declaration order: the world exists before its objects, and bike
    // before body, which takes it as parent.
    TestWorld w;
    GameObject* bike = GameObject::Create("Bike");
    GameObject* body = GameObject::Create("Body", bike);
    Listener* listener = bike->AddComponent<Listener>();
    Animator* anim = bike->AddComponent<Animator>(bodyController());
    AnimatorTest() { w.frame = 0.05f; }
    float bodyY() const { return body->transform().localPosition().y; }
};

TEST_F(AnimatorTest, TriggerFiresOneTransitionAndIsConsumed) {
    w.tick();
    EXPECT_EQ(anim->currentStateName(), "Idle");
    anim->SetTrigger("Jump");
    w.tick();
    EXPECT_EQ(anim->currentStateName(), "Jump");
    // The tick above entered the jump at time 0, so five frames reach 0.25 s, the top key. Six
    // more make 0.55 s, past the clip's 0.5 s end.
    w.frames(5);
    EXPECT_NEAR(bodyY(), 1.0f, 1e-3f) << "the clip pose at 0.25 s";
    w.frames(6);
    EXPECT_EQ(anim->currentStateName(), "Idle") << "back at the end of the jump clip";
    // A full second in Idle, long enough for a trigger that was still set to start another jump.
    w.frames(20);
    EXPECT_EQ(anim->currentStateName(), "Idle") << "the trigger was used up by the first jump";
    EXPECT_EQ(listener->count("Landed"), 1);
}

TEST_F(AnimatorTest, TriggerWaitsUntilATransitionCanUseIt) {
    anim->SetBool("Leftdrift", true);
    w.tick();
    ASSERT_EQ(anim->currentStateName(), "Lean");
    anim->SetTrigger("Jump");  // no jump out of a lean
    w.frames(5);
    EXPECT_EQ(anim->currentStateName(), "Lean");
    anim->SetBool("Leftdrift", false);
    w.tick();
    EXPECT_EQ(anim->currentStateName(), "Idle");
    // Leaving the lean and taking the jump need a tick each.
    w.tick();
    EXPECT_EQ(anim->currentStateName(), "Jump") << "the trigger stayed set until idle could take it";

    // Set and reset during the jump with no tick between. Twelve frames (0.6 s) outlast the 0.5 s
    // clip, and one more tick gives Idle its chance to use a leftover trigger.
    anim->SetTrigger("Jump");
    anim->ResetTrigger("Jump");
    w.frames(12);
    w.tick();
    EXPECT_EQ(anim->currentStateName(), "Idle") << "a reset trigger fires nothing";
}

TEST_F(AnimatorTest, BoolSwitchesStatesBothWays) {
    // Unlike a trigger, a bool keeps its value after a transition, so each direction needs its own
    // change.
    for (bool on : {true, false, true, false}) {
        anim->SetBool("Leftdrift", on);
        EXPECT_EQ(anim->GetBool("Leftdrift"), on);
        w.tick();
        EXPECT_EQ(anim->currentStateName(), on ? "Lean" : "Idle");
        EXPECT_NEAR(body->transform().localPosition().x, on ? -1.0f : 0.0f, 1e-4f);
        // deltaAngle takes the shortest turn, so an angle read back just below 360 still counts as
        // close to 0.
        EXPECT_NEAR(math::deltaAngle(0.0f, body->transform().localEulerAngles().z), on ? 20.0f : 0.0f, 1e-3f);
    }
}

TEST_F(AnimatorTest, CrossFadeBlendsOverItsDuration) {
    anim->setController(bodyController(0.2f));
    w.tick();
    anim->SetBool("Leftdrift", true);
    w.tick();
    EXPECT_TRUE(anim->isInTransition());
    EXPECT_EQ(anim->nextStateName(), "Lean");
    w.frames(2);  // 0.1 s of the 0.2 s fade
    // Half the fade mixes x = 0 from Idle with x = -1 from Lean, giving -0.5.
    EXPECT_NEAR(body->transform().localPosition().x, -0.5f, 0.05f);
    // Now 0.25 s since the fade began, past its 0.2 s.
    w.frames(3);
    EXPECT_FALSE(anim->isInTransition());
    EXPECT_EQ(anim->currentStateName(), "Lean");
    EXPECT_NEAR(body->transform().localPosition().x, -1.0f, 1e-4f);
}

TEST_F(AnimatorTest, EventsFireOncePerCrossing) {
    w.run(3.0);  // idle loops three times: ticks at 0.5, 1.5 and 2.5 s
    EXPECT_EQ(listener->count("Tick"), 3);
    for (int jump = 1; jump <= 2; ++jump) {
        anim->SetTrigger("Jump");
        // 15 frames are 0.75 s: past the landing at 0.4 s and the clip's end, so Idle is back
        // before the next trigger.
        w.frames(15);
        EXPECT_EQ(listener->count("Landed"), jump);
    }
}

TEST_F(AnimatorTest, EventAtTheEndOfAClipFiresOnce) {
    auto clip = std::make_shared<AnimationClip>("Goal", 0.5f);
    // The event lies exactly on the clip's end, where the time then stays. It must fire on arrival
    // but not again in the frames held there.
    clip->event(0.5f, "Landed");
    auto c = std::make_shared<AnimatorController>();
    c->addState("Goal", clip);
    anim->setController(c);
    w.run(2.0);
    EXPECT_EQ(listener->count("Landed"), 1);
    EXPECT_NEAR(anim->normalizedTime(), 1.0f, 1e-4f) << "a clip that does not loop holds its end";
}

TEST_F(AnimatorTest, ReactivationStartsFromTheDefaultState) {
    anim->SetBool("Leftdrift", true);
    w.tick();
    bike->SetActive(false);
    // Set while inactive; activation below puts the parameters back to their defaults, so this
    // value is lost.
    anim->SetBool("Leftdrift", true);
    w.frames(3);
    EXPECT_EQ(anim->currentStateName(), "Lean") << "an inactive animator does not update";
    bike->SetActive(true);
    // No tick in between: the reset is part of the activation itself.
    EXPECT_EQ(anim->currentStateName(), "Idle");
    EXPECT_FALSE(anim->GetBool("Leftdrift"));
}

TEST_F(AnimatorTest, UnknownNamesAreReportedOnceAndIgnored) {
    std::vector<std::string> lines;
    auto old = Log::setSink([&](LogLevel, std::string_view l) { lines.emplace_back(l); });
    anim->SetTrigger("Jmup");
    anim->SetTrigger("Jmup");
    anim->SetBool("Jump", true);  // a trigger, not a bool
    anim->Play("Fly");
    // The sink writes into the local `lines`, so it is taken out before the ASSERT below, which
    // may leave the test early.
    Log::setSink(old);
    w.tick();
    EXPECT_EQ(anim->currentStateName(), "Idle");
    // One line for the two 'Jmup' calls, one for the wrong parameter type, one for 'Fly'.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("'Jmup'"), std::string::npos) << lines[0];
    EXPECT_NE(lines[2].find("'Fly'"), std::string::npos) << lines[2];
}

TEST_F(AnimatorTest, UnscaledAnimatorsRunWhileTheGameIsPaused) {
    GameObject* page = GameObject::Create("Page");
    GameObject::Create("Body", page);
    auto* menu = page->AddComponent<Animator>(bodyController());
    menu->unscaledTime = true;
    w.rt.time().setTimeScale(0.0f);
    w.frames(4);
    // Four frames of 0.05 s are 0.2 of the 1 s idle clip; the bike's animator, on scaled time,
    // stays at 0.
    EXPECT_NEAR(menu->normalizedTime(), 0.2f, 1e-4f);
    EXPECT_NEAR(anim->normalizedTime(), 0.0f, 1e-6f);
}

}  // namespace
