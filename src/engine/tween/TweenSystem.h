#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/core/Object.h"
#include "engine/core/RuntimeSystem.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenPath.h"

namespace lr {

class GameObject;

/// What a tween drives; tweens of the same property on one object replace each other.
enum class TweenProperty { Position, Rotation, Scale, Path, Value };

/// One tween, built by Tween's operations and run by the TweenSystem.
struct TweenJob {
    Ref<GameObject> target;
    TweenProperty property = TweenProperty::Position;
    Ease ease = Ease::EaseOutExpo;
    LoopType loop = LoopType::None;
    float duration = 1.0f;  // seconds; 0 jumps to the end when the tween starts
    float delay = 0.0f;     // seconds before it starts
    float speed = 0.0f;     // > 0: units (or degrees) per second, replacing duration
    bool ignoreTimeScale = false;
    bool local = false;
    // Start and end values. "To" tweens read `from` when they start; "from" tweens fix it
    // at the call; "by" tweens add (or, for scale, multiply) `amount` when they start.
    Vec3 from{0.0f};
    Vec3 to{0.0f};
    Vec3 amount{0.0f};
    bool fromFixed = false;
    bool relative = false;
    uint8_t axes = 7;  // bit per axis the tween writes (x=1, y=2, z=4)
    // Path moves.
    std::vector<Vec3> pathPoints;
    bool joinPath = true;  // start from where the object is, not at the first node
    TweenCurve curve;
    bool orientToPath = false;
    bool hasLookTarget = false;
    Vec3 lookPoint{0.0f};
    Ref<GameObject> lookObject;
    float lookTime = 0.0f;
    // Value tweens.
    std::function<void(float)> onUpdate;
    // Completion: an operation sent with SendMessage to onCompleteTarget (or the target).
    std::string onComplete;
    Ref<GameObject> onCompleteTarget;

    float elapsed = 0.0f;  // seconds since the delay ended
    bool started = false;
    bool done = false;
    uint64_t serial = 0;  // order of creation
};

/// Advances every tween once per frame after timers and routines, with the scaled delta (or
/// the unscaled one for tweens that ignore the time scale). A tween of a destroyed object is
/// dropped; one whose object is inactive waits. Main thread only.
class TweenSystem : public RuntimeSystem {
  public:
    /// The runtime's tween system, added when missing.
    static TweenSystem& of(Runtime& rt);

    void onTween(Runtime& rt, float scaledDt, float unscaledDt) override;

    /// Starts a tween; one of the same property on the same object is replaced.
    void add(TweenJob job);
    void stop(GameObject* obj);
    int count(GameObject* obj) const;
    size_t size() const { return jobs_.size(); }

  private:
    void start(TweenJob& job);
    void step(TweenJob& job, float dt);
    void apply(TweenJob& job, float u, float dt);
    void finish(TweenJob& job);
    std::vector<std::unique_ptr<TweenJob>> jobs_;
    std::vector<std::unique_ptr<TweenJob>> pending_;  // added while the jobs run
    bool running_ = false;
    uint64_t serial_ = 0;
};

}  // namespace lr
