#!/usr/bin/env python3
"""Soak run: hours of game time headless on one store, over every kind of race, with the
built-in rider and a monkey pressing random buttons between scripted trips through the menus.

Each run of the program starts one kind of race straight from the command line (or the first
scene), then its script goes round the menus to races of every kind: free rides by day and
night, one-way and two-way, challenges and multiplayer races, with purchases in the garage,
videos on the resume and results pages, and random presses of any button the game has. It
reports

  * crashes: any run that does not end with exit status 0 (must be none);
  * memory: resident memory sampled over each run; the peak of the last quarter may not be
    above the peak of minutes 2 to 5 by more than the slack (must not grow after the first
    minutes);
  * the ledger: the stored balance equals the coins paid in and the rewards less the
    purchases, from the game's own balance lines, across every run and restart.

    tools/soak.py [--hours 2] [--runs 5] [--game build/perf/src/app/lanerush] [--seed N]

Exit status 0 when all three hold.
"""
import argparse
import glob
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gamekit as gk  # noqa: E402

KINDS = ["free", "challenge", "multiplayer"]
FREE_CHOICES = ["Daymodeoneway", "Daymodetwoway", "Nightmodeoneway", "Nightmodetwoway"]
# Whatever may be covering the page: advert, coins pop-up, sign-in question, push banner, web
# page, exit question, results pop-ups.
CLEANUP = ["AdClose", "Close", "SignInNo", "PushDismiss", "WebExit", "NoClick", "ClosePopUp"]
# Back towards the mode page from the garage, the challenge list or the day/night page.
BACK = ["Backbuttonclicked", "Showmodenow", "Showmodespage"]
SLACK_MB = 3.0


def vocabulary():
    """Every operation name the game's behaviours list, and the stand-ins' button names: the
    monkey presses any of them (most are buttons somewhere; the rest are skipped)."""
    names = set()
    for path in glob.glob(os.path.join(gk.ROOT, "src", "game", "**", "*.cpp"), recursive=True):
        with open(path, errors="replace") as f:
            names.update(re.findall(r'\{"([A-Za-z_0-9]+)", &[A-Za-z_]+::', f.read()))
    for path in glob.glob(os.path.join(gk.ROOT, "src", "services", "*.cpp")):
        with open(path, errors="replace") as f:
            names.update(re.findall(r'button\([A-Za-z_]+, "([A-Za-z]+)"', f.read()))
    names.update(f"Challenge{i}" for i in range(1, 16))
    return sorted(names)


class Script:
    def __init__(self, rng, words):
        self.rng, self.words, self.events, self.t = rng, words, [], 0.0

    def click(self, name, gap=1.2):
        self.events.append((self.t, "click", name))
        self.t += gap

    def wait(self, seconds):
        # The monkey's hand is never far: a random press now and then while waiting.
        end = self.t + seconds
        while True:
            self.t += self.rng.uniform(3.0, 9.0)
            if self.t >= end:
                break
            if self.rng.random() < 0.5:
                self.events.append((self.t, "click", self.rng.choice(self.words)))
        self.t = end


def race_trip(s, rng, kind):
    """From wherever the menu is, to a race of `kind`, through it, and back to the menu."""
    for name in CLEANUP:
        s.click(name, 0.3)
    for name in BACK:
        s.click(name)
    s.click("ShowModesNow")
    if kind == "free":
        s.click("ShowDayNightmodeselection")
        s.click(rng.choice(FREE_CHOICES))
    elif kind == "challenge":
        s.click("ShowChallengeselection")
        s.click("Challenge1" if rng.random() < 0.5 else f"Challenge{rng.randint(2, 15)}")
    else:
        s.click("Multiplayerbuttonclick")
    # A look along the garage, perhaps a purchase, then back to an owned bike and Play.
    for _ in range(rng.randint(0, 4)):
        s.click(rng.choice(["Nextbuttonclicked", "Nextbuttonclicked", "Purchasebikenow"]), 0.5)
    if rng.random() < 0.5:
        for _ in range(20):
            s.click("Prevbuttonclicked", 0.1)
    s.click("Playbuttonclicked", 8.0)
    race_end(s, rng)


def race_end(s, rng):
    """A while on the road with the built-in rider, then home, the results and Next. A crash on
    the way brings the resume page, where a video is sometimes watched."""
    ride = rng.uniform(20.0, 100.0)
    third = ride / 3
    for _ in range(2):
        s.wait(third)
        if rng.random() < 0.3:
            s.click("watchvideobuttonclicked", 17.0)
            s.click("AdClose", 1.0)
        if rng.random() < 0.3:
            s.click("Showpauseset", 1.0)
            s.click("Hidepauseset", 1.0)
        s.click("BlowHorn", 0.5)
    s.wait(third)
    s.click("Showpauseset", 0.5)
    s.click("Homeclicked", 2.5)
    s.click("AdClose", 2.0)
    s.click("AdClose", 1.5)
    if rng.random() < 0.4:
        s.click("watchvideoRewardclicked", 17.0)
        s.click("AdClose", 1.5)
        s.click("Close", 1.0)
    s.click("Nextbuttonclicked", 3.0)


def build_script(rng, words, seconds, kind, first_start):
    s = Script(rng, words)
    s.t = 0.5
    if first_start:
        s.click("claimBtnClick", 1.0)
    s.click("SignInNo", 1.0)
    if kind != "menu":
        s.t = 6.0
        race_end(s, rng)
    else:
        s.t = 12.0
    while s.t < seconds - 60:
        race_trip(s, rng, rng.choice(KINDS))
    return [e for e in s.events if e[0] < seconds]


def start_args(kind, rng):
    if kind == "menu":
        return []
    args = ["--mode", kind, "--autopilot", "--bike", "0"]
    if kind == "free":
        args += rng.choice([[], ["--twoway"], ["--night"], ["--night", "--twoway"]])
    elif kind == "challenge":
        args += ["--challenge", str(rng.randrange(15))]
    return args


class Sampler(threading.Thread):
    """Resident memory of a process, sampled every few milliseconds until it ends."""

    def __init__(self, pid):
        super().__init__(daemon=True)
        self.pid, self.samples, self.t0 = pid, [], time.monotonic()

    def run(self):
        path = f"/proc/{self.pid}/status"
        while True:
            try:
                with open(path) as f:
                    for line in f:
                        if line.startswith("VmRSS:"):
                            self.samples.append((time.monotonic() - self.t0, int(line.split()[1]) / 1024.0))
                            break
            except (FileNotFoundError, ProcessLookupError):
                return
            time.sleep(0.005)


def one_run(game, data, work, index, kind, seconds, rng, words, first_start):
    script = os.path.join(work, f"run{index}.txt")
    gk.write_script(script, build_script(rng, words, seconds, kind, first_start))
    args = [game, "--headless", "--autopilot", "--seconds", str(seconds), "--seed", str(rng.randrange(1 << 30)),
            "--data-dir", data, "--script", script, "--print-store"] + start_args(kind, rng)
    err_path = os.path.join(work, f"run{index}.log")
    with open(err_path, "w") as err:
        proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=err, text=True)
        sampler = Sampler(proc.pid)
        sampler.start()
        out, _ = proc.communicate()
        sampler.join(timeout=5)
    wall = time.monotonic() - sampler.t0
    with open(err_path, errors="replace") as f:
        lines = f.readlines()
    return proc.returncode, out, lines, sampler.samples, wall


def memory_verdict(samples, wall, seconds):
    """(baseline peak, late peak, growth, per-minute-bucket peaks) with game time read off the
    wall clock in proportion (a headless run goes at a steady pace)."""
    if not samples or wall <= 0:
        return None
    at = [(t / wall * seconds, mb) for t, mb in samples]

    def peak(lo, hi):
        vals = [mb for g, mb in at if lo <= g < hi]
        return max(vals) if vals else None

    base = peak(120, 300) or peak(0, seconds)
    late = peak(seconds * 0.75, seconds + 1) or base
    buckets = [peak(m * 60, (m + 5) * 60) for m in range(0, int(seconds // 60), 5)]
    return base, late, late - base, buckets


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--hours", type=float, default=2.0, help="game time in all (default 2)")
    ap.add_argument("--runs", type=int, default=5, help="program runs it is split into (default 5)")
    ap.add_argument("--game")
    ap.add_argument("--seed", type=int)
    ap.add_argument("--keep", help="keep the store, scripts and logs in this folder")
    args = ap.parse_args()

    game = gk.find_game(args.game)
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    missing = gk.missing_modes(game)
    kinds = ["menu", "free"] + [k for k in ("challenge", "multiplayer") if k not in missing]
    words = vocabulary()
    seconds = int(args.hours * 3600 / args.runs)
    work = args.keep or tempfile.mkdtemp(prefix="lanerush-soak-")
    os.makedirs(work, exist_ok=True)
    data = os.path.join(work, "store")
    print(f"soak: {args.hours:g} h of game time in {args.runs} runs of {seconds} s, seed {seed}, "
          f"{len(words)} button names; {game}")
    if missing:
        print("  refused by this build: " + ", ".join(missing))

    failures, all_lines = [], []
    races = results = resumes = errors = 0
    last_cash = None
    print(f"  {'run':<4}{'start':<13}{'wall s':>7}{'races':>6}{'ends':>5}{'peak MB by 5 min of game time':>34}")
    for i in range(args.runs):
        kind = kinds[i % len(kinds)]
        rc, out, lines, samples, wall = one_run(game, data, work, i, kind, seconds, rng, words, i == 0)
        all_lines += lines
        n_races = sum("pageType=InGame" in l for l in lines)
        n_ends = sum(re.search(r"pageType=L[CF]\b", l) is not None for l in lines)
        races, results = races + n_races, results + n_ends
        resumes += sum("pageType=PreLF" in l for l in lines)
        errors += sum(l.startswith("[error]") for l in lines)
        mem = memory_verdict(samples, wall, seconds)
        buckets = " ".join(f"{b:.0f}" if b else "-" for b in (mem[3] if mem else []))
        print(f"  {i:<4}{kind:<13}{wall:>7.1f}{n_races:>6}{n_ends:>5}  {buckets}")
        if rc != 0:
            failures.append(f"run {i} ({kind}) ended with status {rc}:\n" + "".join(lines[-15:]))
            continue
        if mem and mem[2] > max(SLACK_MB, mem[0] * 0.05):
            failures.append(f"run {i} ({kind}): memory grew from {mem[0]:.1f} MB (minutes 2-5) to "
                            f"{mem[1]:.1f} MB (last quarter)")
        out_lines = out.strip().splitlines()
        try:
            summary, store = json.loads(out_lines[0]), json.loads(out_lines[-1])
        except (ValueError, IndexError):
            failures.append(f"run {i} ({kind}): no summary and store lines on standard output")
            continue
        if summary.get("cash") != store.get(gk.CASH_KEY, 0):
            failures.append(f"run {i}: the summary says cash {summary.get('cash')}, the store "
                            f"{store.get(gk.CASH_KEY)}")
        last_cash = store.get(gk.CASH_KEY, 0)

    # The ledger over every run: each balance line follows from the one before it, and the sum
    # of all of them is what the store holds at the end.
    ledger = gk.cash_lines(all_lines)
    balance, credits, purchases = 0, 0, 0
    for delta, logged in ledger:
        if logged != balance + delta:
            failures.append(f"ledger: {balance} {delta:+d} was logged as {logged}")
        balance = logged
        if delta >= 0:
            credits += delta
        else:
            purchases -= delta
    rewards = gk.rewards(all_lines)
    try:
        stored = gk.read_store(data).get(gk.CASH_KEY, 0)
    except gk.StoreProblem as e:
        failures.append(f"the store does not read: {e}")
        stored = None
    if stored is not None and stored != credits - purchases:
        failures.append(f"ledger: stored {stored} but coins in {credits} less purchases {purchases} "
                        f"is {credits - purchases}")
    if last_cash is not None and stored is not None and last_cash != stored:
        failures.append(f"the last run printed cash {last_cash}, the store holds {stored}")

    print(f"races started {races}, results pages {results}, resume pages {resumes}, error lines {errors}")
    print(f"ledger: {len(ledger)} balance changes; coins in {credits} (rewards among them {rewards}), "
          f"purchases {purchases}, stored {stored}")
    for f in failures:
        print("FAIL:", f)
    print("soak:", "FAILED" if failures else "passed")
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
