#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Mathf.h"
#include "engine/core/RuntimeSystem.h"

namespace lr {

class AudioSource;
class AudioListener;

/// Which output AudioSystem opens.
enum class AudioDevice {
    /// No device (headless runs and tests); playback state runs all the same.
    Null,
    /// The default sound device; falls back to Null with one log line if none opens.
    Default
};

/// Runs every live AudioSource once a frame (onAudio, after LateUpdate): advances playback
/// by unscaled time x pitch, ends non-looping clips, works out gain from volume, mute,
/// master volume and distance to the listener, pitch with doppler from the frame's
/// movement, and hands the result to the backend. Main thread only.
class AudioSystem : public RuntimeSystem {
  public:
    explicit AudioSystem(AudioDevice device = AudioDevice::Null);
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    void onAudio(Runtime& rt) override;

    AudioBackend& backend() { return *backend_; }
    const char* backendName() const { return backend_->name(); }
    size_t sourceCount() const { return sources_.size(); }
    /// The listener in use, or null (sources are then heard from the origin).
    AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.back(); }

    /// Channels opened on a device at most; the quietest sounds are dropped first.
    static constexpr int kMaxVoices = 48;
    /// World units per second.
    static constexpr float kSpeedOfSound = 343.0f;

    /// Distance fade of a 3D source, 0..1 (exposed for tests and tools).
    static float rolloff(const AudioSource& s, float distance);

  private:
    friend class AudioSource;
    friend class AudioListener;
    void add(AudioSource* s);
    void remove(AudioSource* s);
    void add(AudioListener* l);
    void remove(AudioListener* l);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    std::vector<AudioVoice> voices_;
    Vec3 listenerLastPosition_{0.0f};
    bool hasListenerLast_ = false;
};

}  // namespace lr
