#include "game/menu/CrossFade.h"

#include "engine/ui/Graphic.h"

namespace {
void fade(lr::Behaviour& b, float alpha, float seconds) {
    if (auto* g = b.gameObject().GetComponent<lr::Graphic>()) g->crossFadeAlpha(alpha, seconds, true);
}
}  // namespace

void CrossFade::OnEnable() {
    // Fades still due from an earlier showing would run a second blink out of step with
    // this one; each showing starts its own.
    CancelInvoke("FadeIn");
    CancelInvoke("FadeOut");
    fade(*this, 0.0f, 0.0f);
    Invoke("FadeIn", delayTime);
}

void CrossFade::OnDisable() {
    fade(*this, 1.0f, duration);
}

void CrossFade::FadeIn() {
    fade(*this, 1.0f, duration);
    if (loop) Invoke("FadeOut", duration);
}

void CrossFade::FadeOut() {
    fade(*this, 0.0f, duration);
    Invoke("FadeIn", duration);
}

const lr::OpTable* CrossFade::operations() const {
    static const lr::OpTable table = lr::OpTable::of<CrossFade>({
        {"FadeIn", &CrossFade::FadeIn},
        {"FadeOut", &CrossFade::FadeOut},
    });
    return &table;
}
