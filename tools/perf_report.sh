#!/usr/bin/env bash
# The performance figures of the game against their goals, each measured side by side in one
# run with the figures they are judged by: another game (Extreme Tux Racer, a yardstick only,
# installed here when missing) and a bare SDL2 + GL window, both timed the same way as the game
# (a frame clock loaded into each program, see bench/peers), on the same cores, runs alternated,
# at 1280x720 under Xvfb with Mesa's software OpenGL. Also the game's own benchmarks: start-up,
# the densest two-way traffic by day and by night (and on two cores), headless speed and memory,
# installed size, and how evenly the drawn bike advances.
#
#   tools/perf_report.sh [--build DIR] [--quick] [--full] [--cores LIST] [--json FILE]
#
#   --build DIR   the build folder holding lanerush and the benchmarks (default build/perf)
#   --quick       8 s of timed frames per case and one round of the side-by-side runs, not 30 and 3
#   --full        the long rides run the whole ten minutes
#   --cores LIST  the CPUs every windowed program is pinned to (default: the first 8 allowed)
#   --json FILE   also write every figure as JSON
#
# The machine is best left otherwise idle; its load during the run is reported with the figures.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/perf
json_out=
cores=
rounds=3
seconds=20
while [[ $# -gt 0 ]]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --quick) export LANERUSH_BENCH_SECONDS=8; rounds=1; seconds=10; shift ;;
    --full) export LANERUSH_BENCH_FULL=1; shift ;;
    --cores) cores=$2; shift 2 ;;
    --json) json_out=$2; shift 2 ;;
    *) echo "usage: tools/perf_report.sh [--build DIR] [--quick] [--full] [--cores LIST] [--json FILE]" >&2; exit 2 ;;
  esac
done

need=(src/app/lanerush bench/bench_startup bench/bench_traffic_frame bench/bench_long_ride bench/bench_traffic_ride
      bench/peers/bare_window bench/peers/libswap_clock.so)
for f in "${need[@]}"; do
  if [[ ! -e $build/$f ]]; then
    echo "perf_report: $build/$f is missing; build it first:" >&2
    echo "  cmake --build $build --target lanerush bench_startup bench_traffic_frame bench_long_ride bench_traffic_ride bare_window swap_clock" >&2
    exit 2
  fi
done

# The yardstick game and the keys that take it into a race.
if [[ ! -x /usr/games/etr ]] || ! command -v xdotool >/dev/null; then
  echo "perf_report: installing the yardstick game (extremetuxracer) and xdotool ..."
  sudo=; [[ $(id -u) -ne 0 ]] && sudo=sudo
  $sudo apt-get install -y -qq extremetuxracer xdotool >/dev/null
fi

if [[ -z $cores ]]; then
  cores=$(python3 -c 'import os; c = sorted(os.sched_getaffinity(0))[:8]; print(",".join(map(str, c)))')
fi
two_cores=$(python3 -c 'import sys; print(",".join(sys.argv[1].split(",")[:2]))' "$cores")

work=$(mktemp -d)
load_pid=
cleanup() { [[ -n $load_pid ]] && kill "$load_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
export LANERUSH=$PWD/$build/src/app/lanerush

# The machine's load, every five seconds, for the whole run.
( while :; do cut -d' ' -f1 /proc/loadavg >> "$work/load"; sleep 5; done ) &
load_pid=$!
echo "perf_report: $(nproc) CPUs, windowed programs on CPUs $cores; $(git rev-parse --short HEAD 2>/dev/null || echo '?')"

# Installed size: what `cmake --install` lays down, stripped as a package would ship it.
cmake --install "$build" --prefix "$work/prefix" --strip >/dev/null
installed=$(du -sb "$work/prefix" | cut -f1)

bench() {  # name, output tag, then taskset CPUs and any further arguments
  local name=$1 tag=$2 cpus=$3; shift 3
  echo "perf_report: running bench_$name ($tag) ..."
  taskset -c "$cpus" "$build/bench/bench_$name" --benchmark_format=json --benchmark_out="$work/$tag.json" \
      --benchmark_out_format=json "$@" >/dev/null 2>"$work/$tag.err" || {
    echo "perf_report: bench_$name failed:" >&2; tail -20 "$work/$tag.err" >&2; exit 1; }
}
side_by_side() {  # output tag, then further arguments
  local tag=$1; shift
  echo "perf_report: side by side with the yardstick and the bare window ($tag) ..."
  python3 tools/side_by_side.py --lanerush "$build/src/app/lanerush" --bare "$build/bench/peers/bare_window" \
      --swap-clock "$build/bench/peers/libswap_clock.so" --cores "$cores" --seconds "$seconds" "$@" > "$work/$tag.json"
}

# The yardstick's rounds go before and after the game's own benchmarks, so a busy spell of the
# machine falls on both sides.
side_by_side sbs1 --rounds $(( (rounds + 1) / 2 ))
bench startup startup "$cores"
bench traffic_frame traffic "$cores"
LP_NUM_THREADS=2 bench traffic_frame two_cores "$two_cores" --benchmark_filter=WindowDay
bench traffic_ride traffic_ride "$cores" --benchmark_filter=Ridden
bench long_ride long_ride "$cores"
side_by_side sbs2 --rounds $(( rounds / 2 > 0 ? rounds / 2 : 1 ))
side_by_side sbs_two --rounds 1 --only peer --cores "$two_cores" --threads 2
kill "$load_pid" 2>/dev/null; load_pid=

python3 tools/perf_table.py "$work" "$installed" "$(nproc)" "$cores" "$json_out"
