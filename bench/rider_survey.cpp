// How well the built-in rider rides the densest two-way traffic: the same race as
// bench_traffic_ride's ridden case, once for each of many seeds, headless. For each seed it
// prints the crashes, the seconds really ridden (not halted after a crash nor on a page), the
// road covered while riding and the mean speed, then the totals: crashes per minute of riding
// is the figure to bring down, with the mean speed kept up (a rider that waits at a crawl
// never crashes and never gets anywhere).
//
//   bench_rider_survey [SEEDS [SECONDS]]     (default 20 seeds of 180 s, seeds 1..SEEDS)
#include <cstdio>
#include <cstdlib>

#include "DenseRace.h"

#include "game/race/Gamecontrol.h"

int main(int argc, char** argv) {
    const int seeds = argc > 1 ? std::atoi(argv[1]) : 20;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 180.0;
    if (seeds <= 0 || seconds <= 0.0) {
        std::fprintf(stderr, "usage: bench_rider_survey [SEEDS [SECONDS]]\n");
        return 2;
    }
    constexpr float kFrame = lr::bench::DenseRace::kFrame;
    constexpr float kSlow = 20.0f;  // the traffic's own speed: slower than this is waiting
    int crashes = 0, crashFree = 0;
    double ridden = 0.0, distance = 0.0, slow = 0.0;
    std::printf("seed  crashes  ridden_s  distance  mean_speed  slow_share\n");
    for (int seed = 1; seed <= seeds; ++seed) {
        lr::bench::DenseRace race(false, false, false, static_cast<unsigned>(seed));
        if (!race.ready()) {
            std::fprintf(stderr, "rider_survey: %s\n", race.error().c_str());
            return 1;
        }
        const long frames = static_cast<long>(seconds / kFrame);
        double r = 0.0, d = 0.0, s = 0.0;
        float lastZ = 0.0f;
        bool was = false;
        for (long f = 0; f < frames; ++f) {
            race.frame();
            race.thicken();
            const Gamecontrol* bike = Gamecontrol::Obj.get();
            const bool riding = race.riding() && bike;
            if (riding) {
                const float z = bike->transform().position().z;
                if (was && z > lastZ) d += z - lastZ;
                lastZ = z;
                r += kFrame;
                if (bike->speed < kSlow) s += kFrame;
            }
            was = riding;
        }
        std::printf("%4d  %7d  %8.1f  %8.0f  %10.1f  %10.2f\n", seed, race.crashes(), r, d, r > 0 ? d / r : 0.0,
                    r > 0 ? s / r : 0.0);
        crashes += race.crashes();
        crashFree += race.crashes() == 0;
        ridden += r;
        distance += d;
        slow += s;
    }
    std::printf("total: %d crashes in %.0f s ridden (%.2f per minute), %d of %d seeds without a crash, "
                "mean speed %.1f units/s, %.0f%% of the riding below %.0f\n",
                crashes, ridden, ridden > 0 ? crashes * 60.0 / ridden : 0.0, crashFree, seeds,
                ridden > 0 ? distance / ridden : 0.0, ridden > 0 ? 100.0 * slow / ridden : 0.0, kSlow);
    return 0;
}
