#pragma once
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Mathf.h"

namespace lr {

class AudioSystem;

/// How a 3D source fades between minDistance and maxDistance.
enum class AudioRolloffMode {
    /// minDistance / distance, held at its maxDistance value beyond it.
    Logarithmic,
    /// 1 at minDistance down to 0 at maxDistance.
    Linear
};

/// Plays clips from its object's position. Playback runs on unscaled time (a paused game
/// still sounds) and advances by pitch; a non-looping clip stops by itself at its end.
/// The same state is kept whether a sound device is open or not. Main thread only.
/// Deactivating the object or disabling the source stops it; playOnAwake plays on every
/// activation.
class AudioSource : public Component {
  public:
    ~AudioSource() override;

    AudioClipPtr clip;
    bool loop = false;
    /// 0..1.
    float volume = 1.0f;
    /// Playback rate, clamped to 0..3 when applied (1 = as recorded).
    float pitch = 1.0f;
    /// 0 = plain 2D (no position, no fade), 1 = fully placed in 3D.
    float spatialBlend = 0.0f;
    /// World units: full volume inside minDistance; maxDistance ends the fade.
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    /// 0 = no doppler shift, 1 = physical.
    float dopplerLevel = 1.0f;
    bool playOnAwake = false;
    /// Silent but still playing (time runs on).
    bool mute = false;

    /// Plays the clip from its start (restarts when already playing). Ignored with a
    /// warning while the object is inactive or the source disabled.
    void Play();
    void Pause();
    void UnPause();
    /// Stops the clip and every one-shot.
    void Stop();
    /// The clip or a one-shot is playing (paused counts as not playing).
    bool isPlaying() const;
    /// Seconds into the clip (at the clip's own rate; 0 when stopped).
    float time() const { return time_; }
    void setTime(float seconds);
    /// Plays another clip over this source once, at volume x volumeScale; does not
    /// interrupt the main clip.
    void PlayOneShot(AudioClipPtr oneShot, float volumeScale = 1.0f);

    /// The gain the mixer used in the last audio pass (volume, mute, master volume,
    /// distance fade); 0 when nothing played.
    float audibleGain() const { return audibleGain_; }
    /// The pitch the mixer used in the last audio pass (pitch and doppler).
    float audiblePitch() const { return audiblePitch_; }

  protected:
    void onLiveChanged(bool live) override;

  private:
    friend class AudioSystem;
    struct Shot {
        AudioClipPtr clip;
        float volumeScale = 1.0f;
        float time = 0.0f;
        uint64_t voice = 0;
        bool fresh = true;
        bool paused = false;
    };

    bool playing_ = false;
    bool paused_ = false;
    bool fresh_ = false;  // started this frame: the next audio pass does not advance it
    float time_ = 0.0f;
    uint64_t voice_ = 0;  // changes on every start or seek, so the device restarts it
    std::vector<Shot> shots_;
    AudioSystem* system_ = nullptr;
    Vec3 lastPosition_{0.0f};
    bool hasLastPosition_ = false;
    float audibleGain_ = 0.0f;
    float audiblePitch_ = 1.0f;
};

}  // namespace lr
