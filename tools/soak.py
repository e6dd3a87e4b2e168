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
    above the peak of the second quarter by more than the slack (must not grow after the first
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

    def click(self, name, gap=1.2, wait=0):
        # With a wait the rest of the script holds until the button turns up (or the wait
        # runs out), so the trips follow the pages however long they take to open.
        self.events.append((self.t, "click", f"{name} wait {wait:g}" if wait else name))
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


def race_trip(s, rng, kind, unlocked):
    """From wherever Next left the menu, to a race of `kind`, through it, and back to the menu."""
    for name in CLEANUP:
        s.click(name, 0.3)
    # Back to the main menu: from the garage, the day/night page, the mode page or the
    # challenge list (whichever Next reopened); the buttons that are not there cost a wait.
    s.click("Backbuttonclicked", 0.5, wait=2)
    s.click("Showmodespage", 0.5, wait=2)
    s.click("ShowMenunow", 0.5, wait=2)
    # Mostly through the mode page, which clears the last race's mode; now and then by the main
    # menu's own shortcuts, which keep it (the race's own log line says what it became).
    direct = rng.random() < 0.15
    if kind == "free":
        if direct:
            s.click("ShowDayNightmodepage", wait=3)
        else:
            s.click("ShowModesNow", wait=3)
            s.click("ShowDayNightmodeselection", wait=3)
        s.click(rng.choice(FREE_CHOICES), wait=3)
    elif kind == "challenge":
        # Mostly an open challenge; now and then a locked one, which leaves the list up.
        n = rng.randint(1, unlocked) if rng.random() < 0.9 else rng.randint(1, 15)
        if direct:
            s.click("ShowChallengespage", wait=3)
        else:
            s.click("ShowModesNow", wait=3)
            s.click("ShowChallengeselection", wait=3)
        s.click(f"Challenge{n}", wait=3)
    else:
        s.click("ShowModesNow", wait=3)
        s.click("Multiplayerbuttonclick", wait=3)
    # A look along the garage and perhaps a purchase; Play shows only on an owned bike, so
    # failing that, back to bike 0.
    s.click("Nextbuttonclicked", 0.5, wait=3)
    for _ in range(rng.randint(0, 4)):
        s.click(rng.choice(["Nextbuttonclicked", "Purchasebikenow", "Purchasebikenow"]), 0.5)
    s.click("Playbuttonclicked", 1.0)
    for _ in range(20):
        s.click("Prevbuttonclicked", 0.1)
    s.click("Playbuttonclicked", 8.0, wait=3)
    race_end(s, rng)


def race_end(s, rng):
    """A while on the road with the built-in rider, then home, the results and Next. A crash on
    the way brings the resume page, where a video is sometimes watched."""
    ride = rng.uniform(20.0, 100.0)
    third = ride / 3
    for _ in range(2):
        s.wait(third)
        if rng.random() < 0.3:
            # Waits for the next crash's resume page, if one comes in time; the video's close
            # button is there from the start, but only a video watched to the end rewards.
            s.click("watchvideobuttonclicked", 17.0, wait=40)
            s.click("AdClose", 1.0, wait=5)
        if rng.random() < 0.3:
            s.click("Showpauseset", 1.0)
            s.click("Hidepauseset", 1.0)
        s.click("BlowHorn", 0.5)
    s.wait(third)
    s.click("Showpauseset", 0.5)
    s.click("Homeclicked", 2.5)
    # The results page (a crash may have brought it already, or a resume page on the way),
    # perhaps its interstitial, perhaps its video.
    s.click("AdClose", 1.0, wait=8)
    s.click("AdClose", 1.0)
    if rng.random() < 0.4:
        s.click("watchvideoRewardclicked", 17.0, wait=3)
        s.click("AdClose", 1.0, wait=5)
        s.click("Close", 1.0)
    s.click("Nextbuttonclicked", 3.0, wait=5)


def build_script(rng, words, seconds, kind, first_start, unlocked):
    s = Script(rng, words)
    s.t = 0.5
    if first_start:
        s.click("claimBtnClick", 1.0, wait=5)
    if kind != "menu":
        s.t = 6.0
        race_end(s, rng)
    else:
        s.click("SignInNo", 1.0, wait=15)
    # Waits can stretch the script; the run ends at its seconds whatever is left.
    # Every kind once early on, so that what each builds at its first race is there before the
    # memory baseline; then any.
    first = rng.sample(KINDS, len(KINDS))
    while s.t < seconds * 1.5:
        race_trip(s, rng, first.pop() if first else rng.choice(KINDS), unlocked)
    return s.events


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
    try:
        unlocked = max(1, min(15, int(gk.read_store(data).get("Totalchallengesunlocked", 1))))
    except gk.StoreProblem:
        unlocked = 1
    gk.write_script(script, build_script(rng, words, seconds, kind, first_start, unlocked))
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

    # The first race of each kind builds what it needs once (scenery, the rival, the night
    # look); a run meets every kind in its first trips, a few minutes in, so growth after the
    # first quarter is what a leak would show.
    base = peak(seconds * 0.25, seconds * 0.5) or peak(0, seconds)
    late = peak(seconds * 0.75, seconds + 1) or base
    buckets = [peak(m * 60, (m + 5) * 60) for m in range(0, int(seconds // 60), 5)]
    return base, late, late - base, buckets


RACE_LINE = re.compile(r"^\[info\] ((race): |race (result): )(.+)$")
VIDEO_LINE = re.compile(r"^\[info\] ----- VideoWatchedSuccessfully isRewarded=(true|false)$")


def ledger(lines, prices):
    """Sorts every balance change of the logs by its source. A credit is a reward when the reward
    crediting names it on the next line, or when a video watched to the end came just before
    it (the results page's extra coins); else it must come on a results page. A debit must be
    the price of a bike not bought before."""
    book = {"race": 0, "paid": 0, "reward": 0, "rewards": 0, "purchases": 0, "bought": set(), "changes": 0}
    problems = []
    by_price = {p: i for i, p in enumerate(prices) if p > 0}
    balance = 0
    on_results = False  # between a results page's report and the next race or menu
    since_video = None  # lines since the last video watched to the end
    for n, line in enumerate(lines):
        text = line.rstrip("\n")
        if since_video is not None:
            since_video += 1
        if re.search(r"pageType=L[CF]\b", text):
            on_results = True
        elif re.search(r"pageType=(InGame|Menu)\b", text):
            on_results = False
        v = VIDEO_LINE.match(text)
        if v:
            since_video = 0 if v.group(1) == "true" else None
        m = gk.CASH_LINE.match(text)
        if not m or not line.endswith("\n"):
            continue
        delta, logged = int(m.group(1)), int(m.group(2))
        book["changes"] += 1
        if logged != balance + delta:
            problems.append(f"ledger: {balance} {delta:+d} was logged as {logged}")
        balance = logged
        after = lines[n + 1].rstrip("\n") if n + 1 < len(lines) else ""
        r = gk.REWARD_LINE.match(after)
        if delta < 0:
            bike = by_price.get(-delta)
            if bike is None:
                problems.append(f"ledger: a debit of {-delta} is no bike's price")
            elif bike in book["bought"]:
                problems.append(f"ledger: bike {bike} was paid for twice")
            else:
                book["bought"].add(bike)
            book["purchases"] -= delta
        elif r and int(r.group(1)) == delta or since_video is not None and since_video <= 3:
            book["reward"] += delta
            book["rewards"] += 1
            since_video = None
        elif on_results:
            book["race"] += delta
            book["paid"] += 1
        else:
            problems.append(f"ledger: a credit of {delta} neither on a results page nor a reward: {text}")
    return book, problems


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
    by_kind, by_result = {}, {}
    ran = 0.0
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
        for line in lines:
            m = RACE_LINE.match(line.rstrip("\n"))
            if m:
                # Challenges by number would make a long line; the kind is what counts here.
                what = m.group(4)
                key = "challenge" if m.group(2) and what.startswith("challenge") else what
                tally = by_kind if m.group(2) else by_result
                tally[key] = tally.get(key, 0) + 1
        mem = memory_verdict(samples, wall, seconds)
        buckets = " ".join(f"{b:.1f}" if b else "-" for b in (mem[3] if mem else []))
        print(f"  {i:<4}{kind:<13}{wall:>7.1f}{n_races:>6}{n_ends:>5}  {buckets}")
        if rc != 0:
            failures.append(f"run {i} ({kind}) ended with status {rc}:\n" + "".join(lines[-15:]))
            continue
        if mem and mem[2] > max(SLACK_MB, mem[0] * 0.05):
            failures.append(f"run {i} ({kind}): memory grew from {mem[0]:.1f} MB (second quarter) to "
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
        ran += float(summary.get("seconds", 0))
        if float(summary.get("seconds", 0)) < seconds - 1:
            # The monkey found the exit pop-up's Yes: a clean end, only a shorter soak.
            print(f"  run {i} ended at {summary.get('seconds')} s (the game quit)")

    # The ledger over every run: each balance line follows from the one before it, every credit
    # is a results page's coins or a reward, every debit is the price of a bike that is now
    # owned, and coins in plus rewards less purchases is what the store holds at the end.
    book, problems = ledger(all_lines, gk.bike_prices())
    failures += problems
    try:
        values = gk.read_store(data)
    except gk.StoreProblem as e:
        failures.append(f"the store does not read: {e}")
        values = None
    stored = values.get(gk.CASH_KEY, 0) if values is not None else None
    expected = book["race"] + book["reward"] - book["purchases"]
    if stored is not None and stored != expected:
        failures.append(f"ledger: stored {stored} but race coins {book['race']} + rewards {book['reward']} "
                        f"- purchases {book['purchases']} is {expected}")
    if values is not None and gk.owned_set(values) - {0} != book["bought"]:
        failures.append(f"ledger: bikes owned {sorted(gk.owned_set(values))} but bought {sorted(book['bought'])}")
    if last_cash is not None and stored is not None and last_cash != stored:
        failures.append(f"the last run printed cash {last_cash}, the store holds {stored}")

    print(f"game time run: {ran / 3600:.2f} h")
    print(f"races started {races}, results pages {results}, resume pages {resumes}, error lines {errors}")
    print("races by kind: " + ", ".join(f"{k} {n}" for k, n in sorted(by_kind.items())))
    print("results: " + ", ".join(f"{k} {n}" for k, n in sorted(by_result.items())))
    print(f"ledger: {book['changes']} balance changes; race coins {book['race']} on {book['paid']} results "
          f"pages, rewards {book['reward']} ({book['rewards']} of them), purchases {book['purchases']} "
          f"({len(book['bought'])} bikes), stored {stored}")
    for f in failures:
        print("FAIL:", f)
    print("soak:", "FAILED" if failures else "passed")
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
