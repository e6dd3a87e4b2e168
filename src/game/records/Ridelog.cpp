/*
 * Samples the bike at physics steps and turns the samples into a ride clock, a ghost track, a
 * clean-ride distance and a crash clip. FixedUpdate drives it all: it follows the current bike,
 * notices when riding starts or halts, and while riding adds poses to the track and frames to a
 * fixed-size ring. Contactwatch, placed on the bike, reports traffic contacts; a halt soon after
 * one counts as a crash and copies the ring into the clip. Since the clock is the count of ridden
 * steps times the step length, it stands still during halts.
 */
#include "game/records/Ridelog.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/race/Gamecontrol.h"
#include "game/shared/GameNames.h"
#include "game/traffic/AIvehilcecontrol.h"

lr::Ref<Ridelog> Ridelog::Obj;

namespace {

int posesEvery(float step) {
    // Rounds to the nearest step count, so a quotient of 4.9999 gives 5, not 4. The floor of 1
    // keeps the modulo in FixedUpdate from dividing by zero.
    return std::max(1, static_cast<int>(std::lround(Posetrack::kStep / step)));
}

Bikepose poseOf(const lr::Transform& t) {
    return {t.position(), t.rotation()};
}

/// Put on the player's bike: tells the log where traffic touched it.
class Contactwatch : public lr::Behaviour {
  public:
    void OnCollisionEnter(const lr::Collision& c) override {
        if (c.gameObject && c.gameObject->CompareTag(Tags::AI))
            if (Ridelog* log = Ridelog::Obj.get()) log->noteContact(c.point);
    }
};

}  // namespace

Bikepose Crashclip::bikeAt(float t) const {
    if (frames.empty()) return {};
    if (t <= frames.front().time) return frames.front().bike;
    for (size_t i = 1; i < frames.size(); ++i) {
        const Ringframe &a = frames[i - 1], &b = frames[i];
        if (t > b.time) continue;
        // Between frames at 1.00 and 1.04, t = 1.01 gives k = 0.25. Frames can share a time when
        // riding resumes right after a crash's extra frame; k = 1 then avoids a division by zero.
        const float k = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1.0f;
        return {glm::mix(a.bike.position, b.bike.position, k),
                lr::math::nlerp(a.bike.rotation, b.bike.rotation, k)};
    }
    return frames.back().bike;
}

void Ridelog::Awake() {
    Obj = this;
    ring_.resize(kRingFrames);
    // Each frame slot owns a fixed block of kNearVehicles entries, so overwriting a frame also
    // reuses its traffic without allocating.
    ringTraffic_.resize(static_cast<size_t>(kRingFrames) * kNearVehicles);
}

void Ridelog::OnDestroy() {
    if (Obj.get() == this) Obj.reset();
    lr::Log::info("ride log: " + std::to_string((bytes() + 1023) / 1024) + " KB (the crash ring and clip, " +
                  std::to_string(track_.size()) + " poses of the ride)");
}

lr::Transform* Ridelog::bodyOf(Gamecontrol& bike) {
    lr::GameObject* body = bike.Carbody.get();
    if (!body) return &bike.transform();
    // The animated pose under the body carries the jump's pitch as well as the lean.
    if (lr::Transform* pose = body->transform().find("Pose")) return pose;
    return &body->transform();
}

void Ridelog::bind(Gamecontrol* bike) {
    bike_ = bike;
    // The check keeps a bike that is bound again from reporting each contact twice.
    if (bike && !bike->gameObject().GetComponent<Contactwatch>())
        bike->gameObject().AddComponent<Contactwatch>();
}

void Ridelog::noteContact(const lr::Vec3& point) {
    contact_ = point;
    contactAt_ = lr::Runtime::current().time().time();
}

float Ridelog::shownTime() const {
    if (!riding_ || steps_ == 0) return rideTime();
    const double since = lr::Runtime::current().time().time() - stepAt_;
    // With 10 steps of 0.02 ridden, this runs from 0.18 just after the last step to 0.20 one step
    // later, and the clamp holds it there.
    const float blend = lr::math::clamp01(static_cast<float>(since / static_cast<double>(step_)));
    return (static_cast<float>(steps_ - 1) + blend) * step_;
}

int32_t Ridelog::cleanRide() const {
    float best = cleanBest_;
    if (riding_) best = std::max(best, Gamecontrol::Travelleddistance - cleanFrom_);
    // The small allowance stops float noise from adding a unit: 100.00005 gives 100, while 100.2
    // gives 101.
    return static_cast<int32_t>(std::ceil(std::max(0.0f, best) - 1e-4f));
}

size_t Ridelog::bytes() const {
    return ring_.capacity() * sizeof(Ringframe) + ringTraffic_.capacity() * sizeof(Trafficpose) +
           clip_.bytes() + track_.bytes();
}

void Ridelog::FixedUpdate() {
    Gamecontrol* bike = Gamecontrol::Obj.get();
    if (bike != bike_.get()) bind(bike);
    if (!bike) return;
    step_ = lr::Runtime::current().time().fixedDeltaTime();
    const bool riding = !Gamecontrol::Gamestopnow && !Gamecontrol::Intronow;

    if (riding && !riding_) cleanFrom_ = Gamecontrol::Travelleddistance;  // the start, or a resume
    if (!riding && riding_) {
        cleanBest_ = std::max(cleanBest_, Gamecontrol::Travelleddistance - cleanFrom_);
        // Halted by a traffic contact of this step or the last: a crash. The home button and
        // a challenge's end halt without one.
        const double now = lr::Runtime::current().time().time();
        // At a step of 0.02 the window is 0.05 seconds, so a contact two steps old still counts
        // and one three steps old does not. A negative contactAt_ means no contact yet.
        if (contactAt_ >= 0.0 && now - contactAt_ <= 2.5 * step_) {
            ++crashes_;
            // Pushed outside the usual rhythm so that the clip ends on the halted pose; it must
            // come before freezeClip, which copies the ring.
            pushFrame(*bike);
            freezeClip();
        }
    }
    riding_ = riding;
    if (!riding) return;

    if (!trackFull_ && steps_ % posesEvery(step_) == 0) {
        // Once the track refuses a pose no more are offered, so a very long ride keeps its
        // beginning.
        if (lr::Transform* body = bodyOf(*bike); !track_.add(poseOf(*body))) trackFull_ = true;
    }
    if (steps_ % kRingEvery == 0) pushFrame(*bike);
    ++steps_;
    stepAt_ = lr::Runtime::current().time().time();
}

void Ridelog::pushFrame(Gamecontrol& bike) {
    Ringframe& f = ring_[head_];
    f.time = rideTime();
    f.bike = poseOf(*bodyOf(bike));
    f.first = static_cast<uint32_t>(head_ * kNearVehicles);
    f.count = 0;
    const float z = bike.transform().position().z;
    if (AIvehilcecontrol* spawner = AIvehilcecontrol::Obj.get()) {
        const auto& bodies = spawner->Allvehiclesrigidbodies;
        // The nearest along the road, as many as a frame keeps.
        Trafficpose* slots = &ringTraffic_[f.first];
        float far[kNearVehicles];
        // The index is stored in 16 bits, which is why bodies past 0xffff are left out.
        for (size_t i = 0; i < bodies.size() && i <= 0xffff; ++i) {
            lr::Rigidbody* body = bodies[i].get();
            if (!body || !body->gameObject().activeInHierarchy()) continue;
            const lr::Transform& t = body->transform();
            const float d = std::fabs(t.position().z - z);
            if (d > kNearDistance) continue;
            uint32_t at = f.count;
            if (f.count == kNearVehicles) {
                // With the block full, a nearer vehicle replaces the farthest one kept, so the
                // slots end up in no order of distance.
                at = static_cast<uint32_t>(std::max_element(far, far + kNearVehicles) - far);
                if (far[at] <= d) continue;
            } else {
                ++f.count;
            }
            slots[at] = {static_cast<uint16_t>(i), poseOf(t)};
            far[at] = d;
        }
    }
    head_ = (head_ + 1) % ring_.size();
    filled_ = std::min(filled_ + 1, ring_.size());
}

void Ridelog::freezeClip() {
    clip_.frames.clear();
    clip_.traffic.clear();
    clip_.frames.reserve(filled_);
    clip_.traffic.reserve(filled_ * 8);
    const float from = rideTime() - kRingSeconds;
    for (size_t k = 0; k < filled_; ++k) {
        // Walks from the oldest frame to the newest: with 10 filled and the head at 10, k = 0
        // reads slot 0; once full, it reads the slot at the head, the next to be overwritten.
        const Ringframe& f = ring_[(head_ + ring_.size() - filled_ + k) % ring_.size()];
        if (f.time < from - 1e-4f) continue;
        Ringframe copy = f;
        // The clip packs its traffic without the ring's unused slots, so the offset must be set
        // anew.
        copy.first = static_cast<uint32_t>(clip_.traffic.size());
        clip_.traffic.insert(clip_.traffic.end(), ringTraffic_.begin() + f.first,
                             ringTraffic_.begin() + f.first + f.count);
        clip_.frames.push_back(copy);
    }
    clip_.contact = contact_;
}
