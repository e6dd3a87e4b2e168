#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Object.h"

namespace lr {

/// Root of a UI tree, drawn over the 3D view. Layout is in reference units: the canvas
/// scales a 1280x720 reference to the screen so that the whole reference fits (see
/// ScreenMatch). Canvases draw in ascending `sortingOrder` (overlays go high); the one on top
/// gets pointer events first. Main thread only.
class Canvas : public Component {
  public:
    enum class RenderMode { ScreenSpaceOverlay };
    /// How the reference meets a screen of another shape.
    enum class ScreenMatch {
        /// The smaller of the width's and the height's scale: the whole reference rectangle
        /// is on every screen, so what lays out apart at 1280x720 lays out apart at any shape,
        /// and a longer or taller screen gives its extra room to the edges.
        Expand,
        /// Blends matching the width and the height by `matchWidthOrHeight`; on a screen of
        /// another shape part of the reference may fall off it.
        Blend,
    };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    Vec2 referenceResolution{1280.0f, 720.0f};
    ScreenMatch screenMatch = ScreenMatch::Expand;
    /// With Blend: 0 matches the width, 1 the height, in between blends them on a log scale.
    float matchWidthOrHeight = 0.5f;
    /// With Expand, on a screen taller than wide: how many reference units its width is to
    /// hold, for a tree that lays out narrower than the reference (a card in the middle, a
    /// column), so that it draws larger there than the whole reference's width would allow; the
    /// extra height goes to the top and bottom edges. 0 (or anything wider than the reference)
    /// keeps the reference's rule.
    float uprightWidth = 0.0f;
    /// With `uprightWidth`: how many reference units tall the tree is on an upright screen, for
    /// one that stands its parts in a taller arrangement there; 0 is the reference's height.
    float uprightHeight = 0.0f;
    /// Arrow keys may move a selection between this canvas's buttons (off for a HUD whose
    /// arrows steer).
    bool keyboardNavigation = true;
    /// A canvas inside another one is normally drawn as part of that one's tree. With this
    /// set it is drawn and hit on its own, in `sortingOrder` among the other canvases, while
    /// it still lays out in its parents' rectangles and shows only while they do: a control
    /// that belongs to a panel can stand above a page drawn after that panel.
    bool overrideSorting = false;

    /// Screen pixels per reference unit for a screen of this size. A canvas inside another one
    /// lays out in its parents' rectangles, so it takes the outermost canvas's scale.
    float scaleFactor(int screenWidth, int screenHeight) const;
    /// Every live canvas of the current runtime, in registration order (sorted by the caller).
    static std::vector<Canvas*> liveCanvases();
    /// The canvas an object is drawn with: its nearest canvas that sorts on its own (the
    /// outermost, or a nested one with `overrideSorting`), or null outside any canvas.
    static Canvas* drawnWith(const GameObject& obj);
    /// Whether this canvas is drawn as a root of its own rather than inside a parent's tree.
    bool sortsOnItsOwn() const;

  protected:
    void onLiveChanged(bool live) override;

  private:
    uint64_t serial_ = 0;  // registration order, the tie-break between equal sorting orders
    friend class UiSystem;
};

}  // namespace lr
