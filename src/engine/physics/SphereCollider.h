#pragma once
#include "engine/physics/Collider.h"

namespace lr {

/// A ball of `radius` around `center`; a non-uniform scale uses its largest axis.
class SphereCollider : public Collider {
  public:
    float radius = 0.5f;
    ShapeDesc shapeDesc() const override;
};

}  // namespace lr
