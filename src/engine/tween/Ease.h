#pragma once
#include <optional>
#include <string_view>

namespace lr {

/// Ease curves of the tweening package. EaseInQuad is the first kind on purpose: it is the
/// default of every field typed "ease kind".
enum class Ease {
    EaseInQuad,
    EaseOutQuad,
    EaseInOutQuad,
    EaseInCubic,
    EaseOutCubic,
    EaseInOutCubic,
    EaseInQuart,
    EaseOutQuart,
    EaseInOutQuart,
    EaseInQuint,
    EaseOutQuint,
    EaseInOutQuint,
    EaseInSine,
    EaseOutSine,
    EaseInOutSine,
    EaseInExpo,
    EaseOutExpo,
    EaseInOutExpo,
    EaseInCirc,
    EaseOutCirc,
    EaseInOutCirc,
    Linear,
    Spring,
    EaseInBounce,
    EaseOutBounce,
    EaseInOutBounce,
    EaseInBack,
    EaseOutBack,
    EaseInOutBack,
    EaseInElastic,
    EaseOutElastic,
    EaseInOutElastic,
    Punch,
};

/// How a tween repeats: once, restarting from the start, or forth and back.
enum class LoopType { None, Loop, PingPong };

/// Eased progress for normalised time t in 0..1: 0 at t = 0 and 1 at t = 1 for every kind
/// but Punch (which starts and ends at 0). Back, elastic and spring overshoot on the way.
float easeValue(Ease ease, float t);
/// start + (end - start) * easeValue(ease, t).
float easeBetween(Ease ease, float start, float end, float t);

/// Parses an ease name, letter case ignored, with or without the "ease" prefix
/// ("easeOutBack", "easeoutback", "linear", "spring", "punch"). Empty when unknown.
std::optional<Ease> parseEase(std::string_view name);
/// Parses "none", "loop", "pingPong" (letter case ignored). Empty when unknown.
std::optional<LoopType> parseLoopType(std::string_view name);
/// Canonical name of an ease ("easeOutBack", "linear").
std::string_view easeName(Ease ease);

}  // namespace lr
