/*
 * Replays a delayed scale-up from zero at each enable and clears up after it at each disable.
 */
#include "game/menu/Buttonanim.h"

#include "engine/tween/Tween.h"

void Buttonanim::OnEnable() {
    lr::Tween::ScaleFrom(
        &gameObject(),
        {{"x", 0.0f}, {"y", 0.0f}, {"time", 0.5f}, {"delay", delayvalue}, {"easetype", "easeoutback"}});
}

void Buttonanim::OnDisable() {
    // Full scale is put back because the next ScaleFrom ends at the scale it finds.
    transform().setLocalScale(lr::Vec3(1.0f));
    lr::Tween::Stop(&gameObject());
}
