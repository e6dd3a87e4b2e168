#pragma once

#include "engine/core/Component.h"

namespace lr {

/// Clips the drawing and the pointer hits of everything below its object to the object's
/// rectangle (the viewport of a scrolling list). Rotation is ignored: the clip is the
/// screen-aligned bounds.
class RectMask : public Component {};

}  // namespace lr
