// The menu's cost: one frame with the main menu or the garage up (behaviours, tweens, the
// page animations and laying out and drawing the UI through a painter that draws nothing), as
// a share of the 16.7 ms a 60 Hz frame has; and loading the menu scene again after a race, in
// 60 Hz frames. Goals: a frame well under 5 %, a load within a few frames.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "content/MenuScene.h"
#include "engine/core/Engine.h"
#include "engine/store/Store.h"
#include "engine/ui/NullPainter.h"
#include "engine/ui/UiSystem.h"
#include "game/menu/Upgradepage.h"

namespace {

constexpr double kFrameBudget = 1.0 / 60.0;

struct MenuRun {
    std::unique_ptr<lr::Runtime> rt = std::make_unique<lr::Runtime>();
    std::unique_ptr<lr::Store> store = lr::Store::openMemory();
    lr::UiSystem* ui = nullptr;
    lr::NullPainter painter;

    MenuRun() {
        lr::PlayerPrefs::use(store.get());
        ui = rt->addSystem(std::make_unique<lr::UiSystem>());
        registerMenuScene(*rt);
        load();
    }
    ~MenuRun() {
        rt.reset();
        lr::PlayerPrefs::use(nullptr);
    }
    void load() {
        rt->scenes().LoadScene("Menu");
        rt->applyPendingSceneLoad();
    }
    void frame() {
        rt->tick(static_cast<float>(kFrameBudget));
        ui->draw(painter, 1280, 720);
    }
    void run(double seconds) {
        for (double t = 0.0; t < seconds; t += kFrameBudget) frame();
    }
};

// Arg 0: the main menu; 1: the garage.
void BM_MenuFrame(benchmark::State& state) {
    MenuRun m;
    m.run(2.0);  // pictures, first layouts and text bitmaps happen outside the measurement
    if (state.range(0) == 1) {
        m.ui->click("ShowUpgradenow");
        m.run(1.5);
        // Keep the row gliding through the measurement.
        Upgradepage::Obj->Nextbuttonclicked();
    }
    const auto began = std::chrono::steady_clock::now();
    for (auto _ : state) {
        m.frame();
        benchmark::ClobberMemory();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    state.counters["frame_pct"] =
        state.iterations() ? seconds / static_cast<double>(state.iterations()) / kFrameBudget * 100.0 : 0.0;
    state.counters["objects"] = static_cast<double>(m.rt->objectCount());
}

void BM_MenuLoad(benchmark::State& state) {
    MenuRun m;
    m.frame();
    const auto began = std::chrono::steady_clock::now();
    for (auto _ : state) {
        m.load();
        m.frame();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    state.counters["load_frames"] =
        state.iterations() ? seconds / static_cast<double>(state.iterations()) / kFrameBudget : 0.0;
}

}  // namespace

BENCHMARK(BM_MenuFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuLoad)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
