#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace lr {

/// The sound device through OpenAL: a fixed pool of channels (AL sources), one buffer per
/// clip uploaded on first use and freed once the clip is gone. Positions are given
/// relative to the listener, fading is ours (the AL distance model is off).
class OpenAlBackend : public AudioBackend {
  public:
    /// Opens the default device with up to maxVoices channels; null (and why) on failure.
    static std::unique_ptr<OpenAlBackend> open(int maxVoices, std::string& why);
    /// Keeps the sound libraries from writing their own messages to the terminal: OpenAL's
    /// log (unless ALSOFT_LOGLEVEL is set) and the system mixer's errors on a machine without
    /// a sound card. Call before the first open; the game says in one line of its own when
    /// there is no sound.
    static void quietLibraries();
    ~OpenAlBackend() override;

    const char* name() const override { return "openal"; }
    void render(const std::vector<AudioVoice>& voices) override;
    int maxVoices() const override { return static_cast<int>(channels_.size()); }
    int activeVoices() const override;

  private:
    struct Channel {
        unsigned source = 0;
        uint64_t voice = 0;  // 0: free
        AudioClipPtr clip;   // keeps the clip (and so its buffer) while it sounds
        bool paused = false;
        bool used = false;  // placed in the current pass
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        const AudioClip* key = nullptr;
        unsigned buffer = 0;
    };

    OpenAlBackend() = default;
    unsigned bufferFor(const AudioClipPtr& clip);
    void collectBuffers();
    void release(Channel& ch);
    void update(Channel& ch, const AudioVoice& v, bool fresh);

    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    std::vector<Channel> channels_;
    std::vector<Buffer> buffers_;
};

}  // namespace lr
