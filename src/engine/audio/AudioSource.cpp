#include "engine/audio/AudioSource.h"

#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace lr {
namespace {

uint64_t nextVoice() {
    static uint64_t n = 0;
    return ++n;
}

// A source played every frame (a horn held down) must not pile up voices without end.
constexpr size_t kMaxShotsPerSource = 8;

// Active by its own flag and every parent's. The cached hierarchy flag lags while an
// activation walks down the tree, and a parent's OnEnable commonly starts its children's
// sounds (a pooled car coming back onto the road).
bool activeChain(const GameObject& g) {
    for (const GameObject* o = &g; o; o = o->parent())
        if (!o->activeSelf() || o->isBeingDestroyed()) return false;
    return true;
}

}  // namespace

AudioSource::~AudioSource() {
    if (system_) system_->remove(this);
}

void AudioSource::onLiveChanged(bool live) {
    if (live) {
        if (!system_ && Runtime::hasCurrent())
            if (auto* sys = Runtime::current().system<AudioSystem>()) sys->add(this);
        hasLastPosition_ = false;
        if (playOnAwake) Play();
    } else {
        Stop();
        if (system_) system_->remove(this);
    }
}

void AudioSource::Play() {
    if (!enabled() || !activeChain(gameObject())) {
        Log::warning("AudioSource on '" + gameObject().name + "': cannot play while inactive or disabled");
        return;
    }
    if (!clip) return;
    playing_ = true;
    paused_ = false;
    fresh_ = true;
    time_ = 0.0f;
    voice_ = nextVoice();
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
    for (Shot& s : shots_) s.paused = true;
}

void AudioSource::UnPause() {
    paused_ = false;
    for (Shot& s : shots_) s.paused = false;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    fresh_ = false;
    time_ = 0.0f;
    shots_.clear();
    audibleGain_ = 0.0f;
}

bool AudioSource::isPlaying() const {
    if (playing_ && !paused_) return true;
    for (const Shot& s : shots_)
        if (!s.paused) return true;
    return false;
}

void AudioSource::setTime(float seconds) {
    float len = clip ? clip->length() : 0.0f;
    time_ = math::clamp(std::isfinite(seconds) ? seconds : 0.0f, 0.0f, len);
    if (playing_) voice_ = nextVoice();  // the device starts over at the new place
}

void AudioSource::PlayOneShot(AudioClipPtr oneShot, float volumeScale) {
    if (!oneShot) return;
    if (!enabled() || !gameObject().activeInHierarchy()) {
        Log::warning("AudioSource on '" + gameObject().name +
                     "': cannot play a one-shot while inactive or disabled");
        return;
    }
    if (shots_.size() >= kMaxShotsPerSource) shots_.erase(shots_.begin());
    Shot s;
    s.clip = std::move(oneShot);
    s.volumeScale = std::isfinite(volumeScale) ? std::fmax(0.0f, volumeScale) : 1.0f;
    s.voice = nextVoice();
    shots_.push_back(std::move(s));
}

}  // namespace lr
