#pragma once
#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace lr {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Scalar, vector and rotation helpers used by the game code. Angles are in degrees.
/// World axes: x right, y up, z forward. Euler angles apply z, then x, then y.
namespace math {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

inline float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
/// Linear interpolation with t clamped to 0..1.
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float inverseLerp(float a, float b, float v) { return a != b ? clamp01((v - a) / (b - a)) : 0.0f; }
/// Moves current towards target by at most maxDelta, never overshooting.
inline float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
inline float repeat(float t, float length) { return clamp(t - std::floor(t / length) * length, 0.0f, length); }
inline float pingPong(float t, float length) {
    t = repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
inline float sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
inline bool approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
/// Shortest signed difference between two angles in degrees (-180..180].
float deltaAngle(float current, float target);
float lerpAngle(float a, float b, float t);
float moveTowardsAngle(float current, float target, float maxDelta);
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = 1e30f);

inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDistance);
inline float distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

/// Rotation from Euler angles in degrees, applied z, then x, then y.
Quat euler(float x, float y, float z);
inline Quat euler(const Vec3& e) { return euler(e.x, e.y, e.z); }
/// The matrix that scales, then turns by Euler angles in degrees, then moves to `position`:
/// where a part sits in the mesh it is merged into.
Mat4 trs(const Vec3& position, const Vec3& eulerDeg = Vec3(0.0f), const Vec3& scale = Vec3(1.0f));
/// Euler angles (degrees, each in 0..360) of a rotation, inverse of euler().
Vec3 toEuler(const Quat& q);
/// Rotation of angle degrees about an axis.
Quat angleAxis(float degrees, const Vec3& axis);
/// Normalised linear interpolation of rotations, t clamped to 0..1 (shortest way round).
Quat nlerp(const Quat& a, const Quat& b, float t);
/// Spherical interpolation, t clamped to 0..1.
Quat slerp(const Quat& a, const Quat& b, float t);
/// Rotation whose forward (+z) looks along dir with the given up.
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
/// Angle in degrees between two rotations.
float angle(const Quat& a, const Quat& b);

}  // namespace math
}  // namespace lr
