#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/core/RuntimeSystem.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/input/PadButton.h"
#include "engine/input/TiltSource.h"
#include "engine/input/TiltTuning.h"
#include "engine/input/Touch.h"

union SDL_Event;

namespace lr {

/// Collects keyboard, pointer, touch, controller and sensor input and presents one
/// consistent state per frame to Input. Main thread only.
///
/// Events (from SDL or fed by scripts and tests) that arrive between frames are queued
/// and applied in the next frame's onInput; those arriving during a frame's input phase
/// (after this system's onInput, before the frame ends) apply to that frame. So an edge
/// is seen by exactly one frame whatever order the systems run in.
class InputSystem : public RuntimeSystem {
  public:
    InputSystem();
    ~InputSystem() override;

    void onInput(Runtime& rt) override;
    void onEndFrame(Runtime& rt) override;

    /// One SDL event from the window's pump. Opens and closes game controllers as they come
    /// and go (once openDevices() ran), tracks the window size for mouse tilt and touches.
    void handleSdlEvent(const SDL_Event& event);
    /// With SDL initialised (a real window): start the sensor and controller subsystems,
    /// open the first accelerometer and every connected controller. Headless runs skip it.
    void openDevices();
    void closeDevices();
    /// True once the device's accelerometer has been heard from.
    bool hasAccelerometer() const;

    // Feeding by scripts and tests; same path as the device events.
    void feedKey(KeyCode key, bool down);
    /// Pointer moved to a position in screen pixels (origin top-left).
    void feedMouseMove(Vec2 position);
    void feedMouseButton(int button, bool down);
    void feedMouseScroll(Vec2 delta);
    /// A finger began, moved, ended or was canceled (Stationary is worked out per frame).
    void feedTouch(int fingerId, Vec2 position, TouchPhase phase);
    void feedText(const std::string& utf8);
    /// A controller button went down or up (as the device's own events do).
    void feedPadButton(PadButton button, bool down);
    /// Scripted accelerometer x in g; switches the tilt source to Script.
    void setTilt(float xG);

    void setTiltSource(TiltSource source);
    /// The source asked for (Auto included).
    TiltSource tiltSource() const { return tiltSource_; }
    /// The source in use this frame (Auto resolved).
    TiltSource effectiveTiltSource() const;
    /// Window size in pixels, for mouse tilt; kept up to date from window events.
    void setScreenSize(int width, int height);

    /// The keys of axis kHorizontal or kVertical from now on (kAxisKeys until changed).
    void setAxisKeys(int which, Input::AxisKeys keys);
    const Input::AxisKeys& axisKeys(int which) const;
    /// The key a controller button presses from now on, KeyCode::None for nothing; one held
    /// now is let go first.
    void setPadButtonKey(PadButton button, KeyCode key);
    KeyCode padButtonKey(PadButton button) const;
    /// The controller map documented on Input.
    static KeyCode defaultPadButtonKey(PadButton button);
    /// The first keyboard key and the first controller button that went down in this frame
    /// (None / Count when none did): what a page that asks "press a key" takes.
    KeyCode keyboardKeyPressed() const { return keyboardPressed_; }
    PadButton padButtonPressed() const { return padPressed_; }

    // The frame's state, read through Input.
    bool key(KeyCode k) const { return valid(k) && held(static_cast<int>(k)); }
    bool keyDown(KeyCode k) const { return valid(k) && down_[static_cast<size_t>(k)]; }
    /// Takes this frame's press of a key: whoever asks after it sees none (the UI answering
    /// the back key so that the page beneath does not answer it too).
    void consumeKeyDown(KeyCode k) {
        if (valid(k)) down_[static_cast<size_t>(k)] = false;
    }
    bool keyUp(KeyCode k) const { return valid(k) && up_[static_cast<size_t>(k)]; }
    /// kHorizontal or kVertical: smoothed keys or the stick, whichever is further from 0.
    float axis(int which) const;
    float axisRaw(int which) const;
    Vec2 mousePosition() const { return mouse_; }
    bool mouseButton(int b) const { return b >= 0 && b < kMouseButtons && mouseHeld_[b]; }
    bool mouseButtonDown(int b) const { return b >= 0 && b < kMouseButtons && mouseDown_[b]; }
    bool mouseButtonUp(int b) const { return b >= 0 && b < kMouseButtons && mouseUp_[b]; }
    Vec2 mouseScrollDelta() const { return scroll_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    /// Touch i of this frame; a default Touch when out of range.
    Touch touch(int i) const;
    const std::string& inputString() const { return text_; }
    /// The tilt reading as the game sees it: the source's reading through the tuning.
    Vec3 acceleration() const { return acceleration_; }
    /// The source's reading before the tuning.
    Vec3 rawAcceleration() const { return rawAcceleration_; }
    /// How every tilt reading is tuned from the next one on (brought into range first).
    void setTiltTuning(const TiltTuning& tuning);
    const TiltTuning& tiltTuning() const { return tuning_; }

    static constexpr int kHorizontal = 0;
    static constexpr int kVertical = 1;
    static constexpr int kMouseButtons = 5;
    /// Keyboard tilt: the limit in g and how fast the reading eases there and back (g/s).
    static constexpr float kKeyboardTiltLimit = 0.25f;
    static constexpr float kKeyboardTiltRate = 0.75f;
    /// Mouse tilt at the window's left and right edges, in g.
    static constexpr float kMouseTiltLimit = 0.3f;
    /// The keys of the two keyboard axes, kHorizontal and kVertical (Input::axisKeys).
    static const std::array<Input::AxisKeys, 2> kAxisKeys;
    /// Keyboard axes: units per second towards the target and back to 0.
    static constexpr float kAxisSensitivity = 3.0f;
    static constexpr float kAxisGravity = 3.0f;

  private:
    enum class EventKind { Key, PadKey, PadAxis, MouseMove, MouseButton, Scroll, Touch, Text };
    struct Event {
        EventKind kind;
        int code = 0;
        int button = -1;  // a controller button's number, for PadKey events from a button
        bool down = false;
        Vec2 position{0.0f, 0.0f};
        TouchPhase phase = TouchPhase::Began;
        std::string text;
    };

    static bool valid(KeyCode k) { return k > KeyCode::None && k < KeyCode::Count; }
    bool held(int k) const { return keyboard_[static_cast<size_t>(k)] || pad_[static_cast<size_t>(k)]; }
    void submit(Event e);
    void apply(const Event& e);
    void setKeySource(std::bitset<kKeyCodeCount>& source, int k, bool down);
    float keyAxisRaw(int which) const;
    void updateAxes(float dt);
    void updateTilt(float dt);
    void setReading(Vec3 raw);
    void readSensor();
    void releaseAll();
    void releasePad();
    void applyTouch(const Event& e);
    int smallFingerId(int64_t sdlId, bool lifting);

    std::bitset<kKeyCodeCount> keyboard_, pad_, down_, up_;
    std::array<Input::AxisKeys, 2> axisKeys_ = kAxisKeys;
    std::array<KeyCode, kPadButtonCount> padKeys_{};
    KeyCode keyboardPressed_ = KeyCode::None;
    PadButton padPressed_ = PadButton::Count;
    std::array<float, 2> keyAxis_{0.0f, 0.0f};  // smoothed keyboard part
    std::array<float, 2> stick_{0.0f, 0.0f};
    std::array<float, 6> padAxes_{};  // SDL controller axes, -1..1 (triggers 0..1)
    std::array<bool, kMouseButtons> mouseHeld_{}, mouseDown_{}, mouseUp_{};
    Vec2 mouse_{640.0f, 360.0f};
    bool mouseSeen_ = false;
    Vec2 scroll_{0.0f, 0.0f};
    struct TouchSlot {
        Touch touch;
        // A finger lifted in the frame it landed keeps Began for that frame and ends in the next.
        bool endPending = false;
        TouchPhase endPhase = TouchPhase::Ended;
    };
    std::vector<TouchSlot> touches_;
    std::vector<std::pair<int64_t, int>> fingerIds_;  // SDL finger id -> small id
    std::string text_;
    std::vector<Event> queue_;
    bool frameOpen_ = false;

    TiltSource tiltSource_ = TiltSource::Auto;
    float scriptedTilt_ = 0.0f;
    float keyboardTilt_ = 0.0f;
    Vec3 acceleration_{0.0f, 0.0f, -1.0f};
    Vec3 rawAcceleration_{0.0f, 0.0f, -1.0f};
    TiltTuning tuning_;
    Vec3 sensorReading_{0.0f, 0.0f, -1.0f};
    int screenW_ = 1280;
    int screenH_ = 720;

    bool sensorOpen_ = false;
    std::vector<void*> controllers_;  // SDL_GameController*
    bool devicesOpen_ = false;
};

}  // namespace lr
