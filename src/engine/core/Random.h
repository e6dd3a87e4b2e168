#pragma once
#include <cstdint>
#include <deque>

#include "engine/core/Mathf.h"

namespace lr {

/// The one seedable random source of the game. Range(int a, int b) excludes b;
/// Range(float a, float b) includes both. Tests seed it or script its next draws.
class Random {
public:
    static void seed(uint64_t s);
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    /// Uniform in 0..1, both included.
    static float value();
    static Vec2 insideUnitCircle();
    /// The next draws return these values, in order, whatever their bounds (clamped into them).
    static void script(std::initializer_list<double> values);
    static void clearScript();

private:
    static uint64_t next();
    static bool popScripted(double& out);
};

}  // namespace lr
