#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace lr {

/// A picture or a flat-coloured panel. `sprite` null draws the rectangle in `color`.
/// Filled images show `fillAmount` (0..1, clamped) of themselves: a bar growing from one
/// side, or a pie sweep for rings and countdowns.
class Image : public Graphic {
  public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    /// Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    /// Radial360 0 bottom, 1 right, 2 top, 3 left.
    enum FillOrigin { Left = 0, Right = 1, Bottom = 0, Top = 1 };
    enum RadialOrigin { RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3 };

    SpriteRef sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    /// Simple and Filled: fit the sprite inside the rect keeping its width/height ratio.
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    /// Clamped to 0..1; not-a-number counts as 0.
    void setFillAmount(float amount);

    void populate(UiMesh& mesh, const UiDrawContext& ctx) override;

  private:
    float fillAmount_ = 1.0f;
};

}  // namespace lr
