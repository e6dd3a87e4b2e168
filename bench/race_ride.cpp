// Ten minutes of a free ride, headless, with the built-in rider, through the program itself
// (the same path as `lanerush --headless --mode free --autopilot --seconds 600`). Reports how
// many simulated seconds run per wall-clock second on this one core (the goal is 200 or more)
// and the process's peak resident memory, and how much of the ten minutes was really ridden:
// a ride that spent most of them on its pages fails.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/App.h"

namespace {

constexpr double kRideSeconds = 600.0;
constexpr double kGoal = 200.0;
constexpr double kLeastRiddenShare = 0.8;

void BM_FreeRideTenMinutes(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("lanerush-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    double distance = 0.0, ridden = 0.0;
    double ratio = 0.0;
    int rc = 0;
    for (auto _ : state) {
        lr::Options o;
        o.headless = true;
        o.seconds = kRideSeconds;
        o.seed = 7;
        o.mode = "free";
        o.autopilot = true;
        o.dataDir = dir.string();
        std::ostringstream out, err;
        const auto start = std::chrono::steady_clock::now();
        {
            lr::App app(o, out, err);
            rc = app.run();
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(wall);
        ratio = kRideSeconds / wall;
        auto summary = nlohmann::json::parse(out.str().substr(0, out.str().find('\n')), nullptr, false);
        if (!summary.is_discarded()) {
            distance = summary.value("distance", 0.0);
            ridden = summary.value("ridden", 0.0);
        }
    }
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["sim_s_per_wall_s"] = ratio;
    state.counters["goal_met"] = ratio >= kGoal ? 1.0 : 0.0;
    state.counters["distance_units"] = distance;
    state.counters["ridden_s"] = ridden;
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (rc != 0)
        state.SkipWithError("the program did not finish its ride");
    else if (ridden < kLeastRiddenShare * kRideSeconds)
        state.SkipWithError("the rider rode too little of the ten minutes");
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_FreeRideTenMinutes)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
