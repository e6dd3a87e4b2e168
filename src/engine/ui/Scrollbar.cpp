/*
 * Keeps a value and a handle size, both 0..1, and expresses them as the handle's anchors, leaving
 * the placing to the layout. A press records which spot of the handle is held; dragTo then maps
 * the pointer back through the track's matrix to a fraction and solves for the value that keeps
 * that spot under it.
 */
#include "engine/ui/Scrollbar.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace lr {

namespace {
// Where a screen point falls along the bar's track, 0..1 from its minimum edge (y up).
bool trackFraction(const GameObject& track, Vec2 screenPos, bool vertical, float& out) {
    UiSystem* ui = UiSystem::current();
    UiDrawContext ctx;
    if (!RectTransform::contextOf(track, ui ? ui->screenWidth() : 1280, ui ? ui->screenHeight() : 720, ctx))
        return false;
    // A track scaled to nothing has no inverse matrix; the callers then leave the value alone.
    float det = glm::determinant(ctx.toScreen);
    if (std::fabs(det) < 1e-12f) return false;
    Vec3 local = glm::inverse(ctx.toScreen) * Vec3(screenPos, 1.0f);
    const UiRect& r = ctx.rect;
    float len = vertical ? r.height : r.width;
    if (len <= 0.0f) return false;
    out = vertical ? (local.y - r.y) / len : (local.x - r.x) / len;
    return true;
}
}  // namespace

void Scrollbar::setValue(float v) {
    float before = value_;
    setValueWithoutNotify(v);
    if (value_ != before) onValueChanged.invoke(value_);
}

void Scrollbar::setValueWithoutNotify(float v) {
    value_ = std::isnan(v) ? 0.0f : math::clamp01(v);
    updateHandle();
}

void Scrollbar::setSize(float s) {
    size_ = std::isnan(s) ? 0.0f : math::clamp01(s);
    updateHandle();
}

void Scrollbar::updateHandle() {
    RectTransform* h = handleRect.get();
    if (!h) return;
    int axis = vertical() ? 1 : 0;
    float pos = reversed() ? 1.0f - value_ : value_;
    // The handle travels only over the part of the track it doesn't cover: value 0.5 with size 0.2
    // spans 0.4 to 0.6.
    float lo = pos * (1.0f - size_);
    h->anchorMin[axis] = lo;
    h->anchorMax[axis] = lo + size_;
    h->anchorMin[1 - axis] = 0.0f;
    h->anchorMax[1 - axis] = 1.0f;
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    updateHandle();
}

void Scrollbar::OnPointerDown(const PointerEvent& e) {
    if (!isInteractable()) return;
    pressChanged(+1);
    const GameObject* track = &gameObject();
    // Anchors are fractions of the handle's parent, so the pointer must be measured against that
    // same rectangle.
    if (RectTransform* h = handleRect.get(); h && h->gameObject().parent()) track = h->gameObject().parent();
    float f;
    if (!trackFraction(*track, e.position, vertical(), f)) return;
    float lo = (reversed() ? 1.0f - value_ : value_) * (1.0f - size_);
    // Grabbing the handle keeps the spot under the finger; a press on the track centres it.
    grab_ = (f >= lo && f <= lo + size_ && size_ > 0.0f) ? (f - lo) / size_ : 0.5f;
    // With the handle at 0.4 to 0.6, a press at 0.45 gives a grab of 0.25 and the value stays 0.5;
    // a press at 0.8 centres the handle, giving 0.875.
    dragTo(e.position);
}

void Scrollbar::OnPointerUp(const PointerEvent&) {
    pressChanged(-1);
}

void Scrollbar::dragTo(Vec2 screenPos) {
    if (size_ >= 1.0f) return;  // nothing to scroll
    const GameObject* track = &gameObject();
    if (RectTransform* h = handleRect.get(); h && h->gameObject().parent()) track = h->gameObject().parent();
    float f;
    if (!trackFraction(*track, screenPos, vertical(), f)) return;
    // Solves updateHandle's placement for the value. The check on size_ above keeps the divisor
    // from being zero, and setValue clamps pointers beyond the ends.
    float v = (f - grab_ * size_) / (1.0f - size_);
    setValue(reversed() ? 1.0f - v : v);
}

}  // namespace lr
