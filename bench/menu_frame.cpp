// The menu's cost: one frame with the main menu or the garage up (behaviours, tweens, the
// page animations and laying out and drawing the UI through a painter that draws nothing), as
// a share of the 16.7 ms a 60 Hz frame has; and loading the menu scene again after a race, in
// 60 Hz frames. Goals: a frame well under 5 %, a load within a few frames.
#include <benchmark/benchmark.h>

#include <memory>

#include "FrameBudget.h"
#include "content/MenuScene.h"
#include "engine/core/Engine.h"
#include "engine/store/Store.h"
#include "engine/ui/NullPainter.h"
#include "engine/ui/UiSystem.h"
#include "game/menu/Upgradepage.h"

namespace {

using lr::bench::kFrameBudget;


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
    const lr::bench::WallClock clock;
    for (auto _ : state) {
        m.frame();
        benchmark::ClobberMemory();
    }
    state.counters["frame_pct"] = clock.framesPerIteration(state) * 100.0;
    state.counters["objects"] = static_cast<double>(m.rt->objectCount());
}

void BM_MenuLoad(benchmark::State& state) {
    MenuRun m;
    m.frame();
    const lr::bench::WallClock clock;
    for (auto _ : state) {
        m.load();
        m.frame();
    }
    state.counters["load_frames"] = clock.framesPerIteration(state);
}

}  // namespace

BENCHMARK(BM_MenuFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuLoad)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
