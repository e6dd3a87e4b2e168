#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Color.h"

namespace lr {

/// One corner of a triangle: object-space position and normal, colour, texture coordinate.
struct MeshVertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Color color{1.0f};
    Vec2 uv{0.0f};
};

/// A range of the index list drawn with one material.
struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

/// Axis-aligned box in the mesh's (or the world's) space.
struct MeshBounds {
    Vec3 min{0.0f}, max{0.0f};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    Vec3 extents() const { return (max - min) * 0.5f; }
};

/// Triangles built in code. The GL renderer uploads a mesh the first time it draws it and
/// again whenever markChanged() bumped the version; share meshes via std::shared_ptr.
/// Main thread only.
class Mesh {
  public:
    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    Mesh(Mesh&&) noexcept;
    Mesh& operator=(Mesh&&) noexcept;

    std::string name;
    std::vector<MeshVertex> vertices;
    /// Triangle list; every SubMesh is a contiguous range of it.
    std::vector<uint32_t> indices;
    /// At least one range once the mesh has triangles; empty means "all indices, one material".
    std::vector<SubMesh> submeshes;
    /// Nothing reads this mesh's lists once it is built (the scenery's big shapes): a renderer
    /// told that it is the only one that will ever draw it frees them once the driver has its
    /// copy, and the mesh lives on in the driver alone.
    bool drawOnly = false;

    /// Call after editing the lists: refreshes the bounds and asks for a re-upload.
    void markChanged();
    /// Frees the vertex and index lists; the count of indices, the ranges and the bounds stay.
    /// A copy of the mesh made afterwards has no triangles.
    void dropLists();
    bool listsDropped() const { return droppedIndices_ > 0; }
    /// Indices drawn: the list's length, or what it was when the lists were dropped.
    size_t indexCount() const { return indices.empty() ? droppedIndices_ : indices.size(); }
    uint64_t id() const { return id_; }
    uint32_t version() const { return version_; }
    const MeshBounds& bounds() const { return bounds_; }
    size_t triangleCount() const { return indexCount() / 3; }
    int subMeshCount() const { return submeshes.empty() ? 1 : static_cast<int>(submeshes.size()); }
    SubMesh subMesh(int i) const;

  private:
    uint64_t id_;
    uint32_t version_ = 1;
    MeshBounds bounds_;
    size_t droppedIndices_ = 0;
};

}  // namespace lr
