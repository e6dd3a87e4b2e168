#!/usr/bin/env python3
"""Side-by-side windowed runs for tools/perf_report.sh: this game's own program, another game
(Extreme Tux Racer, a yardstick only) and a bare SDL2 + GL window, each under its own Xvfb at
1280x720 with Mesa's software OpenGL, pinned to the same cores, runs alternated. Frames are
timed at the swap by a preloaded clock (bench/swap_clock.c), the same way for all three; CPU
comes from /proc over the same window of seconds, peak memory from the kernel.

Prints one JSON object: every round of every program ("runs"), with the cores it ran on.

   side_by_side.py --lanerush BIN --bare BIN --swap-clock LIB [--peer BIN] [--cores LIST]
                   [--threads N] [--seconds S] [--settle S] [--rounds N] [--only ours,night,peer,bare]"""
import argparse, json, os, shutil, signal, subprocess, sys, tempfile, time

CLK = os.sysconf("SC_CLK_TCK")


def start_x(env):
    r, w = os.pipe()
    x = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                         pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    os.close(w)
    with os.fdopen(r) as f:
        num = f.readline().strip()
    if not num:
        raise SystemExit("side_by_side: Xvfb did not start")
    return x, ":" + num


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK


def peak_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def swaps(path):
    start, rows = None, []
    try:
        with open(path) as f:
            for line in f:
                a, b = line.split()
                if a == "start":
                    start = int(b)
                else:
                    rows.append((int(a), int(b)))
    except (OSError, ValueError):
        pass
    return start, rows


def wait_for(pred, timeout, step=0.05):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if pred():
            return True
        time.sleep(step)
    return False


def pct(v, p):
    if not v:
        return None
    v = sorted(v)
    return v[min(len(v) - 1, int(p * (len(v) - 1) + 0.5))]


def run(kind, args, cfg):
    """One run: launch, reach the measured part, measure, stop."""
    work = tempfile.mkdtemp(prefix="lr-sbs-")
    env = dict(os.environ)
    env.update(LIBGL_ALWAYS_SOFTWARE="1", HOME=work, SWAP_CLOCK_FILE=os.path.join(work, "swaps"),
               SDL_AUDIODRIVER="dummy", ALSOFT_DRIVERS="null")
    if cfg.threads:
        env["LP_NUM_THREADS"] = str(cfg.threads)
    x, display = start_x(env)
    env["DISPLAY"] = display
    env["LD_PRELOAD"] = cfg.swap_clock
    launched = time.monotonic_ns()
    p = subprocess.Popen(["taskset", "-c", cfg.cores] + args, env=env, cwd=work,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    out = {"ok": False}
    clock = env["SWAP_CLOCK_FILE"]
    try:
        def frames():
            return len(swaps(clock)[1])
        if not wait_for(lambda: frames() > 0 or p.poll() is not None, 60):
            return out
        start, rows = swaps(clock)
        if not rows:
            return out
        out["first_frame_s"] = (rows[0][0] - launched) / 1e9
        if kind == "peer":
            # Through its menus with the keyboard, as a player would: the player's name, Practice,
            # the first course, Race!
            if not wait_for(lambda: frames() > 30, 60):
                return out
            keys = env.copy()
            keys.pop("LD_PRELOAD")
            for k in ["Return", "Down", "Return", "Return"]:
                time.sleep(0.8)
                subprocess.run(["xdotool", "key", k], env=keys, check=False)
            time.sleep(cfg.settle)
        else:
            # The game: past its intro and countdown (the race starts 5 s in) and into the ride.
            time.sleep(16.0 if kind == "ours" else 2.0)
        n0 = frames()
        t0, c0 = time.monotonic_ns(), cpu_seconds(p.pid)
        time.sleep(cfg.seconds)
        t1, c1 = time.monotonic_ns(), cpu_seconds(p.pid)
        out["peak_MB"] = peak_mb(p.pid)
        rows = [r for r in swaps(clock)[1] if t0 <= r[0] <= t1]
        gaps = [(b[0] - a[0]) / 1e6 for a, b in zip(rows, rows[1:])]
        work_ms = [(b[0] - a[0] - b[1]) / 1e6 for a, b in zip(rows, rows[1:])]
        out.update(ok=len(gaps) > 10, cpu_percent=100.0 * (c1 - c0) / ((t1 - t0) / 1e9),
                   fps=len(gaps) / ((t1 - t0) / 1e9), swap_median_ms=pct(gaps, 0.5), swap_p95_ms=pct(gaps, 0.95),
                   work_median_ms=pct(work_ms, 0.5), work_p95_ms=pct(work_ms, 0.95), measured_s=(t1 - t0) / 1e9)
        return out
    finally:
        if p.poll() is None:
            p.send_signal(signal.SIGTERM)
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        x.terminate()
        x.wait()
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--lanerush", required=True)
    ap.add_argument("--bare", required=True)
    ap.add_argument("--swap-clock", required=True)
    ap.add_argument("--peer", default="/usr/games/etr")
    ap.add_argument("--cores", default="0-7")
    ap.add_argument("--threads", type=int, default=0, help="LP_NUM_THREADS; 0 leaves the driver's choice")
    ap.add_argument("--seconds", type=float, default=12.0)
    ap.add_argument("--settle", type=float, default=8.0, help="seconds from the peer's Race! to the measured window")
    ap.add_argument("--rounds", type=int, default=2)
    ap.add_argument("--only", default="ours,night,peer,bare")
    cfg = ap.parse_args()
    cfg.swap_clock, cfg.bare, cfg.lanerush = (os.path.abspath(p) for p in (cfg.swap_clock, cfg.bare, cfg.lanerush))
    data = tempfile.mkdtemp(prefix="lr-sbs-data-")
    ride = [cfg.lanerush, "--mode", "free", "--twoway", "--autopilot", "--seed", "7", "--data-dir", data]
    programs = {
        "ours": ("ours", ride),
        "night": ("ours", ride + ["--night"]),
        "peer": ("peer", [cfg.peer]),
        "bare": ("bare", [cfg.bare, "600"]),
    }
    chosen = [k for k in cfg.only.split(",") if k in programs]
    results = {k: [] for k in chosen}
    for _ in range(cfg.rounds):
        for k in chosen:  # alternated: one of each, then the next round
            kind, args = programs[k]
            results[k].append(run(kind, args, cfg))
    shutil.rmtree(data, ignore_errors=True)
    json.dump({"cores": cfg.cores, "threads": cfg.threads, "runs": results}, sys.stdout, indent=1)
    print()


if __name__ == "__main__":
    main()
