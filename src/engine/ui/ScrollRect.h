#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Mathf.h"
#include "engine/core/Object.h"
#include "engine/ui/UiEvent.h"

namespace lr {

class RectTransform;
class Scrollbar;

/// Scrolls a content rectangle inside a viewport, which clips it (drawing and hits).
/// Content is expected anchored at the viewport's top; it moves by dragging anywhere over
/// it (a drag that starts on a button cancels that button's click) and by the mouse wheel.
/// Positions clamp at the ends. A linked scroll bar follows and drives the position.
class ScrollRect : public Behaviour {
  public:
    Ref<RectTransform> content;
    /// Defaults to this object's rectangle.
    Ref<RectTransform> viewport;
    bool vertical = true;
    bool horizontal = false;
    /// Reference units per wheel notch.
    float scrollSensitivity = 40.0f;
    UiValueEvent<float> onValueChanged;

    /// 1 at the top of the content, 0 at the bottom (1 also when it all fits).
    float verticalNormalizedPosition() const;
    void setVerticalNormalizedPosition(float v);
    float horizontalNormalizedPosition() const;
    void setHorizontalNormalizedPosition(float v);

    /// Links a scroll bar both ways (null unlinks).
    void setVerticalScrollbar(Scrollbar* bar);
    Scrollbar* verticalScrollbar() const;

    /// Moves the content by a drag delta in reference units (y up), clamped.
    void scrollBy(Vec2 delta);
    /// One wheel step: positive scrolls towards the top.
    void wheel(float notches);

    void OnEnable() override;
    /// Keeps the position inside the range and the bar's handle size when the content resizes.
    void LateUpdate() override;

  private:
    RectTransform* viewRect() const;
    float scrollRangeY() const;
    float scrollRangeX() const;
    void syncBar();
    Ref<Scrollbar> bar_;
    bool syncing_ = false;
};

}  // namespace lr
