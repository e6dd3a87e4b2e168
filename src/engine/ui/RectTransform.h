#pragma once

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/UiRect.h"

namespace lr {

class Canvas;
class GameObject;

/// Layout of a UI element inside its parent's rectangle, in reference units (y up).
/// The anchors (0..1 of the parent rect) give a reference rectangle; the element's size is
/// that rectangle's size plus `sizeDelta`; its pivot sits at the anchors' point (chosen by
/// the pivot) plus the transform's localPosition x, y. The transform's localScale and its z
/// angle scale and turn the element about its pivot, so ordinary tweens animate UI too.
/// An object under a canvas without a RectTransform fills its parent's rectangle.
class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100.0f, 100.0f};

    /// The transform's localPosition x, y.
    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 p);
    /// Anchors 0..1, no size difference: fill the parent.
    void stretch();
    /// Both anchors at one point of the parent (0..1), with a fixed size.
    void anchorAt(Vec2 anchor, Vec2 size);

    /// The element's own rectangle in reference units, relative to its pivot (y up).
    UiRect rect() const;
    /// Screen-aligned bounds on the current screen, in pixels (origin top-left).
    UiRect screenRect() const;
    /// Middle of the element on the current screen, in pixels.
    Vec2 screenCenter() const;
    /// The canvas this element belongs to (nearest above, or its own), or null.
    Canvas* canvas() const;

    /// Layout of one element given its parent's rectangle: its rectangle (local) and the
    /// matrix from its frame to the parent's frame. `rt` may be null (fills the parent).
    static void layout(const RectTransform* rt, const GameObject& obj, const UiRect& parentRect, UiRect& rect,
                       Mat3& toParent);
    /// The element's full draw context on a screen of this size (walks up to the canvas).
    static bool contextOf(const GameObject& obj, int screenWidth, int screenHeight, UiDrawContext& out);
};

}  // namespace lr
