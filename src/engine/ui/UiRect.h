#pragma once

#include "engine/core/Mathf.h"

namespace lr {

/// An axis-aligned rectangle: x, y of its minimum corner, width and height. Used both in
/// canvas units (y up) and in screen pixels (y down); each function says which.
struct UiRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Edges included on the minimum side, excluded on the maximum side, so two
    /// rectangles that share an edge never both claim a point on it.
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    Vec4 xywh() const { return {x, y, width, height}; }
    static UiRect fromMinMax(Vec2 lo, Vec2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
    /// Overlap of two rectangles (empty, not negative, when they do not meet).
    static UiRect intersect(const UiRect& a, const UiRect& b) {
        Vec2 lo = glm::max(a.min(), b.min()), hi = glm::min(a.max(), b.max());
        return fromMinMax(lo, glm::max(lo, hi));
    }
};

}  // namespace lr
