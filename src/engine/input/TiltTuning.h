#pragma once
#include "engine/core/Mathf.h"

namespace lr {

/// How the player holds and likes the device: applied to every tilt reading (sensor, keys,
/// mouse, script) before the game sees it, so all of them steer alike. Angles are the
/// device's sideways lean in degrees (positive when the right side dips, as a reading's x).
///
/// The chain, in order: the lean the player rides straight with (`neutralDegrees`) is taken
/// away; a lean within `deadZoneDegrees` of it counts as none and the dead zone is taken off
/// what lies beyond; what is left is scaled by `sensitivity`; `invert` swaps the sides.
/// The defaults leave a reading exactly as it was.
struct TiltTuning {
    float neutralDegrees = 0.0f;
    float sensitivity = 1.0f;
    float deadZoneDegrees = 0.0f;
    bool invert = false;

    static constexpr float kMaxNeutral = 60.0f;
    static constexpr float kMinSensitivity = 0.25f;
    static constexpr float kMaxSensitivity = 4.0f;
    static constexpr float kMaxDeadZone = 15.0f;

    /// The same values brought into their ranges; a value that is not a number takes the
    /// default.
    TiltTuning sane() const;
    bool identity() const;
    /// A reading (in g) as the game should see it: x tuned, y kept, z set so the length stays.
    Vec3 apply(Vec3 reading) const;
    /// The sideways lean of a reading, in degrees (-90..90).
    static float leanDegrees(Vec3 reading);

    bool operator==(const TiltTuning&) const = default;
};

}  // namespace lr
