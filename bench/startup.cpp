// Launch to the first interactive menu frame: `lanerush --scene Menu` started as a player
// starts it (a returning player, whose welcome gift is behind them), in a window under Xvfb
// with Mesa's software OpenGL, and headless beside it. The clock runs from the spawn to the
// line the program logs after its first frame has been drawn and shown; the menu page is up
// and taking presses from that frame on. Ten launches each; the median counts, against the
// 0.25 s goal.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "engine/render/XvfbDisplay.h"

namespace {

using namespace lr;

constexpr int kLaunches = 10;
constexpr double kGoalSeconds = 0.25;

std::unique_ptr<test::XvfbDisplay> g_display;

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
    if (windowed) {
        if (!g_display) g_display = std::make_unique<test::XvfbDisplay>("1280x720x24");
        if (!g_display->ok()) {
            state.SkipWithError(("no X server: " + g_display->reason()).c_str());
            return;
        }
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    }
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

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_display.reset();
    return 0;
}
