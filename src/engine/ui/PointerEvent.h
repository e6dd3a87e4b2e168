#pragma once

#include "engine/core/Mathf.h"

namespace lr {

class GameObject;

/// A pointer or touch event as the UI hands it to OnPointerDown/OnPointerUp. Positions in
/// screen pixels, origin top-left. `pointerId` is -1 for the mouse, the finger index for a
/// touch, and 1000 and up for automated presses (scripts, tests).
struct PointerEvent {
    int pointerId = -1;
    Vec2 position{0.0f};
    /// Where this pointer went down.
    Vec2 pressPosition{0.0f};
    /// The object that received the down event (null before it).
    GameObject* pointerPress = nullptr;
    /// The pointer went up over the object it went down on, and did not start a drag.
    bool eligibleForClick = false;
};

}  // namespace lr
