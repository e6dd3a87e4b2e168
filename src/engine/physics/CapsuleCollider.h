#pragma once
#include "engine/physics/Collider.h"

namespace lr {

/// A capsule of `radius` and total `height` (caps included) along local axis `direction`
/// (0 x, 1 y, 2 z).
class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    ShapeDesc shapeDesc() const override;
};

}  // namespace lr
