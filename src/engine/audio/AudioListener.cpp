/*
 * Keeps the process-wide volume and pause, and registers listeners with the current runtime's
 * audio system as they go live or stop being live. The system_ pointer records the registration,
 * so it is made once and undone on deactivation or destruction.
 */
#include "engine/audio/AudioListener.h"

#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Mathf.h"
#include "engine/core/Runtime.h"

namespace lr {
namespace {
float g_volume = 1.0f;
bool g_pause = false;
}  // namespace

float AudioListener::volume() {
    return g_volume;
}
void AudioListener::setVolume(float v) {
    // NaN or infinity falls back to full volume, since it would otherwise spread into the gain of
    // each source.
    g_volume = std::isfinite(v) ? math::clamp01(v) : 1.0f;
}
bool AudioListener::pause() {
    return g_pause;
}
void AudioListener::setPause(bool paused) {
    g_pause = paused;
}

AudioListener::~AudioListener() {
    if (system_) system_->remove(this);
}

void AudioListener::onLiveChanged(bool live) {
    if (live) {
        if (!system_ && Runtime::hasCurrent())
            if (auto* sys = Runtime::current().system<AudioSystem>()) sys->add(this);
    } else if (system_) {
        system_->remove(this);
    }
}

}  // namespace lr
