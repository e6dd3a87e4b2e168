/*
 * Builds simple shapes around the origin and joins or splits finished meshes. Most shapes hand
 * corners to a Writer along with a rough outward direction, and the Writer settles winding and
 * normals, so the callers needn't order corners by side. finish() then adds the single submesh
 * range and the bounds. append() and split() work on index ranges and keep each submesh's
 * triangles together, so submesh numbers go on meaning the same material.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace lr {
namespace {

// Front faces wind clockwise as seen from outside (the renderer culls the others), and each
// face gets its own corners so the shading stays flat.
struct Writer {
    // A reference, so all writing has to be done before finish() moves the mesh away.
    Mesh& m;
    Color color;

    void tri(Vec3 a, Vec3 b, Vec3 c, Vec2 ua, Vec2 ub, Vec2 uc, const Vec3& outward) {
        Vec3 n = glm::cross(b - a, c - a);
        float len = glm::length(n);
        if (len < 1e-12f) return;  // degenerate (a pole of a sphere, a zero-height wedge side)
        n /= len;
        if (glm::dot(n, outward) < 0.0f) {
            // With the normal on the outward side the corners run clockwise. If it points inward,
            // swapping two corners reverses the winding, and their uvs move along so the texture
            // stays in place. Only the sign of the dot product counts, so outward needs no unit
            // length.
            std::swap(b, c);
            std::swap(ub, uc);
            n = -n;
        }
        auto base = static_cast<uint32_t>(m.vertices.size());
        m.vertices.push_back({a, n, color, ua});
        m.vertices.push_back({b, n, color, ub});
        m.vertices.push_back({c, n, color, uc});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    }
    // A planar convex quad a-b-c-d in order round its rim; shares four corners.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, const Vec3& outward, Vec2 ua = {0, 1}, Vec2 ub = {1, 1},
              Vec2 uc = {1, 0}, Vec2 ud = {0, 0}) {
        Vec3 n = glm::cross(b - a, c - a);
        // When a, b and c lie on one line, for example because a and b coincide, the other half of
        // the quad can still give the normal.
        if (glm::length(n) < 1e-12f) n = glm::cross(c - a, d - a);
        float len = glm::length(n);
        if (len < 1e-12f) return;
        n /= len;
        if (glm::dot(n, outward) < 0.0f) {
            // Swapping b and d walks the rim the other way and keeps the a-c diagonal that both
            // triangles share.
            std::swap(b, d);
            std::swap(ub, ud);
            n = -n;
        }
        auto base = static_cast<uint32_t>(m.vertices.size());
        m.vertices.push_back({a, n, color, ua});
        m.vertices.push_back({b, n, color, ub});
        m.vertices.push_back({c, n, color, uc});
        m.vertices.push_back({d, n, color, ud});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    void polygon(const std::vector<Vec3>& rim, const Vec3& outward) {
        // A fan from the first corner, so the rim must be convex: 6 corners give 4 triangles.
        // Fewer than 3 give none, and writing i + 1 on the left avoids unsigned wrap for an empty
        // rim.
        for (size_t i = 1; i + 1 < rim.size(); ++i) tri(rim[0], rim[i], rim[i + 1], {}, {}, {}, outward);
    }
};

Mesh finish(Mesh m) {
    // The range must be set after the last index is written, as it covers the whole list.
    m.submeshes = {{0, static_cast<uint32_t>(m.indices.size())}};
    m.markChanged();
    return m;
}

Vec3 ring(float radius, float angle, float y) {
    return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

}  // namespace

Mesh MeshBuilder::box(const Vec3& size, const Color& color) {
    Mesh m;
    m.name = "box";
    Writer w{m, color};
    Vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (int s = -1; s <= 1; s += 2) {
            // The two axes that span the face: for axis 1 (y) they are 2 (z) and 0 (x).
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            Vec3 n(0.0f);
            n[axis] = float(s);
            auto corner = [&](float cu, float cv) {
                Vec3 p(0.0f);
                p[axis] = s * h[axis];
                p[u] = cu * h[u];
                p[v] = cv * h[v];
                return p;
            };
            // Both sides of an axis use the same corner order; quad() turns it round for the side
            // where it would face inward.
            w.quad(corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1), n);
        }
    }
    return finish(std::move(m));
}

Mesh MeshBuilder::cylinder(float radius, float height, int segments, const Color& color) {
    Mesh m;
    m.name = "cylinder";
    Writer w{m, color};
    segments = std::max(3, segments);
    float y0 = -height * 0.5f, y1 = height * 0.5f;
    std::vector<Vec3> top, bottom;
    for (int i = 0; i < segments; ++i) {
        float a0 = 2.0f * math::kPi * float(i) / float(segments);
        float a1 = 2.0f * math::kPi * float(i + 1) / float(segments);
        // The direction through the middle of the wall. With 4 segments the first wall spans 0 to
        // 90 degrees and faces 45.
        Vec3 mid = ring(1.0f, (a0 + a1) * 0.5f, 0.0f);
        float u0 = float(i) / float(segments), u1 = float(i + 1) / float(segments);
        w.quad(ring(radius, a0, y0), ring(radius, a1, y0), ring(radius, a1, y1), ring(radius, a0, y1), mid,
               {u0, 1}, {u1, 1}, {u1, 0}, {u0, 0});
        top.push_back(ring(radius, a0, y1));
        bottom.push_back(ring(radius, a0, y0));
    }
    // The rims hold one corner per segment, without repeating the first, as polygon() closes the
    // fan itself.
    w.polygon(top, {0, 1, 0});
    w.polygon(bottom, {0, -1, 0});
    return finish(std::move(m));
}

Mesh MeshBuilder::cone(float radius, float height, int segments, const Color& color) {
    Mesh m;
    m.name = "cone";
    Writer w{m, color};
    segments = std::max(3, segments);
    float y0 = -height * 0.5f, y1 = height * 0.5f;
    std::vector<Vec3> bottom;
    for (int i = 0; i < segments; ++i) {
        float a0 = 2.0f * math::kPi * float(i) / float(segments);
        float a1 = 2.0f * math::kPi * float(i + 1) / float(segments);
        // Level, although the side really leans; it still lies on the outer side of the face,
        // which is enough for tri().
        Vec3 out = ring(1.0f, (a0 + a1) * 0.5f, 0.0f);
        w.tri(ring(radius, a0, y0), ring(radius, a1, y0), {0, y1, 0}, {0, 1}, {1, 1}, {0.5f, 0}, out);
        bottom.push_back(ring(radius, a0, y0));
    }
    w.polygon(bottom, {0, -1, 0});
    return finish(std::move(m));
}

Mesh MeshBuilder::wedge(const Vec3& size, const Color& color) {
    Mesh m;
    m.name = "wedge";
    Writer w{m, color};
    Vec3 h = size * 0.5f;
    float y0 = -h.y, y1 = h.y;
    Vec3 bl(-h.x, y0, -h.z), br(h.x, y0, -h.z), fl(-h.x, y0, h.z), fr(h.x, y0, h.z);
    Vec3 tl(-h.x, y1, h.z), tr(h.x, y1, h.z);
    w.quad(bl, br, fr, fl, {0, -1, 0});                                // bottom
    w.quad(fl, fr, tr, tl, {0, 0, 1});                                 // front wall
    // At right angles to the slope's direction (0, size.y, size.z): the products size.y * size.z
    // and -size.y * size.z cancel. It points up and towards -z, where the low edge is.
    w.quad(bl, br, tr, tl, glm::normalize(Vec3(0, size.z, -size.y)));  // the slope
    w.tri(bl, fl, tl, {0, 1}, {1, 1}, {1, 0}, {-1, 0, 0});             // sides
    w.tri(br, fr, tr, {0, 1}, {1, 1}, {1, 0}, {1, 0, 0});
    return finish(std::move(m));
}

Mesh MeshBuilder::plane(const Vec2& size, int cellsX, int cellsZ, const Color& color) {
    Mesh m;
    m.name = "plane";
    cellsX = std::max(1, cellsX);
    cellsZ = std::max(1, cellsZ);
    // A grid shares corners between cells: the face normal is the same everywhere.
    for (int z = 0; z <= cellsZ; ++z)
        for (int x = 0; x <= cellsX; ++x) {
            float u = float(x) / float(cellsX), v = float(z) / float(cellsZ);
            // size.y runs along z here. Texture v is flipped, so the picture's top (v = 0) lies at
            // the +z edge.
            m.vertices.push_back(
                {{(u - 0.5f) * size.x, 0.0f, (v - 0.5f) * size.y}, {0, 1, 0}, color, {u, 1.0f - v}});
        }
    // Vertices are stored row by row. With 2 cells across a row has 3, so at(1, 1) is 4.
    auto at = [&](int x, int z) { return static_cast<uint32_t>(z * (cellsX + 1) + x); };
    for (int z = 0; z < cellsZ; ++z)
        for (int x = 0; x < cellsX; ++x) {
            // Clockwise from above: (x,z) -> (x,z+1) -> (x+1,z+1).
            m.indices.insert(m.indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z + 1), at(x, z),
                                               at(x + 1, z + 1), at(x + 1, z)});
        }
    return finish(std::move(m));
}

Mesh MeshBuilder::sphere(float radius, int segments, int rings, const Color& color) {
    Mesh m;
    m.name = "sphere";
    Writer w{m, color};
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    auto point = [&](int i, int j) {
        float theta = math::kPi * float(j) / float(rings);  // 0 at the top pole
        float phi = 2.0f * math::kPi * float(i) / float(segments);
        return Vec3(radius * std::sin(theta) * std::cos(phi), radius * std::cos(theta),
                    radius * std::sin(theta) * std::sin(phi));
    };
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < segments; ++i) {
            Vec3 a = point(i, j), b = point(i + 1, j), c = point(i + 1, j + 1), d = point(i, j + 1);
            // The sum of the corners points from the sphere's centre through the face. At the top
            // pole a and b meet, and at the bottom c and d do, so those rings need one triangle
            // per segment instead of a quad.
            Vec3 out = a + b + c + d;
            if (j == 0)
                w.tri(a, c, d, {}, {}, {}, out);
            else if (j == rings - 1)
                w.tri(a, b, c, {}, {}, {}, out);
            else
                w.quad(a, b, c, d, out);
        }
    return finish(std::move(m));
}

Mesh MeshBuilder::torus(float radius, float tube, int segments, int sides, const Color& color) {
    Mesh m;
    m.name = "torus";
    Writer w{m, color};
    segments = std::max(3, segments);
    sides = std::max(3, sides);
    auto point = [&](int i, int j, Vec3* centre) {
        float a = 2.0f * math::kPi * float(i) / float(segments);
        float b = 2.0f * math::kPi * float(j) / float(sides);
        Vec3 dir(std::cos(a), 0.0f, std::sin(a));
        if (centre) *centre = dir * radius;
        return dir * (radius + tube * std::cos(b)) + Vec3(0, tube * std::sin(b), 0);
    };
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < sides; ++j) {
            Vec3 c0, c1;
            Vec3 a = point(i, j, &c0), b = point(i + 1, j, &c1), c = point(i + 1, j + 1, nullptr),
                 d = point(i, j + 1, nullptr);
            // From the tube's centre line to the middle of the face. The direction from the origin
            // would be wrong on the inner half: with radius 2 and tube 0.5 the face near x = 1.5
            // must look towards -x.
            Vec3 out = (a + b + c + d) * 0.25f - (c0 + c1) * 0.5f;
            w.quad(a, b, c, d, out);
        }
    return finish(std::move(m));
}

// Adds a transformed, tinted copy of part to one submesh of into. The part's own submesh ranges
// are ignored: its whole index list goes into that one range.
void MeshBuilder::append(Mesh& into, const Mesh& part, const Mat4& transform, const Color& tint,
                         int submesh) {
    submesh = std::max(0, submesh);
    // Ranges must stay contiguous: the new triangles go at the end of their range, and the
    // ranges after it move along.
    if (into.submeshes.empty()) into.submeshes.push_back({0, static_cast<uint32_t>(into.indices.size())});
    // Submeshes up to the one asked for are opened as empty ranges at the end of the list.
    while (static_cast<int>(into.submeshes.size()) <= submesh)
        into.submeshes.push_back({static_cast<uint32_t>(into.indices.size()), 0});

    auto base = static_cast<uint32_t>(into.vertices.size());
    // The inverse transpose keeps normals at right angles to their faces under uneven scaling,
    // where the plain matrix would tilt them.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    // A mirroring transform turns the faces inside out; swap two corners to keep them facing out.
    bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    into.vertices.reserve(into.vertices.size() + part.vertices.size());
    for (const auto& v : part.vertices) {
        MeshVertex o = v;
        o.position = Vec3(transform * Vec4(v.position, 1.0f));
        Vec3 n = normalMatrix * v.normal;
        float len = glm::length(n);
        o.normal = len > 0.0f ? n / len : v.normal;
        o.color = v.color * tint;
        into.vertices.push_back(o);
    }
    std::vector<uint32_t> added;
    added.reserve(part.indices.size());
    for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        uint32_t a = part.indices[i] + base, b = part.indices[i + 1] + base, c = part.indices[i + 2] + base;
        if (mirrored) std::swap(b, c);
        added.insert(added.end(), {a, b, c});
    }
    SubMesh& range = into.submeshes[static_cast<size_t>(submesh)];
    // With ranges {0, 6} and {6, 3}, adding 3 indices to submesh 0 inserts at 6 and leaves {0, 9}
    // and {9, 3}. Indices that move keep their values, because the new vertices went at the end of
    // the vertex list.
    uint32_t at = range.firstIndex + range.indexCount;
    into.indices.insert(into.indices.begin() + at, added.begin(), added.end());
    range.indexCount += static_cast<uint32_t>(added.size());
    for (size_t s = static_cast<size_t>(submesh) + 1; s < into.submeshes.size(); ++s)
        into.submeshes[s].firstIndex += static_cast<uint32_t>(added.size());
    // Goes over all vertices again for the bounds, so the cost of each append grows with the mesh.
    into.markChanged();
}

// Sorts whole triangles into pieces by their centre in the mesh's own space; none is cut at a
// border. Every piece gets as many submeshes as the source, some perhaps empty, so material slots
// still line up.
std::vector<Mesh> MeshBuilder::split(const Mesh& mesh, int bins,
                                     const std::function<int(const Vec3&)>& binOf) {
    bins = std::max(bins, 1);
    std::vector<Mesh> out(static_cast<size_t>(bins));
    // Per piece, where each source vertex went (or kNone), so shared corners stay shared.
    constexpr uint32_t kNone = 0xffffffffu;
    std::vector<std::vector<uint32_t>> remap(out.size(), std::vector<uint32_t>(mesh.vertices.size(), kNone));
    const int subs = mesh.subMeshCount();
    for (Mesh& m : out) m.name = mesh.name;
    for (int s = 0; s < subs; ++s) {
        // Opened before this submesh's triangles are dealt out, so back() below is the range they
        // belong to in whichever piece they land.
        for (Mesh& m : out) m.submeshes.push_back({static_cast<uint32_t>(m.indices.size()), 0});
        const SubMesh sm = mesh.subMesh(s);
        // Added as size_t so a large range cannot wrap, then held to the indices that exist.
        const size_t end = std::min<size_t>(size_t(sm.firstIndex) + sm.indexCount, mesh.indices.size());
        for (size_t i = sm.firstIndex; i + 2 < end; i += 3) {
            const uint32_t tri[3] = {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]};
            if (tri[0] >= mesh.vertices.size() || tri[1] >= mesh.vertices.size() ||
                tri[2] >= mesh.vertices.size())
                continue;
            const Vec3 centre = (mesh.vertices[tri[0]].position + mesh.vertices[tri[1]].position +
                                 mesh.vertices[tri[2]].position) /
                                3.0f;
            int b = binOf(centre);
            // Triangles with an answer out of range go to the first piece rather than getting
            // lost.
            if (b < 0 || b >= bins) b = 0;
            Mesh& m = out[static_cast<size_t>(b)];
            std::vector<uint32_t>& map = remap[static_cast<size_t>(b)];
            for (uint32_t v : tri) {
                // A vertex used in several pieces is copied once into each of them.
                if (map[v] == kNone) {
                    map[v] = static_cast<uint32_t>(m.vertices.size());
                    m.vertices.push_back(mesh.vertices[v]);
                }
                m.indices.push_back(map[v]);
            }
            m.submeshes.back().indexCount += 3;
        }
    }
    for (Mesh& m : out) m.markChanged();
    return out;
}

std::shared_ptr<Mesh> MeshBuilder::share(Mesh mesh) {
    // Refreshes the bounds of a mesh edited by hand; the move then keeps its id and version.
    mesh.markChanged();
    return std::make_shared<Mesh>(std::move(mesh));
}

}  // namespace lr
