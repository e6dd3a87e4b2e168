#pragma once
// What a piece of a frame costs, as a share of the 60 Hz frame it has to fit in.
#include <benchmark/benchmark.h>

#include <chrono>

namespace lr::bench {

constexpr double kFrameBudget = 1.0 / 60.0;

/// Counter `name`: the time one iteration takes as a percentage of `budget` seconds, from the
/// benchmark's own timing.
inline void budgetShare(benchmark::State& state, const char* name = "frame_pct", double budget = kFrameBudget) {
    state.counters[name] = benchmark::Counter(
        budget / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

/// Wall time from its making.
class WallClock {
  public:
    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - began_).count();
    }
    /// Frames of the 60 Hz budget one iteration of `state` took in that time (0 with none).
    double framesPerIteration(const benchmark::State& state) const {
        return state.iterations() ? seconds() / static_cast<double>(state.iterations()) / kFrameBudget : 0.0;
    }

  private:
    std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now();
};

}  // namespace lr::bench
