"""Shared pieces of the install and package tests: running an installed program the way a
player's desktop would, and reading PNG files. Standard library only."""
import os
import struct
import subprocess
import zlib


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
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if (depth, colour) != (8, 6):
                raise ValueError(f"{path}: depth {depth} colour type {colour}, not 8-bit RGBA")
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride, rows, prev, i = width * 4, [], bytearray(width * 4), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b = prev[x]
            c = prev[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, rows


def premultiplied(rows):
    """Every pixel's colour times its alpha, then its alpha, as one flat list of 0..1 values."""
    out = []
    for row in rows:
        for x in range(0, len(row), 4):
            alpha = row[x + 3] / 255
            out += [row[x] / 255 * alpha, row[x + 1] / 255 * alpha, row[x + 2] / 255 * alpha, alpha]
    return out
