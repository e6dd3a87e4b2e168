// One frame of the runtime with a crowd of live behaviours and pending timers, as a share of
// the 16.7 ms a 60 Hz frame has. The goal is well under 1 %.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "FrameBudget.h"
#include "engine/core/Engine.h"

namespace {


struct Ticker : lr::Behaviour {
    int updates = 0;
    int steps = 0;
    void Update() override { ++updates; }
    void FixedUpdate() override { ++steps; }
    void Ping() { ++updates; }
    const lr::OpTable* operations() const override {
        static const lr::OpTable t = lr::OpTable::of<Ticker>({{"Ping", &Ticker::Ping}});
        return &t;
    }
};

void BM_RuntimeFrame(benchmark::State& state) {
    const int behaviours = static_cast<int>(state.range(0));
    const int timers = static_cast<int>(state.range(1));
    auto rt = std::make_unique<lr::Runtime>();
    std::vector<Ticker*> all;
    for (int i = 0; i < behaviours; ++i) {
        lr::GameObject* g = lr::GameObject::Create("Ticker");
        all.push_back(g->AddComponent<Ticker>());
    }
    // Timers that stay pending for the whole run, as delayed calls in a race mostly are.
    for (int i = 0; i < timers; ++i) all[static_cast<size_t>(i) % all.size()]->Invoke("Ping", 1e6f);
    rt->tick(1.0f / 60.0f);  // the Start pass happens once, outside the measurement

    const lr::bench::WallClock clock;
    for (auto _ : state) {
        rt->tick(1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    // Wall time of one frame as a percentage of the 60 Hz budget.
    state.counters["frame_pct"] = clock.framesPerIteration(state) * 100.0;
    state.counters["pending_timers"] = static_cast<double>(rt->timers().size());
}

}  // namespace

BENCHMARK(BM_RuntimeFrame)->Args({2000, 2000})->Args({0, 0})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
