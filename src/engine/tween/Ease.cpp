/*
 * Turns a progress value t, normally 0 to 1, into an eased value, and turns curve and loop names
 * into enum values. easeValue() picks the formula; most families define just an "in" curve, from
 * which outOf() and inOut() derive the others by mirroring. One table of names serves parseEase()
 * and easeName(), and parsing ignores case, spaces, underscores and dashes. There is no shared
 * mutable state, so calls may come in any order.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

namespace lr {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;

// Four parabolas that meet at height 1. As 7.5625 is 2.75 squared, the first reaches 1 at t =
// 1/2.75; the second bottoms out at 0.75 and rises 0.25 to either side, back to 1.
float outBounce(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// Elastic curves with period 0.3 and amplitude 1, the classic tuning.
float outElastic(float t) {
    // The ends are pinned because the formula does not settle fully: at t = 1 it would give about
    // 1.0005.
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    const float p = 0.3f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - p / 4.0f) * (2.0f * kPi) / p) + 1.0f;
}

// Runs the curve at double speed and half height, then its mirror image. With inQuad, 0.25 gives
// 0.125 and 0.75 gives 0.875; the halves meet at 0.5 because in(1) is 1.
float inOut(float (*in)(float), float t) {
    return t < 0.5f ? in(t * 2.0f) * 0.5f : 1.0f - in((1.0f - t) * 2.0f) * 0.5f;
}

float inQuad(float t) {
    return t * t;
}
float inCubic(float t) {
    return t * t * t;
}
float inQuart(float t) {
    return t * t * t * t;
}
float inQuint(float t) {
    return t * t * t * t * t;
}
float inSine(float t) {
    return 1.0f - std::cos(t * kPi / 2.0f);
}
float inExpo(float t) {
    // The power alone would start at 2^-10, about 0.001, so zero is forced.
    return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
}
float inCirc(float t) {
    // Keeps the root real when t passes 1; the result then stays at 1.
    return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
}
// Dips to about -0.1 near t = 0.42 before rising to 1, so results can be negative.
float inBack(float t) {
    return t * t * ((kBack + 1.0f) * t - kBack);
}
float inBounce(float t) {
    return 1.0f - outBounce(1.0f - t);
}
float inElastic(float t) {
    return 1.0f - outElastic(1.0f - t);
}
// Turns the curve by half a turn: inQuad at 0.25 becomes 1 - 0.75 * 0.75 = 0.4375.
float outOf(float (*in)(float), float t) {
    return 1.0f - in(1.0f - t);
}

struct Named {
    Ease ease;
    std::string_view name;
};
// A new curve needs a row here, a larger array size and a case in easeValue(). Without the row it
// cannot be parsed, and easeName() calls it "linear".
constexpr std::array<Named, 33> kNames{{
    {Ease::EaseInQuad, "easeInQuad"},
    {Ease::EaseOutQuad, "easeOutQuad"},
    {Ease::EaseInOutQuad, "easeInOutQuad"},
    {Ease::EaseInCubic, "easeInCubic"},
    {Ease::EaseOutCubic, "easeOutCubic"},
    {Ease::EaseInOutCubic, "easeInOutCubic"},
    {Ease::EaseInQuart, "easeInQuart"},
    {Ease::EaseOutQuart, "easeOutQuart"},
    {Ease::EaseInOutQuart, "easeInOutQuart"},
    {Ease::EaseInQuint, "easeInQuint"},
    {Ease::EaseOutQuint, "easeOutQuint"},
    {Ease::EaseInOutQuint, "easeInOutQuint"},
    {Ease::EaseInSine, "easeInSine"},
    {Ease::EaseOutSine, "easeOutSine"},
    {Ease::EaseInOutSine, "easeInOutSine"},
    {Ease::EaseInExpo, "easeInExpo"},
    {Ease::EaseOutExpo, "easeOutExpo"},
    {Ease::EaseInOutExpo, "easeInOutExpo"},
    {Ease::EaseInCirc, "easeInCirc"},
    {Ease::EaseOutCirc, "easeOutCirc"},
    {Ease::EaseInOutCirc, "easeInOutCirc"},
    {Ease::Linear, "linear"},
    {Ease::Spring, "spring"},
    {Ease::EaseInBounce, "easeInBounce"},
    {Ease::EaseOutBounce, "easeOutBounce"},
    {Ease::EaseInOutBounce, "easeInOutBounce"},
    {Ease::EaseInBack, "easeInBack"},
    {Ease::EaseOutBack, "easeOutBack"},
    {Ease::EaseInOutBack, "easeInOutBack"},
    {Ease::EaseInElastic, "easeInElastic"},
    {Ease::EaseOutElastic, "easeOutElastic"},
    {Ease::EaseInOutElastic, "easeInOutElastic"},
    {Ease::Punch, "punch"},
}};

// "Ease_In-Quad" becomes "easeinquad". The unsigned cast matters because tolower is undefined for
// negative char values.
std::string folded(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '_' && c != '-')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// t is not clamped here: Linear returns 1.5 for 1.5. Unlike the other curves, Punch ends at 0.
float easeValue(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::EaseInQuad:
            return inQuad(t);
        case Ease::EaseOutQuad:
            return outOf(inQuad, t);
        case Ease::EaseInOutQuad:
            return inOut(inQuad, t);
        case Ease::EaseInCubic:
            return inCubic(t);
        case Ease::EaseOutCubic:
            return outOf(inCubic, t);
        case Ease::EaseInOutCubic:
            return inOut(inCubic, t);
        case Ease::EaseInQuart:
            return inQuart(t);
        case Ease::EaseOutQuart:
            return outOf(inQuart, t);
        case Ease::EaseInOutQuart:
            return inOut(inQuart, t);
        case Ease::EaseInQuint:
            return inQuint(t);
        case Ease::EaseOutQuint:
            return outOf(inQuint, t);
        case Ease::EaseInOutQuint:
            return inOut(inQuint, t);
        case Ease::EaseInSine:
            return inSine(t);
        case Ease::EaseOutSine:
            return std::sin(t * kPi / 2.0f);
        case Ease::EaseInOutSine:
            return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::EaseInExpo:
            return inExpo(t);
        case Ease::EaseOutExpo:
            // Pinned at the end, where the power would leave 0.999.
            return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::EaseInOutExpo:
            return t <= 0.0f || t >= 1.0f ? (t <= 0.0f ? 0.0f : 1.0f) : inOut(inExpo, t);
        case Ease::EaseInCirc:
            return inCirc(t);
        case Ease::EaseOutCirc:
            return outOf(inCirc, t);
        case Ease::EaseInOutCirc:
            return inOut(inCirc, t);
        case Ease::EaseInBack:
            return inBack(t);
        case Ease::EaseOutBack:
            return outOf(inBack, t);
        case Ease::EaseInOutBack: {
            // The in-out back uses a stronger overshoot, as the classic curves do.
            const float s = kBack * 1.525f;
            // u runs from 0 to 2, one unit per half; at u = 1 the second formula gives 0.5, where
            // the first one ends.
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
            u -= 2.0f;
            return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
        }
        case Ease::EaseInBounce:
            return inBounce(t);
        case Ease::EaseOutBounce:
            return outBounce(t);
        case Ease::EaseInOutBounce:
            return inOut(inBounce, t);
        case Ease::EaseInElastic:
            return inElastic(t);
        case Ease::EaseOutElastic:
            return outElastic(t);
        case Ease::EaseInOutElastic:
            return inOut(inElastic, t);
        case Ease::Spring: {
            // A wobble that overshoots a little and dies out by the end; exactly 0 and 1 at
            // the ends.
            float v = t;
            // At 1 the pow factor is 0, leaving exactly 1. Beyond 1 its base is negative and the
            // result is NaN, so t must stay within range.
            v = (std::sin(v * kPi * (0.2f + 2.5f * v * v * v)) * std::pow(1.0f - v, 2.2f) + v) *
                (1.0f + 1.2f * (1.0f - v));
            return v;
        }
        case Ease::Punch: {
            // A kick out and a decaying shake back to rest.
            if (t <= 0.0f || t >= 1.0f) return 0.0f;
            const float p = 0.3f;
            // At t = 0.075, a quarter period, the sine is 1 and the result about 0.59.
            return std::pow(2.0f, -10.0f * t) * std::sin(t * (2.0f * kPi) / p);
        }
    }
    return t;
}

// From 10 to 20 with EaseInQuad, t = 0.5 gives 12.5. Overshooting curves leave the range, and
// Punch returns to `start`.
float easeBetween(Ease ease, float start, float end, float t) {
    return start + (end - start) * easeValue(ease, t);
}

std::optional<Ease> parseEase(std::string_view name) {
    std::string key = folded(name);
    for (const Named& n : kNames) {
        std::string full = folded(n.name);
        if (key == full) return n.ease;
        // "outBack" for "easeOutBack".
        if (full.rfind("ease", 0) == 0 && key == full.substr(4)) return n.ease;
    }
    // The table lists these two without the prefix, so their long forms are matched here.
    if (key == "easelinear") return Ease::Linear;
    if (key == "easespring") return Ease::Spring;
    return std::nullopt;
}

std::optional<LoopType> parseLoopType(std::string_view name) {
    std::string key = folded(name);
    if (key == "none") return LoopType::None;
    if (key == "loop") return LoopType::Loop;
    if (key == "pingpong") return LoopType::PingPong;
    return std::nullopt;
}

// The view points at a string literal, so it stays valid for the whole run.
std::string_view easeName(Ease ease) {
    for (const Named& n : kNames)
        if (n.ease == ease) return n.name;
    return "linear";
}

}  // namespace lr
