#pragma once
#include "engine/core/Mathf.h"

namespace lr {

/// Where a finger is in its life: Began in its first frame, Moved or Stationary while it
/// stays, Ended (lifted) or Canceled (taken by the system) in its last frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen this frame; position in screen pixels, origin top-left.
struct Touch {
    int fingerId = 0;
    Vec2 position{0.0f, 0.0f};
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace lr
