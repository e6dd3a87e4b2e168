#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Mathf.h"

/// Where a bike is and how it leans, in world units.
struct Bikepose {
    lr::Vec3 position{0.0f};
    lr::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

/// A ride as poses, one every kStep seconds of ride time (the clock that stands while the race
/// is halted), kept as centimetres and hundredths of a degree: 16 bytes a pose in memory, 12 in
/// a file. Poses, not inputs, so a ghost still plays the same after the bike's handling is
/// tuned. Main thread only.
class Posetrack {
  public:
    static constexpr float kStep = 0.1f;        // seconds of ride time between poses
    static constexpr size_t kMaxPoses = 18000;  // half an hour
    static constexpr int kVersion = 1;

    /// The next pose; false (and nothing kept) once the track is full or the pose jumped
    /// further than a file can say.
    bool add(const Bikepose& pose);
    void clear();
    size_t size() const { return poses_.size(); }
    bool empty() const { return poses_.empty(); }
    /// Ride time of the last pose.
    float duration() const;
    /// The pose at ride time `t`, between the two nearest poses; held at either end.
    Bikepose at(float t) const;
    Bikepose pose(size_t i) const;
    /// Ride time at which the track reached `z` along the road: before its start 0, past its
    /// end as if it rode on at the speed of its last second.
    float timeAt(float z) const;
    /// Distance along the road at ride time `t`, held at the end.
    float zAt(float t) const;
    /// Memory the poses take.
    size_t bytes() const { return poses_.capacity() * sizeof(Quantised); }

    /// The ride's distance in distance units, kept with its poses.
    int32_t distance = 0;

    /// The track as the bytes of a ghost file.
    std::string encode() const;
    /// Reads a ghost file's bytes; false with the reason when they are not a sound track
    /// (wrong kind, other version, cut short, damaged, poses off the road).
    static bool decode(std::string_view bytes, Posetrack& out, std::string& why);

  private:
    struct Quantised {
        int32_t z;           // cm
        int16_t x, y;        // cm
        int16_t ex, ey, ez;  // Euler angles, hundredths of a degree in -180..180
        int16_t pad;
    };
    static Quantised quantise(const Bikepose& p);
    static Bikepose expand(const Quantised& q);
    std::vector<Quantised> poses_;
};
