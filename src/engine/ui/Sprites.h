#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/ui/Sprite.h"

namespace lr {

/// Pictures drawn in code: the game has no image files for its icons. All pixels are white
/// unless given, so an Image's colour tints them; edges are anti-aliased. The built-in shapes
/// are painted on first draw. Main thread only.
class Sprites {
  public:
    /// A fresh bitmap with a unique id, cleared to transparent.
    static std::shared_ptr<Bitmap> makeBitmap(int width, int height);
    /// Marks a bitmap's pixels as changed (painters re-upload it).
    static void touch(Bitmap& bitmap) { ++bitmap.version; }

    /// White rounded rectangle with corners of `radius` pixels, bordered for slicing.
    static SpriteRef roundedRect(float radius);
    /// White outline of a rounded rectangle: corners of `radius`, a line `thickness` wide,
    /// bordered for slicing (a focus mark round a rounded button).
    static SpriteRef roundedOutline(float radius, float thickness);
    /// White filled circle `diameter` pixels across.
    static SpriteRef circle(int diameter = 128);
    /// White ring (circle outline) of the given thickness, for gauges and focus marks.
    static SpriteRef ring(int diameter = 128, float thickness = 12.0f);
    /// A sprite over caller-made RGBA8 pixels (width * height * 4 bytes; anything else is
    /// refused with an error and gives null).
    static SpriteRef fromPixels(int width, int height, std::vector<uint8_t> rgba, Vec4 border = Vec4(0.0f));
    /// A sprite painted by a function returning the RGBA (0..1) at each pixel centre
    /// (x, y in pixels, top-left origin).
    static SpriteRef paint(int width, int height, const std::function<Vec4(float x, float y)>& colorAt);
    /// The same picture, painted the first time its pixels are read (Bitmap::ready(), which the
    /// painter calls at its first draw), so pictures off screen cost nothing at start-up. The
    /// function is kept until then: it must hold its inputs by value.
    static SpriteRef paintLater(int width, int height, std::function<Vec4(float x, float y)> colorAt);
    /// A sprite showing part of another sprite's bitmap.
    static SpriteRef sub(const SpriteRef& sheet, Vec4 rectXYWH);
};

}  // namespace lr
