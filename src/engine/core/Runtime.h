#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CoroutineScheduler.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/RuntimeSystem.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/TypeLookups.h"
#include "engine/core/TimerQueue.h"

namespace lr {

class Behaviour;
class Component;
class GameObject;

/// Owns every game object and drives the frame. One runtime is current at a time (the
/// game's, or a test's); game code reaches it through Runtime::current(). Main thread only.
///
/// Frame order of tick(): input -> fixed steps (each: FixedUpdate of all, then every
/// system's onFixedStep: physics step, contacts and triggers) -> Update -> due timers and
/// routines -> tweens -> LateUpdate -> animation and IK -> audio -> render -> destruction
/// and scene loads requested this frame.
class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& current();
    static bool hasCurrent();

    /// Advances one frame by `unscaledDt` seconds of real time.
    void tick(float unscaledDt);
    /// Applies a pending scene load now (used at start-up and by tests).
    void applyPendingSceneLoad();

    Time& time() { return time_; }
    TimerQueue& timers() { return timers_; }
    CoroutineScheduler& coroutines() { return coroutines_; }
    SceneManager& scenes() { return scenes_; }
    Resources& resources() { return resources_; }

    /// Adds a subsystem (owned); hooks run in the order systems were added. Safe to call from
    /// inside a hook: the new system joins the rest of that frame's passes.
    template <class T>
    T* addSystem(std::unique_ptr<T> s) {
        T* p = s.get();
        systemLookups_.forget();
        systems_.push_back(std::move(s));
        return p;
    }
    template <class T>
    T* system() const {
        T* found = nullptr;
        if (systemLookups_.find(found)) return found;
        for (auto& s : systems_)
            if (auto* p = dynamic_cast<T*>(s.get())) {
                found = p;
                break;
            }
        return systemLookups_.remember(found);
    }

    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    GameObject* findObject(std::string_view name) const;
    GameObject* findObjectWithTag(std::string_view tag) const;
    std::vector<GameObject*> findObjectsWithTag(std::string_view tag) const;
    std::vector<GameObject*> rootObjects() const;
    size_t objectCount() const { return objects_.size(); }
    size_t behaviourCount() const { return behaviours_.size(); }

    /// Destruction takes effect at once for callbacks; memory is freed at the end of the frame.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void Destroy(GameObject* object, float delay);
    void DontDestroyOnLoad(GameObject* object);

    void sendApplicationPause(bool paused);
    void sendApplicationQuit();

    /// Fixed steps run at most this many times per frame; the rest of a long frame is dropped.
    int maxFixedStepsPerFrame = 10;

    // Called by GameObject and components.
    void componentAdded(Component& c);
    void behaviourAwoken(Behaviour& b);
    void objectActivationChanged(GameObject&, bool) {}
    bool building() const { return buildDepth_ > 0; }

private:
    friend class BuildScope;
    void beginBuild() { ++buildDepth_; }
    void endBuild();
    void runStarts();
    void flushDestroyed();
    void runDelayedDestroys();

    Time time_;
    TimerQueue timers_;
    CoroutineScheduler coroutines_;
    SceneManager scenes_;
    Resources resources_;
    std::vector<std::unique_ptr<RuntimeSystem>> systems_;
    mutable TypeLookups systemLookups_;  // system()'s answers, forgotten as a system is added

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<GameObject*> withDeadComponents_;
    std::vector<Behaviour*> behaviours_;
    std::vector<Behaviour*> pendingStarts_;
    std::vector<GameObject*> constructing_;
    struct DelayedDestroy {
        std::weak_ptr<Lifetime> life;
        GameObject* object;
        double due;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    int buildDepth_ = 0;
    int sceneSerial_ = 1;
    bool hasDeadBehaviours_ = false;
    bool hasDeadObjects_ = false;  // the live list is only walked on frames that destroyed an object
    Runtime* previous_ = nullptr;
};

/// While alive, new objects are built without their Awake/OnEnable; when the outermost
/// scope ends, every new active behaviour gets Awake then OnEnable, parents first.
class BuildScope {
public:
    explicit BuildScope(Runtime& rt) : rt_(rt) { rt_.beginBuild(); }
    BuildScope() : BuildScope(Runtime::current()) {}
    ~BuildScope() { rt_.endBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

private:
    Runtime& rt_;
};

/// Game-side shorthands on the current runtime.
void Destroy(GameObject* object);
void Destroy(GameObject* object, float delay);
void Destroy(Component* component);
void DontDestroyOnLoad(GameObject* object);

}  // namespace lr
