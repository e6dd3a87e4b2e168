#pragma once
#include <memory>
#include <vector>

#include "engine/core/Engine.h"

namespace lr {
class AudioSource;
class Camera;
class Material;
}  // namespace lr

class Camfollow;
class Gamecontrol;

/// What tells the rider how fast the bike goes, laid over the race camera: the view widens
/// as the speed climbs and kicks wider when the booster fires, streaks rush past the edges
/// of the view, the wind rises in pitch and loudness, and close to the top speed the lens
/// trembles a little. Each view keeps its own field of view underneath (`Fieldofview` of
/// the camera rig); this only adds to it, and at a gentle speed adds nothing. Nothing here
/// touches the race: it reads the player's bike and moves only the lens, the streaks and
/// the wind. Main thread only.
class Speedfeel : public lr::Behaviour {
  public:
    /// One switch for every cue that moves the picture (the widening, the streaks, the
    /// tremble), for a rider who wants it still. The wind stays.
    static bool reduceMotion;

    lr::Ref<Camfollow> rig;
    lr::Ref<lr::Camera> lens;
    lr::Ref<lr::GameObject> tremble;  // between the shake layer and the lens
    /// Groups of edge streaks, each rushing outwards in its turn, and their materials.
    std::vector<lr::Ref<lr::GameObject>> streaks;
    std::vector<std::shared_ptr<lr::Material>> streakLooks;
    float streakLength = 10.0f;  // how far a group travels along the view before it starts again
    lr::Ref<lr::AudioSource> wind;

    /// Speeds (world units per second) at which the cues begin and are in full.
    static constexpr float kCalm = 22.0f, kFast = 80.0f;
    /// Degrees added to the field of view at full speed, and by the booster's kick.
    static constexpr float kWiden = 12.0f, kKick = 7.0f;

    void Start() override;
    void LateUpdate() override;

    /// Degrees added to the view at this speed with the booster's kick at `kick` (0..1).
    static float widening(float speed, float kick);
    /// How much of the booster's kick is on now, 0..1.
    float kick() const { return kick_; }
    /// How strongly the lens trembles now, 0..1.
    float trembling() const { return trembling_; }

  private:
    lr::Ref<Gamecontrol> bike_;
    float speed_ = 0.0f;  // the speed the cues follow: eased, 0 while the bike stands
    float kick_ = 0.0f;
    float trembling_ = 0.0f;
    float travel_ = 0.0f;  // of the streaks, in lengths
    float clock_ = 0.0f;
};
