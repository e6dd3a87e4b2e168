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
import struct
import sys
import zlib

MATRICES = {
    "protanopia": ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216),
                   (-0.003882, -0.048116, 1.051998)),
    "deuteranopia": ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413),
                     (-0.011820, 0.042940, 0.968881)),
}


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, width, height, kind = 8, b"", 0, 0, 0
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if tag == b"IHDR":
            width, height, depth, kind, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or kind not in (2, 6) or interlace:
                raise ValueError(f"{path}: only 8-bit RGB or RGBA, not interlaced")
        elif tag == b"IDAT":
            idat += body
        elif tag == b"IEND":
            break
    channels = 4 if kind == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        filt = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if filt == 1:
                line[i] = (line[i] + a) & 255
            elif filt == 2:
                line[i] = (line[i] + b) & 255
            elif filt == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif filt == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


def write_png(path, width, height, channels, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body))

    kind = 6 if channels == 4 else 2
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, kind, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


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
    width, height, channels, rows = read_png(source)
    stem = os.path.splitext(os.path.basename(source))[0]
    for name, matrix in MATRICES.items():
        target = os.path.join(folder, f"{stem}-{name}.png")
        write_png(target, width, height, channels, simulate(rows, channels, matrix))
        print(target)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
