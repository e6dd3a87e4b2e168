/*
 * Collects keyboard, mouse, touch, controller and motion sensor input and turns it into the state
 * of one frame: held keys, edges, axes, touches and tilt. handleSdlEvent() translates SDL events,
 * mostly through the feed functions, into Events for submit(). While no frame is open submit()
 * queues them; onInput() clears the last frame's edges, opens the frame, plays the queue and then
 * updates axes and tilt. From there until onEndFrame() events are applied at once. Keyboard and
 * controller write to separate key sets, so a release on one does not clear the other's.
 */
#include "engine/input/InputSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/MotionSensor.h"

namespace lr {
namespace {

// Letters, digits and function keys are mapped by offset, which needs each of these runs to be
// contiguous in KeyCode, as it is in SDL: SDLK_c is SDLK_a + 2 and becomes KeyCode::A + 2. Keys
// without a counterpart give None, which handleSdlEvent() drops.
KeyCode fromSdl(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
    switch (sym) {
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_AC_BACK:
            return KeyCode::Escape;  // Android's back button is our back key
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_MINUS:
            return KeyCode::Minus;
        case SDLK_EQUALS:
            return KeyCode::Equals;
        case SDLK_COMMA:
            return KeyCode::Comma;
        case SDLK_PERIOD:
            return KeyCode::Period;
        case SDLK_SLASH:
            return KeyCode::Slash;
        default:
            return KeyCode::None;
    }
}

// SDL numbers the middle button before the right one, so its numbers cannot be used as they are.
// An unknown button gives -1 and is not fed.
int mouseIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            return -1;
    }
}

// Sticks rest a little off centre; the common engines ignore the inner 0.19.
float deadZone(float v) {
    constexpr float kDead = 0.19f;
    float a = std::fabs(v);
    if (a <= kDead) return 0.0f;
    // Rescales what is left of the range so the value starts from 0 at the edge of the dead zone
    // instead of jumping to 0.19, and still reaches 1. For v = -0.595: (0.595 - 0.19) / 0.81 =
    // 0.5, so the result is -0.5.
    return math::sign(v) * std::min(1.0f, (a - kDead) / (1.0f - kDead));
}

// Builds a gravity reading of length 1 g for a device rolled sideways only: x = 0.6 gives z =
// -0.8. The clamp keeps the root real, so a tilt beyond 1 g reads as the device standing on its
// side, with z = 0.
Vec3 levelDevice(float x) {
    x = math::clamp(x, -1.0f, 1.0f);
    return Vec3(x, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - x * x)));
}

}  // namespace

// Fills the whole map, so each button has a defined key, None where there is no default.
InputSystem::InputSystem() {
    for (int b = 0; b < kPadButtonCount; ++b)
        padKeys_[static_cast<size_t>(b)] = defaultPadButtonKey(static_cast<PadButton>(b));
}

KeyCode InputSystem::defaultPadButtonKey(PadButton button) {
    switch (button) {
        case PadButton::A:
            return KeyCode::LeftShift;
        case PadButton::B:
            return KeyCode::Escape;
        case PadButton::X:
            return KeyCode::H;
        case PadButton::Y:
            return KeyCode::C;
        case PadButton::LeftShoulder:
            return KeyCode::Q;
        case PadButton::RightShoulder:
            return KeyCode::E;
        case PadButton::Start:
            return KeyCode::Return;
        case PadButton::Back:
            return KeyCode::Tab;
        case PadButton::LeftStick:
            return KeyCode::LeftShift;
        case PadButton::DpadUp:
            return KeyCode::UpArrow;
        case PadButton::DpadDown:
            return KeyCode::DownArrow;
        case PadButton::DpadLeft:
            return KeyCode::LeftArrow;
        case PadButton::DpadRight:
            return KeyCode::RightArrow;
        default:
            return KeyCode::None;
    }
}

KeyCode InputSystem::padButtonKey(PadButton button) const {
    const int b = static_cast<int>(button);
    return b >= 0 && b < kPadButtonCount ? padKeys_[static_cast<size_t>(b)] : KeyCode::None;
}

void InputSystem::setPadButtonKey(PadButton button, KeyCode key) {
    const int b = static_cast<int>(button);
    // Setting the same key again returns here, so a button being held is not let go for nothing.
    if (b < 0 || b >= kPadButtonCount || padKeys_[static_cast<size_t>(b)] == key) return;
    // Let go of what the button pressed, or the old key stays held for ever.
    const KeyCode old = padKeys_[static_cast<size_t>(b)];
    // The release goes through submit() like any other event, so the game sees the key go up in a
    // frame. It must come before the map changes, since later releases of the button will carry
    // the new key.
    if (valid(old) && pad_[static_cast<size_t>(old)]) {
        Event up{EventKind::PadKey};
        up.code = static_cast<int>(old);
        submit(std::move(up));
    }
    padKeys_[static_cast<size_t>(b)] = key;
}

void InputSystem::setAxisKeys(int which, Input::AxisKeys keys) {
    // An unknown axis is ignored. New keys take part the next time the axis is read; the smoothed
    // value is kept and moves on from where it is.
    if (which != kHorizontal && which != kVertical) return;
    axisKeys_[static_cast<size_t>(which)] = std::move(keys);
}

const Input::AxisKeys& InputSystem::axisKeys(int which) const {
    // Static because the function returns a reference, which must stay valid after the call.
    static const Input::AxisKeys none;
    return which == kHorizontal || which == kVertical ? axisKeys_[static_cast<size_t>(which)] : none;
}

InputSystem::~InputSystem() {
    closeDevices();
}

// The order matters. Edges of the last frame are cleared before the queue is played, or new ones
// would be lost; axes and tilt come after it, so they see this frame's keys, and the sensor is
// read before updateTilt() uses the reading.
void InputSystem::onInput(Runtime& rt) {
    down_.reset();
    up_.reset();
    keyboardPressed_ = KeyCode::None;
    padPressed_ = PadButton::Count;
    mouseDown_.fill(false);
    mouseUp_.fill(false);
    scroll_ = Vec2(0.0f);
    text_.clear();
    // A touch that ended was visible for one full frame and goes now. This must happen before
    // pending ends are turned into real ones below, or those would be erased unseen.
    std::erase_if(touches_, [](const TouchSlot& t) {
        return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
    });
    for (TouchSlot& t : touches_) {
        // The finger landed and lifted within one frame. That frame showed Began, this one shows
        // the end.
        if (t.endPending) {
            t.touch.phase = t.endPhase;
            t.endPending = false;
        } else {
            t.touch.phase = TouchPhase::Stationary;
        }
    }

    frameOpen_ = true;
    std::vector<Event> queued;
    // The queue is emptied before it is played and keeps nothing for the next frame.
    queued.swap(queue_);
    for (const Event& e : queued) apply(e);

    readSensor();
    float dt = rt.time().unscaledDeltaTime();
    updateAxes(dt);
    updateTilt(dt);
}

void InputSystem::onEndFrame(Runtime&) {
    frameOpen_ = false;
}

// Events that come while the frame is open show their edges in this same frame. Applying them does
// not run updateAxes(), so the smoothed axes follow at the next onInput().
void InputSystem::submit(Event e) {
    if (frameOpen_)
        apply(e);
    else
        queue_.push_back(std::move(e));
}

// Edges compare held() before and after, not the one source. A key already held gives no second
// down when another source presses it, and goes up only when held() turns false. Both edges can be
// set in one frame: a quick tap leaves down and up true with the key no longer held.
void InputSystem::setKeySource(std::bitset<kKeyCodeCount>& source, int k, bool down) {
    // Code 0 stands for no key and is dropped here, which feedPadButton() relies on.
    if (k <= 0 || k >= kKeyCodeCount) return;
    bool before = held(k);
    source[static_cast<size_t>(k)] = down;
    bool after = held(k);
    if (!before && after) down_[static_cast<size_t>(k)] = true;
    if (before && !after) up_[static_cast<size_t>(k)] = true;
}

void InputSystem::apply(const Event& e) {
    switch (e.kind) {
        case EventKind::Key:
            // Only the first new press of the frame is kept. The test must precede setKeySource(),
            // which marks the key as held. The code indexes the set unchecked; feedKey() has
            // already refused invalid keys.
            if (e.down && !keyboard_[static_cast<size_t>(e.code)] && keyboardPressed_ == KeyCode::None)
                keyboardPressed_ = static_cast<KeyCode>(e.code);
            setKeySource(keyboard_, e.code, e.down);
            break;
        case EventKind::PadKey:
            // Only feedPadButton() fills in the button; releases made by setPadButtonKey() and
            // releasePad() carry just a key code.
            if (e.down && e.button >= 0 && padPressed_ == PadButton::Count)
                padPressed_ = static_cast<PadButton>(e.button);
            setKeySource(pad_, e.code, e.down);
            break;
        case EventKind::PadAxis: {
            if (e.code < 0 || e.code >= static_cast<int>(padAxes_.size())) break;
            // Values are stored as they came and both stick axes are worked out again from the
            // stored set, because vertical mixes three of them. The dead zone applies to the
            // stick, not to the triggers.
            padAxes_[static_cast<size_t>(e.code)] = e.position.x;
            stick_[kHorizontal] = deadZone(padAxes_[SDL_CONTROLLER_AXIS_LEFTX]);
            // Stick y grows downwards; triggers add throttle and brake.
            float v = -deadZone(padAxes_[SDL_CONTROLLER_AXIS_LEFTY]) +
                      padAxes_[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] - padAxes_[SDL_CONTROLLER_AXIS_TRIGGERLEFT];
            // The parts can add up to more than 1: stick fully up with the right trigger fully
            // pressed is 2 and becomes 1. Right trigger 1 with left trigger 0.25 gives 0.75.
            stick_[kVertical] = math::clamp(v, -1.0f, 1.0f);
            break;
        }
        case EventKind::MouseMove:
            mouse_ = e.position;
            mouseSeen_ = true;
            break;
        case EventKind::MouseButton: {
            if (e.code < 0 || e.code >= kMouseButtons) break;
            auto b = static_cast<size_t>(e.code);
            // Compared with the held state, so a repeated press or release makes no new edge.
            if (e.down && !mouseHeld_[b]) mouseDown_[b] = true;
            if (!e.down && mouseHeld_[b]) mouseUp_[b] = true;
            mouseHeld_[b] = e.down;
            break;
        }
        case EventKind::Scroll:
            // Added up, since several wheel events can arrive in one frame.
            scroll_ += e.position;
            break;
        case EventKind::Touch:
            applyTouch(e);
            break;
        case EventKind::Text:
            text_ += e.text;
            break;
    }
}

// Keeps one slot per finger id and moves it through its phases. Several events for a finger may
// come in one frame, so Began is protected: neither a move nor a lift may overwrite it before the
// game has had a frame to see it.
void InputSystem::applyTouch(const Event& e) {
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const TouchSlot& t) { return t.touch.fingerId == e.code; });
    switch (e.phase) {
        case TouchPhase::Began:
            if (it == touches_.end()) {
                touches_.push_back(TouchSlot{Touch{e.code, e.position, TouchPhase::Began}});
            } else {
                it->touch = Touch{e.code, e.position, TouchPhase::Began};
                // Finger ids are reused, so a new landing can meet a slot whose lift is still
                // pending. Without this reset the new touch would end in the next frame.
                it->endPending = false;
            }
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (it == touches_.end()) {
                // A move without a landing (the landing was lost): treat it as one.
                touches_.push_back(TouchSlot{Touch{e.code, e.position, TouchPhase::Began}});
            } else {
                // A move in the landing frame updates the position but leaves the phase at Began;
                // an event at the same position does not count as movement.
                if (it->touch.position != e.position && it->touch.phase != TouchPhase::Began)
                    it->touch.phase = TouchPhase::Moved;
                it->touch.position = e.position;
            }
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            // A lift for a finger that has no slot has nothing to end.
            if (it == touches_.end()) break;
            it->touch.position = e.position;
            // Hold the end back one frame; onInput() turns it into the real phase.
            if (it->touch.phase == TouchPhase::Began) {
                it->endPending = true;
                it->endPhase = e.phase;
            } else {
                it->touch.phase = e.phase;
            }
            break;
    }
}

Touch InputSystem::touch(int i) const {
    if (i < 0 || i >= touchCount()) return Touch{};
    return touches_[static_cast<size_t>(i)].touch;
}

// Indexed by axis number, horizontal first and vertical second.
const std::array<Input::AxisKeys, 2> InputSystem::kAxisKeys = {
    Input::AxisKeys{{KeyCode::LeftArrow, KeyCode::A}, {KeyCode::RightArrow, KeyCode::D}},
    Input::AxisKeys{{KeyCode::DownArrow, KeyCode::S}, {KeyCode::UpArrow, KeyCode::W}},
};

// Each side counts once however many of its keys are held, so Left Arrow with A is still -1, and
// keys held on both sides cancel to 0.
float InputSystem::keyAxisRaw(int which) const {
    const Input::AxisKeys& keys = axisKeys_[static_cast<size_t>(which)];
    auto any = [&](const std::vector<KeyCode>& list) {
        for (KeyCode k : list)
            if (held(static_cast<int>(k))) return 1.0f;
        return 0.0f;
    };
    return any(keys.positive) - any(keys.negative);
}

float InputSystem::axis(int which) const {
    if (which != kHorizontal && which != kVertical) return 0.0f;
    float k = keyAxis_[static_cast<size_t>(which)];
    float s = stick_[static_cast<size_t>(which)];
    return std::fabs(k) >= std::fabs(s) ? k : s;
}

float InputSystem::axisRaw(int which) const {
    if (which != kHorizontal && which != kVertical) return 0.0f;
    float r = keyAxisRaw(which);
    // Keys come first here, whatever the stick says. Opposite keys that cancel out leave the stick
    // in charge.
    return r != 0.0f ? r : stick_[static_cast<size_t>(which)];
}

void InputSystem::updateAxes(float dt) {
    for (int i = 0; i < 2; ++i) {
        float target = keyAxisRaw(i);
        float& v = keyAxis_[static_cast<size_t>(i)];
        if (target != 0.0f) {
            // Reversing snaps through the centre instead of gliding across it.
            if (v != 0.0f && math::sign(v) != math::sign(target)) v = 0.0f;
            v = math::moveTowards(v, target, kAxisSensitivity * dt);
        } else {
            v = math::moveTowards(v, 0.0f, kAxisGravity * dt);
        }
    }
}

// Settles the source actually used, asking about the accelerometer on each call. The result is
// never Auto, and it is Sensor only when there is an accelerometer.
TiltSource InputSystem::effectiveTiltSource() const {
    if (tiltSource_ == TiltSource::Auto) return hasAccelerometer() ? TiltSource::Sensor : TiltSource::Keyboard;
    if (tiltSource_ == TiltSource::Sensor && !hasAccelerometer()) return TiltSource::Keyboard;
    return tiltSource_;
}

void InputSystem::setTiltSource(TiltSource source) {
    if (source == TiltSource::Sensor && !hasAccelerometer())
        Log::warning("Input: no accelerometer on this device; tilt comes from the keyboard");
    // The choice is stored even without an accelerometer; effectiveTiltSource() falls back to the
    // keyboard for as long as none is available.
    tiltSource_ = source;
}

void InputSystem::updateTilt(float dt) {
    switch (effectiveTiltSource()) {
        case TiltSource::Keyboard: {
            // Uses the raw axis because the tilt has its own rate limit below; the smoothed axis
            // would delay it twice. The stick counts here too, so half stick leads to half the
            // tilt limit.
            float target = math::clamp(axisRaw(kHorizontal), -1.0f, 1.0f) * kKeyboardTiltLimit;
            keyboardTilt_ = math::moveTowards(keyboardTilt_, target, kKeyboardTiltRate * dt);
            setReading(levelDevice(keyboardTilt_));
            break;
        }
        case TiltSource::Mouse: {
            // At least 1, so a screen width not yet known cannot cause a division by zero.
            float half = std::max(1.0f, static_cast<float>(screenW_) * 0.5f);
            float x =
                mouseSeen_ ? math::clamp((mouse_.x - half) / half, -1.0f, 1.0f) * kMouseTiltLimit : 0.0f;
            // The offset from the middle of the screen sets the tilt: at width 800 half is 400,
            // and a pointer at x = 600 gives 0.5 of the limit. Until the pointer has been seen the
            // device stays level.
            setReading(levelDevice(x));
            break;
        }
        case TiltSource::Sensor:
            setReading(sensorReading_);
            break;
        case TiltSource::Script:
        // Auto is listed to complete the switch; effectiveTiltSource() has already replaced it.
        case TiltSource::Auto:
            setReading(levelDevice(scriptedTilt_));
            break;
    }
}

void InputSystem::setReading(Vec3 raw) {
    // Every source goes through the one tuning, so keys, mouse, scripts and the sensor all
    // steer as the player set them up.
    rawAcceleration_ = raw;
    acceleration_ = tuning_.apply(raw);
}

void InputSystem::setTiltTuning(const TiltTuning& tuning) {
    tuning_ = tuning.sane();
    // Starts again from the raw reading, so the change shows at once and tunings do not pile up on
    // each other.
    acceleration_ = tuning_.apply(rawAcceleration_);
}

// Scripted tilt also takes over as the source and stays so until setTiltSource() picks another. A
// value that is not finite counts as level.
void InputSystem::setTilt(float xG) {
    scriptedTilt_ = std::isfinite(xG) ? xG : 0.0f;
    tiltSource_ = TiltSource::Script;
    // Scripts land during the frame's input phase: show the reading in this very frame.
    if (frameOpen_) setReading(levelDevice(scriptedTilt_));
}

void InputSystem::setScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    // Until a real pointer position arrives the pointer rests in the middle of the screen and
    // follows its size.
    if (!mouseSeen_) mouse_ = Vec2(static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f);
    screenW_ = width;
    screenH_ = height;
}

void InputSystem::feedKey(KeyCode key, bool down) {
    if (!valid(key)) return;
    Event e{EventKind::Key};
    e.code = static_cast<int>(key);
    e.down = down;
    submit(std::move(e));
}

void InputSystem::feedPadButton(PadButton button, bool down) {
    const int b = static_cast<int>(button);
    if (b < 0 || b >= kPadButtonCount) return;
    Event e{EventKind::PadKey};
    // The button travels along with its key so that apply() can report which one was pressed,
    // whatever it is mapped to. The key is looked up now, not when the event is applied.
    e.button = b;
    e.code = static_cast<int>(padKeys_[static_cast<size_t>(b)]);
    e.down = down;
    // A button that presses nothing still counts as pressed, for a page asking for one.
    if (!valid(static_cast<KeyCode>(e.code))) e.code = 0;
    submit(std::move(e));
}

void InputSystem::feedMouseMove(Vec2 position) {
    Event e{EventKind::MouseMove};
    e.position = position;
    submit(std::move(e));
}

// The number is not checked here; apply() drops buttons out of range.
void InputSystem::feedMouseButton(int button, bool down) {
    Event e{EventKind::MouseButton};
    e.code = button;
    e.down = down;
    submit(std::move(e));
}

void InputSystem::feedMouseScroll(Vec2 delta) {
    Event e{EventKind::Scroll};
    e.position = delta;
    submit(std::move(e));
}

void InputSystem::feedTouch(int fingerId, Vec2 position, TouchPhase phase) {
    Event e{EventKind::Touch};
    e.code = fingerId;
    e.position = position;
    e.phase = phase;
    submit(std::move(e));
}

void InputSystem::feedText(const std::string& utf8) {
    Event e{EventKind::Text};
    e.text = utf8;
    submit(std::move(e));
}

// Lets go of keyboard keys and mouse buttons through the feed functions, so the game gets its up
// edges. Controller keys are left alone; releasePad() handles those.
void InputSystem::releaseAll() {
    for (int k = 1; k < kKeyCodeCount; ++k)
        if (keyboard_[static_cast<size_t>(k)]) feedKey(static_cast<KeyCode>(k), false);
    for (int b = 0; b < kMouseButtons; ++b)
        if (mouseHeld_[static_cast<size_t>(b)]) feedMouseButton(b, false);
}

// Works on key codes, not buttons, because pad_ records only keys. It is one set for all
// controllers, so this lets go of what any of them holds.
void InputSystem::releasePad() {
    for (int k = 1; k < kKeyCodeCount; ++k) {
        if (!pad_[static_cast<size_t>(k)]) continue;
        Event e{EventKind::PadKey};
        e.code = k;
        submit(std::move(e));
    }
    // The stick values are worked out in apply(), so each axis gets an event too, with the
    // position left at its default.
    for (int a = 0; a < static_cast<int>(padAxes_.size()); ++a) {
        Event e{EventKind::PadAxis};
        e.code = a;
        submit(std::move(e));
    }
}

// Gives SDL's large finger ids small numbers that stay the same while the finger is down. With 0
// and 1 in use, lifting 0 frees it and the next finger gets 0 again.
int InputSystem::smallFingerId(int64_t sdlId, bool lifting) {
    auto it = std::find_if(fingerIds_.begin(), fingerIds_.end(), [&](auto& p) { return p.first == sdlId; });
    int id;
    if (it != fingerIds_.end()) {
        id = it->second;
    } else {
        // Lowest id not in use, as phones number fingers.
        id = 0;
        while (std::any_of(fingerIds_.begin(), fingerIds_.end(), [&](auto& p) { return p.second == id; }))
            ++id;
        fingerIds_.emplace_back(sdlId, id);
        // Adding may have moved the vector's storage, so the iterator is taken anew.
        it = fingerIds_.end() - 1;
    }
    // The id is freed but still returned, because the lift event needs it to find its touch.
    if (lifting) fingerIds_.erase(it);
    return id;
}

void InputSystem::handleSdlEvent(const SDL_Event& ev) {
    // Touches come normalised to the window and mouse tilt needs its width: keep the size
    // of the window the pointer is over, even if no resize event ever said it.
    Uint32 windowId = 0;
    if (ev.type == SDL_MOUSEMOTION) windowId = ev.motion.windowID;
    if (ev.type == SDL_FINGERDOWN || ev.type == SDL_FINGERMOTION || ev.type == SDL_FINGERUP)
        windowId = ev.tfinger.windowID;
    if (windowId != 0)
        if (SDL_Window* win = SDL_GetWindowFromID(windowId)) {
            int w = 0, h = 0;
            SDL_GetWindowSize(win, &w, &h);
            setScreenSize(w, h);
        }
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is not a new press.
            if (ev.key.repeat) break;
            KeyCode k = fromSdl(ev.key.keysym.sym);
            if (k != KeyCode::None) feedKey(k, ev.type == SDL_KEYDOWN);
            break;
        }
        case SDL_TEXTINPUT:
            feedText(ev.text.text);
            break;
        case SDL_MOUSEMOTION:
            feedMouseMove(Vec2(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // The button event carries its own position; feeding it first puts the pointer in the
            // right place when the press is seen.
            feedMouseMove(Vec2(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
            int b = mouseIndex(ev.button.button);
            if (b >= 0) feedMouseButton(b, ev.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL: {
            // With flipped scrolling SDL reports both directions reversed; this turns them back.
            float sign = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            feedMouseScroll(Vec2(static_cast<float>(ev.wheel.x), static_cast<float>(ev.wheel.y)) * sign);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            bool lifting = ev.type == SDL_FINGERUP;
            int id = smallFingerId(static_cast<int64_t>(ev.tfinger.fingerId), lifting);
            // Finger positions are 0..1 across the window, so 0.5 at width 800 is pixel 400. This
            // relies on the size refreshed at the top of the function.
            Vec2 pos(ev.tfinger.x * static_cast<float>(screenW_),
                     ev.tfinger.y * static_cast<float>(screenH_));
            TouchPhase phase = ev.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : lifting                 ? TouchPhase::Ended
                                                         : TouchPhase::Moved;
            feedTouch(id, pos, phase);
            break;
        }
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_RESIZED)
                setScreenSize(ev.window.data1, ev.window.data2);
            // Keys released while another window has focus never reach us; let go of them.
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll();
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // Before openDevices() has succeeded, or after closeDevices(), an added controller is
            // not opened.
            if (devicesOpen_) {
                SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which);
                // A controller that is already open comes back as the same pointer and must not be
                // listed twice, or closeDevices() would go over it twice.
                if (pad && std::find(controllers_.begin(), controllers_.end(), pad) == controllers_.end()) {
                    controllers_.push_back(pad);
                    const char* name = SDL_GameControllerName(pad);
                    Log::info(std::string("Input: controller ") + (name ? name : "(unnamed)"));
                }
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
                auto* pad = static_cast<SDL_GameController*>(*it);
                // On removal "which" is the instance id, while on adding it is the device index,
                // so the controller is found by asking each open one for its id.
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == ev.cdevice.which) {
                    SDL_GameControllerClose(pad);
                    controllers_.erase(it);
                    releasePad();
                    // erase() has invalidated the iterator, so the loop must end here.
                    break;
                }
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // The number is cast directly, so PadButton must number its buttons as SDL does.
            // Buttons beyond the known ones are ignored.
            if (ev.cbutton.button < kPadButtonCount)
                feedPadButton(static_cast<PadButton>(ev.cbutton.button), ev.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            Event e{EventKind::PadAxis};
            e.code = ev.caxis.axis;
            // SDL's range is -32768..32767, so the lowest value comes out just under -1 and is
            // clamped.
            e.position.x = math::clamp(static_cast<float>(ev.caxis.value) / 32767.0f, -1.0f, 1.0f);
            submit(std::move(e));
            break;
        }
        default:
            break;
    }
}

void InputSystem::openDevices() {
    if (devicesOpen_) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
        Log::warning(std::string("Input: no controller or sensor support: ") + SDL_GetError());
        // devicesOpen_ stays false, so a later call tries again and closeDevices() has nothing to
        // undo.
        return;
    }
    devicesOpen_ = true;
    sensorOpen_ = motion::open();
    if (hasAccelerometer()) Log::info("Input: accelerometer found; tilt comes from the device");
    // Controllers present at start arrive as device-added events too; those open them.
}

// Undoes openDevices(). Controllers and sensor are closed before the SDL subsystems they belong to
// are shut down. Calling it twice is harmless, and the destructor uses it too.
void InputSystem::closeDevices() {
    if (!devicesOpen_) return;
    for (void* p : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(p));
    controllers_.clear();
    if (sensorOpen_) motion::close();
    sensorOpen_ = false;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
    devicesOpen_ = false;
}

bool InputSystem::hasAccelerometer() const {
    return sensorOpen_ && motion::available();
}

void InputSystem::readSensor() {
    Vec3 push;
    // Without a new reading the last one stays, so the tilt does not drop to level between sensor
    // samples.
    if (!sensorOpen_ || !motion::read(push)) return;
    // The sensor reports the push against gravity in m/s^2; we report gravity's pull in g,
    // so a phone lying face up reads z = -1 and dipping its right side gives x > 0.
    sensorReading_ = push * (-1.0f / SDL_STANDARD_GRAVITY);
}

}  // namespace lr
