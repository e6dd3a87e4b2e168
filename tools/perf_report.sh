#!/usr/bin/env bash
# The performance figures of the game, measured side by side in one run and set against their
# goals: start-up to the first interactive menu frame, frame time and CPU in the densest two-way
# traffic at 1280x720 under Xvfb and Mesa's software OpenGL, peak memory of a ten-minute ride,
# installed size and headless simulation speed on one core.
#
#   tools/perf_report.sh [--build DIR] [--quick] [--full] [--json FILE]
#
#   --build DIR  the build folder holding lanerush and the benchmarks (default build/perf)
#   --quick      8 s of timed frames per traffic case instead of 30
#   --full       the windowed ride runs the whole ten minutes instead of one
#   --json FILE  also write every figure as JSON
#
# The machine should be otherwise idle: the figures are wall-clock times and CPU shares.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/perf
json_out=
while [[ $# -gt 0 ]]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --quick) export LANERUSH_BENCH_SECONDS=8; shift ;;
    --full) export LANERUSH_BENCH_FULL=1; shift ;;
    --json) json_out=$2; shift 2 ;;
    *) echo "usage: tools/perf_report.sh [--build DIR] [--quick] [--full] [--json FILE]" >&2; exit 2 ;;
  esac
done

for t in lanerush bench_startup bench_traffic_frame bench_long_ride; do
  f=$build/src/app/$t
  [[ $t == bench_* ]] && f=$build/bench/$t
  if [[ ! -x $f ]]; then
    echo "perf_report: $f is missing; build it first:" >&2
    echo "  cmake --build $build --target lanerush bench_startup bench_traffic_frame bench_long_ride" >&2
    exit 2
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LANERUSH=$PWD/$build/src/app/lanerush

load_before=$(cut -d' ' -f1 /proc/loadavg)
echo "perf_report: $(nproc) CPUs, load average $load_before; $(git rev-parse --short HEAD 2>/dev/null || echo '?')"

# Installed size: what `cmake --install` lays down, stripped as a package would ship it.
cmake --install "$build" --prefix "$work/prefix" --strip >/dev/null
installed=$(du -sb "$work/prefix" | cut -f1)

for b in startup long_ride traffic_frame; do
  echo "perf_report: running bench_$b ..."
  "$build/bench/bench_$b" --benchmark_format=json --benchmark_out="$work/$b.json" \
      --benchmark_out_format=json >/dev/null 2>"$work/$b.err" || {
    echo "perf_report: bench_$b failed:" >&2; tail -20 "$work/$b.err" >&2; exit 1; }
done
load_after=$(cut -d' ' -f1 /proc/loadavg)

python3 - "$work" "$installed" "$load_before" "$load_after" "$(nproc)" "$json_out" <<'EOF'
import json, sys
work, installed, load0, load1, cpus, json_out = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5]), sys.argv[6]

def bench(name):
    with open(f"{work}/{name}.json") as f:
        out = {}
        for b in json.load(f)["benchmarks"]:
            key = b["name"].split("/")[0].removeprefix("BM_")
            out[key] = b
        return out

s, r, t = bench("startup"), bench("long_ride"), bench("traffic_frame")

def get(group, key, counter):
    b = group.get(key)
    if not b or b.get("error_occurred"):
        return None
    return b.get(counter)

rows = []  # (what, ours, unit, goal text, met, reference)
def row(what, value, unit, goal, ok, ref=""):
    rows.append((what, value, unit, goal, ok, ref))

v = get(s, "LaunchToMenuFrameWindow", "first_frame_s")
row("start-up to first menu frame, window", v, "s", "< 0.25 s", v is not None and v < 0.25, "0.37 s")
v = get(s, "LaunchToMenuFrameHeadless", "first_frame_s")
row("start-up to first menu frame, headless", v, "s", "", None)
for case, label in (("DenseTwoWayWindowDay", "day"), ("DenseTwoWayWindowNight", "night")):
    p95, med, cpu = (get(t, case, c) for c in ("frame_p95_ms", "frame_median_ms", "cpu_percent"))
    row(f"frame p95, dense two-way traffic, {label}", p95, "ms", "<= 16.7 ms", p95 is not None and p95 <= 16.7, "60 fps")
    row(f"frame median, {label}", med, "ms", "", None)
    row(f"CPU while riding, {label}", cpu, "%", "<= 150 %", cpu is not None and cpu <= 150, "350 %")
v = get(t, "DenseTwoWayHeadlessNight", "frame_p95_ms")
row("frame p95, same traffic, headless", v, "ms", "", None)
v = get(r, "TenMinuteRideHeadlessOneCore", "peak_MB")
row("peak memory, 10-minute ride, headless", v, "MB", "< 80 MB", v is not None and v < 80, "")
ride = get(r, "RideInWindowPeakMemory", "ride_s")
v = get(r, "RideInWindowPeakMemory", "peak_MB")
row(f"peak memory, {ride / 60 if ride else 0:.0f}-minute ride, window", v, "MB", "< 80 MB", v is not None and v < 80, "167 MB")
mib = installed / (1 << 20)
row("installed size", mib, "MiB", "< 10 MiB", mib < 10, "42 MiB")
v = get(r, "TenMinuteRideHeadlessOneCore", "sim_s_per_wall_s")
row("headless simulation speed, one core", v, "x real time", ">= 200 x", v is not None and v >= 200, "")

print()
print(f"{'measure':<44}{'ours':>10}  {'unit':<12}{'goal':<12}{'met':<5}{'baseline'}")
for what, value, unit, goal, ok, ref in rows:
    shown = "n/a" if value is None else (f"{value:.3f}" if unit == "s" else f"{value:.1f}")
    met = "" if ok is None else ("yes" if ok else "NO")
    print(f"{what:<44}{shown:>10}  {unit:<12}{goal:<12}{met:<5}{ref}")
extra = []
for case in ("DenseTwoWayWindowDay", "DenseTwoWayWindowNight"):
    b = t.get(case, {})
    if b and not b.get("error_occurred"):
        extra.append(f"{case}: {b.get('vehicles_mean', 0):.0f} vehicles on the road on average "
                     f"(peak {b.get('vehicles_peak', 0):.0f}), {b.get('draw_calls', 0):.0f} draw calls, "
                     f"{b.get('triangles', 0) / 1000:.0f}k triangles a frame, "
                     f"{b.get('cpu_ms_per_frame', 0):.0f} ms of CPU a frame "
                     f"({b.get('main_cpu_ms_per_frame', 0):.0f} on the game's thread)")
b = s.get("StartupPhasesWindow", {})
if b and not b.get("error_occurred"):
    phases = ("window", "renderer", "content", "hub_scene", "menu_scene", "first_frame")
    extra.append("start-up in a window, median ms: " +
                 ", ".join(f"{p.replace('_', ' ')} {b.get(p + '_ms', 0):.0f}" for p in phases))
for e in extra:
    print("  " + e)
if max(load0, load1) > cpus / 4:
    print(f"\nwarning: load average {load0} -> {load1} on {cpus} CPUs; other work skews these figures")
if json_out:
    with open(json_out, "w") as f:
        json.dump([dict(zip(("measure", "value", "unit", "goal", "met", "reference"), r)) for r in rows], f, indent=1)
EOF
