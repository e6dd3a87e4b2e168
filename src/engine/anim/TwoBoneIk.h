#pragma once
#include "engine/core/Mathf.h"

namespace lr {

class Transform;

/// Turns `upper` and `lower` so that `end` reaches `goal` (world space), bending the middle
/// joint towards `hint` when hintWeight > 0. Out of reach, the limb points straight at the
/// goal. `weight` blends the end from where it is (0) to the goal (1). Bone lengths are kept.
void solveTwoBoneIk(Transform& upper, Transform& lower, Transform& end, const Vec3& goal, float weight,
                    const Vec3& hint, float hintWeight);

}  // namespace lr
