/*
 * Gives game code static input queries that forward to the InputSystem of the current runtime.
 * That system is looked up on every call, so nothing here holds a pointer across runtimes. Without
 * one, queries return a neutral or default value and setters do nothing. Axis and button names are
 * first translated to an index or to a key and mouse button, and an unknown name is logged once
 * and then reads as idle.
 */
#include "engine/input/Input.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"

namespace lr {
namespace {

// Null both when no runtime is current and when the runtime has no InputSystem, so every caller
// must check it.
InputSystem* sys() {
    return Runtime::hasCurrent() ? Runtime::current().system<InputSystem>() : nullptr;
}

// A misspelt name in game code would otherwise log every frame.
void warnOnce(std::string_view what, std::string_view name) {
    // Lives as long as the process, so a name is reported once even across several runtimes. The
    // kind is part of the key: an unknown axis and an unknown button of the same name are each
    // logged.
    static std::set<std::string, std::less<>> warned;
    std::string key = std::string(what) + ":" + std::string(name);
    if (warned.insert(key).second)
        Log::error("Input: unknown " + std::string(what) + " '" + std::string(name) + "'");
}

// Names match exactly, including case. Callers must test for -1 before using the result as an
// index.
int axisIndex(std::string_view axis) {
    if (axis == "Horizontal") return InputSystem::kHorizontal;
    if (axis == "Vertical") return InputSystem::kVertical;
    warnOnce("axis", axis);
    return -1;
}

struct ButtonKeys {
    KeyCode key;
    int mouse;  // -1: none
};

// Leaves out untouched and returns false for an unknown name. "Fire1" yields left control plus
// mouse button 0, while "Jump" has no mouse button.
bool buttonKeys(std::string_view name, ButtonKeys& out) {
    if (name == "Jump")
        out = {KeyCode::Space, -1};
    else if (name == "Fire1")
        out = {KeyCode::LeftControl, 0};
    else if (name == "Fire2")
        out = {KeyCode::LeftAlt, 1};
    else if (name == "Fire3")
        out = {KeyCode::LeftShift, 2};
    else if (name == "Submit")
        out = {KeyCode::Return, -1};
    else if (name == "Cancel")
        out = {KeyCode::Escape, -1};
    else {
        warnOnce("button", name);
        return false;
    }
    return true;
}

}  // namespace

bool Input::GetKey(KeyCode key) {
    auto* s = sys();
    return s && s->key(key);
}
bool Input::GetKeyDown(KeyCode key) {
    auto* s = sys();
    return s && s->keyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    auto* s = sys();
    return s && s->keyUp(key);
}

float Input::GetAxis(std::string_view axis) {
    // Resolved before the system is checked, so a misspelt axis is logged even when there is no
    // input system.
    int i = axisIndex(axis);
    auto* s = sys();
    return (s && i >= 0) ? s->axis(i) : 0.0f;
}
float Input::GetAxisRaw(std::string_view axis) {
    int i = axisIndex(axis);
    auto* s = sys();
    return (s && i >= 0) ? s->axisRaw(i) : 0.0f;
}

const Input::AxisKeys& Input::axisKeys(std::string_view axis) {
    // Static because the function returns a reference, which must outlive the call.
    static const AxisKeys none;
    const int i = axisIndex(axis);
    if (i < 0) return none;
    auto* s = sys();
    // Without a system the built-in table answers, so the caller still sees the default bindings.
    return s ? s->axisKeys(i) : InputSystem::kAxisKeys[static_cast<size_t>(i)];
}
void Input::setAxisKeys(std::string_view axis, AxisKeys keys) {
    const int i = axisIndex(axis);
    if (auto* s = sys(); s && i >= 0) s->setAxisKeys(i, std::move(keys));
}
// Reads the built-in table only, whatever setAxisKeys() has changed since.
const Input::AxisKeys& Input::defaultAxisKeys(std::string_view axis) {
    static const AxisKeys none;
    const int i = axisIndex(axis);
    return i >= 0 ? InputSystem::kAxisKeys[static_cast<size_t>(i)] : none;
}
void Input::setPadButtonKey(PadButton button, KeyCode key) {
    if (auto* s = sys()) s->setPadButtonKey(button, key);
}
KeyCode Input::padButtonKey(PadButton button) {
    auto* s = sys();
    return s ? s->padButtonKey(button) : InputSystem::defaultPadButtonKey(button);
}
KeyCode Input::keyboardKeyPressed() {
    auto* s = sys();
    return s ? s->keyboardKeyPressed() : KeyCode::None;
}
// PadButton::Count stands for no button, so it must not be used as a real one.
PadButton Input::padButtonPressed() {
    auto* s = sys();
    return s ? s->padButtonPressed() : PadButton::Count;
}

// Reports the keyboard half only: "Fire1" gives left control and says nothing of its mouse button.
KeyCode Input::buttonKey(std::string_view button) {
    ButtonKeys b{};
    return buttonKeys(button, b) ? b.key : KeyCode::None;
}

bool Input::GetButton(std::string_view button) {
    ButtonKeys b{};
    auto* s = sys();
    // The name is resolved first, so an unknown one is logged even without a system. The test for
    // -1 keeps buttons without a mouse half from querying the mouse.
    return buttonKeys(button, b) && s && (s->key(b.key) || (b.mouse >= 0 && s->mouseButton(b.mouse)));
}
bool Input::GetButtonDown(std::string_view button) {
    ButtonKeys b{};
    auto* s = sys();
    // Key and mouse are tested separately, so a press of one counts even while the other is
    // already held.
    return buttonKeys(button, b) && s && (s->keyDown(b.key) || (b.mouse >= 0 && s->mouseButtonDown(b.mouse)));
}
bool Input::GetButtonUp(std::string_view button) {
    ButtonKeys b{};
    auto* s = sys();
    return buttonKeys(button, b) && s && (s->keyUp(b.key) || (b.mouse >= 0 && s->mouseButtonUp(b.mouse)));
}

Vec2 Input::mousePosition() {
    auto* s = sys();
    return s ? s->mousePosition() : Vec2(0.0f);
}
bool Input::GetMouseButton(int button) {
    auto* s = sys();
    return s && s->mouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
    auto* s = sys();
    return s && s->mouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    auto* s = sys();
    return s && s->mouseButtonUp(button);
}
Vec2 Input::mouseScrollDelta() {
    auto* s = sys();
    return s ? s->mouseScrollDelta() : Vec2(0.0f);
}

int Input::touchCount() {
    auto* s = sys();
    return s ? s->touchCount() : 0;
}
// The index is passed on unchecked; callers should keep it below touchCount().
Touch Input::GetTouch(int index) {
    auto* s = sys();
    return s ? s->touch(index) : Touch{};
}

bool Input::backKeyDown() {
    return GetKeyDown(kBackKey);
}

void Input::consumeBackKey() {
    // Must name the same key that backKeyDown() reads, or consuming it would not affect that
    // query.
    if (auto* s = sys()) s->consumeKeyDown(kBackKey);
}

std::string Input::inputString() {
    auto* s = sys();
    return s ? s->inputString() : std::string();
}

Vec3 Input::acceleration() {
    auto* s = sys();
    // The fallback is a unit vector along -Z, not zero: x and y read as no tilt, and normalising
    // it stays valid.
    return s ? s->acceleration() : Vec3(0.0f, 0.0f, -1.0f);
}
Vec3 Input::rawAcceleration() {
    auto* s = sys();
    return s ? s->rawAcceleration() : Vec3(0.0f, 0.0f, -1.0f);
}
void Input::setTiltTuning(const TiltTuning& tuning) {
    if (auto* s = sys()) s->setTiltTuning(tuning);
}
TiltTuning Input::tiltTuning() {
    auto* s = sys();
    return s ? s->tiltTuning() : TiltTuning{};
}
void Input::setTiltSource(TiltSource source) {
    if (auto* s = sys()) s->setTiltSource(source);
}
TiltSource Input::tiltSource() {
    auto* s = sys();
    // Asks for the effective source, which may differ from the one passed to setTiltSource().
    return s ? s->effectiveTiltSource() : TiltSource::Auto;
}

}  // namespace lr
