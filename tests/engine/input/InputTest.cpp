/*
 * Feeds keys, touches, mouse, stick and tilt into the InputSystem and checks what game code reads
 * back through Input. Events go in through the feed calls or as SDL events, and the next tick
 * turns them into the state of that frame. Edges, scroll and typed text last for one frame, while
 * held keys and buttons stay until they are released. Most tests read Input right after a tick;
 * those about key edges use KeyProbe, which looks from inside Update as a game behaviour would.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "support/TestWorld.h"

using namespace lr;
using lr::test::TestWorld;

namespace {

// Records what game code sees of one key in each frame's Update: D(own) H(eld) U(p) or '.'.
struct KeyProbe : Behaviour {
    KeyCode key = KeyCode::Space;
    std::vector<std::string> frames;
    // Adds one three-letter entry per frame: DH. is a fresh press, .H. a key still held and ..U a
    // release.
    void Update() override {
        std::string s;
        s += Input::GetKeyDown(key) ? 'D' : '.';
        s += Input::GetKey(key) ? 'H' : '.';
        s += Input::GetKeyUp(key) ? 'U' : '.';
        frames.push_back(s);
    }
};

// Feeds a key from inside the frame's input phase, as the window pump or a script does.
struct FeedingSystem : RuntimeSystem {
    // Points at the caller's pointer because the feeder may be built before the input system
    // exists. It has to be filled in before the first tick.
    InputSystem** input;
    int frame = 0;
    explicit FeedingSystem(InputSystem** in) : input(in) {}
    void onInput(Runtime&) override {
        // Frames count from 1: the press falls in the first, the release in the third, which
        // leaves one frame of plain holding between them.
        ++frame;
        if (frame == 1) (*input)->feedKey(KeyCode::Q, true);
        if (frame == 3) (*input)->feedKey(KeyCode::Q, false);
    }
};

// The world must come first, since the other two members are created in it. Both are plain
// pointers to things the world owns.
struct InputTest : ::testing::Test {
    TestWorld w;
    InputSystem* in = w.rt.addSystem(std::make_unique<InputSystem>());
    KeyProbe* probe = GameObject::Create("probe")->AddComponent<KeyProbe>();
};

TEST_F(InputTest, KeyEdgesBelongToTheFrameTheyHappenedIn) {
    in->feedKey(KeyCode::Space, true);
    w.frames(3);
    in->feedKey(KeyCode::Space, false);
    w.frames(2);
    // A tap shorter than a frame still shows both edges, and is not held.
    in->feedKey(KeyCode::Space, true);
    in->feedKey(KeyCode::Space, false);
    w.frames(2);
    // Three held frames, the release, a quiet frame, then the tap as D.U and another quiet frame.
    EXPECT_EQ(probe->frames, (std::vector<std::string>{"DH.", ".H.", ".H.", "..U", "...", "D.U", "..."}));
}

TEST_F(InputTest, EdgesReachGameCodeWhicheverSideOfTheInputSystemTheyArriveOn) {
    for (bool before : {true, false}) {
        // The feeder's place among the systems is set by the order of adding, so each order gets a
        // world of its own.
        TestWorld w2;
        InputSystem* input = nullptr;
        auto feeder = std::make_unique<FeedingSystem>(&input);
        if (before) w2.rt.addSystem(std::move(feeder));
        input = w2.rt.addSystem(std::make_unique<InputSystem>());
        if (!before) w2.rt.addSystem(std::move(feeder));
        auto* p = GameObject::Create("probe")->AddComponent<KeyProbe>();
        p->key = KeyCode::Q;
        w2.frames(4);
        // Both orders must give the same list. A key fed after the input system has had its turn
        // still counts for the current frame.
        EXPECT_EQ(p->frames, (std::vector<std::string>{"DH.", ".H.", "..U", "..."}))
            << "feeder first: " << before;
    }
}

TEST_F(InputTest, ControllerButtonsAndKeyboardShareKeys) {
    probe->key = KeyCode::LeftShift;
    SDL_Event ev{};
    ev.type = SDL_CONTROLLERBUTTONDOWN;
    ev.cbutton.button = SDL_CONTROLLER_BUTTON_A;  // A is the booster: Left Shift
    in->handleSdlEvent(ev);
    // A second source presses the key that the controller button already holds. The probe sees one
    // press, not two.
    in->feedKey(KeyCode::LeftShift, true);
    w.tick();
    ev.type = SDL_CONTROLLERBUTTONUP;
    in->handleSdlEvent(ev);
    w.tick();
    in->feedKey(KeyCode::LeftShift, false);
    w.tick();
    // The button goes up in the second frame but the keyboard still holds the key, so the release
    // shows only in the third.
    EXPECT_EQ(probe->frames, (std::vector<std::string>{"DH.", ".H.", "..U"}))
        << "letting go of one of two sources keeps the key held";
}

TEST_F(InputTest, SdlKeysRepeatsAndTheBackKey) {
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.sym = SDLK_AC_BACK;
    in->handleSdlEvent(ev);
    w.tick();
    EXPECT_TRUE(Input::backKeyDown());
    // The back key also counts as Escape, so game code that looks for Escape reacts to it as well.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    ev.key.repeat = 1;  // auto-repeat while held is not a new press
    in->handleSdlEvent(ev);
    w.tick();
    EXPECT_FALSE(Input::backKeyDown());
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));

    // Losing focus lets go of everything held, so no key sticks.
    ev = SDL_Event{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    in->handleSdlEvent(ev);
    w.tick();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputTest, HorizontalAxisEasesAndSnapsToZeroOnReversal) {
    // 3 units per second at 60 frames per second: 0.05 a frame.
    in->feedKey(KeyCode::RightArrow, true);
    w.frames(10);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    // 25 frames at 0.05 would make 1.25; the axis stops at 1.
    w.frames(15);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f) << "never past full";

    in->feedKey(KeyCode::RightArrow, false);
    in->feedKey(KeyCode::A, true);  // A steers like the left arrow
    w.tick();
    // From +1 the axis drops to zero and takes one step the other way in the same frame. Without
    // the jump it would read 0.95.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.05f, 1e-4f) << "reversal jumps through zero first";
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);

    in->feedKey(KeyCode::A, false);
    w.tick();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.0f, 1e-4f) << "release glides back at the same rate";
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);

    in->feedKey(KeyCode::LeftArrow, true);
    in->feedKey(KeyCode::RightArrow, true);
    w.frames(5);
    // The axis was at zero before both keys went down, so it has nothing to glide back from.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f) << "both ways at once cancel out";
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

TEST_F(InputTest, StickDrivesTheAxesPastItsDeadZone) {
    SDL_Event ev{};
    ev.type = SDL_CONTROLLERAXISMOTION;
    ev.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    // About 0.09 of the full 32767, which falls inside the dead zone and reads as exactly zero.
    ev.caxis.value = 3000;  // resting wobble
    in->handleSdlEvent(ev);
    ev.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // SDL counts up as negative on this axis while the game's Vertical is positive upwards, so the
    // sign is flipped.
    ev.caxis.value = -32767;  // pushed away: up
    in->handleSdlEvent(ev);
    w.tick();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f) << "the stick is not smoothed";
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
}

TEST_F(InputTest, KeyboardTiltEasesToItsLimitAndBack) {
    EXPECT_EQ(Input::tiltSource(), TiltSource::Keyboard) << "no accelerometer here";
    auto x = [] { return Input::acceleration().x; };
    in->feedKey(KeyCode::LeftArrow, true);
    w.run(0.2);
    // After 0.2 s the tilt is still on its way and simply equals rate times time; the limit is
    // reached by 0.5 s.
    EXPECT_NEAR(x(), -InputSystem::kKeyboardTiltRate * 0.2f, 1e-3f);
    w.run(0.3);
    EXPECT_FLOAT_EQ(x(), -0.25f);
    EXPECT_LT(Input::acceleration().z, -0.9f) << "the emulated phone lies almost flat";

    in->feedKey(KeyCode::LeftArrow, false);
    // A short release leaves the tilt between the limit and zero, which shows that it eases back
    // instead of dropping.
    w.run(0.1);
    EXPECT_GT(x(), -0.25f);
    EXPECT_LT(x(), 0.0f);
    w.run(0.4);
    EXPECT_FLOAT_EQ(x(), 0.0f);

    in->feedKey(KeyCode::D, true);
    w.run(0.5);
    EXPECT_FLOAT_EQ(x(), 0.25f);
}

TEST_F(InputTest, MouseAndScriptTilt) {
    in->setTiltSource(TiltSource::Mouse);
    in->setScreenSize(800, 600);
    w.tick();
    // Zero here is not the same as a pointer at x 0, which would give the full -0.3.
    EXPECT_FLOAT_EQ(Input::acceleration().x, 0.0f) << "a pointer never seen does not tilt";
    struct Case {
        float px;
        float g;
    };
    // The tilt grows with the distance from the middle of the 800 wide screen: (600 - 400) / 400 *
    // 0.3 = 0.15. At 2000 the sum would give 1.2, so it is held at 0.3.
    for (Case c : {Case{800, 0.3f}, Case{0, -0.3f}, Case{400, 0.0f}, Case{600, 0.15f}, Case{2000, 0.3f}}) {
        in->feedMouseMove(Vec2(c.px, 10));
        w.tick();
        EXPECT_NEAR(Input::acceleration().x, c.g, 1e-5f) << "pointer at x " << c.px;
    }
    // Setting a tilt by hand also switches the source from Mouse to Script, so the pointer no
    // longer has a say.
    in->setTilt(0.12f);
    w.tick();
    EXPECT_EQ(Input::tiltSource(), TiltSource::Script);
    EXPECT_FLOAT_EQ(Input::acceleration().x, 0.12f);
}

TEST_F(InputTest, TouchPhasesAcrossFrames) {
    // Writes each touch as its finger number and a letter. The letter is picked by the numeric
    // value of the phase, so the string must follow the order of the TouchPhase values.
    auto phases = [] {
        std::string s;
        for (int i = 0; i < Input::touchCount(); ++i)
            s += std::to_string(Input::GetTouch(i).fingerId) +
                 "BMSEC"[static_cast<int>(Input::GetTouch(i).phase)];
        return s;
    };
    std::vector<std::string> seen;
    in->feedTouch(0, Vec2(10, 10), TouchPhase::Began);
    w.tick();
    seen.push_back(phases());
    w.tick();
    seen.push_back(phases());
    in->feedTouch(0, Vec2(20, 10), TouchPhase::Moved);
    in->feedTouch(1, Vec2(50, 50), TouchPhase::Began);
    // Both phases of this tap arrive in one frame, but a touch shows one phase per frame. Began is
    // seen now and Ended is held over to the next tick, hence 1B and then 1E.
    in->feedTouch(1, Vec2(50, 50), TouchPhase::Ended);  // a tap within one frame
    w.tick();
    seen.push_back(phases());
    in->feedTouch(0, Vec2(20, 10), TouchPhase::Canceled);
    w.tick();
    seen.push_back(phases());
    w.tick();
    seen.push_back(phases());
    EXPECT_EQ(seen, (std::vector<std::string>{"0B", "0S", "0M1B", "0C1E", ""}));
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0) << "out of range gives a blank touch";
}

TEST_F(InputTest, MouseButtonsScrollAndText) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEBUTTONDOWN;
    ev.button.button = SDL_BUTTON_RIGHT;
    ev.button.x = 30;
    ev.button.y = 40;
    in->handleSdlEvent(ev);
    // SDL_Event is a union, so it is cleared before the fields of another event type are filled
    // in.
    ev = SDL_Event{};
    ev.type = SDL_MOUSEWHEEL;
    ev.wheel.y = 2;
    in->handleSdlEvent(ev);
    in->feedText("Ri");
    in->feedText("der");
    w.tick();
    // The right button has index 1 here, which differs from SDL's own button number.
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // No motion event was sent: the position comes from the button event itself.
    EXPECT_EQ(Input::mousePosition(), Vec2(30, 40));
    EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, 2));
    EXPECT_EQ(Input::inputString(), "Rider");
    w.tick();
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, 0));
    EXPECT_EQ(Input::inputString(), "");
}

// Runs without an InputSystem on purpose. The queries must still answer, and the acceleration is
// that of a phone lying flat.
TEST(InputWithoutSystem, QueriesAreNeutral) {
    TestWorld w;
    w.tick();
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::acceleration(), Vec3(0, 0, -1));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST(KeyNames, ParseAsScriptsWriteThem) {
    struct Case {
        const char* name;
        KeyCode key;
    };
    // Letter case does not matter, Left and Esc are accepted as short forms, and an unknown or
    // empty name gives None instead of an error.
    for (Case c : {Case{"Space", KeyCode::Space}, Case{"space", KeyCode::Space},
                   Case{"LeftControl", KeyCode::LeftControl}, Case{"q", KeyCode::Q},
                   Case{"7", KeyCode::Alpha7}, Case{"Left", KeyCode::LeftArrow}, Case{"Esc", KeyCode::Escape},
                   Case{"F12", KeyCode::F12}, Case{"Spacebar", KeyCode::None}, Case{"", KeyCode::None}}) {
        EXPECT_EQ(keyCodeFromName(c.name), c.key) << c.name;
    }
    // Each code from 1 up must have a name that leads back to it. A new key without a name, or
    // with one that already belongs to another key, fails here.
    for (int k = 1; k < kKeyCodeCount; ++k)
        EXPECT_EQ(keyCodeFromName(keyCodeName(static_cast<KeyCode>(k))), static_cast<KeyCode>(k));
}

}  // namespace
