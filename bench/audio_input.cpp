// Start-up and per-frame costs of sound and input. Sounds are made in code when first
// used: all of them together should take well under a 200 ms budget. One frame's audio
// pass (a full road of 3D engines and sirens) and input pass (a busy frame of events and
// queries) should each be a small share of the 16.7 ms a 60 Hz frame has.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "FrameBudget.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

namespace {

using lr::bench::kFrameBudget;

constexpr double kStartupBudget = 0.2;

void BM_GenerateAllSounds(benchmark::State& state) {
    size_t bytes = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        lr::SoundBank::clear();
        bytes = 0;
        seconds = 0.0;
        for (const auto& name : lr::SoundBank::names()) {
            auto clip = lr::SoundBank::get(name);
            bytes += clip->sampleCount() * sizeof(float);
            seconds += clip->length();
        }
        benchmark::DoNotOptimize(bytes);
    }
    lr::bench::budgetShare(state, "budget_pct", kStartupBudget);
    state.counters["kib"] = static_cast<double>(bytes) / 1024.0;
    state.counters["audio_s"] = seconds;
}
BENCHMARK(BM_GenerateAllSounds)->Unit(benchmark::kMillisecond);

// N moving 3D sources, as traffic on the road, through the silent backend.
void BM_AudioPass(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto rt = std::make_unique<lr::Runtime>();
    rt->addSystem(std::make_unique<lr::AudioSystem>(lr::AudioDevice::Null));
    auto clip = lr::SoundBank::get(lr::SoundBank::kEngine);
    std::vector<lr::GameObject*> cars;
    for (int i = 0; i < count; ++i) {
        lr::GameObject* g = lr::GameObject::Create("Car");
        g->transform().setPosition(
            lr::Vec3(static_cast<float>(i % 3) * 3.0f - 3.0f, 0.0f, static_cast<float>(i) * 20.0f));
        auto* s = g->AddComponent<lr::AudioSource>();
        s->clip = clip;
        s->loop = true;
        s->spatialBlend = 1.0f;
        s->minDistance = 10.0f;
        s->maxDistance = 15.0f;
        s->pitch = 1.0f + static_cast<float>(i % 5) * 0.2f;
        s->Play();
        cars.push_back(g);
    }
    float z = 0.0f;
    for (auto _ : state) {
        z += 0.3f;
        for (lr::GameObject* g : cars) {
            lr::Vec3 p = g->transform().position();
            g->transform().setPosition(lr::Vec3(p.x, p.y, p.z + 0.3f));
        }
        rt->tick(static_cast<float>(kFrameBudget));
    }
    benchmark::DoNotOptimize(z);
    lr::bench::budgetShare(state);
}
BENCHMARK(BM_AudioPass)->Arg(16)->Arg(64)->Arg(256);

// A frame with a handful of key and pointer events and the queries a race makes.
void BM_InputFrame(benchmark::State& state) {
    auto rt = std::make_unique<lr::Runtime>();
    auto* in = rt->addSystem(std::make_unique<lr::InputSystem>());
    int frame = 0;
    int seen = 0;
    for (auto _ : state) {
        ++frame;
        in->feedKey(lr::KeyCode::LeftArrow, frame % 2 == 0);
        in->feedKey(lr::KeyCode::Space, frame % 3 == 0);
        in->feedMouseMove(lr::Vec2(static_cast<float>(frame % 1280), 300.0f));
        rt->tick(static_cast<float>(kFrameBudget));
        for (int i = 0; i < 20; ++i) {
            seen += lr::Input::GetKeyDown(lr::KeyCode::Space) + lr::Input::GetKey(lr::KeyCode::Q);
            seen += lr::Input::GetAxis("Horizontal") > 0.0f;
            seen += lr::Input::acceleration().x > 0.0f;
        }
    }
    benchmark::DoNotOptimize(seen);
    lr::bench::budgetShare(state);
}
BENCHMARK(BM_InputFrame);

}  // namespace

BENCHMARK_MAIN();
