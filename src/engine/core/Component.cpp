/*
 * Works out whether a component is live from its own switch and its object's activation, and fires
 * the hooks when that changes.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"

namespace lr {

Transform& Component::transform() const { return owner_->transform(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!owner_->isUnderConstruction()) refreshState();
}

void Component::refreshState() {
    if (!alive()) return;
    bool objectActive = owner_->activeInHierarchy();
    if (objectActive && !awoken_) {
        awoken_ = true;
        onAwake();
        // onAwake runs game code, which may have destroyed this component.
        if (!alive()) return;
    }
    bool live = objectActive && enabled_;
    if (live != live_) {
        // Stored before the hook, so a nested refresh compares against the new state.
        live_ = live;
        onLiveChanged(live);
    }
}

}  // namespace lr
