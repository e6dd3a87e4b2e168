#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/input/KeyCode.h"
#include "engine/input/PadButton.h"
#include "engine/input/TiltSource.h"
#include "engine/input/TiltTuning.h"
#include "engine/input/Touch.h"

namespace lr {

/// Game-side view of the current runtime's InputSystem, as of this frame. Every query is
/// neutral (nothing held, axes 0, level device) when the runtime has no InputSystem.
/// Main thread only.
///
/// Game controller buttons count as keys (unless the game changes the map):
///   A -> LeftShift (booster), B -> Escape (back), X -> H (horn), Y -> C (camera),
///   left shoulder -> Q, right shoulder -> E, Start -> Return, Back -> Tab,
///   left stick press -> LeftShift, d-pad -> arrow keys.
/// The left stick feeds the Horizontal and Vertical axes; the right trigger pushes
/// Vertical up and the left trigger down.
class Input {
  public:
    /// Held now (pressed in this frame or an earlier one, not yet released).
    static bool GetKey(KeyCode key);
    /// Went down in this frame.
    static bool GetKeyDown(KeyCode key);
    /// Went up in this frame.
    static bool GetKeyUp(KeyCode key);

    /// "Horizontal" (Left/Right arrows, A/D, stick x) or "Vertical" (Up/Down arrows, W/S,
    /// stick y, triggers), -1..1. Keys move the value towards their target at 3 units per
    /// second, return to 0 at 3 per second, and jump to 0 first when reversed.
    static float GetAxis(std::string_view axis);
    /// The same axes without smoothing: -1, 0 or 1 from keys, or the stick's value.
    static float GetAxisRaw(std::string_view axis);
    /// The keys a keyboard axis is made of: negative[i] pulls towards -1 and positive[i]
    /// towards +1, the pairs in order ("Horizontal": Left Arrow/Right Arrow, A/D; "Vertical":
    /// Down Arrow/Up Arrow, S/W). Empty lists for an unknown axis.
    struct AxisKeys {
        std::vector<KeyCode> negative, positive;
    };
    static const AxisKeys& axisKeys(std::string_view axis);
    /// Changes the keys of an axis (the game's key remapping); the defaults are as above.
    static void setAxisKeys(std::string_view axis, AxisKeys keys);
    static const AxisKeys& defaultAxisKeys(std::string_view axis);
    /// The key a controller button presses (the map above, unless the game changed it).
    static void setPadButtonKey(PadButton button, KeyCode key);
    static KeyCode padButtonKey(PadButton button);
    /// The first keyboard key and controller button that went down in this frame (None /
    /// PadButton::Count when none): for a page that asks the player to press one.
    static KeyCode keyboardKeyPressed();
    static PadButton padButtonPressed();
    /// Named buttons: "Jump" (Space), "Fire1" (LeftControl, left mouse button),
    /// "Submit" (Return), "Cancel" (Escape).
    static bool GetButton(std::string_view button);
    /// The key of a named button; KeyCode::None for an unknown name.
    static KeyCode buttonKey(std::string_view button);
    static bool GetButtonDown(std::string_view button);
    static bool GetButtonUp(std::string_view button);

    /// Pointer position in screen pixels, origin top-left.
    static Vec2 mousePosition();
    /// Buttons 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    /// Wheel movement in this frame (y positive away from the player).
    static Vec2 mouseScrollDelta();

    static int touchCount();
    /// Touch i of this frame, 0 <= i < touchCount(); a default Touch otherwise.
    static Touch GetTouch(int index);

    /// The back key (Escape, the Android back button, a controller's B) went down this frame.
    static bool backKeyDown();
    /// Takes this frame's back key: backKeyDown() says false for the rest of the frame.
    static void consumeBackKey();
    /// The keyboard key the back key is.
    static constexpr KeyCode kBackKey = KeyCode::Escape;
    /// Text typed in this frame (UTF-8).
    static std::string inputString();

    /// Device acceleration in units of g: x sideways (positive when the right side dips),
    /// y along the screen's height, z out of the screen (-1 lying flat, face up).
    /// The reading goes through the tilt tuning first (TiltTuning); rawAcceleration() is
    /// the reading as the source gave it.
    static Vec3 acceleration();
    static Vec3 rawAcceleration();
    static void setTiltTuning(const TiltTuning& tuning);
    static TiltTuning tiltTuning();
    static void setTiltSource(TiltSource source);
    static TiltSource tiltSource();
};

}  // namespace lr
