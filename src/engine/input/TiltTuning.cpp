/*
 * Retunes a reading by turning its sideways pull into an angle, adjusting that angle, and
 * rebuilding x and z around an unchanged y.
 */
#include "engine/input/TiltTuning.h"

#include <algorithm>
#include <cmath>

namespace lr {
namespace {

float inRange(float v, float lo, float hi, float def) {
    // Infinities take the default too, not the nearest limit.
    return std::isfinite(v) ? math::clamp(v, lo, hi) : def;
}

}  // namespace

TiltTuning TiltTuning::sane() const {
    const TiltTuning d;
    TiltTuning t;
    t.neutralDegrees = inRange(neutralDegrees, -kMaxNeutral, kMaxNeutral, d.neutralDegrees);
    t.sensitivity = inRange(sensitivity, kMinSensitivity, kMaxSensitivity, d.sensitivity);
    t.deadZoneDegrees = inRange(deadZoneDegrees, 0.0f, kMaxDeadZone, d.deadZoneDegrees);
    t.invert = invert;
    return t;
}

bool TiltTuning::identity() const {
    return *this == TiltTuning{};
}

float TiltTuning::leanDegrees(Vec3 reading) {
    const float g = glm::length(reading);
    // Written as a negation so that a NaN length is caught along with a near-zero one.
    if (!(g > 1e-6f)) return 0.0f;
    return std::asin(math::clamp(reading.x / g, -1.0f, 1.0f)) * math::kRad2Deg;
}

Vec3 TiltTuning::apply(Vec3 reading) const {
    // Untuned, the reading goes through bit for bit: the race steers exactly as it always has.
    if (identity()) return reading;
    const float g = glm::length(reading);
    if (!(g > 1e-6f)) return reading;
    float lean = math::clamp(leanDegrees(reading) - neutralDegrees, -90.0f, 90.0f);
    // With neutral 10 and dead zone 5, a lean of 40 becomes 30, then 25; starting from 0 at the
    // zone's edge avoids a jump.
    const float beyond = std::max(0.0f, std::fabs(lean) - deadZoneDegrees);
    lean = math::sign(lean) * beyond;
    float x = std::sin(lean * math::kDeg2Rad) * g * sensitivity;
    x = math::clamp(invert ? -x : x, -g, g);
    // A high sensitivity can make x and y together longer than g; the floor at 0 keeps the square
    // root from giving NaN.
    const float rest = std::max(0.0f, g * g - x * x - reading.y * reading.y);
    const float z = (reading.z > 0.0f ? 1.0f : -1.0f) * std::sqrt(rest);
    return Vec3(x, reading.y, z);
}

}  // namespace lr
