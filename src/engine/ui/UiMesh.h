#pragma once

#include <vector>

#include <glm/mat3x3.hpp>

#include "engine/core/Mathf.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiRect.h"

namespace lr {

/// 2D affine transform in homogeneous form (column vectors).
using Mat3 = glm::mat3;

/// Where a graphic draws: its own rectangle (canvas units, y up, relative to its pivot),
/// the matrix that takes that frame to screen pixels, the colour multiplier inherited from
/// canvas groups, and the canvas scale (screen pixels per canvas unit).
struct UiDrawContext {
    UiRect rect;
    Mat3 toScreen{1.0f};
    float groupAlpha = 1.0f;
    float canvasScale = 1.0f;
    int screenWidth = 0, screenHeight = 0;

    Vec2 screenPoint(Vec2 local) const {
        Vec3 p = toScreen * Vec3(local, 1.0f);
        return {p.x, p.y};
    }
};

struct Sprite;

/// Triangles one graphic hands to the painter, all with one bitmap (null: flat colour).
struct UiMesh {
    const Bitmap* bitmap = nullptr;
    std::vector<UiVertex> vertices;

    void clear() {
        bitmap = nullptr;
        vertices.clear();
    }
    void triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
        vertices.push_back(a);
        vertices.push_back(b);
        vertices.push_back(c);
    }
    /// A quad from four corners in order (a, b, c, d round the edge).
    void quad(const UiVertex& a, const UiVertex& b, const UiVertex& c, const UiVertex& d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
    /// An axis-aligned quad in the graphic's local frame mapped through `ctx`; uv rectangle
    /// given as (u0, v0) at the rect's top-left and (u1, v1) at its bottom-right.
    void rect(const UiDrawContext& ctx, const UiRect& local, Vec2 uv0, Vec2 uv1, Vec4 color) {
        // Local frame is y up: the top edge is yMax.
        UiVertex tl{ctx.screenPoint({local.x, local.yMax()}), uv0, color};
        UiVertex tr{ctx.screenPoint({local.xMax(), local.yMax()}), {uv1.x, uv0.y}, color};
        UiVertex br{ctx.screenPoint({local.xMax(), local.y}), uv1, color};
        UiVertex bl{ctx.screenPoint({local.x, local.y}), {uv0.x, uv1.y}, color};
        quad(tl, tr, br, bl);
    }
    /// A nine-sliced rectangle: the sprite's borders are drawn one canvas unit per sprite
    /// pixel, unstretched, and shrink together when the rectangle is smaller than two of them.
    void sliced(const UiDrawContext& ctx, const UiRect& r, const Sprite& s, Vec2 uv0, Vec2 uv1, Vec4 color);
};

}  // namespace lr
