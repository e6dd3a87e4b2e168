#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "game/records/Posetrack.h"

class Gamecontrol;

/// A traffic vehicle's pose at one moment of the crash ring: which vehicle (its place in the
/// spawner's list of bodies) and where.
struct Trafficpose {
    uint16_t vehicle = 0;
    Bikepose pose;
};

/// One moment of the crash ring: the player's bike and the traffic near it.
struct Ringframe {
    float time = 0.0f;  // ride time, seconds
    Bikepose bike;
    uint32_t first = 0;  // its vehicles: traffic[first .. first + count)
    uint32_t count = 0;
};

/// The last seconds before a crash, oldest first, and where the bike was hit.
struct Crashclip {
    std::vector<Ringframe> frames;
    std::vector<Trafficpose> traffic;
    lr::Vec3 contact{0.0f};  // world point of the contact that halted the race
    bool empty() const { return frames.empty(); }
    float start() const { return frames.empty() ? 0.0f : frames.front().time; }
    float end() const { return frames.empty() ? 0.0f : frames.back().time; }
    /// The bike at ride time t, between the two nearest frames.
    Bikepose bikeAt(float t) const;
    size_t bytes() const {
        return frames.capacity() * sizeof(Ringframe) + traffic.capacity() * sizeof(Trafficpose);
    }
};

/// Watches the player's ride from beside it, for the records, the ghost and the crash replay;
/// it changes nothing of the race. It keeps the ride clock (physics time while the bike rides,
/// standing while the race is halted or before the start), the ride's poses for a ghost, the
/// longest stretch without a crash, and a ring of the last six seconds of the bike and the
/// traffic near it, frozen into a clip at each crash. Main thread only.
class Ridelog : public lr::Behaviour {
  public:
    static lr::Ref<Ridelog> Obj;

    static constexpr float kRingSeconds = 6.0f;
    static constexpr int kRingEvery = 2;      // physics steps between ring frames (25 a second)
    static constexpr int kRingFrames = 152;   // six seconds and a little more
    static constexpr int kNearVehicles = 24;  // the nearest vehicles kept in each frame
    static constexpr float kNearDistance = 90.0f;

    void Awake() override;
    void OnDestroy() override;
    void FixedUpdate() override;

    /// Seconds the bike has ridden in this race, counted to the pose after the last step.
    float rideTime() const { return static_cast<float>(steps_) * step_; }
    /// The ride time of the pose a frame draws: between the last two steps, as the drawn bike
    /// is blended between them; the pose after the last step while the race stands.
    float shownTime() const;
    /// The ride so far as poses, one every Posetrack::kStep of ride time.
    const Posetrack& track() const { return track_; }
    /// The longest stretch ridden without a crash, distance units.
    int32_t cleanRide() const;
    int crashes() const { return crashes_; }
    /// The last crash of this race; empty when there was none.
    const Crashclip& lastCrash() const { return clip_; }
    /// The body whose pose the ghost and the replay keep (the bike's leaning body).
    static lr::Transform* bodyOf(Gamecontrol& bike);
    /// Memory held by the ring, the clip and the ride's poses.
    size_t bytes() const;

    /// A contact the bike felt with a traffic body (its contact watcher reports it).
    void noteContact(const lr::Vec3& point);

  private:
    void bind(Gamecontrol* bike);
    void pushFrame(Gamecontrol& bike);
    void freezeClip();

    lr::Ref<Gamecontrol> bike_;
    float step_ = 0.02f;
    int64_t steps_ = 0;    // physics steps ridden
    double stepAt_ = 0.0;  // game time of the last step ridden
    bool riding_ = false;  // the last step rode
    bool trackFull_ = false;
    Posetrack track_;
    float cleanFrom_ = 0.0f;  // distance where the current stretch began
    float cleanBest_ = 0.0f;
    int crashes_ = 0;
    double contactAt_ = -1.0;  // game time of the last traffic contact
    lr::Vec3 contact_{0.0f};

    // The ring: frame slots and, for each, kNearVehicles traffic slots.
    std::vector<Ringframe> ring_;
    std::vector<Trafficpose> ringTraffic_;
    size_t head_ = 0, filled_ = 0;
    Crashclip clip_;
};
