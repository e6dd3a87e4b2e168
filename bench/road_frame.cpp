// The endless road's own cost, headless. Building the three themes' scenery when the first
// race scene of a process loads, and building it again from what the first load kept, each in
// 60 Hz frames. Then frames of a race at full speed: the whole frame, and the same frame with
// the race camera (forward ray, follow, pull-back) and both riders' poses (handlebar and arm
// IK) switched off, side by side, so their share of the frame and of a 60 Hz budget shows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "content/Content.h"
#include "content/Track.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/store/Store.h"
#include "engine/ui/UiSystem.h"
#include "game/menu/Menupage.h"
#include "game/race/Camfollow.h"
#include "game/race/Gamecontrol.h"
#include "game/race/Loopcontrol.h"
#include "game/race/hands.h"
#include "game/shared/GameNames.h"

namespace {

using namespace lr;
using Clock = std::chrono::steady_clock;

constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr float kFrame = 1.0f / 60.0f;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

void buildOnce(benchmark::State& state) {
    double ms = 0.0;
    for (auto _ : state) {
        Runtime rt;
        const ThemeTable table = ThemeTable::loadDefault();
        const auto start = Clock::now();
        {
            BuildScope scope(rt);
            buildTrack(table, nullptr);
        }
        ms = msSince(start);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["ms"] = ms;
    state.counters["frames_at_60Hz"] = ms / kBudgetMs;
}

// Runs first in the process: the scenery is made here.
void BM_TrackFirstBuild(benchmark::State& state) {
    buildOnce(state);
}
BENCHMARK(BM_TrackFirstBuild)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TrackBuildFromCache(benchmark::State& state) {
    buildOnce(state);
}
BENCHMARK(BM_TrackBuildFromCache)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

/// A race under way: past the intro, the accelerator held, the booster topped up.
struct Race {
    std::unique_ptr<Store> store = Store::openMemory();
    Runtime rt;

    Race() {
        PlayerPrefs::use(store.get());
        Menupage::Missionmode = Menupage::IsMultiplayer = Menupage::Nightmode = false;
        rt.addSystem(std::make_unique<InputSystem>());
        rt.addSystem(std::make_unique<PhysicsWorld>());
        rt.addSystem(std::make_unique<UiSystem>());
        registerContent(rt);
        rt.scenes().LoadScene(SceneNames::Ingame);
        rt.applyPendingSceneLoad();
        for (int i = 0; i < 7 * 60; ++i) frame();
    }
    ~Race() { PlayerPrefs::use(nullptr); }

    /// `growRoad`: lay the road ahead by hand, for frames run without the camera's ray.
    void frame(bool growRoad = false) {
        if (Gamecontrol* bike = Gamecontrol::Obj.get(); bike && !Gamecontrol::Intronow) {
            Gamecontrol::Accel = Gamecontrol::Boosterclicked = true;
            bike->Boostercount = 100.0f;
            Loopcontrol* loop = Loopcontrol::Obj.get();
            if (growRoad && loop &&
                bike->transform().position().z > loop->Trackpos.z + TrackLayout::kMarkerZ - 60.0f)
                loop->Addtracknow();
        }
        rt.tick(kFrame);
    }
};

void raceFrames(benchmark::State& state, bool road) {
    Race race;
    if (!road) {
        if (Camfollow* cam = Camfollow::Obj.get()) cam->setEnabled(false);
        for (GameObject* bike : {GameObject::Find(Objects::Player), GameObject::Find(Objects::AIPlayer)})
            if (bike)
                for (hands* h : bike->GetComponentsInChildren<hands>(true)) {
                    h->setEnabled(false);
                    if (h->anim) h->anim->setEnabled(false);
                }
    }
    double total = 0.0;
    long frames = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        race.frame(!road);
        const double ms = msSince(start);
        state.SetIterationTime(ms / 1000.0);
        total += ms;
        ++frames;
    }
    const double mean = frames ? total / static_cast<double>(frames) : 0.0;
    state.counters["frame_ms"] = mean;
    state.counters["share_of_60Hz"] = mean / kBudgetMs;
}

void BM_RaceFrame(benchmark::State& state) {
    raceFrames(state, true);
}
BENCHMARK(BM_RaceFrame)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_RaceFrameWithoutCameraAndRiders(benchmark::State& state) {
    raceFrames(state, false);
}
BENCHMARK(BM_RaceFrameWithoutCameraAndRiders)
    ->Iterations(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
