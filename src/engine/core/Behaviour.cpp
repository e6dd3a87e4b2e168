/*
 * Passes a behaviour's delayed calls and coroutines on to the current Runtime, and resolves
 * by-name calls through the table that operations() returns. A class whose table is null has no
 * operations, so each lookup of a name fails. The on... methods do the runtime's bookkeeping
 * before they hand over to the game's own hooks. Deactivation can end coroutines but leaves timers
 * pending; destruction drops both.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace lr {

bool Behaviour::hasOperation(std::string_view name) const {
    const OpTable* t = operations();
    return t && t->find(name);
}

void Behaviour::missingOperation(std::string_view how, std::string_view name) const {
    reportFault(std::string(how) + ": no operation '" + std::string(name) + "' on object '" + gameObject().name +
                "'");
}

bool Behaviour::callOperation(std::string_view name, const std::string& arg) {
    const OpTable* t = operations();
    const OpTable::Fn* fn = t ? t->find(name) : nullptr;
    if (!fn) {
        missingOperation("call", name);
        return false;
    }
    (*fn)(*this, arg);
    return true;
}

// The period of -1 marks a single call, where InvokeRepeating passes a real period.
void Behaviour::Invoke(std::string_view name, float delay) {
    Runtime::current().timers().add(*this, name, delay, -1.0f);
}

void Behaviour::InvokeRepeating(std::string_view name, float first, float period) {
    Runtime::current().timers().add(*this, name, first, period);
}

void Behaviour::CancelInvoke(std::string_view name) {
    // A name the class does not list can never be pending: the caller has mistyped it.
    if (!hasOperation(name)) missingOperation("CancelInvoke", name);
    // Runs even after an unknown name was reported, since the report does not end the call.
    Runtime::current().timers().cancel(*this, name);
}
void Behaviour::CancelInvoke() { Runtime::current().timers().cancelAll(*this); }
bool Behaviour::IsInvoking(std::string_view name) const {
    if (!hasOperation(name)) missingOperation("IsInvoking", name);
    return Runtime::current().timers().pending(*this, name);
}
bool Behaviour::IsInvoking() const { return Runtime::current().timers().pendingAny(*this); }

uint64_t Behaviour::StartCoroutine(Coroutine routine) {
    // The enabled switch is not tested, so a disabled behaviour on an active object can still
    // start routines. An id of 0 means nothing was started.
    if (!gameObject().activeInHierarchy() || !alive()) {
        Log::warning("coroutine not started: object '" + gameObject().name + "' is inactive");
        return 0;
    }
    return Runtime::current().coroutines().start(*this, std::move(routine));
}

void Behaviour::StopCoroutine(uint64_t id) { Runtime::current().coroutines().stop(id); }
void Behaviour::StopAllCoroutines() { Runtime::current().coroutines().stopAll(*this); }

void Behaviour::onAwake() {
    Runtime::current().behaviourAwoken(*this);
    Awake();
}

// Setting enabled to false on an active, living object fails all three tests below, so its
// routines carry on and just OnDisable runs.
void Behaviour::onLiveChanged(bool live) {
    if (live) {
        OnEnable();
    } else {
        // Routines end with their object's activation, not with the behaviour's enabled switch.
        if (!gameObject().activeInHierarchy() || !alive() || gameObject().isBeingDestroyed())
            Runtime::current().coroutines().stopAll(*this);
        OnDisable();
    }
}

// Cancelling comes first so that OnDestroy begins with none of this behaviour's routines or timers
// pending.
void Behaviour::onDestroyed() {
    Runtime::current().coroutines().stopAll(*this);
    Runtime::current().timers().cancelAll(*this);
    OnDestroy();
}

}  // namespace lr
