#!/usr/bin/env python3
"""The table of tools/perf_report.sh: every measure against its goal, the yardstick game and the
bare window, from one run's benchmark and side-by-side outputs in WORK.

   perf_table.py WORK INSTALLED_BYTES CPUS CORES [JSON_OUT]"""
import json, os, statistics, sys

work, installed, cpus, cores = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
json_out = sys.argv[5] if len(sys.argv) > 5 else ""


def bench(tag):
    out = {}
    try:
        with open(f"{work}/{tag}.json") as f:
            for b in json.load(f)["benchmarks"]:
                out[b["name"].split("/")[0].removeprefix("BM_")] = b
    except (OSError, ValueError):
        pass
    return out


def get(group, key, counter):
    b = group.get(key)
    if not b or b.get("error_occurred"):
        return None
    return b.get(counter)


def side_by_side(*tags):
    """Every round of every side-by-side file, merged: the median of each figure."""
    rounds = {}
    for tag in tags:
        try:
            with open(f"{work}/{tag}.json") as f:
                data = json.load(f)
        except (OSError, ValueError):
            continue
        for prog, runs in data.get("runs", {}).items():
            rounds.setdefault(prog, []).extend(r for r in runs if r.get("ok"))
    merged = {}
    for prog, runs in rounds.items():
        m = {"rounds": len(runs)}
        for key in {k for r in runs for k in r}:
            vals = [r[key] for r in runs if isinstance(r.get(key), (int, float)) and not isinstance(r.get(key), bool)]
            if vals:
                m[key] = statistics.median(vals)
        merged[prog] = m
    return merged


s, t, two, ride, long_ride = bench("startup"), bench("traffic"), bench("two_cores"), bench("traffic_ride"), bench("long_ride")
sbs = side_by_side("sbs1", "sbs2")
sbs_two = side_by_side("sbs_two")
ours, night, peer, bare = (sbs.get(k, {}) for k in ("ours", "night", "peer", "bare"))

rows = []  # what, ours, goal text, met (None: no goal), peer, bare


def row(what, value, goal="", ok=None, peer_v=None, bare_v=None, fmt="{:.1f}"):
    rows.append((what, value, goal, ok, peer_v, bare_v, fmt))


def le(a, b):
    return None if a is None or b is None else a <= b


day = lambda c: get(t, "DenseTwoWayWindowDay", c)
nite = lambda c: get(t, "DenseTwoWayWindowNight", c)

ff, ff_bare = ours.get("first_frame_s"), bare.get("first_frame_s")
row("first drawn frame, s", ff, "<= 1.3 x bare", le(ff, None if ff_bare is None else 1.3 * ff_bare),
    peer.get("first_frame_s"), ff_bare, "{:.3f}")
row("race frame work median / p95, ms, densest day",
    (day("frame_median_ms"), day("frame_p95_ms")), "", None,
    (peer.get("work_median_ms"), peer.get("work_p95_ms")), (bare.get("work_median_ms"), bare.get("work_p95_ms")))
row("  the same, densest night", (nite("frame_median_ms"), nite("frame_p95_ms")))
row("  the same, program ride (side by side)", (ours.get("work_median_ms"), ours.get("work_p95_ms")))
row("swap-to-swap p95 at 60 fps, ms, densest day", day("swap_p95_ms"), "<= 17.5", le(day("swap_p95_ms"), 17.5),
    peer.get("swap_p95_ms"), bare.get("swap_p95_ms"))
row("  the same, densest night", nite("swap_p95_ms"), "<= 17.5", le(nite("swap_p95_ms"), 17.5))
row("  the same, program ride (side by side)", ours.get("swap_p95_ms"), "<= 17.5", le(ours.get("swap_p95_ms"), 17.5))
pc = peer.get("cpu_percent")
goal_cpu = None if pc is None else 0.75 * pc
for label, v in (("densest day", day("cpu_percent")), ("densest night", nite("cpu_percent")),
                 ("program ride, day", ours.get("cpu_percent")), ("program ride, night", night.get("cpu_percent"))):
    row(f"race CPU, %, {label}", v, "<= 0.75 x peer" + (f" = {goal_cpu:.0f}" if goal_cpu else ""), le(v, goal_cpu),
        pc if label == "densest day" else None, bare.get("cpu_percent") if label == "densest day" else None)
fps2, sw2 = get(two, "DenseTwoWayWindowDay", "fps"), get(two, "DenseTwoWayWindowDay", "swap_p95_ms")
row("two cores, two driver threads: fps, densest day", fps2, ">= 59.5", le(59.5, fps2), sbs_two.get("peer", {}).get("fps"))
row("  swap-to-swap p95, ms", sw2, "<= 20", le(sw2, 20.0), sbs_two.get("peer", {}).get("swap_p95_ms"))
pm, pp = ours.get("peak_MB"), peer.get("peak_MB")
row("race peak memory in a window, MB (program ride)", pm, "<= peer", le(pm, pp), pp, bare.get("peak_MB"))
v = get(long_ride, "RideInWindowPeakMemory", "peak_MB")
row("  the same, the benchmark's longer ride", v, "<= peer", le(v, pp))
v = get(long_ride, "TenMinuteRideHeadlessOneCore", "peak_MB")
row("peak memory, ten-minute ride, headless, MB", v, "< 80", le(v, 79.999))
v = get(ride, "TwoWayDensestRiddenByTheRider", "sim_s_per_wall_s")
row("headless speed, densest two-way, rider riding, one core, x", v, ">= 400", le(400.0, v))
v = get(long_ride, "TenMinuteRideHeadlessOneCore", "sim_s_per_wall_s")
row("headless speed, ten-minute program ride, one core, x", v, ">= 200", le(200.0, v))
mib = installed / (1 << 20)
row("installed size, MiB", mib, "< 10", mib < 10)
row("drawn bike, change of advance per frame, p95, mm: blended / at each step",
    (day("advance_unevenness_blended_mm"), day("advance_unevenness_stepped_mm")), "near 0 / (before)",
    le(day("advance_unevenness_blended_mm"), 1.0))


def shown(v, fmt):
    if isinstance(v, tuple):
        return " / ".join(shown(x, fmt) for x in v)
    return "n/a" if v is None else fmt.format(v)


print()
print(f"{'measure':<66}{'ours':>16}  {'goal':<22}{'met':<5}{'peer':>14}{'bare window':>14}")
for what, value, goal, ok, pv, bv, fmt in rows:
    met = "" if ok is None else ("yes" if ok else "NO")
    print(f"{what:<66}{shown(value, fmt):>16}  {goal:<22}{met:<5}{shown(pv, fmt) if pv is not None else '':>14}"
          f"{shown(bv, fmt) if bv is not None else '':>14}")

print("\nhow long each benchmark rode (seconds of riding, pages and halts not counted):")
for tag, group, key in (("traffic", t, "DenseTwoWayWindowDay"), ("traffic", t, "DenseTwoWayWindowNight"),
                        ("traffic", t, "DenseTwoWayHeadlessNight"), ("two_cores", two, "DenseTwoWayWindowDay"),
                        ("traffic_ride", ride, "TwoWayDensestRiddenByTheRider"),
                        ("long_ride", long_ride, "TenMinuteRideHeadlessOneCore"),
                        ("long_ride", long_ride, "RideInWindowPeakMemory")):
    b = group.get(key, {})
    err = b.get("error_message", "") if b.get("error_occurred") else ""
    print(f"  {key}: ridden {shown(b.get('ridden_s'), '{:.0f}')} s, crashes {shown(b.get('crashes'), '{:.0f}')}"
          + (f"  FAILED: {err}" if err else ""))
print(f"  side by side: {ours.get('rounds', 0)} rounds of the program ride by day, {night.get('rounds', 0)} by night, "
      f"{peer.get('rounds', 0)} of the peer's race, {bare.get('rounds', 0)} of the bare window, "
      f"{shown(ours.get('measured_s'), '{:.0f}')} s measured each")

b = t.get("DenseTwoWayWindowDay", {})
if b and not b.get("error_occurred"):
    print(f"\nwhere a densest-day frame goes: {b.get('draw_calls', 0):.0f} draws, {b.get('triangles', 0) / 1000:.0f}k "
          f"triangles, {b.get('flushes', 0):.1f} flushes, {b.get('cpu_ms_per_frame', 0):.1f} ms of CPU a frame of which "
          f"{b.get('main_cpu_ms_per_frame', 0):.1f} on the game's thread and the rest the rasteriser's threads; "
          f"{b.get('vehicles_mean', 0):.0f} vehicles on the road")
    game = get(long_ride, "TenMinuteRideHeadlessOneCore", "peak_MB")
    parts = [(n, b.get(k)) for n, k in (("textures", "texture_MB"), ("meshes", "mesh_MB"), ("UI atlas", "atlas_MB"),
                                        ("audio", "audio_MB"))]
    known = sum(v for _, v in parts if v)
    if pm and game:
        print("where the window's race memory goes, MB: " + ", ".join(f"{n} {v:.1f}" for n, v in parts if v is not None)
              + f", the game's own (its headless peak) {game:.1f}, the driver and the window system the rest "
              f"{max(0.0, pm - game - known):.1f} (the bare window alone: {shown(bare.get('peak_MB'), '{:.1f}')})")

loads = []
try:
    loads = [float(x) for x in open(f"{work}/load").read().split()]
except OSError:
    pass
if loads:
    print(f"\nload average during the run: {min(loads):.1f} to {max(loads):.1f} (median {statistics.median(loads):.1f}) "
          f"on {cpus} CPUs; windowed programs pinned to CPUs {cores}")
    if max(loads) > cpus / 4:
        print("warning: other work on the machine skews these figures; compare the columns, which shared it")
if json_out:
    with open(json_out, "w") as f:
        json.dump([dict(zip(("measure", "ours", "goal", "met", "peer", "bare"), r[:6])) for r in rows], f, indent=1)
