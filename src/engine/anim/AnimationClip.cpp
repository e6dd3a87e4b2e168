/*
 * Builds keyframed clips through chained calls and reads values back out of them. Vector and alpha
 * curves all pass through addTrack, which keeps keys in time order so that sample can search them.
 * Tracks and events both stretch the clip length to cover what was added.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace lr {

AnimationClip::AnimationClip(std::string clipName, float clipLength, bool looping)
    : name(std::move(clipName)), length(std::max(0.0f, clipLength)), loop(looping) {}

AnimationClip& AnimationClip::addTrack(std::string path, ClipChannel channel, std::vector<Vec3Key> keys) {
    // Stable, so keys of equal time keep the order given: with keys at 0, 1, 1 and 2, sampling at
    // 1 yields the second of the pair, which makes a hard step.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Vec3Key& a, const Vec3Key& b) { return a.time < b.time; });
    if (!keys.empty()) length = std::max(length, keys.back().time);
    tracks_.push_back({std::move(path), channel, std::move(keys), {}});
    return *this;
}

AnimationClip& AnimationClip::position(std::string path, std::vector<Vec3Key> keys) {
    return addTrack(std::move(path), ClipChannel::LocalPosition, std::move(keys));
}
AnimationClip& AnimationClip::rotation(std::string path, std::vector<Vec3Key> keys) {
    return addTrack(std::move(path), ClipChannel::LocalEuler, std::move(keys));
}
AnimationClip& AnimationClip::scale(std::string path, std::vector<Vec3Key> keys) {
    return addTrack(std::move(path), ClipChannel::LocalScale, std::move(keys));
}

AnimationClip& AnimationClip::alpha(std::string path, std::vector<FloatKey> keys) {
    std::vector<Vec3Key> asVec;
    // The scalar travels in x, so alpha shares the sorting and sampling of the vector tracks.
    for (const FloatKey& k : keys) asVec.push_back({k.time, Vec3(k.value, 0.0f, 0.0f)});
    addTrack(std::move(path), ClipChannel::Alpha, std::move(asVec));
    Track& t = tracks_.back();
    for (const Vec3Key& k : t.keys) t.alphaKeys.push_back({k.time, k.value.x});
    return *this;
}

AnimationClip& AnimationClip::event(float time, std::string operation) {
    time = std::max(0.0f, time);
    length = std::max(length, time);
    events_.push_back({time, std::move(operation)});
    std::stable_sort(events_.begin(), events_.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    return *this;
}

Vec3 AnimationClip::sample(const Track& track, float time) {
    const auto& k = track.keys;
    if (k.empty()) return Vec3(0.0f);
    if (time <= k.front().time) return k.front().value;
    if (time >= k.back().time) return k.back().value;
    // The end checks above leave a key on both sides of the time. Keys of 0 at 0 s and 10 at 2 s,
    // sampled at 0.5 s, give u = 0.25 and the value 2.5.
    auto hi =
        std::upper_bound(k.begin(), k.end(), time, [](float t, const Vec3Key& key) { return t < key.time; });
    auto lo = hi - 1;
    float span = hi->time - lo->time;
    float u = span > 0.0f ? (time - lo->time) / span : 1.0f;
    return lo->value + (hi->value - lo->value) * u;
}

}  // namespace lr
