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

    /// Sources of their own, for draws that must not move one another: a daily road's
    /// traffic, its coin rows and its pickups come out the same however the road is ridden,
    /// and so does what only decorates (a sound picked, a score shown). Until they are split
    /// off every draw comes from the main source, as if they were not there.
    enum class Stream { Main, Looks, Traffic, Coins, Pickups };
    static constexpr int kStreams = 5;
    /// From now on each stream draws from a source of its own, seeded from `seed`.
    static void splitStreams(uint64_t seed);
    /// Every draw from the main source again.
    static void joinStreams();
    static bool streamsSplit();
    /// While it lives, draws come from `stream` (when the streams are split).
    class Use {
      public:
        explicit Use(Stream stream);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

      private:
        Stream previous_;
    };
    /// A draw that only changes what is seen or heard: from the Looks stream.
    static int SideRange(int minInclusive, int maxExclusive);

  private:
    static uint64_t next();
    static bool popScripted(double& out);
};

}  // namespace lr
