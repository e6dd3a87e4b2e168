#pragma once
#include "engine/audio/AudioBackend.h"

namespace lr {

/// No device: remembers the last pass so tests can see what would have sounded.
class NullAudioBackend : public AudioBackend {
  public:
    explicit NullAudioBackend(int maxVoices = 48) : maxVoices_(maxVoices) {}
    const char* name() const override { return "null"; }
    void render(const std::vector<AudioVoice>& voices) override;
    int maxVoices() const override { return maxVoices_; }
    int activeVoices() const override { return static_cast<int>(last_.size()); }
    /// The voices of the last pass that fit into the channels.
    const std::vector<AudioVoice>& lastVoices() const { return last_; }

  private:
    int maxVoices_;
    std::vector<AudioVoice> last_;
};

}  // namespace lr
