#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Mathf.h"

namespace lr {

class GameObject;
class Transform;

/// A key of a float curve: time in seconds since the clip start.
struct FloatKey {
    float time;
    float value;
};
/// A key of a vector curve (position, Euler degrees or scale).
struct Vec3Key {
    float time;
    Vec3 value;
};

/// What a clip track drives on its transform.
enum class ClipChannel { LocalPosition, LocalEuler, LocalScale, Alpha };

/// A named clip of keyframed curves on child paths of the animated object ("" is the object
/// itself; "Body/Arm" a descendant). Values between keys are linear; before the first key and
/// after the last the end keys hold. Events (time, operation) are sent with SendMessage to
/// the animator's object when playback crosses their time. Times in seconds.
class AnimationClip {
  public:
    struct Track {
        std::string path;
        ClipChannel channel;
        std::vector<Vec3Key> keys;        // position, rotation, scale
        std::vector<FloatKey> alphaKeys;  // alpha
    };
    struct Event {
        float time;
        std::string operation;
    };

    explicit AnimationClip(std::string name, float length = 0.0f, bool loop = false);

    std::string name;
    /// Seconds; grows to cover the last key or event added.
    float length;
    bool loop;

    AnimationClip& position(std::string path, std::vector<Vec3Key> keys);
    /// Local Euler angles in degrees, interpolated per axis (so 0 -> 360 is one full turn).
    AnimationClip& rotation(std::string path, std::vector<Vec3Key> keys);
    AnimationClip& scale(std::string path, std::vector<Vec3Key> keys);
    /// A UI alpha curve, handed to the animator's alpha hook.
    AnimationClip& alpha(std::string path, std::vector<FloatKey> keys);
    AnimationClip& event(float time, std::string operation);

    const std::vector<Track>& tracks() const { return tracks_; }
    const std::vector<Event>& events() const { return events_; }

    /// Value of a track at a time (seconds, not wrapped); x only for alpha tracks.
    static Vec3 sample(const Track& track, float time);

  private:
    AnimationClip& addTrack(std::string path, ClipChannel channel, std::vector<Vec3Key> keys);
    std::vector<Track> tracks_;
    std::vector<Event> events_;
};

}  // namespace lr
