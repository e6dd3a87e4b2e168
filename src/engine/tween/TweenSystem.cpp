/*
 * Advances the tween jobs of a runtime once per tween pass. A job passed to add lands in jobs_, or
 * in pending_ while a pass is running; onTween steps the live jobs, then erases the finished ones
 * and takes in the pending ones. Each step uses up the delay, calls start once to fix the end
 * values, and turns elapsed time into progress for apply, with finish closing the job. During a
 * pass jobs are only flagged done, never erased, so callbacks may stop or add tweens while a job
 * is being stepped.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace lr {
namespace {

// Path moves and plain moves both drive the position, so they replace each other.
bool sameSlot(TweenProperty a, TweenProperty b) {
    // Value jobs are excluded before the slots are compared, so they never displace one another.
    auto slot = [](TweenProperty p) { return p == TweenProperty::Path ? TweenProperty::Position : p; };
    return a != TweenProperty::Value && slot(a) == slot(b);
}

Vec3 readValue(GameObject& g, TweenProperty p, bool local) {
    Transform& t = g.transform();
    switch (p) {
        case TweenProperty::Position:
        case TweenProperty::Path:
            return local ? t.localPosition() : t.position();
        case TweenProperty::Rotation:
            return local ? t.localEulerAngles() : t.eulerAngles();
        case TweenProperty::Scale:
            return t.localScale();
        case TweenProperty::Value:
            break;
    }
    return Vec3(0.0f);
}

// Takes v on the axes in the mask and base on the rest: base (1, 2, 3), v (9, 9, 9) and mask 5
// give (9, 2, 9).
Vec3 masked(const Vec3& base, const Vec3& v, uint8_t axes) {
    Vec3 out = base;
    for (int i = 0; i < 3; ++i)
        if (axes & (1u << i)) out[i] = v[i];
    return out;
}

}  // namespace

// Adds the system on first use, so callers that only want to look should ask the runtime instead.
TweenSystem& TweenSystem::of(Runtime& rt) {
    if (auto* s = rt.system<TweenSystem>()) return *s;
    return *rt.addSystem(std::make_unique<TweenSystem>());
}

void TweenSystem::add(TweenJob job) {
    job.serial = ++serial_;
    auto p = std::make_unique<TweenJob>(std::move(job));
    (running_ ? pending_ : jobs_).push_back(std::move(p));
}

// Only sets the flag, which makes this usable from a callback in the middle of a pass; onTween
// skips flagged jobs and erases them at its end.
void TweenSystem::stop(GameObject* obj) {
    if (!obj) return;
    for (auto* list : {&jobs_, &pending_})
        for (auto& j : *list)
            if (j->target.get() == obj) j->done = true;
}

// Stopped or finished jobs stay listed until the pass ends, hence the test of done.
int TweenSystem::count(GameObject* obj) const {
    int n = 0;
    if (!obj) return 0;
    for (auto* list : {&jobs_, &pending_})
        for (auto& j : *list)
            if (!j->done && j->target.get() == obj) ++n;
    return n;
}

void TweenSystem::onTween(Runtime&, float scaledDt, float unscaledDt) {
    // While this is set, add leaves jobs_ alone, so the vector neither grows nor reallocates under
    // the loop.
    running_ = true;
    // Jobs started by callbacks during the pass wait for the next frame.
    for (size_t i = 0; i < jobs_.size(); ++i) {
        TweenJob& job = *jobs_[i];
        if (job.done) continue;
        GameObject* g = job.target.get();
        if (!g) {
            job.done = true;
            continue;
        }
        // A disabled object's tweens hold still, delay included, like its components.
        if (!g->activeInHierarchy()) continue;
        step(job, job.ignoreTimeScale ? unscaledDt : scaledDt);
    }
    running_ = false;
    // Erasing comes before the merge, so a pending job that was already stopped moves over too and
    // is dropped in the next pass.
    std::erase_if(jobs_, [](const std::unique_ptr<TweenJob>& j) { return j->done; });
    for (auto& p : pending_) jobs_.push_back(std::move(p));
    pending_.clear();
}

// Runs when the delay is over, not when the job is added, so a waiting tween leaves the running
// one undisturbed until then. Only started jobs are ended here; others still waiting keep their
// turn. Of two moves added together without delay, the second starts later in the same pass and
// ends the first.
void TweenSystem::start(TweenJob& job) {
    job.started = true;
    for (auto* list : {&jobs_, &pending_})
        for (auto& other : *list)
            if (other.get() != &job && !other->done && other->started && other->target == job.target &&
                sameSlot(other->property, job.property))
                other->done = true;

    GameObject& g = *job.target.get();
    if (job.property == TweenProperty::Value) return;
    Vec3 cur = readValue(g, job.property, job.local);
    if (job.property == TweenProperty::Path) {
        std::vector<Vec3> pts = std::move(job.pathPoints);
        // Joining the path from where the object stands avoids a jump to its first node.
        if (job.joinPath && (pts.empty() || glm::length(pts.front() - cur) > 1e-4f))
            pts.insert(pts.begin(), cur);
        job.curve = TweenCurve(std::move(pts));
        // A curve of length 12 at speed 4 takes 3 seconds, whatever "time" said.
        if (job.speed > 0.0f) job.duration = job.curve.length() / job.speed;
        return;
    }
    // The order from here on matters: the relative end is built from the start value, and only
    // then are the axes not given reset. Scale (2, 2, 2) with an "x" amount of 3 first gives (6,
    // 0, 0), and masking turns that into (6, 2, 2).
    if (!job.fromFixed) job.from = cur;
    if (job.relative)
        job.to = job.property == TweenProperty::Scale ? job.from * job.amount : job.from + job.amount;
    job.from = masked(cur, job.from, job.axes);
    job.to = masked(cur, job.to, job.axes);
    // Absolute angles are rebuilt as the start plus deltaAngle. Relative turns skip this, so an
    // amount of 720 remains two full turns.
    if (job.property == TweenProperty::Rotation && !job.relative)
        for (int i = 0; i < 3; ++i) job.to[i] = job.from[i] + math::deltaAngle(job.from[i], job.to[i]);
    if (job.speed > 0.0f) {
        // Rotation is timed by the axis with the furthest to go: 90 and 30 degrees at speed 45
        // take 2 seconds. Moves and scales use the straight distance.
        float dist = job.property == TweenProperty::Rotation
                         ? std::max({std::fabs(job.to.x - job.from.x), std::fabs(job.to.y - job.from.y),
                                     std::fabs(job.to.z - job.from.z)})
                         : glm::length(job.to - job.from);
        job.duration = dist / job.speed;
    }
}

void TweenSystem::step(TweenJob& job, float dt) {
    if (!job.started) {
        if (job.delay > dt) {
            job.delay -= dt;
            return;
        }
        // The part of the frame left after the delay counts towards the tween: a delay of 0.05
        // with a dt of 0.08 starts it 0.03 seconds in.
        dt -= job.delay;
        job.delay = 0.0f;
        start(job);
        if (job.done || !job.target) return;
    }
    // Must come before the division by duration. A job without duration ends here even when its
    // loop type asks for repeats.
    if (job.duration <= 0.0f) {
        apply(job, 1.0f, dt);
        finish(job);
        return;
    }
    // Grows over all cycles and is wrapped at the end for loops. Wrapping by two durations keeps
    // the direction of a ping-pong: with a duration of 1, 2049.5 becomes 1.5, still on the way
    // back.
    job.elapsed += dt;
    float phase = job.elapsed / job.duration;
    switch (job.loop) {
        case LoopType::None:
            if (phase >= 1.0f) {
                // Applies exactly 1 rather than the overshot phase, and does so before finish, so
                // the receiver of the message finds the end value in place.
                apply(job, 1.0f, dt);
                finish(job);
                return;
            }
            apply(job, phase, dt);
            break;
        case LoopType::Loop:
            apply(job, phase - std::floor(phase), dt);
            break;
        case LoopType::PingPong: {
            // The way back runs the same curve backwards: the value at 1.5 cycles equals the
            // value at 0.5 cycles.
            float cycle = std::floor(phase);
            float frac = phase - cycle;
            // Odd cycles run backwards: a phase of 1.25 has frac 0.25 and is applied as 0.75.
            bool back = static_cast<long long>(cycle) % 2 == 1;
            apply(job, back ? 1.0f - frac : frac, dt);
            break;
        }
    }
    // Keep the clock small so long loops do not lose precision.
    if (job.loop != LoopType::None && job.elapsed > 2.0f * job.duration * 1024.0f)
        job.elapsed = std::fmod(job.elapsed, 2.0f * job.duration);
}

// Takes linear progress u and eases it to e, which may leave 0..1. Position, rotation and scale
// are read afresh on each call, so axes outside the mask keep what other code has set meanwhile.
void TweenSystem::apply(TweenJob& job, float u, float dt) {
    GameObject* g = job.target.get();
    if (!g) return;
    Transform& t = g->transform();
    float e = easeValue(job.ease, u);
    switch (job.property) {
        case TweenProperty::Position: {
            Vec3 v =
                masked(readValue(*g, job.property, job.local), job.from + (job.to - job.from) * e, job.axes);
            job.local ? t.setLocalPosition(v) : t.setPosition(v);
            break;
        }
        case TweenProperty::Rotation: {
            Vec3 v =
                masked(readValue(*g, job.property, job.local), job.from + (job.to - job.from) * e, job.axes);
            job.local ? t.setLocalEulerAngles(v) : t.setEulerAngles(v);
            break;
        }
        case TweenProperty::Scale:
            t.setLocalScale(masked(t.localScale(), job.from + (job.to - job.from) * e, job.axes));
            break;
        case TweenProperty::Path: {
            Vec3 p = job.curve.at(e);
            job.local ? t.setLocalPosition(p) : t.setPosition(p);
            Vec3 dir(0.0f);
            if (job.hasLookTarget) {
                Vec3 look = job.lookObject ? job.lookObject->transform().position() : job.lookPoint;
                // Uses the position just set above, so the object faces the target from its new
                // place.
                dir = look - t.position();
            } else if (job.orientToPath) {
                dir = job.curve.tangent(e);
                // A local curve lies in the parent's space, while setRotation below takes a world
                // rotation.
                if (job.local && t.parent()) dir = t.parent()->rotation() * dir;
            }
            if (glm::length(dir) > 1e-6f) {
                Quat want = math::lookRotation(glm::normalize(dir));
                // A look time turns the object gradually instead of snapping.
                float k = job.lookTime > 0.0f ? math::clamp01(dt / job.lookTime) : 1.0f;
                t.setRotation(math::slerp(t.rotation(), want, k));
            }
            break;
        }
        case TweenProperty::Value:
            if (job.onUpdate) {
                auto fn = job.onUpdate;  // the callback may stop or replace this tween
                fn(job.from.x + (job.to.x - job.from.x) * e);
            }
            break;
    }
}

void TweenSystem::finish(TweenJob& job) {
    // Set before the message goes out, so a receiver that counts the object's tweens no longer
    // finds this one.
    job.done = true;
    if (job.onComplete.empty()) return;
    GameObject* receiver = job.onCompleteTarget ? job.onCompleteTarget.get() : job.target.get();
    if (receiver) receiver->SendMessage(job.onComplete);
}

}  // namespace lr
