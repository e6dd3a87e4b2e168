/*
 * Starts the opening motions of a pop-up's panel and close button; a null object is ignored. Each
 * sets the resting pose first and gives the tween the starting values.
 */
#include "game/engagement/PageMotion.h"

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"

void PageMotion::SlideIn(lr::GameObject* panel) {
    if (!panel) return;
    panel->transform().setLocalPosition(lr::Vec3(0.0f));
    lr::Tween::MoveFrom(panel,
                        {{"y", 1000.0f}, {"islocal", true}, {"time", 0.4f}, {"easetype", lr::Ease::Spring}});
}

void PageMotion::LateCloseButton(lr::GameObject* button, float time) {
    if (!button) return;
    // Stopped first, so a tween from an earlier opening cannot disturb the scale set next.
    lr::Tween::Stop(button);
    button->transform().setLocalScale(lr::Vec3(1.0f));
    lr::Tween::ScaleFrom(
        button, {{"x", 0.0f}, {"y", 0.0f}, {"time", time}, {"delay", 2.5f}, {"easetype", lr::Ease::Spring}});
}
