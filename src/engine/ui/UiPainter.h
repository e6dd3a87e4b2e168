#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Mathf.h"

namespace lr {

/// A picture the UI hands to the painter: tightly packed straight-alpha RGBA8 rows, top row first.
/// `id` is unique per bitmap; `version` is bumped whenever the pixels change, so a painter
/// can cache its upload and re-upload only when the version moves. A bitmap may come with its
/// pixels still to paint (`pending`): whoever reads the pixels calls ready() first, so pictures
/// nobody has drawn yet cost nothing at start-up. Main thread only.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    uint64_t id = 0;
    uint32_t version = 0;
    /// Fills `rgba` on the first ready(); empty once painted.
    mutable std::function<void(std::vector<uint8_t>& rgba)> pending;

    /// Paints the pixels if they are still pending (bumping the version); cheap afterwards.
    void ready() const {
        if (!pending) return;
        auto paint = std::move(pending);
        pending = nullptr;
        // The pixels are the picture's content, not its identity: filling them in late is
        // what a const reader of a pending bitmap asks for.
        auto& self = const_cast<Bitmap&>(*this);
        paint(self.rgba);
        ++self.version;
    }
};

/// One corner of a UI triangle: position in screen pixels (origin top-left, y down),
/// uv in 0..1 of the bitmap ((0,0) is its top-left pixel), colour as straight (not
/// premultiplied) RGBA 0..1 that multiplies the bitmap; fades and group alphas are folded in.
struct UiVertex {
    Vec2 pos;
    Vec2 uv;
    Vec4 color;
};

/// What the UI draws through. The renderer implements it with GL; tests record it.
/// Calls come in one begin()..end() bracket per frame; clips nest.
class UiPainter {
  public:
    virtual ~UiPainter() = default;
    virtual void begin(int screenWidth, int screenHeight) = 0;
    /// `count` is a multiple of 3; `bitmap` is null for flat colour. Winding is not fixed
    /// (fills and mirrored scales flip it): draw without face culling, alpha-blended.
    virtual void drawTriangles(const UiVertex* vertices, size_t count, const Bitmap* bitmap) = 0;
    /// Clip rectangle in screen pixels: x, y (top-left), width, height.
    virtual void pushClip(Vec4 rectXYWH) = 0;
    virtual void popClip() = 0;
    virtual void end() = 0;
};

}  // namespace lr
