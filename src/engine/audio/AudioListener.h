#pragma once
#include "engine/core/Component.h"

namespace lr {

class AudioSystem;

/// The ears of the scene, normally on the camera: 3D sources are placed and faded
/// relative to it. The most recently enabled listener is used. The master volume and the
/// global pause are process-wide, like the settings page that switches them. Main thread only.
class AudioListener : public Component {
  public:
    ~AudioListener() override;

    /// Master volume 0..1 applied to every source.
    static float volume();
    static void setVolume(float v);
    /// While set, every source holds still (time stops) and is silent.
    static bool pause();
    static void setPause(bool paused);

  protected:
    void onLiveChanged(bool live) override;

  private:
    friend class AudioSystem;
    AudioSystem* system_ = nullptr;
};

}  // namespace lr
