#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments of races and purchases, again and again on one
store, and checks after every kill that

  * the store still opens and every value decodes (read here with SQLite, before the game
    itself opens it again at the next run, which must not find it damaged either);
  * no coin is lost: every credit the game had logged ("cash +25 -> 517", written once the
    balance is stored) is in the store;
  * a purchase is whole: never the price taken without the bike, nor the bike without its price.

A quarter of the runs meet a store that refuses writes for a while: another connection holds
its write lock from the run's first writes for 0.15 to 3 seconds, and the kill may fall while
the writes wait or after they landed.

    tools/crash_test.py [--kills 200] [--game build/perf/src/app/lanerush] [--seed N] [-v]

Exit status 0 when every kill left a sound store, 1 otherwise.
"""
import argparse
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gamekit as gk  # noqa: E402


class Run:
    """One run of the game with its stderr lines and when each arrived (seconds from spawn).
    It is killed `kill_after` seconds after the spawn, or `kill_on[1]` seconds after the first
    line that matches `kill_on[0]`; or neither."""

    def __init__(self, game, args, kill_after=None, kill_on=None, timeout=120.0, hold=None):
        self.lines, self.times = [], []
        self.killed = False
        self.trigger = None
        self.held = None  # seconds the store was held for, once let go
        start = time.monotonic()
        holder = Holder(*hold) if hold else None
        proc = subprocess.Popen([game] + args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

        def kill():
            if proc.poll() is None:
                proc.send_signal(signal.SIGKILL)
                self.killed = True

        def read():
            # Raw lines: a kill may cut the last one short, and it must stay visibly short.
            for raw in iter(proc.stderr.readline, b""):
                line = raw.decode("utf-8", "replace")
                now = time.monotonic() - start
                self.lines.append(line)
                self.times.append(now)
                if holder and holder.on in line:
                    holder.start()
                if kill_on and self.trigger is None and kill_on[0] in line:
                    self.trigger = now
                    threading.Timer(kill_on[1], kill).start() if kill_on[1] > 0 else kill()

        reader = threading.Thread(target=read, daemon=True)
        reader.start()
        if kill_after is not None:
            try:
                proc.wait(timeout=kill_after)
            except subprocess.TimeoutExpired:
                kill()
        try:
            proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
            self.lines.append("crash_test: the run hung and was stopped\n")
        reader.join(timeout=10)
        if holder:
            self.held = holder.stop()
        self.returncode = proc.returncode
        self.duration = time.monotonic() - start

    def write_offsets(self):
        """When the balance was written, in seconds after the trigger line."""
        if self.trigger is None:
            return []
        return [t - self.trigger for line, t in zip(self.lines, self.times)
                if gk.CASH_LINE.match(line.rstrip("\n"))]


class Holder:
    """Another program on the store: from the first line that contains `on`, it holds the
    store's write lock for `seconds`, so the game's writes are refused and wait meanwhile."""

    def __init__(self, store, on, seconds):
        self.store, self.on, self.seconds = store, on, seconds
        self.thread, self.done = None, threading.Event()
        self.got = None

    def start(self):
        if self.thread is None:
            self.thread = threading.Thread(target=self.hold, daemon=True)
            self.thread.start()

    def hold(self):
        con = sqlite3.connect(self.store, timeout=5, isolation_level=None)
        try:
            con.execute("BEGIN IMMEDIATE")
            began = time.monotonic()
            self.done.wait(self.seconds)
            self.got = time.monotonic() - began
            con.execute("COMMIT")
        finally:
            con.close()

    def stop(self):
        """Lets go (the run is over) and says how long the lock was held."""
        self.done.set()
        if self.thread:
            self.thread.join(timeout=30)
        return self.got


def purchase_scenario(rng):
    """The garage straight from the menu, buying every bike along the row."""
    events = [(0.3, "click", "SignInNo"), (0.6, "click", "ShowUpgradenow")]
    t = 1.8
    for _ in range(19):
        events += [(t, "click", "Nextbuttonclicked"), (t + 0.2, "click", "Purchasebikenow")]
        t += 0.4
    return ["--scene", "Menu", "--seconds", f"{t + 0.5:.1f}"], events


def race_scenario(rng, kind):
    """A race of `kind` with the built-in rider, stopped from the pause page unless a crash
    ends it first; the results page pays the coins and Next goes back to the menu."""
    halt = rng.uniform(15.0, 60.0)
    args = ["--mode", kind, "--autopilot", "--bike", str(rng.randrange(20))]
    if kind == "free":
        args += rng.choice([[], ["--twoway"], ["--night"], ["--night", "--twoway"]])
    elif kind == "challenge":
        args += ["--challenge", str(rng.randrange(15))]
    # Past the interstitial the results page may bring, a rewarded video watched to the end
    # pays again, then its coins pop-up is closed.
    events = [
        (halt, "click", "Showpauseset"),
        (halt + 0.4, "click", "Homeclicked"),
        (halt + 2.5, "click", "AdClose"),
        (halt + 4.5, "click", "AdClose"),
        (halt + 6.0, "click", "watchvideoRewardclicked"),
        (halt + 23.0, "click", "AdClose"),
        (halt + 25.0, "click", "Close"),
        (halt + 27.0, "click", "Nextbuttonclicked"),
    ]
    return args + ["--seconds", f"{halt + 29.0:.1f}"], events


# The line each kind of run writes just before its first store write.
TRIGGER = {"purchase": "RunActions pageType=Upgrade", "race": "RunActions pageType=L"}


def top_up(data, prices):
    """Fixture for a purchase run: some bike left to buy and the coins for all of them. Returns
    whether the store had to be changed."""
    values = gk.read_store(data)
    owned = values.get(gk.OWNED_KEY, gk.FRESH_OWNED)
    change = {}
    if all(owned[i] == "1" for i in range(min(len(prices), len(owned)))):
        owned = gk.FRESH_OWNED
        change[gk.OWNED_KEY] = owned
    need = sum(p for i, p in enumerate(prices) if i >= len(owned) or owned[i] != "1") + 1
    if values.get(gk.CASH_KEY, 0) < need:
        change[gk.CASH_KEY] = need + 5000
    if change:
        gk.write_store(data, change)
    return bool(change)


def judge(before, after, lines, prices):
    """What a kill left: (state, problem). state names a sound outcome; problem is None then."""
    by_price = {p: i for i, p in enumerate(prices) if p > 0}
    cash0 = before.get(gk.CASH_KEY, 0)
    owned = [gk.owned_set(before)]
    balance = cash0
    for delta, logged in gk.cash_lines(lines):
        if logged != balance + delta:
            return None, f"ledger jumps: {balance} {delta:+d} logged as {logged}"
        balance = logged
        bought = set(owned[-1])
        if delta < 0:
            if -delta not in by_price:
                return None, f"a deduction of {-delta} matches no bike's price"
            bought.add(by_price[-delta])
        owned.append(bought)
    cash1 = after.get(gk.CASH_KEY, 0)
    owned1 = gk.owned_set(after)
    lines_done = gk.cash_lines(lines)
    last = lines_done[-1][0] if lines_done else 0
    if cash1 < 0:
        return None, f"negative balance {cash1}"
    if cash1 == balance and owned1 == owned[-1]:
        return "whole", None
    if last < 0 and cash1 == balance - last and owned1 == owned[-2]:
        return "purchase rolled back whole", None
    if cash1 > balance and owned1 == owned[-1]:
        return "credit stored, its line not yet out", None
    # Purchases that waited for the disk reach it together, and the kill may fall between
    # their commit and their lines: each bike still came with its own price.
    bought = owned1 - owned[-1]
    if bought and owned[-1] <= owned1 and cash1 == balance - sum(prices[i] for i in bought):
        if len(bought) == 1:
            return "purchase stored whole, its line not yet out", None
        return "purchases stored whole together, their lines not yet out", None
    extra, missing = sorted(owned1 - owned[-1]), sorted(owned[-1] - owned1)
    return None, (f"store has cash {cash1} and bikes +{extra} -{missing} against the logged "
                  f"balance {balance} (started at {cash0})")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--kills", type=int, default=200)
    ap.add_argument("--game")
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--keep", help="keep the work folder here")
    ap.add_argument("-v", "--verbose", action="store_true")
    args = ap.parse_args()

    game = gk.find_game(args.game)
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    prices = gk.bike_prices()
    kinds = [k for k in ("free", "challenge", "multiplayer") if k not in gk.missing_modes(game)]
    print(f"crash test: {args.kills} kills, seed {seed}, races: {', '.join(kinds)}; {game}")

    work = args.keep or tempfile.mkdtemp(prefix="lanerush-crash-")
    os.makedirs(work, exist_ok=True)
    data, snap = os.path.join(work, "store"), os.path.join(work, "snapshot")
    failures, states, scenarios, by_scenario, kill_kinds = [], {}, {}, {}, {}
    refusals = {"runs": 0, "writes waited": 0, "killed while they waited": 0, "landed after the wait": 0}

    def script_for(name, events):
        path = os.path.join(work, name + ".txt")
        gk.write_script(path, events)
        return path

    # First start: the welcome gift is claimed, so later races do not open on it.
    first = Run(game, ["--headless", "--data-dir", data, "--seconds", "12",
                       "--script", script_for("first", [(0.5, "click", "claimBtnClick")])])
    if first.returncode != 0:
        sys.exit("crash test: the first start failed:\n" + "".join(first.lines[-20:]))

    # One run of each scenario to the end, on a copy of the store, tells when its writes come
    # after the trigger line.
    calibration = {}
    for name in ["purchase"] + kinds:
        shutil.rmtree(snap, ignore_errors=True)
        shutil.copytree(data, snap)
        if name == "purchase":
            top_up(snap, prices)
            a, ev = purchase_scenario(rng)
        else:
            a, ev = race_scenario(rng, name)
        trigger = TRIGGER["purchase" if name == "purchase" else "race"]
        run = Run(game, ["--headless", "--data-dir", snap, "--seed", str(rng.randrange(1 << 30)),
                         "--script", script_for("calibrate", ev)] + a, kill_on=(trigger, 1e9))
        if run.returncode != 0:
            failures.append(f"{name} run without a kill exited {run.returncode}")
        offsets = run.write_offsets() or [0.0]
        # What is left of the run after its trigger line, for holds that end within it.
        tail = max(0.05, run.duration - (run.trigger if run.trigger is not None else 0.0))
        calibration[name] = (run.duration, trigger, offsets, tail)
        if args.verbose:
            print(f"  {name}: {run.duration * 1000:.0f} ms; writes at "
                  + ", ".join(f"{o * 1000:.1f}" for o in offsets) + f" ms after '{trigger}'")

    # A run that ends before its kill still has its store checked, but only real kills count
    # towards the total.
    top_ups = kills = runs = 0
    while kills < args.kills and runs < 3 * args.kills:
        runs += 1
        name = "purchase" if rng.random() < 0.4 else rng.choice(kinds)
        if name == "purchase":
            top_ups += top_up(data, prices)
            a, ev = purchase_scenario(rng)
        else:
            a, ev = race_scenario(rng, name)
        duration, trigger, offsets, tail = calibration[name]
        # A quarter of the runs meet a store held by another program from the run's first
        # writes, longer than a write waits for a lock (0.1 s): half of them briefly, so it
        # lets go while the run goes on; some for longer, so the writes land while the game
        # closes (it waits out a held store two seconds then); some longer still, so they are
        # still waiting when it goes. Half the kills fall while the store is held, half after.
        hold = None
        if rng.random() < 0.25:
            pick = rng.random()
            seconds = (rng.uniform(0.15, 0.4) if pick < 0.5 else
                       rng.uniform(0.4, 1.8) if pick < 0.8 else rng.uniform(2.0, 3.0))
            hold = (os.path.join(data, gk.STORE_FILE), trigger, seconds)
            after = rng.uniform(0.0, seconds) if rng.random() < 0.5 else seconds + rng.uniform(0.0, tail)
            kill = {"kill_on": (trigger, after)}
            when = f"{after * 1000:.0f} ms after the trigger, the store held {seconds * 1000:.0f} ms"
            name_run = "held " + ("purchase" if name == "purchase" else "race")
            kind = "while held" if after < seconds else "after the hold"
        # A third anywhere in the run; the rest in the couple of milliseconds before a balance
        # line, while that write (a purchase's two) and its sync are under way.
        elif rng.random() < 1 / 3:
            kill = {"kill_after": rng.uniform(0.02, duration)}
            when = f"{kill['kill_after'] * 1000:.0f} ms"
            kind = "anywhere"
        else:
            after = max(0.0, rng.choice(offsets) + rng.uniform(-0.0025, 0.0005))
            kill = {"kill_on": (trigger, after)}
            when = f"{after * 1000:.1f} ms after the trigger"
            kind = "before a write"
        if hold is None:
            name_run = name
        before = gk.read_store(data)
        run = Run(game, ["--headless", "--data-dir", data, "--seed", str(rng.randrange(1 << 30)),
                         "--script", script_for("run", ev)] + a, hold=hold, **kill)
        scenarios[name_run] = scenarios.get(name_run, 0) + 1
        kills += run.killed
        if run.killed:
            by_kind = kill_kinds.setdefault(name_run, {})
            by_kind[kind] = by_kind.get(kind, 0) + 1
        where = f"run {runs}, kill {kills} ({name_run} at {when})" if run.killed else f"run {runs} ({name_run})"
        if not run.killed:
            states["ended before the kill"] = states.get("ended before the kill", 0) + 1
        if any("is damaged" in l or "cannot use" in l for l in run.lines):
            failures.append(f"{where}: the game found the store left by the last kill damaged")
        if run.returncode not in (0, -signal.SIGKILL):
            failures.append(f"{where}: the game exited {run.returncode}:\n" + "".join(run.lines[-10:]))
        # The game reopens the real files next time; this reads a copy so it cannot tidy them first.
        shutil.rmtree(snap, ignore_errors=True)
        shutil.copytree(data, snap)
        try:
            after = gk.read_store(snap)
        except gk.StoreProblem as e:
            failures.append(f"{where}: unreadable store: {e}")
            break
        state, problem = judge(before, after, run.lines, prices)
        if problem:
            failures.append(f"{where}: {problem}")
        else:
            states[state] = states.get(state, 0) + 1
            tally = by_scenario.setdefault(name_run, {})
            tally[state] = tally.get(state, 0) + 1
        if hold:
            waited = any("could not save" in l for l in run.lines)
            landed = any("saving again" in l for l in run.lines)
            refusals["runs"] += 1
            refusals["writes waited"] += waited
            refusals["killed while they waited"] += waited and not landed and run.killed
            refusals["landed after the wait"] += waited and landed
        if args.verbose:
            print(f"  {where}: {problem or state}, cash {after.get(gk.CASH_KEY, 0)}"
                  + ("" if run.killed else " (the run ended first)"))
        if any(".corrupt-" in f for f in os.listdir(data)):
            failures.append(f"{where}: the store was moved aside as damaged")
            break

    # Last word to the game itself: it opens what the kills left and reads the same balance.
    final = subprocess.run([game, "--headless", "--seconds", "0.02", "--data-dir", data, "--print-store"],
                           capture_output=True, text=True, timeout=120)
    try:
        printed = __import__("json").loads(final.stdout.splitlines()[-1])
        if printed.get(gk.CASH_KEY, 0) != gk.read_store(data).get(gk.CASH_KEY, 0):
            failures.append("the game reads another balance than SQLite does")
    except (ValueError, IndexError, gk.StoreProblem) as e:
        failures.append(f"the game could not print the store at the end: {e}")
    if "is damaged" in final.stderr:
        failures.append("the game found the final store damaged")

    if kills < args.kills:
        failures.append(f"only {kills} of {runs} runs were killed before they ended")
    print(f"kills: {kills} in {runs} runs")
    print("scenarios: " + ", ".join(f"{n} {c}" for n, c in sorted(scenarios.items())))
    print("outcomes:  " + ", ".join(f"{n} {c}" for n, c in sorted(states.items())))
    for n, tally in sorted(by_scenario.items()):
        killed = ", ".join(f"{k} {c}" for k, c in sorted(kill_kinds.get(n, {}).items()))
        print(f"  {n}: " + ", ".join(f"{k} {c}" for k, c in sorted(tally.items())) + f" (kills: {killed})")
    print("held store: " + ", ".join(f"{k} {c}" for k, c in refusals.items()))
    print(f"fixture top-ups before purchases: {top_ups}")
    for f in failures:
        print("FAIL:", f)
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    print("crash test:", "FAILED" if failures else "passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
