/*
 * Implements angle, smoothing and rotation maths in degrees on top of glm, whose trigonometry
 * works in radians. The scalar angle helpers go through deltaAngle to take the short way round,
 * and several quaternion helpers allow for q and -q being the same rotation. Nothing is stored
 * between calls; smoothDamp keeps its motion in the caller's velocity argument.
 */
#include "engine/core/Mathf.h"

#include <glm/gtc/matrix_transform.hpp>

namespace lr::math {

float deltaAngle(float current, float target) {
    // repeat brings the difference into 0..360, and the upper half becomes a turn the other way:
    // 350 to 10 gives 20, while 10 to 350 gives 340 and then -20.
    float d = repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

// The result is not wrapped: from 350 towards 10 with a step of 15 it is 365. Within reach, target
// itself is returned.
float moveTowardsAngle(float current, float target, float maxDelta) {
    float d = deltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    return moveTowards(current, current + d, maxDelta);
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x), the decay of a critically damped spring.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance caps the speed. target is then shifted to match, which is why the real
    // one is kept in original.
    change = clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // The step has passed the real target, so pin the result there instead of letting it swing
    // back.
    if ((original - current > 0.0f) == (out > original)) {
        out = original;
        velocity = (out - original) / dt;
    }
    return out;
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
    Vec3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDistance || len == 0.0f) return target;
    return current + d / len * maxDistance;
}

Quat euler(float x, float y, float z) {
    Quat qx = glm::angleAxis(x * kDeg2Rad, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(y * kDeg2Rad, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(z * kDeg2Rad, Vec3(0, 0, 1));
    // Quaternion products apply right to left, so z turns first and y last.
    return qy * qx * qz;
}

Mat4 trs(const Vec3& position, const Vec3& eulerDeg, const Vec3& scale) {
    return glm::translate(Mat4(1.0f), position) * glm::mat4_cast(euler(eulerDeg)) *
           glm::scale(Mat4(1.0f), scale);
}

Vec3 toEuler(const Quat& qIn) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // R = Ry * Rx * Rz; element (row i, column j) is m[j][i].
    float r12 = m[2][1];
    float x, y, z;
    // r12 is -sin(x). With x near 90 degrees up or down, y and z turn about the same axis, so z is
    // fixed at 0 and y carries the whole turn.
    if (std::fabs(r12) < 0.99999f) {
        x = std::asin(-r12);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        x = r12 < 0 ? kPi / 2 : -kPi / 2;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float rad) {
        float d = rad * kRad2Deg;
        d = std::fmod(d, 360.0f);
        if (d < 0) d += 360.0f;
        // Rounding can leave an angle just short of a full turn; it reads as 0.
        if (d >= 359.9999f) d = 0.0f;
        return d;
    };
    return Vec3(wrap(x), wrap(y), wrap(z));
}

Quat angleAxis(float degrees, const Vec3& axis) { return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis)); }

Quat nlerp(const Quat& a, const Quat& b, float t) {
    t = clamp01(t);
    // A negative dot means b is stored with the far sign; negating it keeps the rotation and gives
    // the shorter path.
    Quat bb = glm::dot(a, b) < 0.0f ? -b : b;
    Quat r(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t);
    return glm::normalize(r);
}

Quat slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, clamp01(t)); }

Quat lookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    if (glm::length(forwardIn) < 1e-6f) return Quat(1, 0, 0, 0);
    Vec3 f = glm::normalize(forwardIn);
    Vec3 r = glm::cross(upIn, f);
    // Up is parallel to forward here, so another axis stands in: x, or z when forward lies mostly
    // along x.
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(1, 0, 0) * (std::fabs(f.x) < 0.9f ? 1.f : 0.f) +
                                                   Vec3(0, 0, 1) * (std::fabs(f.x) < 0.9f ? 0.f : 1.f),
                                               f);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

float angle(const Quat& a, const Quat& b) {
    // Rounding can push the dot product above 1, where acos gives NaN.
    float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * kRad2Deg;
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float a = angle(from, to);
    if (a <= maxDegrees || a == 0.0f) return to;
    // The limit becomes a fraction of the whole turn: 90 degrees apart with a limit of 30 gives
    // 1/3.
    return glm::slerp(from, glm::dot(from, to) < 0 ? -to : to, maxDegrees / a);
}

}  // namespace lr::math
