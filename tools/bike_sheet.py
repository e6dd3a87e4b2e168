#!/usr/bin/env python3
"""Pictures of the twenty bikes: each one in the garage, paged to by its Next button as a
player would, and one contact sheet of them all.

    tools/bike_sheet.py [--game BIN] [--shots DIR] [--out docs/bikes.png] [--jobs N]
                        [--race] [--rider] [--only 0,5,9] [--size 800x600] [--night]

--race also rides each bike for a few seconds and takes the chase camera's picture
(race-N.png), --rider the rider's own view (rider-N.png); the sheet is made from the garage's
pictures only. --size takes the pictures in another window (with --only: the sheet is laid
out from 1280x720 ones), --night rides at night. Needs xvfb-run. Standard library only.
"""
import argparse
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngfile  # noqa: E402
import gamekit  # noqa: E402

COUNT = 20
WINDOW = (1280, 720)
SIZE = list(WINDOW)  # the window the pictures are taken in
NIGHT = []
# The part of a garage picture that holds the bike and its name, and how much it shrinks.
CROP = (250, 20, 1030, 660)
SHRINK = 3
COLUMNS = 5


def run(game, args, shot, at, events=()):
    with tempfile.TemporaryDirectory(prefix="lanerush-bike-") as tmp:
        script = os.path.join(tmp, "script.txt")
        gamekit.write_script(script, list(events))
        cmd = ["xvfb-run", "-a", "-s", f"-screen 0 {SIZE[0]}x{SIZE[1]}x24", game,
               "--data-dir", tmp, "--script", script, "--screenshot", shot, "--at", str(at),
               "--clock", "wall", "--seed", "7", "--window", f"{SIZE[0]}x{SIZE[1]}"] + args
        r = subprocess.run(cmd, capture_output=True, text=True, timeout=240)
        if r.returncode != 0:
            raise SystemExit(f"{shot}: the game ended with status {r.returncode}\n{r.stderr[-2000:]}")


def garage(game, index, folder):
    # The welcome gift and the sign-in question answered, the garage opened, then Next until
    # the bike stands before the camera and the row has come to rest.
    events = [(1.0, "click", "claimBtnClick wait 5"), (2.0, "click", "SignInNo wait 15"),
              (3.0, "click", "ShowUpgradenow wait 3")]
    t = 4.5
    for _ in range(index):
        events.append((t, "click", "Nextbuttonclicked wait 3"))
        t += 0.25
    shot = os.path.join(folder, f"garage-{index + 1:02d}.png")
    run(game, [], shot, t + 20, events)
    return shot


def race(game, index, folder, rider):
    events = [(6.0, "click", "HideHelp wait 3")]  # the riding help
    if rider:
        # The camera button steps through the chase views to the rider's own, the fourth.
        events += [(6.5 + 0.3 * n, "click", "Checkcamveiew wait 3") for n in range(3)]
    name = "rider" if rider else "race"
    shot = os.path.join(folder, f"{name}-{index + 1:02d}.png")
    run(game, ["--mode", "free", "--bike", str(index)] + NIGHT, shot, 9.0, events)
    return shot


def sheet(shots, out):
    x0, y0, x1, y1 = CROP
    cw, ch = (x1 - x0) // SHRINK, (y1 - y0) // SHRINK
    gap = 4
    rows_n = (len(shots) + COLUMNS - 1) // COLUMNS
    width = COLUMNS * cw + (COLUMNS + 1) * gap
    height = rows_n * ch + (rows_n + 1) * gap
    canvas = [bytearray(b"\x0b\x0d\x12\xff" * width) for _ in range(height)]
    for n, path in enumerate(shots):
        w, h, channels, rows = pngfile.read(path)
        if (w, h) != tuple(WINDOW):
            raise SystemExit(f"{path}: {w}x{h}, not {WINDOW[0]}x{WINDOW[1]}")
        ox = gap + (n % COLUMNS) * (cw + gap)
        oy = gap + (n // COLUMNS) * (ch + gap)
        for y in range(ch):
            line = canvas[oy + y]
            for x in range(cw):
                # The mean of each SHRINK x SHRINK block.
                acc = [0, 0, 0]
                for dy in range(SHRINK):
                    src = rows[y0 + y * SHRINK + dy]
                    base = (x0 + x * SHRINK) * channels
                    for dx in range(SHRINK):
                        i = base + dx * channels
                        acc[0] += src[i]
                        acc[1] += src[i + 1]
                        acc[2] += src[i + 2]
                k = SHRINK * SHRINK
                o = (ox + x) * 4
                line[o:o + 4] = bytes((acc[0] // k, acc[1] // k, acc[2] // k, 255))
    # RGBA, as the screenshots that ship with the game are.
    pngfile.write(out, width, height, 4, canvas)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--game")
    p.add_argument("--shots", default=os.path.join(gamekit.ROOT, "build", "bike-shots"))
    p.add_argument("--out", default=os.path.join(gamekit.ROOT, "docs", "bikes.png"))
    p.add_argument("--jobs", type=int, default=4)
    p.add_argument("--race", action="store_true")
    p.add_argument("--rider", action="store_true")
    p.add_argument("--only", help="bike indices, 0-based, comma separated; no sheet is made")
    p.add_argument("--size", help="the window, WxH (with --only)")
    p.add_argument("--night", action="store_true", help="ride at night")
    a = p.parse_args()
    if a.size:
        if not a.only:
            p.error("--size needs --only: the sheet is laid out from 1280x720 pictures")
        SIZE[:] = [int(v) for v in a.size.lower().split("x")]
    if a.night:
        NIGHT.append("--night")
    game = gamekit.find_game(a.game)
    os.makedirs(a.shots, exist_ok=True)
    picked = [int(i) for i in a.only.split(",")] if a.only else list(range(COUNT))
    with ThreadPoolExecutor(max_workers=a.jobs) as pool:
        shots = list(pool.map(lambda i: garage(game, i, a.shots), picked))
        if a.race:
            list(pool.map(lambda i: race(game, i, a.shots, False), picked))
        if a.rider:
            list(pool.map(lambda i: race(game, i, a.shots, True), picked))
    if not a.only:
        sheet(shots, a.out)
        print(a.out)
    print(a.shots)


if __name__ == "__main__":
    main()
