#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace lr {

class RenderWorld;

/// Draws a mesh at its object's transform. Sub-mesh i uses materials[i] (the last material
/// covers the rest). Drawn while live and `visible`. Main thread only.
class MeshRenderer : public Component {
  public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat) : mesh(std::move(m)) {
        if (mat) materials.push_back(std::move(mat));
    }

    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;
    bool visible = true;
    /// Left out once wholly past the fog's end. Off for far silhouettes meant to show as fog
    /// against the sky above the horizon.
    bool fogCulled = true;

    void setMaterial(std::shared_ptr<Material> m);
    /// The first material as shared with other renderers (may be null).
    Material* sharedMaterial() const { return materials.empty() ? nullptr : materials.front().get(); }
    /// This renderer's own copy of its first material, made on first use, so that changing
    /// one car's paint leaves the other cars alone.
    Material& material();
    /// Material for sub-mesh i (null when none).
    Material* materialFor(int submesh) const;
    /// The mesh's bounds through the object's transform, in world space.
    MeshBounds worldBounds() const;

  protected:
    void onLiveChanged(bool live) override;
    void onDestroyed() override;

  private:
    RenderWorld* world_ = nullptr;
    bool ownMaterial_ = false;
};

}  // namespace lr
