#!/usr/bin/env python3
"""Shows a screenshot as eyes without one kind of cone see it, to check that what the game
signals by colour still stands apart.

    tools/colourblind.py shot.png            writes shot-protanopia.png and shot-deuteranopia.png
    tools/colourblind.py shot.png out-dir/   writes them into out-dir/

Full protanopia and deuteranopia after Machado, Oliveira and Fernandes (2009), applied in
linear RGB. Reads and writes 8-bit RGB and RGBA PNG files (the game's own screenshots) with the
standard library alone.
"""
import os
import sys

import pngfile

MATRICES = {
    "protanopia": ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216),
                   (-0.003882, -0.048116, 1.051998)),
    "deuteranopia": ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413),
                     (-0.011820, 0.042940, 0.968881)),
}


def simulate(rows, channels, matrix):
    to_linear = [((v / 255) / 12.92 if v <= 10 else ((v / 255 + 0.055) / 1.055) ** 2.4) for v in range(256)]

    def to_srgb(c):
        c = min(1.0, max(0.0, c))
        return round(255 * (c * 12.92 if c <= 0.0031308 else 1.055 * c ** (1 / 2.4) - 0.055))

    seen = {}
    out = []
    for row in rows:
        line = bytearray(row)
        for i in range(0, len(row), channels):
            key = bytes(row[i:i + 3])
            if key not in seen:
                r, g, b = (to_linear[v] for v in key)
                seen[key] = bytes(to_srgb(m[0] * r + m[1] * g + m[2] * b) for m in matrix)
            line[i:i + 3] = seen[key]
        out.append(line)
    return out


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    source = argv[1]
    folder = argv[2] if len(argv) == 3 else os.path.dirname(source) or "."
    width, height, channels, rows = pngfile.read(source)
    stem = os.path.splitext(os.path.basename(source))[0]
    for name, matrix in MATRICES.items():
        target = os.path.join(folder, f"{stem}-{name}.png")
        pngfile.write(target, width, height, channels, simulate(rows, channels, matrix))
        print(target)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
