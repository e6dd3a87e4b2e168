// Launch to the first interactive menu frame: `lanerush --scene Menu` started as a player
// starts it (a returning player, whose welcome gift is behind them), in a window under Xvfb
// with Mesa's software OpenGL, and headless beside it. The clock runs from the spawn to the
// line the program logs after its first frame has been drawn and shown; the menu page is up
// and taking presses from that frame on. Ten launches each; the median counts, against the
// 0.25 s goal.
//
// Beside them, the same start-up taken apart in a fresh child process per launch: the window
// and its GL context, the renderer, the content, the hub's scene, the menu's scene and the
// first frame, each on its own clock, so a change shows where its time went.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "SharedDisplay.h"
#include "app/OnlineServices.h"
#include "app/Options.h"
#include "content/Content.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/store/Store.h"
#include "engine/ui/UiSystem.h"
#include "game/engagement/AdManager.h"
#include "game/shared/GameNames.h"

namespace {

using namespace lr;

constexpr int kLaunches = 10;
constexpr double kGoalSeconds = 0.25;

// A store that has been through the first start: the gift claimed, the menu seen.
void prepareStore(const std::string& dir) {
    const std::string script = dir + "/claim.txt";
    if (FILE* f = std::fopen(script.c_str(), "w")) {
        std::fputs("0.5 click claimBtnClick\n", f);
        std::fclose(f);
    }
    bench::runGame({"--headless", "--seconds", "12", "--data-dir", dir, "--script", script});
}

void launches(benchmark::State& state, bool windowed) {
    if (windowed && !bench::needDisplay(state)) return;
    bench::TempFolder dir(windowed ? "startup-window" : "startup-headless");
    prepareStore(dir.path());
    const char* marker = windowed ? "first frame shown" : "first frame done";
    std::vector<std::string> args{"--scene", "Menu", "--seconds", "0.001", "--data-dir", dir.path()};
    if (!windowed) args.insert(args.begin(), "--headless");

    std::vector<double> firstFrame, menuUp, exits, peak;
    for (auto _ : state) {
        for (int i = 0; i < kLaunches; ++i) {
            bench::GameRun run = bench::runGame(args);
            const double t = run.timeOf(marker);
            if (!run.started || run.exitStatus != 0 || t < 0) {
                state.SkipWithError("the program did not reach its first frame");
                return;
            }
            firstFrame.push_back(t);
            menuUp.push_back(run.timeOf("RunActions pageType=Menu"));
            exits.push_back(run.seconds);
            peak.push_back(run.peakMB);
        }
        state.SetIterationTime(bench::percentile(firstFrame, 0.5));
    }
    const double median = bench::percentile(firstFrame, 0.5);
    state.counters["first_frame_s"] = median;
    state.counters["first_frame_best_s"] = bench::percentile(firstFrame, 0.0);
    state.counters["menu_page_up_s"] = bench::percentile(menuUp, 0.5);
    state.counters["launch_to_exit_s"] = bench::percentile(exits, 0.5);
    state.counters["peak_MB"] = bench::percentile(peak, 0.5);
    state.counters["goal_met"] = median < kGoalSeconds ? 1.0 : 0.0;
}

void BM_LaunchToMenuFrameWindow(benchmark::State& state) {
    launches(state, true);
}
void BM_LaunchToMenuFrameHeadless(benchmark::State& state) {
    launches(state, false);
}
BENCHMARK(BM_LaunchToMenuFrameWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaunchToMenuFrameHeadless)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The phases of a windowed start, in the order the program runs them.
constexpr std::array<const char*, 6> kPhases{"window_ms",    "renderer_ms",   "content_ms",
                                             "hub_scene_ms", "menu_scene_ms", "first_frame_ms"};
using Phases = std::array<double, kPhases.size()>;

// One start in this (child) process; false when the window or GL would not come up.
bool startOnce(Phases& out) {
    using Clock = std::chrono::steady_clock;
    auto t = Clock::now();
    auto lap = [&t] {
        const auto now = Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - t).count();
        t = now;
        return ms;
    };
    auto store = Store::openMemory();
    PlayerPrefs::use(store.get());
    PlayerPrefs::SetString(StoredKeys::IsGotWelcomeGift, "true");
    lap();
    std::string error;
    WindowOptions wo;
    auto window = Window::create(wo, &error);
    if (!window) return false;
    Screen::setCurrentWindow(window.get());
    out[0] = lap();
    auto gl = Renderer::createGl(*window, &error);
    if (!gl) return false;
    out[1] = lap();
    bool ok = true;
    {
        auto runtime = std::make_unique<Runtime>();
        Random::seed(7);
        registerContent(*runtime);
        Options o;
        o.network = Options::Network::Offline;
        installOnlineServices(*runtime, o, 7);
        runtime->addSystem(std::make_unique<InputSystem>());
        runtime->addSystem(std::make_unique<PhysicsWorld>());
        runtime->addSystem(std::make_unique<UiSystem>());
        runtime->addSystem(std::make_unique<AudioSystem>(AudioDevice::Null));
        runtime->addSystem(std::move(gl));
        out[2] = lap();
        runtime->scenes().LoadScene(0);
        runtime->applyPendingSceneLoad();
        if (AdManager* hub = AdManager::instance.get()) hub->IsMenuLoaded = true;
        out[3] = lap();
        ok = runtime->scenes().LoadScene(SceneNames::Menu);
        runtime->applyPendingSceneLoad();
        out[4] = lap();
        window->pollEvents();
        runtime->tick(1.0f / 60.0f);
        out[5] = lap();
    }
    Screen::setCurrentWindow(nullptr);
    PlayerPrefs::use(nullptr);
    return ok;
}

void BM_StartupPhasesWindow(benchmark::State& state) {
    if (!bench::needDisplay(state)) return;
    std::array<std::vector<double>, kPhases.size()> samples;
    std::vector<double> total;
    for (auto _ : state) {
        for (int i = 0; i < kLaunches; ++i) {
            // A child per start, so every one pays for loading the GL driver as a launch does.
            int fds[2];
            if (pipe(fds) != 0) break;
            const pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                Phases p{};
                const bool ok = startOnce(p);
                if (ok && write(fds[1], p.data(), sizeof p) != static_cast<ssize_t>(sizeof p)) _exit(1);
                _exit(ok ? 0 : 1);
            }
            close(fds[1]);
            Phases p{};
            const bool got = pid > 0 && read(fds[0], p.data(), sizeof p) == static_cast<ssize_t>(sizeof p);
            close(fds[0]);
            int status = 0;
            if (pid > 0) waitpid(pid, &status, 0);
            if (!got) {
                state.SkipWithError("a start did not reach its first frame");
                return;
            }
            double sum = 0.0;
            for (size_t k = 0; k < p.size(); ++k) {
                samples[k].push_back(p[k]);
                sum += p[k];
            }
            total.push_back(sum);
        }
        state.SetIterationTime(bench::percentile(total, 0.5) / 1000.0);
    }
    for (size_t k = 0; k < kPhases.size(); ++k)
        state.counters[kPhases[k]] = bench::percentile(samples[k], 0.5);
    state.counters["sum_ms"] = bench::percentile(total, 0.5);
}
BENCHMARK(BM_StartupPhasesWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return lr::bench::runBenchmarks(argc, argv);
}
