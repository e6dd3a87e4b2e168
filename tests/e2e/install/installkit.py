"""Shared pieces of the install and package tests: running an installed program the way a
player's desktop would, and reading PNG files. Standard library only."""
import os
import subprocess
import sys

# The PNG reader is the tools' own.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))
import pngfile  # noqa: E402


def player_env(home):
    """An environment with HOME and every XDG folder inside `home`, as a fresh account has."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_") and k != "LR_FONT_DIR"}
    env.update(HOME=home,
               XDG_DATA_HOME=os.path.join(home, ".local", "share"),
               XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"),
               XDG_STATE_HOME=os.path.join(home, ".local", "state"))
    os.makedirs(home, exist_ok=True)
    return env


def run_game(exe, home, args, extra_env=None, timeout=180):
    """Runs `exe` from inside `home` (far from the source tree) as that account's player."""
    env = player_env(home)
    env.update(extra_env or {})
    return subprocess.run([exe] + args, cwd=home, env=env, capture_output=True, text=True, timeout=timeout)


def read_png(path):
    """(width, height, rows of RGBA bytes) of an 8-bit RGBA PNG."""
    width, height, channels, rows = pngfile.read(path)
    if channels != 4:
        raise ValueError(f"{path}: RGB without alpha, not 8-bit RGBA")
    return width, height, rows


def premultiplied(rows):
    """Every pixel's colour times its alpha, then its alpha, as one flat list of 0..1 values."""
    out = []
    for row in rows:
        for x in range(0, len(row), 4):
            alpha = row[x + 3] / 255
            out += [row[x] / 255 * alpha, row[x + 1] / 255 * alpha, row[x + 2] / 255 * alpha, alpha]
    return out
