/*
 * Runs a controller's state machine on one object and writes the resulting pose to its transforms.
 * An update moves the clock of the current state, and of the fade target if there is one, gathers
 * the clip events that were crossed, and looks for a transition when no fade is running. It then
 * samples and blends the tracks, sends the events, lets behaviours set IK goals and bends the
 * limbs last, since the pose would overwrite earlier IK. Parameters are floats held in the
 * controller's parameter order. State times stay unwrapped, so exit times and events can count
 * loop cycles.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorSystem.h"
#include "engine/anim/TwoBoneIk.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace lr {
namespace {

// A function-local static is built on first use, so the hook can be set from another file's static
// initialiser.
Animator::AlphaHook& globalAlphaHook() {
    static Animator::AlphaHook hook;
    return hook;
}

// Enough for any real clip; guards against a huge step on a tiny looping clip.
constexpr int kMaxEventLoops = 64;

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    setController(std::move(controller));
}

void Animator::setGlobalAlphaHook(AlphaHook hook) {
    globalAlphaHook() = std::move(hook);
}

// The path cache goes with the old controller, and rebind then sizes the parameters for the new
// one, so values set earlier are lost. A null controller leaves the animator without a state,
// though IK still runs.
void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    pathCache_.clear();
    rebind();
}

// Resets the state machine and parameters only; IK goals, limb bones and the list of reported
// warnings are kept.
void Animator::rebind() {
    params_.clear();
    current_ = -1;
    next_ = -1;
    time_ = 0.0f;
    if (!controller_) return;
    for (const auto& p : controller_->parameters()) params_.push_back(p.defaultValue);
    if (ready()) enter(controller_->defaultState());
}

bool Animator::ready() const {
    return controller_ && !controller_->states().empty();
}

int Animator::paramIndex(std::string_view name, AnimatorParameterType type) const {
    if (controller_) {
        const auto& ps = controller_->parameters();
        for (size_t i = 0; i < ps.size(); ++i)
            if (ps[i].name == name) {
                if (ps[i].type == type) return static_cast<int>(i);
                // Parameter names are unique within a controller, so a match of the wrong kind
                // ends the search and is reported like a missing name.
                break;
            }
    }
    // A misspelt parameter would otherwise fail silently; say so once.
    warnOnce("param:" + std::string(name), "no parameter '" + std::string(name) + "' of that kind in " +
                                               (controller_ ? "controller '" + controller_->name + "'"
                                                            : std::string("its missing controller")));
    return -1;
}

void Animator::SetTrigger(std::string_view name) {
    int i = paramIndex(name, AnimatorParameterType::Trigger);
    // A flag and not a count: setting a trigger twice before it is consumed still allows one
    // transition.
    if (i >= 0) params_[static_cast<size_t>(i)] = 1.0f;
}
void Animator::ResetTrigger(std::string_view name) {
    int i = paramIndex(name, AnimatorParameterType::Trigger);
    if (i >= 0) params_[static_cast<size_t>(i)] = 0.0f;
}
void Animator::SetBool(std::string_view name, bool value) {
    int i = paramIndex(name, AnimatorParameterType::Bool);
    if (i >= 0) params_[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
    int i = paramIndex(name, AnimatorParameterType::Bool);
    return i >= 0 && params_[static_cast<size_t>(i)] != 0.0f;
}
void Animator::SetFloat(std::string_view name, float value) {
    int i = paramIndex(name, AnimatorParameterType::Float);
    if (i >= 0) params_[static_cast<size_t>(i)] = value;
}
float Animator::GetFloat(std::string_view name) const {
    int i = paramIndex(name, AnimatorParameterType::Float);
    return i >= 0 ? params_[static_cast<size_t>(i)] : 0.0f;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    int s = controller_ ? controller_->stateIndex(stateName) : -1;
    if (s < 0) {
        warnOnce("state:" + std::string(stateName), "no state '" + std::string(stateName) + "' to play");
        return;
    }
    enter(s);
    time_ = std::max(0.0f, normalizedTime) * stateLength(s);
}

std::string Animator::currentStateName() const {
    return ready() && current_ >= 0 ? controller_->states()[static_cast<size_t>(current_)].name
                                    : std::string();
}

std::string Animator::nextStateName() const {
    return ready() && next_ >= 0 ? controller_->states()[static_cast<size_t>(next_)].name : std::string();
}

// A state without a clip counts as one second long, so its exit times read as seconds at speed 1.
// The index must be valid.
float Animator::stateLength(int state) const {
    const AnimatorState& s = controller_->states()[static_cast<size_t>(state)];
    return s.clip ? s.clip->length : 1.0f;
}

float Animator::normalizedTime() const {
    if (!ready() || current_ < 0) return 0.0f;
    float len = stateLength(current_);
    // An instant clip is over as soon as it starts.
    return len > 1e-6f ? time_ / len : 1.0f;
}

// Marks the state fresh so that events keyed at its very start fire on the next advance; without
// that they would be missed, because a normal step leaves out its start time. Any fade in progress
// is abandoned.
void Animator::enter(int state) {
    current_ = state;
    time_ = 0.0f;
    fresh_ = true;
    next_ = -1;
}

void Animator::update(float dt) {
    if (ready()) {
        if (current_ < 0) enter(controller_->defaultState());
        events_.clear();
        advance(dt * speed);
        applyPose();
        // Events go out after the pose, so a handler sees the frame it was keyed on.
        std::vector<PendingEvent> due;
        // Handlers may call Play, rebind or setController, so the loop walks a local list that
        // none of them can touch.
        due.swap(events_);
        for (const PendingEvent& e : due) {
            gameObject().SendMessage(e.operation);
            // A handler may destroy or deactivate this object, and then neither the remaining
            // events nor IK should run.
            if (!alive() || !isLive()) return;
        }
    }
    // Reached without a controller too, so IK works on an object that has no clips. Behaviours set
    // their goals here, just before solveIk reads them.
    for (Behaviour* b : gameObject().GetComponents<Behaviour>()) {
        if (b->isLive()) b->OnAnimatorIK(0);
        if (!alive() || !isLive()) return;
    }
    solveIk();
}

// Steps time by dt, which already includes the animator's speed, multiplied by the state's own
// speed. A negative result is held at 0, so backward play stops at the first frame.
void Animator::advance(float dt) {
    const auto& states = controller_->states();
    // Read before the clock moves, because tryTransitions needs both ends of the step to tell
    // whether an exit time was crossed.
    float prevNorm = normalizedTime();
    float prev = time_;
    time_ = std::max(0.0f, time_ + dt * states[static_cast<size_t>(current_)].speed);
    // A clip that does not loop holds its last frame.
    if (!states[static_cast<size_t>(current_)].loop) time_ = std::min(time_, stateLength(current_));
    collectEvents(current_, prev, time_, fresh_);
    fresh_ = false;
    if (next_ >= 0) {
        float prevNext = nextTime_;
        nextTime_ = std::max(0.0f, nextTime_ + dt * states[static_cast<size_t>(next_)].speed);
        if (!states[static_cast<size_t>(next_)].loop) nextTime_ = std::min(nextTime_, stateLength(next_));
        collectEvents(next_, prevNext, nextTime_, nextFresh_);
        nextFresh_ = false;
        // The fade runs on the animator's time, not on either state's speed, and takes the
        // absolute value so that it also finishes when playing backwards.
        fade_ += std::fabs(dt);
        if (fade_ >= fadeDuration_) {
            // The target keeps the time it gained during the fade instead of restarting. fresh_ is
            // already false here, so its start events are not sent a second time.
            current_ = next_;
            time_ = nextTime_;
            next_ = -1;
        }
        // Mid-fade the machine waits; triggers stay set for the state it lands in.
        return;
    }
    tryTransitions(prevNorm, normalizedTime());
}

// Takes at most one transition per update. Both times are in clip lengths, before and after the
// step.
bool Animator::tryTransitions(float prevNorm, float curNorm) {
    const AnimatorState& state = controller_->states()[static_cast<size_t>(current_)];
    const std::string& currentName = state.name;
    auto holds = [&](const AnimatorTransition& t) {
        if (t.exitTime) {
            float x = *t.exitTime;
            bool reached = curNorm >= x;
            // A looping state reaches an exit time below 1 once per cycle.
            if (state.loop && x < 1.0f)
                reached =
                    std::floor(prevNorm - x) < std::floor(curNorm - x) || (prevNorm < x && curNorm >= x);
            if (!reached) return false;
        }
        for (const auto& c : t.conditions) {
            const AnimatorParameter* p = controller_->parameter(c.parameter);
            // addTransition turns away conditions on unknown parameters, so p is not null here,
            // and its offset in the controller's list is also the index into params_.
            size_t i = static_cast<size_t>(p - controller_->parameters().data());
            float v = params_[i];
            switch (c.mode) {
                case AnimatorCondition::Mode::Trigger:
                    if (v == 0.0f) return false;
                    break;
                case AnimatorCondition::Mode::BoolIs:
                    if ((v != 0.0f) != c.boolValue) return false;
                    break;
                case AnimatorCondition::Mode::FloatGreater:
                    if (!(v > c.threshold)) return false;
                    break;
                case AnimatorCondition::Mode::FloatLess:
                    if (!(v < c.threshold)) return false;
                    break;
            }
        }
        return true;
    };
    // Without canTransitionToSelf, an any-state transition is passed over while its target is
    // current; otherwise a bool that stays true would restart the state again and again.
    const AnimatorTransition* taken = nullptr;
    // Transitions from any state are looked at first, then the current state's, in order.
    for (const auto& t : controller_->transitions())
        if (t.from == AnimatorController::kAnyState && (t.to != currentName || t.canTransitionToSelf) &&
            holds(t)) {
            taken = &t;
            break;
        }
    if (!taken)
        for (const auto& t : controller_->transitions())
            if (t.from == currentName && holds(t)) {
                taken = &t;
                break;
            }
    if (!taken) return false;
    // Only the triggers of the chosen transition are consumed, and only once all its conditions
    // held, so other triggers stay set for later.
    for (const auto& c : taken->conditions)
        if (c.mode == AnimatorCondition::Mode::Trigger) {
            const AnimatorParameter* p = controller_->parameter(c.parameter);
            params_[static_cast<size_t>(p - controller_->parameters().data())] = 0.0f;
        }
    int to = controller_->stateIndex(taken->to);
    if (taken->duration > 0.0f) {
        // The old state remains current and keeps playing while the target starts from 0. They
        // swap roles when the fade has lasted fadeDuration_.
        next_ = to;
        nextTime_ = 0.0f;
        nextFresh_ = true;
        fade_ = 0.0f;
        fadeDuration_ = taken->duration;
    } else {
        enter(to);
    }
    return true;
}

// Queues the events in the span from fromTime to toTime. The start is left out unless includeStart
// is set, because the previous step already covered it. Backward steps queue nothing.
void Animator::collectEvents(int state, float fromTime, float toTime, bool includeStart) {
    const AnimatorState& s = controller_->states()[static_cast<size_t>(state)];
    if (!s.clip || s.clip->events().empty() || toTime < fromTime) return;
    float len = s.clip->length;
    for (const auto& e : s.clip->events()) {
        auto hits = [&](float t) { return (includeStart ? t >= fromTime : t > fromTime) && t <= toTime; };
        if (!s.loop || len <= 1e-6f) {
            // A clip that does not loop stops at its end; an event there fires once.
            float a = std::min(fromTime, len), b = std::min(toTime, len);
            bool hit = (includeStart ? e.time >= a : e.time > a) && e.time <= b;
            if (hit) events_.push_back({e.time, e.operation});
            continue;
        }
        // Starts from the last occurrence at or before fromTime and walks forward one cycle at a
        // time. For a 2 s loop with an event at 0.5, a step from 1.9 to 2.6 tries 0.5, which is
        // too early, then 2.5, which fires, and stops at 4.5.
        float k = std::floor((fromTime - e.time) / len);
        for (int n = 0; n < kMaxEventLoops; ++n, k += 1.0f) {
            float t = e.time + k * len;
            if (t > toTime) break;
            if (hits(t)) events_.push_back({t, e.operation});
        }
    }
    // Occurrences were added event by event. When a step spans two cycles of a 1 s loop, events at
    // 0.1 and 0.9 arrive as 0.1, 1.1, 0.9, 1.9 and need sorting into playing order.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const PendingEvent& a, const PendingEvent& b) { return a.time < b.time; });
}

float Animator::sampleTime(int state, float time) const {
    const AnimatorState& s = controller_->states()[static_cast<size_t>(state)];
    float len = s.clip ? s.clip->length : 0.0f;
    if (len <= 1e-6f) return 0.0f;
    return s.loop ? std::fmod(time, len) : std::min(time, len);
}

GameObject* Animator::resolve(const std::string& path) {
    if (path.empty()) return &gameObject();
    auto it = pathCache_.find(path);
    // A cached object that has gone yields null and is searched for again. Misses are not cached,
    // so a child added later is picked up, though the warning appears once.
    if (it != pathCache_.end())
        if (GameObject* g = it->second.get()) return g;
    Transform* t = transform().find(path);
    if (!t) {
        warnOnce("path:" + path, "a clip animates missing child '" + path + "'");
        return nullptr;
    }
    pathCache_[path] = &t->gameObject();
    return &t->gameObject();
}

void Animator::sampleState(int state, float time, std::vector<Sample>& out) {
    out.clear();
    const AnimatorState& s = controller_->states()[static_cast<size_t>(state)];
    if (!s.clip) return;
    float t = sampleTime(state, time);
    for (const auto& track : s.clip->tracks())
        if (GameObject* g = resolve(track.path))
            out.push_back({g, track.channel, AnimationClip::sample(track, t)});
}

// Reads the value the transform holds now, for blending a channel that only one of the two states
// animates. Alpha cannot be read back, so the caller's own value is returned and the mix leaves it
// unchanged.
static Vec3 present(GameObject& g, ClipChannel ch, const Vec3& fallback) {
    switch (ch) {
        case ClipChannel::LocalPosition:
            return g.transform().localPosition();
        case ClipChannel::LocalEuler:
            return g.transform().localEulerAngles();
        case ClipChannel::LocalScale:
            return g.transform().localScale();
        case ClipChannel::Alpha:
            break;
    }
    return fallback;
}

void Animator::applyPose() {
    sampleState(current_, time_, samples_);
    if (next_ >= 0) {
        sampleState(next_, nextTime_, nextSamples_);
        // A fade of 0.25 s that has run for 0.1 s gives w = 0.4, which is 60% old state and 40%
        // new.
        float w = fadeDuration_ > 0.0f ? math::clamp01(fade_ / fadeDuration_) : 1.0f;
        for (Sample& a : samples_) {
            auto b = std::find_if(nextSamples_.begin(), nextSamples_.end(), [&](const Sample& s) {
                return s.object == a.object && s.channel == a.channel;
            });
            if (b != nextSamples_.end()) {
                a.value = glm::mix(a.value, b->value, w);
                // Clearing the object marks the sample as blended, so the loop below adds only
                // channels that the old state lacks.
                b->object = nullptr;  // used
            } else {
                a.value = glm::mix(a.value, present(*a.object, a.channel, a.value), w);
            }
        }
        for (const Sample& b : nextSamples_)
            if (b.object)
                samples_.push_back(
                    {b.object, b.channel, glm::mix(present(*b.object, b.channel, b.value), b.value, w)});
    }
    // The animator's own hook wins over the global one; with neither set, alpha curves have no
    // effect.
    const AlphaHook& hook = alphaHook ? alphaHook : globalAlphaHook();
    for (const Sample& s : samples_) {
        Transform& t = s.object->transform();
        switch (s.channel) {
            case ClipChannel::LocalPosition:
                t.setLocalPosition(s.value);
                break;
            case ClipChannel::LocalEuler:
                t.setLocalEulerAngles(s.value);
                break;
            case ClipChannel::LocalScale:
                t.setLocalScale(s.value);
                break;
            case ClipChannel::Alpha:
                if (hook) hook(*s.object, math::clamp01(s.value.x));
                break;
        }
    }
}

// Goals and weights are only stored here and persist between frames, so a limb is pulled until its
// weight is set back to 0.
void Animator::SetIKPosition(AvatarIKGoal goal, const Vec3& position) {
    goals_[static_cast<size_t>(goal)].position = position;
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    goals_[static_cast<size_t>(goal)].positionWeight = math::clamp01(weight);
}
void Animator::SetIKRotation(AvatarIKGoal goal, const Quat& rotation) {
    // Normalised because solveIk passes it to slerp, which expects unit quaternions.
    goals_[static_cast<size_t>(goal)].rotation = glm::normalize(rotation);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    goals_[static_cast<size_t>(goal)].rotationWeight = math::clamp01(weight);
}
void Animator::SetIKHintPosition(AvatarIKHint hint, const Vec3& position) {
    hints_[static_cast<size_t>(hint)].position = position;
}
void Animator::SetIKHintPositionWeight(AvatarIKHint hint, float weight) {
    hints_[static_cast<size_t>(hint)].weight = math::clamp01(weight);
}
Vec3 Animator::GetIKPosition(AvatarIKGoal goal) const {
    return goals_[static_cast<size_t>(goal)].position;
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
    return goals_[static_cast<size_t>(goal)].positionWeight;
}

// A bad chain clears all three bones instead of keeping the previous limb, and solveIk then skips
// the goal.
void Animator::setIkChain(AvatarIKGoal goal, Transform* upper, Transform* lower, Transform* end) {
    Goal& g = goals_[static_cast<size_t>(goal)];
    if (!upper || !lower || !end || !lower->isChildOf(upper) || !end->isChildOf(lower)) {
        Log::error("animator on '" + gameObject().name +
                   "': an IK limb needs upper, lower and end bones, each below the one before");
        g.upper = g.lower = g.end = nullptr;
        return;
    }
    g.upper = &upper->gameObject();
    g.lower = &lower->gameObject();
    g.end = &end->gameObject();
}

void Animator::solveIk() {
    for (size_t i = 0; i < goals_.size(); ++i) {
        Goal& g = goals_[i];
        if (g.positionWeight <= 0.0f && g.rotationWeight <= 0.0f) continue;
        GameObject* up = g.upper.get();
        GameObject* lo = g.lower.get();
        GameObject* en = g.end.get();
        if (!up || !lo || !en) {
            warnOnce("ik:" + std::to_string(i),
                     "IK goal " + std::to_string(i) + " has weight but no limb bones");
            continue;
        }
        const Hint& h = hints_[i];  // goals and hints share their side order
        if (g.positionWeight > 0.0f)
            solveTwoBoneIk(up->transform(), lo->transform(), en->transform(), g.position, g.positionWeight,
                           h.position, h.weight);
        // The rotation comes after the bend, since turning the upper bones carries the end bone
        // with them and would disturb a world rotation set earlier. A weight of 0.5 turns the end
        // bone halfway to the goal.
        if (g.rotationWeight > 0.0f) {
            Transform& t = en->transform();
            t.setRotation(math::slerp(t.rotation(), g.rotation, g.rotationWeight));
        }
    }
}

// The key, not the text, decides what counts as a repeat. Its prefix keeps a state and a parameter
// of the same name apart. The list is mutable so that const getters can report too.
void Animator::warnOnce(const std::string& key, const std::string& line) const {
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    Log::warning("animator on '" + gameObject().name + "': " + line);
}

void Animator::onLiveChanged(bool live) {
    if (live) {
        // Coming back from inactive starts over, as a fresh object would.
        if (wasLive_ && !keepStateOnDisable) rebind();
        wasLive_ = true;
        AnimatorSystem::of(Runtime::current()).add(this);
    } else if (Runtime::hasCurrent()) {
        if (auto* s = Runtime::current().system<AnimatorSystem>()) s->remove(this);
    }
}

}  // namespace lr
