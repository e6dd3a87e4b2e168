#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Mathf.h"

namespace lr {

/// A named list of points laid in a scene, for path moves. The nodes are `nodes` (world
/// points) when given, otherwise the world positions of the object's children in order.
class TweenPath : public Behaviour {
  public:
    std::string name;
    std::vector<Vec3> nodes;

    /// World positions of the nodes, read now.
    std::vector<Vec3> points() const;

    /// The first live path of that name in the current runtime, or null.
    static TweenPath* find(std::string_view name);
};

/// A Catmull-Rom curve through points, walked at constant speed: at(0) is the first point,
/// at(1) the last, and equal steps of u cover equal lengths of curve.
class TweenCurve {
  public:
    TweenCurve() = default;
    explicit TweenCurve(std::vector<Vec3> points);

    Vec3 at(float u) const;
    /// Direction of travel at u (unit length, or zero on a degenerate curve).
    Vec3 tangent(float u) const;
    float length() const { return length_; }
    bool empty() const { return points_.empty(); }

  private:
    Vec3 raw(float s) const;  // s in 0..1 over segments, not yet speed-corrected
    std::vector<Vec3> points_;
    std::vector<float> table_;  // arc length at evenly spaced raw parameters
    float length_ = 0.0f;
};

}  // namespace lr
