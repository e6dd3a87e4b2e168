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

/// One running tween (built by Tween's operations).
struct TweenJob {
    Ref<GameObject> target;
    GameObject* owner = nullptr;  // identity for Stop/Count, valid while `target` is
    TweenProperty property = TweenProperty::Position;
    Ease ease = Ease::EaseOutExpo;
    LoopType loop = LoopType::None;
    float duration = 1.0f;
    float delay = 0.0f;
    bool ignoreTimeScale = false;
    bool local = false;
    Vec3 from{0.0f};
    Vec3 to{0.0f};
    uint8_t axes = 7;  // bit per axis the tween writes (x=1, y=2, z=4)
    // Path moves.
    TweenCurve curve;
    bool orientToPath = false;
    bool hasLookTarget = false;
    Vec3 lookPoint{0.0f};
    Ref<GameObject> lookObject;
    float lookTime = 0.0f;
    // Value tweens.
    std::function<void(float)> onUpdate;
    // Completion.
    std::string onComplete;
    Ref<GameObject> onCompleteTarget;

    float elapsed = 0.0f;  // time since the delay ended
    bool started = false;
    bool reverse = false;  // ping-pong on its way back
    bool done = false;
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
    void step(TweenJob& job, float dt);
    void apply(TweenJob& job, float u);
    std::vector<std::unique_ptr<TweenJob>> jobs_;
};

}  // namespace lr
