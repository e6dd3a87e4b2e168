#pragma once
#include "engine/physics/Collider.h"

namespace lr {

/// A box of `size` (local units, full edge lengths) around `center`.
class BoxCollider : public Collider {
  public:
    Vec3 size{1.0f};
    ShapeDesc shapeDesc() const override;
};

}  // namespace lr
