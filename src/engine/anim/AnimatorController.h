#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace lr {

/// Kind of a controller parameter.
enum class AnimatorParameterType { Trigger, Bool, Float };

/// A named parameter with its starting value.
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type;
    float defaultValue = 0.0f;  // bools: 0 or 1
};

/// A state of the machine: a clip played at a speed, looping or not. A state without a clip
/// holds the pose and counts one second per cycle.
struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1.0f;
    bool loop = false;
};

/// One condition of a transition.
struct AnimatorCondition {
    enum class Mode { Trigger, BoolIs, FloatGreater, FloatLess };
    Mode mode = Mode::Trigger;
    std::string parameter;
    bool boolValue = true;
    float threshold = 0.0f;
};

/// A transition from a state (or from any state) to a state: taken when every condition
/// holds and, with an exit time, once the state's normalised time reaches it. A trigger in
/// the conditions is consumed when the transition is taken. `duration` is the cross-fade in
/// seconds (0: cut).
struct AnimatorTransition {
    std::string from;  // a state name, or AnimatorController::kAnyState
    std::string to;
    std::vector<AnimatorCondition> conditions;
    std::optional<float> exitTime;  // normalised (1 = end of clip)
    float duration = 0.0f;
    /// From any state only: whether a transition may enter the state it is already in.
    bool canTransitionToSelf = false;
};

/// A state machine shared by every animator that plays it. Built in code (states and
/// parameters before the transitions that name them; a transition naming an unknown one is
/// reported and left out); read-only while animators use it. Main thread only.
class AnimatorController {
  public:
    static constexpr std::string_view kAnyState = "Any State";

    explicit AnimatorController(std::string name = "Controller") : name(std::move(name)) {}
    std::string name;

    /// The first state added is the default until setDefaultState.
    AnimatorController& addState(std::string name, std::shared_ptr<const AnimationClip> clip,
                                 float speed = 1.0f, std::optional<bool> loop = std::nullopt);
    AnimatorController& setDefaultState(std::string_view name);
    AnimatorController& addTrigger(std::string name);
    AnimatorController& addBool(std::string name, bool value = false);
    AnimatorController& addFloat(std::string name, float value = 0.0f);
    AnimatorController& addTransition(AnimatorTransition t);
    /// Shorthands: on a trigger, on a bool value, at the end of the clip.
    AnimatorController& onTrigger(std::string from, std::string to, std::string trigger,
                                  float duration = 0.0f);
    AnimatorController& onBool(std::string from, std::string to, std::string param, bool value,
                               float duration = 0.0f);
    AnimatorController& onExit(std::string from, std::string to, float duration = 0.0f,
                               float exitTime = 1.0f);

    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    int defaultState() const { return default_; }
    /// Index of a state, or -1.
    int stateIndex(std::string_view name) const;
    const AnimatorParameter* parameter(std::string_view name) const;

  private:
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    std::vector<AnimatorParameter> parameters_;
    int default_ = 0;
};

}  // namespace lr
