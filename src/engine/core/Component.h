#pragma once
#include "engine/core/Object.h"

namespace lr {

class GameObject;
class Transform;

/// Anything attached to a game object: behaviours, bodies, colliders, renderers, sources.
/// A component is "live" while it is enabled and its object is active in the hierarchy;
/// engine components join their world (physics, renderer, audio) while live.
class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    /// Enabled, alive and the object active in the hierarchy.
    bool isLive() const { return live_; }

protected:
    Component() = default;
    /// Called once, the first time the object is active in the hierarchy (behaviours: Awake).
    virtual void onAwake() {}
    /// Called whenever isLive() changes.
    virtual void onLiveChanged(bool live) { (void)live; }
    /// Called once when destroyed, after onLiveChanged(false), only if onAwake ran.
    virtual void onDestroyed() {}

private:
    friend class GameObject;
    friend class Runtime;
    void refreshState();
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool live_ = false;
    bool awoken_ = false;
};

}  // namespace lr
