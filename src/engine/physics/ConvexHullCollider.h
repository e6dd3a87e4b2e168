#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace lr {

/// The convex hull of `points` (local space, centred on `center`). Needs at least one point.
class ConvexHullCollider : public Collider {
  public:
    std::vector<Vec3> points;
    ShapeDesc shapeDesc() const override;
};

}  // namespace lr
