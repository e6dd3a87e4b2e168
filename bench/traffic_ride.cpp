// Ten minutes of a two-way free ride at the densest traffic, headless: the race scene with
// its spawner from the first second at its densest setting, and a rider holding the
// accelerator down the middle of the road who passes through the vehicles' bodies (its
// bike on a layer that ignores them), so it stays at top speed, the spawner never stops
// placing, and every overtaking zone, coin and pickup on its line is still ridden through.
// Reports simulated seconds per
// wall-clock second (the goal is 200 or more), the process's peak resident memory, and how
// many vehicles were ever built, at half time and at the end: once the pool is full every
// placement reuses a vehicle, so the second half adds next to none. The same ride on the
// daily highway's road, where a vehicle comes back from the pool only as the template drawn,
// beside it: how many more vehicles that costs, and whether it still levels off.
#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "DenseRace.h"

#include "content/Content.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "engine/store/Store.h"
#include "engine/ui/UiSystem.h"
#include "game/menu/Menupage.h"
#include "game/race/Gamecontrol.h"
#include "game/race/UIcontrol.h"
#include "game/records/Dailyhighway.h"
#include "game/shared/GameNames.h"
#include "game/traffic/AIvehilcecontrol.h"

namespace {

constexpr double kRideSeconds = 600.0;
constexpr float kFrame = 1.0f / 60.0f;
constexpr double kGoal = 200.0;
constexpr int kDensitySteps = 8;  // from the start's spacing to the densest one
constexpr int kGhostLayer = 20;   // collides with everything but the traffic's bodies

struct RideResult {
    double wall = 0.0;
    size_t builtAtHalf = 0, built = 0, pooled = 0;
    float distance = 0.0f;
    int overtakes = 0, coins = 0;
};

RideResult rideTenMinutes(bool daily) {
    auto store = lr::Store::openMemory();
    lr::PlayerPrefs::use(store.get());
    lr::Random::seed(7);
    Menupage::Checkistwoway = true;
    Menupage::Missionmode = Menupage::IsMultiplayer = Menupage::Nightmode = false;
    Dailyhighway::Isdaily = daily;
    Dailyhighway::Date = "2024-05-04";  // a two-way day

    RideResult r;
    {
        lr::Runtime rt;
        rt.addSystem(std::make_unique<lr::InputSystem>());
        rt.addSystem(std::make_unique<lr::PhysicsWorld>());
        rt.addSystem(std::make_unique<lr::UiSystem>());
        rt.addSystem(std::make_unique<lr::AudioSystem>(lr::AudioDevice::Null));
        rt.addSystem(lr::Renderer::createNull());
        registerContent(rt);
        lr::Physics::IgnoreLayerCollision(kGhostLayer, Layers::TrafficBodies);
        rt.scenes().LoadScene(SceneNames::Ingame);
        rt.applyPendingSceneLoad();

        const long frames = static_cast<long>(kRideSeconds / kFrame);
        bool densest = false;
        const auto start = std::chrono::steady_clock::now();
        for (long f = 0; f < frames; ++f) {
            rt.tick(kFrame);
            AIvehilcecontrol* spawner = AIvehilcecontrol::Obj.get();
            if (spawner && !densest && spawner->started()) {
                for (int i = 0; i < kDensitySteps; ++i) spawner->Moretraffic();
                densest = true;
            }
            if (Gamecontrol* bike = Gamecontrol::Obj.get()) {
                bike->gameObject().layer = kGhostLayer;
                Gamecontrol::Accel = !Gamecontrol::Intronow;
            }
            if (f == frames / 2 && spawner) r.builtAtHalf = spawner->Allvehilces.size();
        }
        r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (AIvehilcecontrol* spawner = AIvehilcecontrol::Obj.get()) {
            r.built = spawner->Allvehilces.size();
            r.pooled = spawner->Poolvehicles.size();
        }
        r.distance = Gamecontrol::Travelleddistance;
        r.coins = Gamecontrol::Collectedcoins;
        if (UIcontrol* hud = UIcontrol::Obj.get()) r.overtakes = hud->Overtakenvehiclecount;
    }
    lr::PlayerPrefs::use(nullptr);
    Dailyhighway::Isdaily = false;
    Dailyhighway::endRoad();
    return r;
}

void BM_TwoWayDensestTenMinutes(benchmark::State& state) {
    const bool daily = state.range(0) != 0;
    state.SetLabel(daily ? "daily highway" : "free ride");
    RideResult r;
    for (auto _ : state) {
        r = rideTenMinutes(daily);
        state.SetIterationTime(r.wall);
    }
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const double ratio = kRideSeconds / r.wall;
    state.counters["sim_s_per_wall_s"] = ratio;
    state.counters["goal_met"] = ratio >= kGoal ? 1.0 : 0.0;
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["vehicles_built"] = static_cast<double>(r.built);
    state.counters["vehicles_built_at_5min"] = static_cast<double>(r.builtAtHalf);
    state.counters["vehicles_pooled_at_end"] = static_cast<double>(r.pooled);
    state.counters["distance_units"] = r.distance;
    state.counters["overtakes"] = r.overtakes;
    state.counters["coins"] = r.coins;
    if (r.built == 0) state.SkipWithError("no traffic was placed");
}
BENCHMARK(BM_TwoWayDensestTenMinutes)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same densest two-way traffic ridden by the built-in rider as a player rides it, on the
// HUD's buttons, in and out of the traffic's way: it brakes, waits and picks its gap, and after
// a crash takes the resume page's video and rides on. Pinned to one core. Reports simulated
// seconds per wall-clock second (goal: 400 or more), how long it really rode, and its crashes;
// a run that rode less than four fifths of its time fails.
void BM_TwoWayDensestRiddenByTheRider(benchmark::State& state) {
    constexpr double kSpeedGoal = 400.0, kLeastRiddenShare = 0.8;
    const double seconds = std::getenv("LANERUSH_BENCH_FULL") ? kRideSeconds : 180.0;
    cpu_set_t one, saved;
    sched_getaffinity(0, sizeof saved, &saved);
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &saved)) {
            CPU_SET(c, &one);
            break;
        }
    sched_setaffinity(0, sizeof one, &one);
    double wall = 0.0, ridden = 0.0, distance = 0.0;
    int crashes = 0, restarts = 0;
    for (auto _ : state) {
        lr::bench::DenseRace race(false, false);
        const long frames = static_cast<long>(seconds / lr::bench::DenseRace::kFrame);
        const auto start = std::chrono::steady_clock::now();
        for (long f = 0; f < frames; ++f) {
            race.frame();
            race.thicken();
            if (race.riding()) ridden += lr::bench::DenseRace::kFrame;
        }
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(wall);
        crashes = race.crashes();
        restarts = race.restarts();
        distance = Gamecontrol::Travelleddistance;
    }
    sched_setaffinity(0, sizeof saved, &saved);
    const double ratio = seconds / wall;
    state.counters["sim_s_per_wall_s"] = ratio;
    state.counters["ridden_s"] = ridden;
    state.counters["crashes"] = crashes;
    state.counters["restarts"] = restarts;
    state.counters["distance_units"] = distance;
    state.counters["goal_met"] = ratio >= kSpeedGoal ? 1.0 : 0.0;
    if (ridden < kLeastRiddenShare * seconds) state.SkipWithError("the rider rode too little of the ride");
}
BENCHMARK(BM_TwoWayDensestRiddenByTheRider)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
