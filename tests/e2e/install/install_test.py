#!/usr/bin/env python3
"""An installed game reads the tables installed beside it, not the source tree's.

Installs the build into a fresh prefix, spoils the installed bikes table and checks that the
program complains about exactly that file; a copy of the program with no share folder next to
it still plays from the tables it was built with.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile


def run_game(exe, data_dir, cwd):
    return subprocess.run([exe, "--headless", "--mode", "free", "--seconds", "0.1", "--data-dir", data_dir],
                          cwd=cwd, capture_output=True, text=True, timeout=120)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cmake", required=True)
    ap.add_argument("--build-dir", required=True)
    args = ap.parse_args()
    failures = []
    with tempfile.TemporaryDirectory(prefix="lanerush-install-") as tmp:
        prefix = os.path.join(tmp, "prefix")
        subprocess.run([args.cmake, "--install", args.build_dir, "--prefix", prefix],
                       check=True, capture_output=True, timeout=300)
        exe = os.path.join(prefix, "bin", "lanerush")
        tables = os.path.join(prefix, "share", "lanerush", "data")
        for name in ("bikes.json", "vehicles.json", "settings.json"):
            if not os.path.isfile(os.path.join(tables, name)):
                failures.append(f"{name} was not installed")

        with open(os.path.join(tables, "bikes.json"), "w") as f:
            f.write('{"bikes": 5}')
        store = os.path.join(tmp, "store")
        r = run_game(exe, store, tmp)
        spoiled = os.path.join(tables, "bikes.json") + ": bikes:"
        if r.returncode != 0:
            failures.append(f"installed program exited {r.returncode}: {r.stderr[-400:]}")
        if spoiled not in r.stderr:
            failures.append("installed program did not read its own bikes table:\n" + r.stderr[-800:])

        # Alone in a folder, the program falls back to the tables it was built with.
        alone = os.path.join(tmp, "alone", "bin")
        os.makedirs(alone)
        shutil.copy2(exe, alone)
        r = run_game(os.path.join(alone, "lanerush"), store, tmp)
        if r.returncode != 0 or "bikes.json" in r.stderr:
            failures.append(f"program without a share folder: exit {r.returncode}\n" + r.stderr[-800:])

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
