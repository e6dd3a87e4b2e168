/*
 * Picks materials for sub-meshes, works out the mesh's world-space box, and lists the renderer in
 * a RenderWorld while it is live. Going live stores the joined world in world_; leaving goes
 * through that pointer, not through the runtime current at that moment, so the entry comes out of
 * the list it was put in.
 */
#include "engine/render/MeshRenderer.h"

#include <limits>

#include "engine/core/Transform.h"
#include "engine/render/RenderWorld.h"

namespace lr {

void MeshRenderer::setMaterial(std::shared_ptr<Material> m) {
    if (materials.empty())
        materials.push_back(std::move(m));
    else
        materials.front() = std::move(m);
    // The new material counts as shared, so the next material() call clones it before handing it
    // out.
    ownMaterial_ = false;
}

Material& MeshRenderer::material() {
    if (!ownMaterial_) {
        materials.resize(std::max<size_t>(materials.size(), 1));
        materials.front() = materials.front() ? materials.front()->clone() : std::make_shared<Material>();
        ownMaterial_ = true;
    }
    return *materials.front();
}

Material* MeshRenderer::materialFor(int submesh) const {
    if (materials.empty()) return nullptr;
    // With two materials, sub-mesh 5 gives index 1 and sub-mesh -1 gives index 0.
    size_t i = std::min(static_cast<size_t>(std::max(0, submesh)), materials.size() - 1);
    return materials[i].get();
}

MeshBounds MeshRenderer::worldBounds() const {
    if (!mesh) return {transform().position(), transform().position()};
    const MeshBounds& b = mesh->bounds();
    Mat4 m = transform().localToWorldMatrix();
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks min or max on one axis: i = 5 takes max x, min y, max z. Rotation
        // can make any corner the extreme one.
        Vec3 c((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
        Vec3 w(m * Vec4(c, 1.0f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    return {lo, hi};
}

void MeshRenderer::onLiveChanged(bool live) {
    if (live) {
        world_ = &RenderWorld::current();
        RenderWorld::join(world_->meshes, this);
    } else if (world_) {
        RenderWorld::leave(world_->meshes, this);
        world_ = nullptr;
    }
}

void MeshRenderer::onDestroyed() {
    if (world_) RenderWorld::leave(world_->meshes, this);
    world_ = nullptr;
}

}  // namespace lr
