/*
 * Decides whether a control can be used and tints its graphic to match. The tint is worked out
 * again in LateUpdate, so a changed switch or CanvasGroup shows without anyone reporting it.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace lr {

bool Selectable::isInteractable() const {
    if (!interactable || !isLive()) return false;
    for (const GameObject* g = &gameObject(); g; g = g->parent())
        if (const CanvasGroup* cg = g->GetComponent<CanvasGroup>(); cg && !cg->interactable) return false;
    return true;
}

Graphic* Selectable::tintTarget() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return gameObject().GetComponent<Graphic>();
}

void Selectable::applyTint() {
    Graphic* g = tintTarget();
    if (!g) return;
    // Disabled is tested first, so it wins even while the control is held.
    g->setTint(!isInteractable() ? colors.disabled : isPressed() ? colors.pressed : colors.normal);
}

void Selectable::pressChanged(int delta) {
    // A count, not a flag: with two fingers down, lifting one leaves the control pressed. The
    // floor of 0 absorbs a release whose press was never counted.
    pressCount_ = std::max(0, pressCount_ + delta);
    applyTint();
}

void Selectable::OnEnable() {
    applyTint();
}

void Selectable::OnDisable() {
    // A control hidden while held must not come back looking pressed.
    pressCount_ = 0;
    if (Graphic* g = tintTarget()) g->setTint(colors.normal);
}

void Selectable::LateUpdate() {
    applyTint();
}

}  // namespace lr
