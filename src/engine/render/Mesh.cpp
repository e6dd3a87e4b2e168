/*
 * Keeps a mesh's identity, version and bounds in step with its public lists. The id stands for one
 * mesh in the GPU cache, and assignment or markChanged() raises the version to ask for a new
 * upload. Direct edits to the lists change neither version nor bounds until markChanged() runs.
 */
#include "engine/render/Mesh.h"

#include <limits>

namespace lr {
namespace {
uint64_t nextMeshId() {
    static uint64_t next = 1;
    return next++;
}
}  // namespace

Mesh::Mesh() : id_(nextMeshId()) {}

// A copy is a new mesh as far as the GPU cache is concerned.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      vertices(o.vertices),
      indices(o.indices),
      submeshes(o.submeshes),
      id_(nextMeshId()),
      bounds_(o.bounds_) {}

Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o) return *this;
    name = o.name;
    vertices = o.vertices;
    indices = o.indices;
    submeshes = o.submeshes;
    bounds_ = o.bounds_;
    droppedIndices_ = 0;
    ++version_;
    return *this;
}

Mesh::Mesh(Mesh&& o) noexcept
    : name(std::move(o.name)),
      vertices(std::move(o.vertices)),
      indices(std::move(o.indices)),
      submeshes(std::move(o.submeshes)),
      drawOnly(o.drawOnly),
      id_(o.id_),
      version_(o.version_),
      bounds_(o.bounds_),
      droppedIndices_(o.droppedIndices_) {
    // The id went to the new mesh; keeping it here too would give two meshes one cache identity.
    o.id_ = nextMeshId();
    o.droppedIndices_ = 0;
}

Mesh& Mesh::operator=(Mesh&& o) noexcept {
    if (this == &o) return *this;
    name = std::move(o.name);
    vertices = std::move(o.vertices);
    indices = std::move(o.indices);
    submeshes = std::move(o.submeshes);
    drawOnly = o.drawOnly;
    bounds_ = o.bounds_;
    droppedIndices_ = o.droppedIndices_;
    o.droppedIndices_ = 0;
    // The target keeps its own id, so the version must show the new content.
    ++version_;
    return *this;
}

void Mesh::markChanged() {
    ++version_;
    droppedIndices_ = 0;
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    // Inverted limits let the first vertex set both corners.
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const auto& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    bounds_ = {lo, hi};
}

void Mesh::dropLists() {
    // A second call must not overwrite the saved count with 0.
    if (indices.empty()) return;
    droppedIndices_ = indices.size();
    // Swapping with an empty temporary releases the capacity, which clear() would keep.
    std::vector<MeshVertex>().swap(vertices);
    std::vector<uint32_t>().swap(indices);
}

SubMesh Mesh::subMesh(int i) const {
    if (submeshes.empty()) return {0, static_cast<uint32_t>(indexCount())};
    if (i < 0 || i >= static_cast<int>(submeshes.size())) return {};
    return submeshes[static_cast<size_t>(i)];
}

}  // namespace lr
