#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace lr {

class RectTransform;

/// A scroll bar: `value` 0..1 (clamped) places the handle along the bar, `size` 0..1 is the
/// handle's share of the bar. Dragging anywhere on the bar moves the handle under the
/// pointer. The handle's anchors are set from value and size.
class Scrollbar : public Selectable {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::BottomToTop;
    /// The handle (a child of the bar's sliding area, often of the bar itself).
    Ref<RectTransform> handleRect;
    UiValueEvent<float> onValueChanged;

    float value() const { return value_; }
    /// Clamped to 0..1 (not-a-number counts as 0); fires onValueChanged on change.
    void setValue(float v);
    /// Same, without firing onValueChanged (linked scroll views use it).
    void setValueWithoutNotify(float v);
    float size() const { return size_; }
    void setSize(float s);

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnEnable() override;
    /// Moves the handle under a pointer (screen pixels); the UI calls it while dragging.
    void dragTo(Vec2 screenPos);

  private:
    void updateHandle();
    bool vertical() const {
        return direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    }
    bool reversed() const {
        return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    }
    float value_ = 0.0f;
    float size_ = 0.2f;
    float grab_ = 0.5f;  // where on the handle (0..1) the pointer holds it
};

}  // namespace lr
