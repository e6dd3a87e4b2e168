#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Mathf.h"
#include "engine/ui/UiMesh.h"

namespace lr {

/// Base of everything the UI draws (Text, Image). `color` includes its own alpha; the
/// cross-fade alpha is a separate multiplier that crossFadeAlpha animates, so a fade never
/// overwrites the colour a designer set. `raycastTarget` makes it catch pointers (an
/// invisible graphic still catches them, as a full-screen blocker must). Main thread only.
class Graphic : public Behaviour {
  public:
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;

    void setAlpha(float a) { color.a = a; }
    float alpha() const { return color.a; }

    /// Fades the cross-fade multiplier to `alpha` over `duration` seconds: game time, or real
    /// time (also while paused) when `ignoreTimeScale`. Duration 0 sets it at once. A new
    /// fade replaces a running one, starting from where that one had got to.
    void crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    float fadeAlpha() const { return fadeAlpha_; }
    bool isFading() const { return fading_; }

    /// Multiplier a Button puts on its target graphic (normal / pressed / disabled tint).
    void setTint(Vec4 tint) { tint_ = tint; }
    Vec4 tint() const { return tint_; }

    /// The colour the vertices get: colour x tint, alpha x fade x group alpha.
    Vec4 drawColor(float groupAlpha) const;
    /// Appends this graphic's triangles. Called by the UI system while drawing.
    virtual void populate(UiMesh& mesh, const UiDrawContext& ctx) = 0;

    void Update() override;

  private:
    Vec4 tint_{1.0f};
    float fadeAlpha_ = 1.0f;
    float fadeFrom_ = 1.0f, fadeTo_ = 1.0f, fadeDuration_ = 0.0f, fadeElapsed_ = 0.0f;
    bool fading_ = false, fadeUnscaled_ = false;
};

}  // namespace lr
