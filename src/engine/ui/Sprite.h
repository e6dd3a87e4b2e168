#pragma once

#include <memory>

#include "engine/core/Mathf.h"
#include "engine/ui/UiPainter.h"

namespace lr {

/// A picture for an Image: a shared bitmap and the part of it to show (x, y, width, height
/// in pixels, top-left origin). `border` (left, bottom, right, top in pixels) keeps the
/// corners unstretched when the image is Sliced.
struct Sprite {
    std::shared_ptr<Bitmap> bitmap;
    Vec4 rect{0.0f};
    Vec4 border{0.0f};
    /// The picture is a disc or a ring (a focus mark round it follows its circle).
    bool round = false;

    Vec2 size() const { return {rect.z, rect.w}; }
};

using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace lr
