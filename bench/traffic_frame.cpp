// Frames of a two-way free ride in the densest traffic the spawner makes, at 1280x720 in a
// window under Xvfb with Mesa's software OpenGL, presented at 60 Hz by the window's pacing as
// the game presents them: median and 95th percentile of the frame's work (simulation, UI,
// sound and drawing, up to the buffer swap, less the wait for the beat) against the 16.7 ms of
// a 60 Hz frame, the spacing of the presented frames (swap to swap), and the CPU the whole
// process used over the same wall time (every thread, the rasteriser's included). By day and
// by night, and the same ride without a window beside them, in one run. Each case also says
// how evenly the drawn bike advances from frame to frame at a steady speed, drawn blended
// between physics steps as the game draws it and, beside it, at each step's own pose as it
// was drawn before.
//
// The world is built as `lanerush --mode free --twoway [--night] --autopilot` builds it; the
// spawner's tick is taken to its floor at the start, as six minutes of riding would.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DenseRace.h"
#include "GameProcess.h"
#include "app/Autopilot.h"
#include "app/OnlineServices.h"
#include "app/Options.h"
#include "content/Content.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/render/XvfbDisplay.h"
#include "engine/store/Store.h"
#include "engine/ui/UiSystem.h"
#include "game/engagement/AdManager.h"
#include "game/menu/Menupage.h"
#include "game/menu/Upgradepage.h"
#include "game/race/Gamecontrol.h"
#include "game/shared/GameNames.h"
#include "game/traffic/AIvehilcecontrol.h"

namespace {

using namespace lr;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr double kSwapGoalMs = 17.5;  // presented frames this evenly spaced at 60 Hz, p95
// Seconds of paced frames timed per case; LANERUSH_BENCH_SECONDS shortens a quick look.
double measureSeconds() {
    const char* e = std::getenv("LANERUSH_BENCH_SECONDS");
    const double s = e ? std::atof(e) : 0.0;
    return s > 0.0 ? s : 30.0;
}
constexpr double kFillSeconds = 12.0;  // traffic fills the road ahead before the clock starts

double cpuSeconds() {
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// CPU time of the calling thread alone: the game's own thread, which also feeds the rasteriser.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::unique_ptr<test::XvfbDisplay> g_display;

void rideAndTime(benchmark::State& state, bool night, bool windowed) {
    if (windowed && !g_display) g_display = std::make_unique<test::XvfbDisplay>("1280x720x24");
    if (windowed && !g_display->ok()) {
        state.SkipWithError(("no X server: " + g_display->reason()).c_str());
        return;
    }
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    std::vector<double> work, swaps, evenBlended, evenStepped;
    double mainCpu = 0.0;
    long paced = 0;
    double cpu = 0.0, wall = 0.0, vehicles = 0.0, drawCalls = 0.0, triangles = 0.0, uiCalls = 0.0,
           flushes = 0.0, uiPixels = 0.0;
    RenderMemory memory;
    int peakVehicles = 0, crashes = 0, restarts = 0;
    for (auto _ : state) {
        bench::DenseRace race(night, windowed, true);
        if (!race.ready()) {
            state.SkipWithError(("cannot open the race: " + race.error()).c_str());
            return;
        }
        // Intro, countdown and the road filling up, as fast as the machine goes.
        double filled = 0.0;
        for (int i = 0; i < 60 * 120 && filled < kFillSeconds; ++i) {
            race.frame();
            race.thicken();
            if (race.riding()) filled += kFrame;
        }
        const auto start = Clock::now();
        const double cpu0 = cpuSeconds();
        const double main0 = threadCpuSeconds();
        auto deadline = start;
        const double seconds = measureSeconds();
        Window* window = race.window();
        Clock::time_point lastSwap{};
        // The bike's drawn and simulated z over the last three frames, and its speed then.
        float drawn[3] = {}, stepped[3] = {}, speed[3] = {-1.0f, -2.0f, -3.0f};
        while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
            const auto t0 = Clock::now();
            race.frame();
            race.thicken();
            const auto t1 = Clock::now();
            ++paced;
            const bool riding = race.riding();
            if (window) {
                if (riding && lastSwap != Clock::time_point{})
                    swaps.push_back(
                        std::chrono::duration<double, std::milli>(window->lastPresent() - lastSwap).count());
                lastSwap = window->lastPresent();
            }
            if (riding) {
                const Gamecontrol* bike = Gamecontrol::Obj.get();
                const Rigidbody* body = bike->gameObject().GetComponent<Rigidbody>();
                for (int k = 2; k > 0; --k) {
                    drawn[k] = drawn[k - 1];
                    stepped[k] = stepped[k - 1];
                    speed[k] = speed[k - 1];
                }
                drawn[0] = bike->transform().position().z;
                stepped[0] = body ? body->simulatedPosition().z : drawn[0];
                speed[0] = bike->speed;
                if (speed[0] == speed[1] && speed[1] == speed[2]) {
                    evenBlended.push_back(1000.0 * std::fabs((drawn[0] - drawn[1]) - (drawn[1] - drawn[2])));
                    evenStepped.push_back(1000.0 *
                                          std::fabs((stepped[0] - stepped[1]) - (stepped[1] - stepped[2])));
                }
            } else {
                speed[0] = -1.0f;
            }
            if (riding) {
                const double waited =
                    window ? std::chrono::duration<double, std::milli>(window->lastWait()).count() : 0.0;
                work.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count() - waited);
                const int n = race.vehiclesOnRoad();
                vehicles += n;
                drawCalls += race.stats().drawCalls;
                triangles += race.stats().triangles;
                uiCalls += race.stats().uiDrawCalls;
                flushes += race.stats().flushes;
                uiPixels += race.stats().uiPixels;
                peakVehicles = std::max(peakVehicles, n);
            }
            if (window) continue;  // the window presented it on its beat
            // Paced like a 60 Hz screen: a late frame starts the next one at once.
            deadline += std::chrono::microseconds(16667);
            if (deadline > t1)
                std::this_thread::sleep_until(deadline);
            else
                deadline = t1;
        }
        wall = std::chrono::duration<double>(Clock::now() - start).count();
        crashes = race.crashes();
        memory = race.memory();
        restarts = race.restarts();
        cpu = cpuSeconds() - cpu0;
        mainCpu = threadCpuSeconds() - main0;
        state.SetIterationTime(wall);
    }
    const double frames = static_cast<double>(work.size());
    state.counters["frames_timed"] = frames;
    state.counters["ridden_s"] = frames * kFrame;
    state.counters["crashes"] = crashes;
    state.counters["restarts"] = restarts;
    // Change of the drawn bike's advance from one frame to the next at a steady speed, in mm.
    state.counters["advance_unevenness_blended_mm"] = bench::percentile(evenBlended, 0.95);
    state.counters["advance_unevenness_stepped_mm"] = bench::percentile(evenStepped, 0.95);
    if (windowed) {
        state.counters["swap_median_ms"] = bench::percentile(swaps, 0.5);
        state.counters["swap_p95_ms"] = bench::percentile(swaps, 0.95);
    }
    state.counters["vehicles_mean"] = frames > 0 ? vehicles / frames : 0.0;
    state.counters["vehicles_peak"] = peakVehicles;
    if (windowed && frames > 0) {
        state.counters["draw_calls"] = drawCalls / frames;
        state.counters["ui_draw_calls"] = uiCalls / frames;
        state.counters["triangles"] = triangles / frames;
        state.counters["flushes"] = flushes / frames;
        // What the HUD covers, in screens of 1280x720, each layer counted.
        state.counters["ui_screens"] = uiPixels / frames / (1280.0 * 720.0);
        state.counters["fps"] = static_cast<double>(paced) / wall;
        // What the renderer keeps for the driver, and the game's sounds, at the end of the ride.
        constexpr double kMB = 1024.0 * 1024.0;
        state.counters["texture_MB"] = static_cast<double>(memory.textureBytes) / kMB;
        state.counters["mesh_MB"] = static_cast<double>(memory.meshBytes) / kMB;
        state.counters["atlas_MB"] = static_cast<double>(memory.atlasBytes) / kMB;
        state.counters["audio_MB"] = static_cast<double>(SoundBank::bytesHeld()) / kMB;
    }
    const double p95 = bench::percentile(work, 0.95);
    state.counters["frame_median_ms"] = bench::percentile(work, 0.5);
    state.counters["frame_p95_ms"] = p95;
    state.counters["cpu_percent"] = wall > 0 ? 100.0 * cpu / wall : 0.0;
    // Per frame, whatever the pacing: steadier than wall times on a busy machine.
    if (paced > 0) {
        state.counters["cpu_ms_per_frame"] = 1000.0 * cpu / static_cast<double>(paced);
        state.counters["main_cpu_ms_per_frame"] = 1000.0 * mainCpu / static_cast<double>(paced);
    }
    if (windowed) {
        // The CPU goal is set against another game measured beside this one (tools/perf_report.sh).
        state.counters["goal_met"] =
            p95 <= kBudgetMs && bench::percentile(swaps, 0.95) <= kSwapGoalMs ? 1.0 : 0.0;
    }
    if (frames < 20.0 * measureSeconds())
        state.SkipWithError("the ride kept stopping: fewer than a third of the frames on the move");
}

void BM_DenseTwoWayWindowDay(benchmark::State& state) {
    rideAndTime(state, false, true);
}
void BM_DenseTwoWayWindowNight(benchmark::State& state) {
    rideAndTime(state, true, true);
}
void BM_DenseTwoWayHeadlessNight(benchmark::State& state) {
    rideAndTime(state, true, false);
}
BENCHMARK(BM_DenseTwoWayWindowDay)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_DenseTwoWayWindowNight)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_DenseTwoWayHeadlessNight)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    // The game's own log would bury the table; its errors still show.
    lr::Log::setSink([](lr::LogLevel level, std::string_view line) {
        if (level == lr::LogLevel::Error)
            std::fprintf(stderr, "[error] %.*s\n", int(line.size()), line.data());
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_display.reset();
    return 0;
}
