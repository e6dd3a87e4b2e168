/*
 * Pointer events only record whether the button is held; Update compares that with the state last
 * animated and starts one tween per change. A press and release that both land between two updates
 * therefore start no tween.
 */
#include "game/menu/ButtonAnimation.h"

#include "engine/tween/Tween.h"

void ButtonAnimation::OnPointerDown(const lr::PointerEvent&) {
    _pressed = true;
}

void ButtonAnimation::OnPointerUp(const lr::PointerEvent&) {
    _pressed = false;
}

void ButtonAnimation::Update() {
    if (_pressed && !mb_btnDown) ButtonDownAnim();
    if (!_pressed && mb_btnDown) ButtonUpAnim();
}

void ButtonAnimation::ButtonDownAnim() {
    mb_btnDown = true;
    lr::Tween::ScaleTo(
        &gameObject(),
        {{"x", 0.9f}, {"y", 0.9f}, {"time", 0.1f}, {"easetype", effectType}, {"IgnoreTimeScale", true}});
}

void ButtonAnimation::ButtonUpAnim() {
    // Cleared at once, so the next Update does not start the same tween again.
    mb_btnDown = false;
    lr::Tween::ScaleTo(
        &gameObject(),
        {{"x", 1.0f}, {"y", 1.0f}, {"time", 0.0f}, {"easetype", effectType}, {"IgnoreTimeScale", true}});
}
