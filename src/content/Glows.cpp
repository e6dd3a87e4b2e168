#include "content/Glows.h"

#include <cmath>

#include "engine/core/Mathf.h"

using lr::Color;
using lr::Vec3;

namespace glows {

namespace {

lr::MeshVertex corner(Vec3 p, Vec3 normal, float alpha) {
    lr::MeshVertex v;
    v.position = p;
    v.normal = normal;
    v.color = Color(1.0f, 1.0f, 1.0f, alpha);
    return v;
}

// A fan round a middle vertex: `rim` at its edge, each ring inward at its own alpha.
lr::Mesh disc(float radius, int segments, Vec3 normal, bool flat) {
    lr::Mesh m;
    const int n = std::max(6, segments);
    // Two rings: a bright core and the fall-off, so the pool is soft rather than a cone.
    const float rings[2] = {0.45f, 1.0f};
    const float alphas[2] = {0.55f, 0.0f};
    m.vertices.push_back(corner(Vec3(0.0f), normal, 1.0f));
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < n; ++i) {
            const float a = static_cast<float>(i) / static_cast<float>(n) * 2.0f * lr::math::kPi;
            const float x = std::cos(a) * radius * rings[r], y = std::sin(a) * radius * rings[r];
            m.vertices.push_back(corner(flat ? Vec3(x, 0.0f, y) : Vec3(x, y, 0.0f), normal, alphas[r]));
        }
    auto ring = [n](int r, int i) { return static_cast<uint32_t>(1 + r * n + (i % n)); };
    for (int i = 0; i < n; ++i) {
        // Wound to face `normal`: up for a pool, -z for a halo.
        const uint32_t a = ring(0, i), b = ring(0, i + 1);
        if (flat)
            m.indices.insert(m.indices.end(), {0u, b, a});
        else
            m.indices.insert(m.indices.end(), {0u, a, b});
        const uint32_t c = ring(1, i), d = ring(1, i + 1);
        if (flat)
            m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
        else
            m.indices.insert(m.indices.end(), {a, d, b, a, c, d});
    }
    m.markChanged();
    return m;
}

}  // namespace

lr::Mesh pool(float radius, int segments) {
    return disc(radius, segments, Vec3(0.0f, 1.0f, 0.0f), true);
}

lr::Mesh halo(float radius, int segments) {
    return disc(radius, segments, Vec3(0.0f, 0.0f, -1.0f), false);
}

lr::Mesh beam(float length, float nearWidth, float farWidth) {
    // Rows along the beam, each with a dark edge, a bright middle and a dark edge; the rows
    // fade in quickly from the lamp and out slowly towards the far end.
    lr::Mesh m;
    const Vec3 up(0.0f, 1.0f, 0.0f);
    const float along[] = {0.0f, 0.12f, 0.4f, 0.75f, 1.0f};
    const float strength[] = {0.35f, 1.0f, 0.75f, 0.3f, 0.0f};
    const float across[] = {-1.0f, -0.45f, 0.45f, 1.0f};
    const float edge[] = {0.0f, 1.0f, 1.0f, 0.0f};
    constexpr int kRows = 5, kCols = 4;
    for (int r = 0; r < kRows; ++r) {
        const float z = along[r] * length;
        const float half = 0.5f * (nearWidth + (farWidth - nearWidth) * along[r]);
        for (int c = 0; c < kCols; ++c)
            m.vertices.push_back(corner(Vec3(across[c] * half, 0.0f, z), up, strength[r] * edge[c]));
    }
    for (int r = 0; r + 1 < kRows; ++r)
        for (int c = 0; c + 1 < kCols; ++c) {
            const auto a = static_cast<uint32_t>(r * kCols + c), b = a + 1, d = a + kCols, e = d + 1;
            // Facing up: counter-clockwise seen from above in this left-handed frame.
            m.indices.insert(m.indices.end(), {a, d, e, a, e, b});
        }
    m.markChanged();
    return m;
}

std::shared_ptr<lr::Material> glow(const Color& colour, const char* name) {
    auto m = lr::Material::create(colour, name);
    m->unlit = true;
    m->transparent = true;
    m->additive = true;
    m->doubleSided = true;  // seen from either side, whichever way it was wound
    return m;
}

}  // namespace glows
