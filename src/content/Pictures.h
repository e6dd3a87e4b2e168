#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Mathf.h"
#include "engine/render/Color.h"
#include "engine/ui/Sprite.h"

// Small pictures painted in code and shared by the menu, the race HUD and the pop-ups, so a
// coin looks like the same coin on every screen. Both are painted when first drawn.

/// A gold coin with a darker rim, an inner ring and a raised bar, on a clear square. 128 px.
lr::SpriteRef coinPicture();

/// A lightning bolt in white (tinted by the image's colour), on a clear square. 64 px.
lr::SpriteRef boltPicture();

/// The shapes the painted pictures are made of: signed distances in pixels (negative inside)
/// turned into coverage, and coverage laid over what is below.
namespace paint {

/// Coverage of a pixel from its signed distance: one pixel of anti-aliasing.
inline float smoothEdge(float signedDistance) {
    return lr::math::clamp01(0.5f - signedDistance);
}

inline float circleDistance(lr::Vec2 p, lr::Vec2 c, float r) {
    return glm::length(p - c) - r;
}

/// A box of half size `half` round `c`, its corners rounded by `radius`.
inline float boxDistance(lr::Vec2 p, lr::Vec2 c, lr::Vec2 half, float radius) {
    const lr::Vec2 q = glm::abs(p - c) - half + lr::Vec2(radius);
    return glm::length(glm::max(q, lr::Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

/// Distance to a convex polygon of `n` corners, either winding.
inline float polygonDistance(lr::Vec2 p, const lr::Vec2* v, size_t n) {
    float area = 0.0f;
    for (size_t i = 0; i < n; ++i) area += v[i].x * v[(i + 1) % n].y - v[(i + 1) % n].x * v[i].y;
    const float outward = area > 0.0f ? 1.0f : -1.0f;
    float d = -1e9f;
    for (size_t i = 0; i < n; ++i) {
        const lr::Vec2 a = v[i], b = v[(i + 1) % n];
        const lr::Vec2 normal = glm::normalize(lr::Vec2(b.y - a.y, a.x - b.x)) * outward;
        d = std::max(d, glm::dot(p - a, normal));
    }
    return d;
}

template <size_t N>
float polygonDistance(lr::Vec2 p, const lr::Vec2 (&v)[N]) {
    return polygonDistance(p, v, N);
}

/// `colour` laid over `under` by its coverage.
inline lr::Vec4 over(lr::Vec4 under, lr::Vec3 colour, float coverage) {
    const float a = coverage + under.a * (1.0f - coverage);
    if (a <= 0.0f) return lr::Vec4(0.0f);
    const lr::Vec3 c = (colour * coverage + lr::Vec3(under) * under.a * (1.0f - coverage)) / a;
    return lr::Vec4(c, a);
}

inline lr::Vec3 hex3(uint32_t rgb) {
    return lr::Vec3(lr::hexColor(rgb));
}

}  // namespace paint
