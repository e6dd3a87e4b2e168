/*
 * Runs a graphic's alpha fade and mixes it into its drawn colour: crossFadeAlpha() records the
 * fade, Update() advances it, and drawColor() applies the current value.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Runtime.h"

namespace lr {

void Graphic::crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    alpha = math::clamp01(alpha);
    // The negated test also catches NaN, so Update() only ever divides by a positive duration.
    if (!(duration > 0.0f)) {
        fadeAlpha_ = alpha;
        fading_ = false;
        return;
    }
    fadeFrom_ = fadeAlpha_;
    fadeTo_ = alpha;
    fadeDuration_ = duration;
    fadeElapsed_ = 0.0f;
    fadeUnscaled_ = ignoreTimeScale;
    fading_ = true;
}

Vec4 Graphic::drawColor(float groupAlpha) const {
    Vec4 c = color * tint_;
    c.a *= fadeAlpha_ * groupAlpha;
    return c;
}

void Graphic::Update() {
    if (!fading_) return;
    Time& t = Runtime::current().time();
    fadeElapsed_ += fadeUnscaled_ ? t.unscaledDeltaTime() : t.deltaTime();
    float k = math::clamp01(fadeElapsed_ / fadeDuration_);
    fadeAlpha_ = fadeFrom_ + (fadeTo_ - fadeFrom_) * k;
    if (k >= 1.0f) fading_ = false;
}

}  // namespace lr
