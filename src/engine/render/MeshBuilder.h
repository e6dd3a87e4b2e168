#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"

namespace lr {

/// Low-poly shapes with flat-shaded (per-face) normals, centred on the origin unless said
/// otherwise, sizes in world units. The game builds bikes and cars from these parts and
/// merges them with append(), so a vehicle is one mesh and few draw calls.
class MeshBuilder {
  public:
    static Mesh box(const Vec3& size, const Color& color = Color(1.0f));
    /// Upright along y, `segments` sides (at least 3).
    static Mesh cylinder(float radius, float height, int segments = 12, const Color& color = Color(1.0f));
    /// Base at y = -height/2, tip at +height/2.
    static Mesh cone(float radius, float height, int segments = 12, const Color& color = Color(1.0f));
    /// A ramp: flat bottom, rising along +z from 0 at the back (-z) to size.y at the front.
    static Mesh wedge(const Vec3& size, const Color& color = Color(1.0f));
    /// In the xz plane facing up, split into a grid of cells; uv covers 0..1.
    static Mesh plane(const Vec2& size, int cellsX = 1, int cellsZ = 1, const Color& color = Color(1.0f));
    /// A faceted ball: `segments` around, `rings` from pole to pole.
    static Mesh sphere(float radius, int segments = 10, int rings = 6, const Color& color = Color(1.0f));
    /// Ring in the xz plane: `radius` to the tube's centre, `tube` the tube's radius.
    static Mesh torus(float radius, float tube, int segments = 16, int sides = 8,
                      const Color& color = Color(1.0f));

    /// Adds `part`, transformed, to `into`; the part's vertex colours are multiplied by
    /// `tint`. `submesh` picks the range (material slot) it joins; missing slots are created.
    static void append(Mesh& into, const Mesh& part, const Mat4& transform = Mat4(1.0f),
                       const Color& tint = Color(1.0f), int submesh = 0);
    /// Deals the triangles of `mesh` out into `bins` meshes by where each triangle's centre
    /// lies (`binOf` returns 0..bins-1; anything else keeps it in bin 0), so a large mesh can
    /// be culled piece by piece. Every piece keeps all the material slots, so one material
    /// list serves them all; a piece that got no triangles comes back empty.
    static std::vector<Mesh> split(const Mesh& mesh, int bins, const std::function<int(const Vec3&)>& binOf);
    /// Turns the finished mesh into a shared one (bounds refreshed).
    static std::shared_ptr<Mesh> share(Mesh mesh);
};

}  // namespace lr
