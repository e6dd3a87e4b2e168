#pragma once
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Mathf.h"

namespace lr {

/// One sound to be heard in this audio pass, already mixed down to what a device needs.
struct AudioVoice {
    /// Stable while the sound plays on; a new id means "start again at offset".
    uint64_t id = 0;
    AudioClipPtr clip;
    /// Seconds into the clip.
    float offset = 0.0f;
    /// Final gain 0..1 (volume, mute, master volume, distance fade).
    float gain = 1.0f;
    /// Final rate (pitch and doppler), > 0.
    float pitch = 1.0f;
    /// Direction from the listener in its own frame (x right, y up, z forward), unit length;
    /// (0, 0, 1) for a 2D sound.
    Vec3 direction{0.0f, 0.0f, 1.0f};
    bool loop = false;
    bool paused = false;
};

/// A sound output: the device or its headless twin. The system hands it every voice each
/// pass, loudest first; a backend with fewer channels keeps the first ones and drops the
/// rest. A voice missing from a pass is stopped. Main thread only.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    virtual void render(const std::vector<AudioVoice>& voices) = 0;
    /// Channels it can sound at once.
    virtual int maxVoices() const = 0;
    /// Channels sounding after the last pass.
    virtual int activeVoices() const = 0;
};

}  // namespace lr
