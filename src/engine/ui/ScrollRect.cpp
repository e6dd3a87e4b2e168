/*
 * Scrolls by writing the content's anchored position: y runs from 0 up to the vertical range, x
 * from minus the horizontal range to 0. The bar link works both ways. syncBar hands the bar its
 * size and value without notifying, and the bar's listener moves the content with syncing_ set, so
 * neither drives the other in a loop. LateUpdate clamps again and refreshes the bar.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"

namespace lr {

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return gameObject().GetComponent<RectTransform>();
}

float ScrollRect::scrollRangeY() const {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (!c || !v) return 0.0f;
    // Content 1000 high in a viewport of 300 gives 700; content that fits gives 0, which pins it
    // in place.
    return std::max(0.0f, c->rect().height - v->rect().height);
}

float ScrollRect::scrollRangeX() const {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (!c || !v) return 0.0f;
    return std::max(0.0f, c->rect().width - v->rect().width);
}

// Content rests with its top at the viewport's top (anchoredPosition y 0); scrolling down
// the list raises it, up to the range by which it is taller than the viewport.
float ScrollRect::verticalNormalizedPosition() const {
    RectTransform* c = content.get();
    float range = scrollRangeY();
    if (!c || range <= 0.0f) return 1.0f;
    // With a range of 700, a y of 175 gives 0.75.
    return 1.0f - math::clamp01(c->anchoredPosition().y / range);
}

void ScrollRect::setVerticalNormalizedPosition(float v) {
    RectTransform* c = content.get();
    if (!c) return;
    v = std::isnan(v) ? 1.0f : math::clamp01(v);
    Vec2 p = c->anchoredPosition();
    float before = p.y;
    p.y = (1.0f - v) * scrollRangeY();
    c->setAnchoredPosition(p);
    syncBar();
    if (p.y != before) onValueChanged.invoke(verticalNormalizedPosition());
}

float ScrollRect::horizontalNormalizedPosition() const {
    RectTransform* c = content.get();
    float range = scrollRangeX();
    if (!c || range <= 0.0f) return 0.0f;
    return math::clamp01(-c->anchoredPosition().x / range);
}

void ScrollRect::setHorizontalNormalizedPosition(float v) {
    RectTransform* c = content.get();
    if (!c) return;
    v = std::isnan(v) ? 0.0f : math::clamp01(v);
    Vec2 p = c->anchoredPosition();
    // Content moves left as the value grows: with a range of 200, 0.25 gives x -50.
    p.x = -v * scrollRangeX();
    c->setAnchoredPosition(p);
}

void ScrollRect::scrollBy(Vec2 delta) {
    RectTransform* c = content.get();
    if (!c) return;
    Vec2 p = c->anchoredPosition(), before = p;
    if (vertical) p.y = math::clamp(p.y + delta.y, 0.0f, scrollRangeY());
    if (horizontal) p.x = math::clamp(p.x + delta.x, -scrollRangeX(), 0.0f);
    // Dragging on against an end changes nothing after the clamp, so listeners aren't called.
    if (p == before) return;
    c->setAnchoredPosition(p);
    syncBar();
    onValueChanged.invoke(verticalNormalizedPosition());
}

void ScrollRect::wheel(float notches) {
    // Two notches up at 40 units each lower y by 80, which brings the top of the content nearer.
    scrollBy({0.0f, -notches * scrollSensitivity});
}

void ScrollRect::setVerticalScrollbar(Scrollbar* bar) {
    bar_ = bar;
    if (!bar) return;
    // The listener stays on the bar after this call, so it holds Refs and checks them instead of
    // capturing a raw this.
    Ref<ScrollRect> self(this);
    Ref<Scrollbar> linked(bar);
    bar->onValueChanged.add([self, linked](const float& v) {
        ScrollRect* s = self.get();
        // Ignore a bar that was linked once and has since been replaced.
        if (!s || s->syncing_ || s->bar_.get() != linked.get()) return;
        // While this is set, syncBar still updates the handle's size but doesn't write a value
        // back to the bar that is reporting one.
        s->syncing_ = true;
        s->setVerticalNormalizedPosition(v);
        s->syncing_ = false;
    });
    syncBar();
}

Scrollbar* ScrollRect::verticalScrollbar() const {
    return bar_.get();
}

void ScrollRect::syncBar() {
    Scrollbar* b = bar_.get();
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (!b || !c || !v) return;
    float ch = c->rect().height;
    // A viewport of 300 over content of 1000 gives a handle of 0.3; content without height fills
    // the bar.
    b->setSize(ch > 0.0f ? math::clamp01(v->rect().height / ch) : 1.0f);
    if (!syncing_) b->setValueWithoutNotify(verticalNormalizedPosition());
}

void ScrollRect::OnEnable() {
    syncBar();
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    Vec2 p = c->anchoredPosition();
    // An axis that is switched off keeps whatever position it was given. This correction doesn't
    // fire onValueChanged.
    Vec2 clamped(horizontal ? math::clamp(p.x, -scrollRangeX(), 0.0f) : p.x,
                 vertical ? math::clamp(p.y, 0.0f, scrollRangeY()) : p.y);
    if (clamped != p) c->setAnchoredPosition(clamped);
    syncBar();
}

}  // namespace lr
