#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lr {

/// A mono sound: float samples in -1..1 at 44100 or 22050 Hz. Immutable once made and
/// shared between sources through std::shared_ptr. Main thread only.
class AudioClip {
  public:
    AudioClip(std::string name, std::vector<float> samples, int frequency);

    static std::shared_ptr<AudioClip> create(std::string name, std::vector<float> samples, int frequency) {
        return std::make_shared<AudioClip>(std::move(name), std::move(samples), frequency);
    }

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    int frequency() const { return frequency_; }
    int channels() const { return 1; }
    size_t sampleCount() const { return samples_.size(); }
    /// Seconds at pitch 1.
    float length() const { return static_cast<float>(samples_.size()) / static_cast<float>(frequency_); }

    /// Writes the clip as a 16-bit mono WAV file (for listening and checking levels).
    bool saveWav(const std::string& path) const;

  private:
    std::string name_;
    std::vector<float> samples_;
    int frequency_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace lr
