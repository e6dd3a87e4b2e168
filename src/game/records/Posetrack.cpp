/*
 * Holds a ride as whole-number poses at a fixed time step and answers two questions: where the
 * bike was at a time, and when it reached a distance. at() finds the pose by index and blends it
 * with the next, while timeAt() searches by z and so relies on z never falling. encode and decode
 * carry the same integers to and from a checksummed byte layout that stores z as the change from
 * pose to pose, which is why add() refuses a step too long for 16 bits.
 */
#include "game/records/Posetrack.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr char kMagic[8] = {'L', 'R', 'G', 'H', 'O', 'S', 'T', '\0'};
// magic, version, poses, distance, step in ms, first z in cm
constexpr size_t kHeader = 8 + 4 + 4 + 4 + 4 + 4;
// Six 16-bit values: x, y, the change in z and three angles.
constexpr size_t kPoseBytes = 12;
constexpr int kStepMs = 100;
constexpr float kMaxSideCm = 5000.0f;  // far off any road: the file is not one of ours
constexpr float kMaxHeightCm = 10000.0f;

// Saturates instead of wrapping, so a position past 327.67 units is held at that edge.
int16_t toInt16(float v) {
    return static_cast<int16_t>(std::lround(lr::math::clamp(v, -32767.0f, 32767.0f)));
}

// Wraps into the range above -180 up to 180 before scaling: 270 becomes -90 and is kept as -9000.
// Unwrapped, 360 degrees would be 36000 and not fit in 16 bits.
float centiDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d * 100.0f;
}

// Low byte first whatever the machine's own order, so 0x01020304 is written as 04 03 02 01.
void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
}
void put16(std::string& out, int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    out.push_back(static_cast<char>(u & 0xffu));
    out.push_back(static_cast<char>(u >> 8));
}
uint32_t get32(std::string_view in, size_t at) {
    uint32_t v = 0;
    // The cast through unsigned char keeps bytes above 0x7f from being sign-extended over the
    // higher bits.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}
int16_t get16(std::string_view in, size_t at) {
    const auto lo = static_cast<unsigned char>(in[at]), hi = static_cast<unsigned char>(in[at + 1]);
    return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

uint32_t fnv1a(std::string_view bytes) {
    uint32_t h = 2166136261u;
    for (char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

}  // namespace

Posetrack::Quantised Posetrack::quantise(const Bikepose& p) {
    const lr::Vec3 e = lr::math::toEuler(p.rotation);
    Quantised q{};
    // Worked out in double because a float counts whole numbers exactly only up to 16777216, which
    // is about 167772 units in centimetres. The clamp below stays inside int32.
    const double z = std::round(static_cast<double>(p.position.z) * 100.0);
    q.z = static_cast<int32_t>(std::clamp(z, -2.0e9, 2.0e9));
    q.x = toInt16(p.position.x * 100.0f);
    q.y = toInt16(p.position.y * 100.0f);
    q.ex = toInt16(centiDegrees(e.x));
    q.ey = toInt16(centiDegrees(e.y));
    q.ez = toInt16(centiDegrees(e.z));
    return q;
}

Bikepose Posetrack::expand(const Quantised& q) {
    Bikepose p;
    p.position = lr::Vec3(static_cast<float>(q.x) * 0.01f, static_cast<float>(q.y) * 0.01f,
                          static_cast<float>(static_cast<double>(q.z) * 0.01));
    p.rotation = lr::math::euler(static_cast<float>(q.ex) * 0.01f, static_cast<float>(q.ey) * 0.01f,
                                 static_cast<float>(q.ez) * 0.01f);
    return p;
}

bool Posetrack::add(const Bikepose& pose) {
    if (poses_.size() >= kMaxPoses) return false;
    // The step is tested on the rounded centimetres because those are what encode subtracts; the
    // longest allowed is 327.67 units. The 64-bit difference cannot overflow even between the two
    // clamped extremes.
    const Quantised q = quantise(pose);
    // A file keeps each pose's step along the road in 16 bits.
    if (!poses_.empty() && std::abs(static_cast<int64_t>(q.z) - poses_.back().z) > 32767) return false;
    // Grown in doublings, never past the most a track holds.
    if (poses_.size() == poses_.capacity())
        poses_.reserve(std::min(kMaxPoses, std::max<size_t>(1024, 2 * poses_.size())));
    poses_.push_back(q);
    return true;
}

void Posetrack::clear() {
    poses_.clear();
    distance = 0;
}

float Posetrack::duration() const {
    // Poses mark the ends of steps: 11 of them last 1.0 s and a single one lasts 0.
    return poses_.empty() ? 0.0f : static_cast<float>(poses_.size() - 1) * kStep;
}

Bikepose Posetrack::pose(size_t i) const {
    // An index past the end throws std::out_of_range, whereas at() holds the last pose.
    return expand(poses_.at(i));
}

Bikepose Posetrack::at(float t) const {
    if (poses_.empty()) return {};
    // At t = 0.25 f is 2.5, which gives the point halfway between poses 2 and 3. A negative time
    // counts as 0.
    const float f = std::max(0.0f, t) / kStep;
    const size_t i = static_cast<size_t>(f);
    if (i + 1 >= poses_.size()) return expand(poses_.back());
    const float k = f - static_cast<float>(i);
    const Bikepose a = expand(poses_[i]), b = expand(poses_[i + 1]);
    return {glm::mix(a.position, b.position, k), lr::math::nlerp(a.rotation, b.rotation, k)};
}

float Posetrack::zAt(float t) const {
    return at(t).position.z;
}

float Posetrack::timeAt(float z) const {
    if (poses_.empty()) return 0.0f;
    // Compared in centimetres like the stored poses, so a z taken from a pose finds that same
    // pose.
    const auto zq = static_cast<int64_t>(std::llround(static_cast<double>(z) * 100.0));
    if (zq <= poses_.front().z) return 0.0f;
    if (zq > poses_.back().z) {
        // Past the end: on at the last second's pace, or a crawl if it had stopped.
        const size_t back = std::min<size_t>(poses_.size() - 1, static_cast<size_t>(1.0f / kStep));
        const double dz = static_cast<double>(poses_.back().z - poses_[poses_.size() - 1 - back].z) * 0.01;
        // If the last second covered 40 units, a z 20 units past the end adds 0.5 s. The floor of
        // 1 unit a second also prevents division by zero.
        const double speed = back > 0 ? std::max(dz / (static_cast<double>(back) * kStep), 1.0) : 1.0;
        return duration() + static_cast<float>((static_cast<double>(zq - poses_.back().z) * 0.01) / speed);
    }
    // The first pose at or past z; the road's z only grows while the clock runs.
    const auto it = std::lower_bound(poses_.begin(), poses_.end(), zq,
                                     [](const Quantised& q, int64_t v) { return q.z < v; });
    // i is at least 1 and in range, because z at or before the first pose and z past the last have
    // both returned above.
    const size_t i = static_cast<size_t>(it - poses_.begin());
    const int64_t z1 = poses_[i].z, z0 = poses_[i - 1].z;
    // With z0 = 1000, z1 = 1400 and zq = 1100, k is 0.25; for i = 5 that gives 0.425 s.
    const float k = z1 > z0 ? static_cast<float>(zq - z0) / static_cast<float>(z1 - z0) : 1.0f;
    return (static_cast<float>(i - 1) + k) * kStep;
}

std::string Posetrack::encode() const {
    std::string out(kMagic, sizeof kMagic);
    put32(out, static_cast<uint32_t>(kVersion));
    // An empty track encodes with a count of 0, which decode refuses.
    put32(out, static_cast<uint32_t>(poses_.size()));
    put32(out, static_cast<uint32_t>(std::max(0, distance)));
    put32(out, static_cast<uint32_t>(kStepMs));
    put32(out, static_cast<uint32_t>(poses_.empty() ? 0 : poses_.front().z));
    out.reserve(kHeader + poses_.size() * kPoseBytes + 4);
    // The header carries the first z, so the first pose's own difference is 0 and each later one
    // is taken from the pose before.
    int32_t lastZ = poses_.empty() ? 0 : poses_.front().z;
    for (const Quantised& q : poses_) {
        put16(out, q.x);
        put16(out, q.y);
        // The narrowing loses nothing: add() refuses longer steps and decode reads them from 16
        // bits.
        put16(out, static_cast<int16_t>(q.z - lastZ));
        put16(out, q.ex);
        put16(out, q.ey);
        put16(out, q.ez);
        lastZ = q.z;
    }
    put32(out, fnv1a(out));
    return out;
}

bool Posetrack::decode(std::string_view in, Posetrack& out, std::string& why) {
    // The length test comes first so that the header fields below can be read without running past
    // the end.
    if (in.size() < kHeader + 4 || std::memcmp(in.data(), kMagic, sizeof kMagic) != 0) {
        why = "not a ghost file";
        return false;
    }
    // Tested ahead of length and checksum, so a file of another version is reported as that and
    // not as damaged.
    if (get32(in, 8) != static_cast<uint32_t>(kVersion)) {
        why = "version " + std::to_string(get32(in, 8)) + ", this game reads " + std::to_string(kVersion);
        return false;
    }
    const uint32_t count = get32(in, 12);
    // The cap keeps the size sum and the reserve below within bounds whatever the file claims.
    if (count == 0 || count > kMaxPoses) {
        why = "it says it holds " + std::to_string(count) + " poses";
        return false;
    }
    // The match must be exact: 2 poses take 28 + 24 + 4 = 56 bytes.
    if (in.size() != kHeader + static_cast<size_t>(count) * kPoseBytes + 4) {
        why = "it is " + std::to_string(in.size()) + " bytes long where " + std::to_string(count) +
              " poses take " + std::to_string(kHeader + count * kPoseBytes + 4);
        return false;
    }
    if (get32(in, in.size() - 4) != fnv1a(in.substr(0, in.size() - 4))) {
        why = "its checksum does not match";
        return false;
    }
    const uint32_t distance = get32(in, 16);
    // The step has to equal the built-in one, as at() and timeAt() turn indexes into time with
    // kStep alone.
    if (get32(in, 20) != static_cast<uint32_t>(kStepMs) || distance > 100000000u) {
        why = "its step or distance is not one this game writes";
        return false;
    }
    Posetrack t;
    t.distance = static_cast<int32_t>(distance);
    t.poses_.reserve(count);
    // Summed in 64 bits so that the total can be tested against the int32 range before it is
    // narrowed.
    int64_t z = static_cast<int32_t>(get32(in, 24));
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = kHeader + static_cast<size_t>(i) * kPoseBytes;
        Quantised q{};
        q.x = get16(in, at);
        q.y = get16(in, at + 2);
        z += get16(in, at + 4);
        q.ex = get16(in, at + 6);
        q.ey = get16(in, at + 8);
        q.ez = get16(in, at + 10);
        if (std::abs(static_cast<float>(q.x)) > kMaxSideCm ||
            std::abs(static_cast<float>(q.y)) > kMaxHeightCm ||
            std::abs(z) > std::numeric_limits<int32_t>::max() || std::abs(q.ex) > 18000 ||
            std::abs(q.ey) > 18000 || std::abs(q.ez) > 18000) {
            why = "pose " + std::to_string(i) + " is off the road";
            return false;
        }
        q.z = static_cast<int32_t>(z);
        t.poses_.push_back(q);
    }
    // Handed over only once every pose has passed, so a refused file leaves the caller's track
    // alone.
    out = std::move(t);
    return true;
}
