#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/OpTable.h"

namespace lr {

class Collider;
struct Collision;
struct PointerEvent;

/// Base of every game class. The runtime calls the hooks at fixed moments:
/// Awake (creation, or first activation of an object created inactive), OnEnable (every
/// activation), Start (once, before the object's first fixed step or frame), FixedUpdate,
/// Update, LateUpdate, OnDisable, OnDestroy; contacts and triggers from the physics step;
/// pointer events from the UI; application pause and quit. Main thread only.
class Behaviour : public Component {
public:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnAnimatorIK(int layer) { (void)layer; }
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    /// The pointer that pressed this object moved while held (`position` is where it is now,
    /// `pressPosition` where it went down). Not while it scrolls a list.
    virtual void OnPointerDrag(const PointerEvent&) {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}

    /// The operations this class can be called by name. Override with a static table.
    virtual const OpTable* operations() const { return nullptr; }
    /// Calls an operation by name; false (and a fault, see reportFault) when the class has
    /// none of that name. The timer and cancel calls below report such a name the same way.
    bool callOperation(std::string_view name, const std::string& arg = {});
    bool hasOperation(std::string_view name) const;
    /// Reports a by-name call (`how`: "Invoke", "SendMessage", ...) to a name this class lacks.
    void missingOperation(std::string_view how, std::string_view name) const;

    /// Calls operation `name` after `delay` seconds of scaled time (0: at the next timer pass).
    void Invoke(std::string_view name, float delay);
    /// Calls `name` after `first` seconds, then every `period` seconds.
    void InvokeRepeating(std::string_view name, float first, float period);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;

    /// Starts a routine: it runs at once up to its first wait. Returns an id for StopCoroutine.
    uint64_t StartCoroutine(Coroutine routine);
    void StopCoroutine(uint64_t id);
    void StopAllCoroutines();

    bool started() const { return started_; }
    bool isActiveAndEnabled() const { return isLive(); }

protected:
    void onAwake() override;
    void onLiveChanged(bool live) override;
    void onDestroyed() override;

private:
    friend class Runtime;
    bool started_ = false;
};

}  // namespace lr
