#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Object.h"

namespace lr {

class GameObject;

class Transform;

/// Limb ends the IK can pull.
enum class AvatarIKGoal { LeftHand, RightHand, LeftFoot, RightFoot };
/// Middle joints the IK can bend towards.
enum class AvatarIKHint { LeftElbow, RightElbow, LeftKnee, RightKnee };

/// Plays an AnimatorController on its object: once per frame after LateUpdate the
/// AnimatorSystem advances the state machine, applies the clip pose, calls OnAnimatorIK(0)
/// on the object's behaviours and solves two-bone IK for every goal with weight > 0.
/// A trigger stays set until a transition consumes it. Unknown parameter names are logged
/// once and ignored. Main thread only.
class Animator : public Component {
  public:
    /// Hook that receives UI alpha curves: (animated object, alpha 0..1). Set by the UI.
    using AlphaHook = std::function<void(GameObject&, float)>;

    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    /// Sets the controller and enters its default state with default parameters.
    void setController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
    /// Playback speed multiplier on top of each state's speed.
    float speed = 1.0f;
    /// Counts unscaled time (menus animating while the game is paused).
    bool unscaledTime = false;
    /// Keep state and parameters while the object is inactive; by default reactivation
    /// starts again from the default state.
    bool keepStateOnDisable = false;
    /// Receives alpha curves; when empty the global hook does.
    AlphaHook alphaHook;
    static void setGlobalAlphaHook(AlphaHook hook);

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    /// Jumps to a state at a normalised time (no cross-fade).
    void Play(std::string_view stateName, float normalizedTime = 0.0f);
    /// Back to the default state, parameters at their defaults.
    void rebind();

    std::string currentStateName() const;
    /// Time in the current state over its clip length: held at 1 at the end of a clip that
    /// does not loop; counts on for loops (2.5 is half-way through the third cycle).
    float normalizedTime() const;
    bool isInTransition() const { return next_ >= 0; }
    /// Target state of the running cross-fade, or "".
    std::string nextStateName() const;

    // Inverse kinematics: goals in world space, weights 0..1.
    void SetIKPosition(AvatarIKGoal goal, const Vec3& position);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotation(AvatarIKGoal goal, const Quat& rotation);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    void SetIKHintPosition(AvatarIKHint hint, const Vec3& position);
    void SetIKHintPositionWeight(AvatarIKHint hint, float weight);
    Vec3 GetIKPosition(AvatarIKGoal goal) const;
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    /// The bones of one limb: upper (shoulder/hip) -> lower (elbow/knee) -> end (hand/foot).
    /// The hint of the same side (LeftHand <-> LeftElbow, ...) bends it.
    void setIkChain(AvatarIKGoal goal, Transform* upper, Transform* lower, Transform* end);

    /// One animation update (called by AnimatorSystem): state machine, pose, OnAnimatorIK, IK.
    void update(float dt);

  protected:
    void onLiveChanged(bool live) override;

  private:
    struct Goal {
        Vec3 position{0.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float positionWeight = 0.0f;
        float rotationWeight = 0.0f;
        Ref<GameObject> upper, lower, end;
    };
    struct Hint {
        Vec3 position{0.0f};
        float weight = 0.0f;
    };
    struct Sample {
        GameObject* object;
        ClipChannel channel;
        Vec3 value;
    };
    struct PendingEvent {
        float time;
        std::string operation;
    };

    bool ready() const;
    int paramIndex(std::string_view name, AnimatorParameterType type) const;
    void enter(int state);
    bool tryTransitions(float prevNorm, float curNorm);
    void advance(float dt);
    void collectEvents(int state, float fromTime, float toTime, bool includeStart);
    void applyPose();
    void sampleState(int state, float time, std::vector<Sample>& out);
    void solveIk();
    float stateLength(int state) const;
    float sampleTime(int state, float time) const;
    GameObject* resolve(const std::string& path);
    void warnOnce(const std::string& key, const std::string& line) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<float> params_;  // by controller parameter index; triggers and bools 0/1
    int current_ = -1;
    float time_ = 0.0f;   // seconds in the current state (unwrapped for loops)
    bool fresh_ = false;  // events at time 0 of the current state still to fire
    int next_ = -1;       // cross-fade target, or -1
    float nextTime_ = 0.0f;
    bool nextFresh_ = false;
    float fade_ = 0.0f;
    float fadeDuration_ = 0.0f;
    bool wasLive_ = false;
    std::array<Goal, 4> goals_{};
    std::array<Hint, 4> hints_{};
    std::unordered_map<std::string, Ref<GameObject>> pathCache_;
    mutable std::vector<std::string> warned_;  // names and paths already reported
    std::vector<PendingEvent> events_;
    std::vector<Sample> samples_, nextSamples_;
};

}  // namespace lr
