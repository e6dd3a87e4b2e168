// A ten-minute two-way free ride with the built-in rider, run by the program itself as a player
// would start it, for the two figures only a whole process shows:
//  * headless, pinned to one core: simulated seconds per wall-clock second (goal: 200 or more)
//    and the peak resident memory of the game's own work (goal: under 80 MB);
//  * in a window under Xvfb with Mesa's software OpenGL, in real time: the peak resident
//    memory with the rasteriser loaded. A minute by default, the full ten minutes with
//    LANERUSH_BENCH_FULL=1.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "GameProcess.h"
#include "SharedDisplay.h"

namespace {

using namespace lr;

constexpr double kRideSeconds = 600.0;
constexpr double kSpeedGoal = 200.0;
constexpr double kMemoryGoalMB = 80.0;
// A ride that spent more than this share of its time on pages measures the pages, not riding.
// The one-minute ride in a window loses its first six seconds to the countdown and a crash's
// video takes a quarter of a minute, so it is held to half.
constexpr double kLeastRiddenShare = 0.8, kLeastRiddenShareOfAMinute = 0.5;

// The summary line's figures of how the ride went; false when the ride was mostly not riding.
bool rodeEnough(benchmark::State& state, const bench::GameRun& run, double seconds) {
    auto summary = nlohmann::json::parse(run.out.substr(0, run.out.find('\n')), nullptr, false);
    const double ridden = summary.is_discarded() ? 0.0 : summary.value("ridden", 0.0);
    if (!summary.is_discarded()) {
        state.counters["distance"] = summary.value("distance", 0.0);
        state.counters["crashes"] = summary.value("crashes", 0.0);
    }
    state.counters["ridden_s"] = ridden;
    if (ridden >= kLeastRiddenShare * seconds) return true;
    state.SkipWithError("the rider rode too little of the ride");
    return false;
}

std::vector<std::string> rideArgs(const std::string& dir, double seconds) {
    return {"--mode",     "free", "--twoway",  "--autopilot",
            "--seed",     "7",    "--seconds", std::to_string(seconds),
            "--data-dir", dir};
}

void BM_TenMinuteRideHeadlessOneCore(benchmark::State& state) {
    bench::TempFolder dir("ride-headless");
    bench::GameRun run;
    for (auto _ : state) {
        auto args = rideArgs(dir.path(), kRideSeconds);
        args.insert(args.begin(), "--headless");
        run = bench::runGame(args, true);
        state.SetIterationTime(run.seconds);
    }
    if (!run.started || run.exitStatus != 0) {
        state.SkipWithError("the ride did not finish");
        return;
    }
    // How the ride went, so a ride that ended early on the results page is seen as such.
    if (!rodeEnough(state, run, kRideSeconds)) return;
    const double speed = kRideSeconds / run.seconds;
    state.counters["sim_s_per_wall_s"] = speed;
    state.counters["cpu_s"] = run.cpuSeconds;
    state.counters["peak_MB"] = run.peakMB;
    state.counters["goal_met"] = speed >= kSpeedGoal && run.peakMB < kMemoryGoalMB ? 1.0 : 0.0;
}
BENCHMARK(BM_TenMinuteRideHeadlessOneCore)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The daily highway's ten minutes against its ghost, beside the same ten minutes without one:
// what the ghost adds to a long ride's peak memory, and what the ride's own log (the crash ring,
// its clip and the ride's poses) and the ghost's poses hold, as the game reports them at the
// end of the race. Goal: together under 2 MB, and the peak within the ride's own plus that.
void BM_TenMinuteDailyAgainstItsGhost(benchmark::State& state) {
    bench::TempFolder withGhost("daily-ghost"), without("daily-plain");
    const std::vector<std::string> daily = {"--headless", "--mode",      "daily",  "--date",
                                            "2024-05-06", "--autopilot", "--seed", "7"};
    auto ride = [&](const std::string& dir, std::vector<std::string> extra, bool oneCore) {
        std::vector<std::string> args = daily;
        args.insert(args.end(), {"--data-dir", dir});
        args.insert(args.end(), extra.begin(), extra.end());
        return bench::runGame(args, oneCore);
    };
    // The ghost: ten minutes, ended from the pause page so the results page keeps it.
    const std::string script = withGhost.path() + "/home.txt";
    std::ofstream(script) << std::to_string(kRideSeconds) << " click Showpauseset\n"
                          << std::to_string(kRideSeconds + 0.5) << " click Homeclicked wait 3\n";
    const bench::GameRun made =
        ride(withGhost.path(), {"--seconds", std::to_string(kRideSeconds + 5.0), "--script", script}, false);
    if (made.timeOf("ghost: kept daily-2024-05-06") < 0.0) {
        state.SkipWithError("the first ride kept no ghost");
        return;
    }
    bench::GameRun plain, raced;
    for (auto _ : state) {
        plain = ride(without.path(), {"--seconds", std::to_string(kRideSeconds)}, true);
        raced = ride(withGhost.path(), {"--seconds", std::to_string(kRideSeconds), "--ghost"}, true);
        state.SetIterationTime(plain.seconds + raced.seconds);
    }
    if (plain.exitStatus != 0 || raced.exitStatus != 0 || raced.timeOf("ghost: racing") < 0.0) {
        state.SkipWithError("a ride did not finish, or raced no ghost");
        return;
    }
    if (!rodeEnough(state, raced, kRideSeconds)) return;
    // "ride log: 812 KB (...)" and "ghost: 288 KB (...)", the last of each.
    auto kilobytes = [&](const char* prefix) {
        double kb = -1.0;
        for (const auto& [t, line] : raced.lines)
            if (size_t i = line.find(prefix); i != std::string::npos)
                kb = std::atof(line.c_str() + i + std::strlen(prefix));
        return kb;
    };
    const double log = kilobytes("ride log: "), ghost = kilobytes("ghost: ");
    state.counters["ride_log_KB"] = log;
    state.counters["ghost_KB"] = ghost;
    state.counters["plain_peak_MB"] = plain.peakMB;
    state.counters["ghost_peak_MB"] = raced.peakMB;
    state.counters["added_MB"] = raced.peakMB - plain.peakMB;
    state.counters["goal_met"] =
        log >= 0.0 && ghost >= 0.0 && log + ghost < 2048.0 && raced.peakMB - plain.peakMB < 2.0 ? 1.0 : 0.0;
}
BENCHMARK(BM_TenMinuteDailyAgainstItsGhost)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_RideInWindowPeakMemory(benchmark::State& state) {
    if (!bench::needDisplay(state)) return;
    const char* full = std::getenv("LANERUSH_BENCH_FULL");
    const double seconds = full && *full == '1' ? kRideSeconds : 60.0;
    bench::TempFolder dir("ride-window");
    bench::GameRun run;
    for (auto _ : state) {
        run = bench::runGame(rideArgs(dir.path(), seconds));
        state.SetIterationTime(run.seconds);
    }
    if (!run.started || run.exitStatus != 0) {
        state.SkipWithError("the ride did not finish");
        return;
    }
    state.counters["ride_s"] = seconds;
    // The program's last words on the ride: "ridden R s of T s".
    double ridden = 0.0;
    for (const auto& [t, line] : run.lines)
        if (auto at = line.find("] ridden "); at != std::string::npos)
            ridden = std::atof(line.c_str() + at + 9);
    state.counters["ridden_s"] = ridden;
    if (ridden < (seconds < kRideSeconds ? kLeastRiddenShareOfAMinute : kLeastRiddenShare) * seconds) {
        state.SkipWithError("the rider rode too little of the ride");
        return;
    }
    state.counters["peak_MB"] = run.peakMB;
    state.counters["cpu_percent"] = 100.0 * run.cpuSeconds / run.seconds;
    state.counters["goal_met"] = run.peakMB < kMemoryGoalMB ? 1.0 : 0.0;
}
BENCHMARK(BM_RideInWindowPeakMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    return lr::bench::runBenchmarks(argc, argv);
}
