/*
 * Solves a two-joint limb analytically. From the current joint positions it takes both bone
 * lengths, picks a plane for the elbow to bend in and places the elbow by the law of cosines. It
 * then applies two world rotations, first the upper joint and then the lower, whose aim depends on
 * where the first turn left it.
 */
#include "engine/anim/TwoBoneIk.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace lr {
namespace {

constexpr float kEps = 1e-6f;

// Shortest rotation taking direction a onto direction b (both unit length).
Quat fromTo(const Vec3& a, const Vec3& b) {
    // Quat(1 + d, cross) normalised is the half-angle rotation: for perpendicular inputs d = 0,
    // giving w = 0.707, a 90 degree turn. Opposite inputs would make all four parts zero, so they
    // take a half turn about a perpendicular axis instead.
    float d = glm::dot(a, b);
    if (d > 1.0f - 1e-7f) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (d < -1.0f + 1e-7f) {
        Vec3 axis = glm::cross(a, Vec3(1, 0, 0));
        if (glm::length(axis) < 1e-4f) axis = glm::cross(a, Vec3(0, 1, 0));
        return glm::angleAxis(math::kPi, glm::normalize(axis));
    }
    Vec3 c = glm::cross(a, b);
    return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}

}  // namespace

void solveTwoBoneIk(Transform& upper, Transform& lower, Transform& end, const Vec3& goal, float weight,
                    const Vec3& hint, float hintWeight) {
    const Vec3 a = upper.position();
    const Vec3 b = lower.position();
    const Vec3 c = end.position();
    const float l1 = glm::length(b - a);
    const float l2 = glm::length(c - b);
    if (l1 < kEps || l2 < kEps) return;

    // Blending the target rather than the rotations means that at weight 0 the end stays put,
    // while a hint can still swing the elbow.
    const Vec3 target = glm::mix(c, goal, math::clamp01(weight));
    const Vec3 toTarget = target - a;
    const float d = glm::length(toTarget);
    if (d < kEps) return;
    const Vec3 axis = toTarget / d;
    auto across = [&](const Vec3& v) { return v - axis * glm::dot(v, axis); };

    // The elbow bends the way it already does, pulled towards the hint by its weight.
    Vec3 bend = across(b - a);
    if (hintWeight > 0.0f) {
        Vec3 toHint = across(hint - a);
        if (glm::length(toHint) > kEps) {
            toHint = glm::normalize(toHint);
            bend = glm::length(bend) > kEps
                       ? glm::mix(glm::normalize(bend), toHint, math::clamp01(hintWeight))
                       : toHint;
        }
    }
    // A straight limb has no bend direction of its own. Up and right are perpendicular, so they
    // cannot both lie along the axis.
    if (glm::length(bend) < kEps) bend = across(upper.up());
    if (glm::length(bend) < kEps) bend = across(upper.right());
    bend = glm::normalize(bend);

    Vec3 elbow;
    if (d >= l1 + l2) {
        // Out of reach: the limb points straight at the goal.
        elbow = a + axis * l1;
    } else {
        // Distance from the shoulder to the elbow's foot on the axis: bones 1 and 1 with d = 1
        // give along 0.5 and out 0.866. A target too close for unequal bones hits the clamp, which
        // makes out 0 and folds the limb flat.
        float along = math::clamp((l1 * l1 - l2 * l2 + d * d) / (2.0f * d), -l1, l1);
        float out = std::sqrt(std::max(0.0f, l1 * l1 - along * along));
        elbow = a + axis * along + bend * out;
    }

    upper.setRotation(fromTo(glm::normalize(b - a), glm::normalize(elbow - a)) * upper.rotation());
    // Read again, since turning the upper joint has moved these two.
    const Vec3 b2 = lower.position();
    const Vec3 c2 = end.position();
    const Vec3 wantDir = target - b2;
    if (glm::length(wantDir) < kEps) return;
    lower.setRotation(fromTo(glm::normalize(c2 - b2), glm::normalize(wantDir)) * lower.rotation());
}

}  // namespace lr
