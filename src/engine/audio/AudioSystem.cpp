/*
 * Turns the registered sources into one flat list of voices per audio pass and hands it to a
 * backend. Sources and listeners enter and leave through add and remove, which keep their
 * back-pointers to the system in step. onAudio takes the ear's place from the listener, then for
 * each source moves playback on, works out gain, pitch and direction, and queues its voices;
 * sorting and rendering come last. Positions kept from the previous pass give the velocities for
 * doppler.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace lr {
namespace {

constexpr float kMaxPitch = 3.0f;
// Anything faster than this between two frames is a respawn or a cut, not motion.
constexpr float kTeleportSpeed = 300.0f;
const Vec3 kFront(0.0f, 0.0f, 1.0f);

// NaN and infinity count as 1, so they cannot spread into playback times. A negative pitch becomes
// 0, which holds the sound still.
float appliedPitch(float p) {
    return std::isfinite(p) ? math::clamp(p, 0.0f, kMaxPitch) : 1.0f;
}

// Without an earlier position or elapsed time there is nothing to measure, so the result is zero.
// A move of 6 units in 0.016 s is 375 units/s, over the limit, and also counts as standing still.
Vec3 frameVelocity(const Vec3& now, const Vec3& last, bool hasLast, float dt) {
    if (!hasLast || dt <= 0.0f) return Vec3(0.0f);
    Vec3 v = (now - last) / dt;
    return glm::length(v) > kTeleportSpeed ? Vec3(0.0f) : v;
}

// Moves a playing position on by dt at rate; false when a one-time sound has run out.
bool advance(float& time, bool& fresh, float rate, float dt, float length, bool loop) {
    if (fresh) {
        fresh = false;  // started during this frame: it has not sounded yet
    } else {
        time += rate * dt;
    }
    // Ends a source whose clip is missing (length 0) and keeps zero out of the fmod below.
    if (length <= 0.0f) return false;
    if (time >= length) {
        if (!loop) return false;
        // Keeps the overshoot, so a loop stays in time: 2.3 s into a 2 s clip goes on at 0.3 s.
        time = std::fmod(time, length);
    }
    return true;
}

}  // namespace

AudioSystem::AudioSystem(AudioDevice device) {
    if (device == AudioDevice::Default) {
        std::string why;
        backend_ = OpenAlBackend::open(kMaxVoices, why);
        if (!backend_) Log::warning("Sound is off: no sound device could be opened (" + why + ").");
    }
    // Both constructors end with a backend in place, so onAudio can use it without a null check.
    if (!backend_) backend_ = std::make_unique<NullAudioBackend>(kMaxVoices);
}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    if (!backend_) backend_ = std::make_unique<NullAudioBackend>(kMaxVoices);
}

// A source may outlive the system, and its destructor calls back through system_, so the pointers
// are cleared here.
AudioSystem::~AudioSystem() {
    for (AudioSource* s : sources_) s->system_ = nullptr;
    for (AudioListener* l : listeners_) l->system_ = nullptr;
}

void AudioSystem::add(AudioSource* s) {
    if (s->system_ == this) return;
    s->system_ = this;
    sources_.push_back(s);
}
void AudioSystem::remove(AudioSource* s) {
    std::erase(sources_, s);
    s->system_ = nullptr;
}
void AudioSystem::add(AudioListener* l) {
    if (l->system_ == this) return;
    l->system_ = this;
    // The newest goes last, where listener() looks; removing it hands over to the one added before
    // it.
    listeners_.push_back(l);
}
void AudioSystem::remove(AudioListener* l) {
    std::erase(listeners_, l);
    l->system_ = nullptr;
}

float AudioSystem::rolloff(const AudioSource& s, float distance) {
    float lo = std::max(0.0f, s.minDistance);
    float hi = std::max(lo, s.maxDistance);
    if (distance <= lo) return 1.0f;
    if (s.rolloffMode == AudioRolloffMode::Linear)
        return hi > lo ? math::clamp01(1.0f - (distance - lo) / (hi - lo)) : 0.0f;
    if (lo <= 0.0f) return 0.0f;
    return lo / std::min(distance, hi);
}

void AudioSystem::onAudio(Runtime& rt) {
    float dt = rt.time().unscaledDeltaTime();
    bool hold = AudioListener::pause();
    float master = AudioListener::volume();

    Vec3 earPos(0.0f);
    Quat earRot(1.0f, 0.0f, 0.0f, 0.0f);
    if (AudioListener* l = listener()) {
        earPos = l->transform().position();
        earRot = l->transform().rotation();
    }
    Vec3 earVel = frameVelocity(earPos, listenerLastPosition_, hasListenerLast_, dt);
    listenerLastPosition_ = earPos;
    hasListenerLast_ = true;
    Quat toEar = glm::inverse(earRot);

    voices_.clear();
    for (AudioSource* s : sources_) {
        Vec3 pos = s->transform().position();
        Vec3 vel = frameVelocity(pos, s->lastPosition_, s->hasLastPosition_, dt);
        // Stored before the idle check, so a silent source stays current and its next sound starts
        // with a one-frame velocity.
        s->lastPosition_ = pos;
        s->hasLastPosition_ = true;
        if (!s->playing_ && s->shots_.empty()) {
            s->audibleGain_ = 0.0f;
            continue;
        }

        float rate = appliedPitch(s->pitch);
        if (s->playing_ && !s->paused_ && !hold) {
            float len = s->clip ? s->clip->length() : 0.0f;
            if (!advance(s->time_, s->fresh_, rate, dt, len, s->loop)) {
                s->playing_ = false;
                s->time_ = 0.0f;
            }
        }
        for (auto& shot : s->shots_) {
            if (shot.paused || hold) continue;
            // A negative time marks a finished shot; erasing waits until after the loop so that
            // the walk stays valid.
            if (!advance(shot.time, shot.fresh, rate, dt, shot.clip->length(), false)) shot.time = -1.0f;
        }
        std::erase_if(s->shots_, [](const AudioSource::Shot& shot) { return shot.time < 0.0f; });

        // Where it is heard from, how loud and at what rate.
        float blend = math::clamp01(s->spatialBlend);
        Vec3 rel = pos - earPos;
        float dist = glm::length(rel);
        Vec3 dir = kFront;
        float fade = 1.0f;
        float doppler = 1.0f;
        if (blend > 0.0f) {
            fade = math::lerpUnclamped(1.0f, rolloff(*s, dist), blend);
            if (dist > 1e-4f) {
                Vec3 mixed = math::lerp(kFront, toEar * (rel / dist), blend);
                // At blend 0.5 a sound straight behind cancels out against the front vector; with
                // nothing to normalize, dir stays at the front.
                if (glm::length(mixed) > 1e-4f) dir = glm::normalize(mixed);
                float df = std::max(0.0f, s->dopplerLevel);
                if (df > 0.0f) {
                    Vec3 u = -rel / dist;  // from the source towards the ear
                    // Caps both speeds so that the divisor below stays above zero: at dopplerLevel
                    // 1 it is never less than 3.43.
                    float limit = kSpeedOfSound / df * 0.99f;
                    float vl = std::min(glm::dot(u, earVel), limit);
                    float vs = std::min(glm::dot(u, vel), limit);
                    // Closing in on a still ear at 34.3 units/s gives 343 / 308.7, a pitch about
                    // 1.11 times higher.
                    float shift = (kSpeedOfSound - df * vl) / (kSpeedOfSound - df * vs);
                    doppler = math::lerpUnclamped(1.0f, math::clamp(shift, 0.25f, 4.0f), blend);
                }
            }
        }
        float gain = math::clamp01(s->volume) * (s->mute ? 0.0f : 1.0f) * master * fade;
        float pitchOut = rate * doppler;
        s->audibleGain_ = (s->isPlaying() && !hold) ? gain : 0.0f;
        s->audiblePitch_ = pitchOut;

        auto voice = [&](uint64_t id, const AudioClipPtr& clip, float offset, float g, bool loop,
                         bool paused) {
            AudioVoice v;
            v.id = id;
            v.clip = clip;
            v.offset = offset;
            v.gain = g;
            // A voice's pitch must be above 0, so a stopped one carries 1 and relies on the paused
            // flag.
            v.pitch = pitchOut > 0.0f ? pitchOut : 1.0f;
            v.direction = dir;
            v.loop = loop;
            // A stopped clock (pitch 0) sounds like a held note on a device; keep it still instead.
            v.paused = paused || hold || pitchOut <= 0.0f;
            voices_.push_back(v);
        };
        // Paused voices are handed over too, because a voice missing from the list is stopped and
        // loses its channel.
        if (s->playing_ && s->clip) voice(s->voice_, s->clip, s->time_, gain, s->loop, s->paused_);
        for (auto& shot : s->shots_)
            voice(shot.voice, shot.clip, shot.time, gain * shot.volumeScale, false, shot.paused);
    }
    // Loudest first: when the device runs out of channels the quietest (farthest) go.
    std::stable_sort(voices_.begin(), voices_.end(), [](const AudioVoice& a, const AudioVoice& b) {
        // Paused voices sort behind all sounding ones whatever their gain, so they are the first
        // to lose a channel.
        if (a.paused != b.paused) return !a.paused;
        return a.gain > b.gain;
    });
    backend_->render(voices_);
}

}  // namespace lr
