"""Shared pieces of the long-run tools: finding the program, reading its store and its ledger.

Standard library only. The store is read with Python's own sqlite3, independently of the game,
so a file the game wrote but cannot read back would show here too.
"""
import glob
import json
import os
import re
import sqlite3
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

CASH_KEY = "CarsTotalcash"
OWNED_KEY = "Carsunlocked"
FRESH_OWNED = "1" + "0" * 22
STORE_FILE = "store.db"

# "[info] cash +25 -> 517": written by the garage once the new balance is stored.
CASH_LINE = re.compile(r"^\[info\] cash ([+-]\d+) -> (-?\d+)$")
# "[info] ----- AddCoins coins=500": a reward on its way to the balance.
REWARD_LINE = re.compile(r"^\[info\] ----- AddCoins coins=(-?\d+)$")


def find_game(explicit=None):
    """The lanerush program: the one given, else the newest one under build/."""
    if explicit:
        if not os.access(explicit, os.X_OK):
            raise SystemExit(f"no program at {explicit}")
        return os.path.abspath(explicit)
    found = glob.glob(os.path.join(ROOT, "build", "*", "src", "app", "lanerush"))
    if not found:
        raise SystemExit("no lanerush under build/; build it or pass --game")
    return max(found, key=os.path.getmtime)


def bike_prices(data_dir=None):
    """Price of each bike, by index, from the bikes table."""
    path = os.path.join(data_dir or os.path.join(ROOT, "data"), "bikes.json")
    with open(path) as f:
        return [int(b["price"]) for b in json.load(f)["bikes"]]


def missing_modes(game):
    """Kinds of race this build still refuses on the command line."""
    out = []
    with tempfile.TemporaryDirectory(prefix="lanerush-probe-") as tmp:
        for args in (["--mode", "challenge", "--challenge", "0"], ["--mode", "multiplayer"]):
            r = subprocess.run([game, "--headless", "--seconds", "0.02", "--data-dir", tmp] + args,
                               capture_output=True, text=True, timeout=60)
            if r.returncode == 2 and "not available" in r.stderr:
                out.append(args[1])
    return out


class StoreProblem(Exception):
    pass


def read_store(directory):
    """Every key of the store in `directory` as {key: value}; StoreProblem when SQLite finds the
    file damaged or a row does not decode as the type it claims."""
    path = os.path.join(directory, STORE_FILE)
    if not os.path.exists(path):
        return {}
    try:
        con = sqlite3.connect(path, timeout=5)
        try:
            check = con.execute("PRAGMA integrity_check").fetchone()[0]
            if check != "ok":
                raise StoreProblem(f"integrity check: {check}")
            rows = con.execute("SELECT key, type, value FROM prefs").fetchall()
        finally:
            con.close()
    except sqlite3.DatabaseError as e:
        raise StoreProblem(f"sqlite: {e}") from e
    values = {}
    want = {0: int, 1: float, 2: str}
    for key, kind, value in rows:
        if kind not in want:
            raise StoreProblem(f"key {key!r} has unknown type {kind}")
        if kind == 1 and isinstance(value, int):
            value = float(value)
        if not isinstance(value, want[kind]):
            raise StoreProblem(f"key {key!r} of type {kind} holds {value!r}")
        values[key] = value
    return values


def write_store(directory, values):
    """Test fixture: sets stored keys while no game runs (ints and strings only)."""
    con = sqlite3.connect(os.path.join(directory, STORE_FILE), timeout=5)
    try:
        for key, value in values.items():
            kind = 0 if isinstance(value, int) else 2
            con.execute("INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?, ?, ?)", (key, kind, value))
        con.commit()
    finally:
        con.close()


def owned_set(values):
    owned = values.get(OWNED_KEY, FRESH_OWNED)
    return {i for i, c in enumerate(owned) if c == "1"}


def cash_lines(lines):
    """(delta, balance) of every complete cash line, in order."""
    out = []
    for line in lines:
        m = CASH_LINE.match(line.rstrip("\n"))
        if m and line.endswith("\n"):
            out.append((int(m.group(1)), int(m.group(2))))
    return out


def rewards(lines):
    return sum(int(m.group(1)) for m in (REWARD_LINE.match(l.rstrip("\n")) for l in lines) if m)


def write_script(path, events):
    """A --script file from (time, action, argument) triples."""
    with open(path, "w") as f:
        for t, action, arg in sorted(events, key=lambda e: e[0]):
            f.write(f"{t:.2f} {action} {arg}\n")
