/*
 * Assembles the states, parameters and transitions that an Animator later plays, through calls
 * that return the controller for chaining. States and parameters must be added before the
 * transitions or default that name them, because names are checked on the spot. Bad entries are
 * logged and left out, so the stored tables stay consistent, and Animator relies on that when it
 * looks names up without checking again.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/core/Log.h"

namespace lr {

AnimatorController& AnimatorController::addState(std::string stateName,
                                                 std::shared_ptr<const AnimationClip> clip, float speed,
                                                 std::optional<bool> loop) {
    // Unique names keep stateIndex unambiguous.
    if (stateIndex(stateName) >= 0) {
        Log::error("animator controller '" + name + "': state '" + stateName +
                   "' added twice; kept the first");
        return *this;
    }
    // Worked out before clip is moved from below. An explicit loop argument overrides the clip's
    // own flag, and a state with no clip does not loop by default.
    bool loops = loop.value_or(clip ? clip->loop : false);
    states_.push_back({std::move(stateName), std::move(clip), speed, loops});
    return *this;
}

// An unknown name leaves the previous default in place.
AnimatorController& AnimatorController::setDefaultState(std::string_view stateName) {
    int i = stateIndex(stateName);
    if (i < 0)
        Log::error("animator controller '" + name + "': no state '" + std::string(stateName) +
                   "' to make default");
    else
        default_ = i;
    return *this;
}

// Appends to the list and never reorders it, since Animator stores its values by position here.
// All kinds share one float: triggers start at 0 and bools are 0 or 1.
static AnimatorController& addParam(AnimatorController& c, std::vector<AnimatorParameter>& params,
                                    std::string n, AnimatorParameterType type, float value) {
    for (auto& p : params)
        if (p.name == n) {
            Log::error("animator controller '" + c.name + "': parameter '" + n +
                       "' added twice; kept the first");
            return c;
        }
    params.push_back({std::move(n), type, value});
    return c;
}

AnimatorController& AnimatorController::addTrigger(std::string n) {
    return addParam(*this, parameters_, std::move(n), AnimatorParameterType::Trigger, 0.0f);
}
AnimatorController& AnimatorController::addBool(std::string n, bool value) {
    return addParam(*this, parameters_, std::move(n), AnimatorParameterType::Bool, value ? 1.0f : 0.0f);
}
AnimatorController& AnimatorController::addFloat(std::string n, float value) {
    return addParam(*this, parameters_, std::move(n), AnimatorParameterType::Float, value);
}

// Every name is checked before deciding, so one call reports all its mistakes, and a single bad
// name drops the whole transition. The order of adding is the priority: Animator takes the first
// one that holds.
AnimatorController& AnimatorController::addTransition(AnimatorTransition t) {
    // Wrong names in a hand-built controller would otherwise just never fire.
    bool ok = true;
    if (t.from != kAnyState && stateIndex(t.from) < 0) {
        Log::error("animator controller '" + name + "': transition from unknown state '" + t.from + "'");
        ok = false;
    }
    if (stateIndex(t.to) < 0) {
        Log::error("animator controller '" + name + "': transition to unknown state '" + t.to + "'");
        ok = false;
    }
    for (const auto& c : t.conditions)
        if (!parameter(c.parameter)) {
            Log::error("animator controller '" + name + "': transition " + t.from + " -> " + t.to +
                       " uses unknown parameter '" + c.parameter + "'");
            ok = false;
        }
    if (ok) transitions_.push_back(std::move(t));
    return *this;
}

AnimatorController& AnimatorController::onTrigger(std::string from, std::string to, std::string trigger,
                                                  float duration) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    // The last two values fill the bool and threshold fields, which Trigger mode does not read.
    t.conditions.push_back({AnimatorCondition::Mode::Trigger, std::move(trigger), true, 0.0f});
    t.duration = duration;
    return addTransition(std::move(t));
}

AnimatorController& AnimatorController::onBool(std::string from, std::string to, std::string param,
                                               bool value, float duration) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions.push_back({AnimatorCondition::Mode::BoolIs, std::move(param), value, 0.0f});
    t.duration = duration;
    return addTransition(std::move(t));
}

AnimatorController& AnimatorController::onExit(std::string from, std::string to, float duration,
                                               float exitTime) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.exitTime = exitTime;
    t.duration = duration;
    return addTransition(std::move(t));
}

int AnimatorController::stateIndex(std::string_view n) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == n) return static_cast<int>(i);
    return -1;
}

// The pointer refers into the parameter list, so adding another parameter can invalidate it.
// Animator subtracts the start of the list from it to get an index.
const AnimatorParameter* AnimatorController::parameter(std::string_view n) const {
    for (const auto& p : parameters_)
        if (p.name == n) return &p;
    return nullptr;
}

}  // namespace lr
