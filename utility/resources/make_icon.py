#!/usr/bin/env python3
"""Writes the configuration utility's icon: a screen in its touch frame crossed by two infrared
beams that meet at a touch, in 16, 32 and 48 pixels (32-bit colour with alpha).

    make_icon.py OUT.ico
"""
import struct
import sys

BEZEL = (38, 52, 74)
SCREEN = (0, 120, 215)
BEAM = (255, 64, 64)
TOUCH = (255, 255, 255)


def pixel(x, y, n):
    """The colour (r, g, b, a) of pixel (x, y) of an n x n icon."""
    u, v = (x + 0.5) / n, (y + 0.5) / n
    if not (0.0 <= u <= 1.0 and 0.12 <= v <= 0.88):
        return (0, 0, 0, 0)
    bezel = max(1.5 / n, 0.1)
    inside = bezel <= u <= 1 - bezel and 0.12 + bezel <= v <= 0.88 - bezel
    if not inside:
        return BEZEL + (255,)
    beam = max(1.0 / n, 0.04)
    bx, by = 0.62, 0.42
    if (u - bx) ** 2 + (v - by) ** 2 <= (0.1 + 1.0 / n) ** 2:
        return TOUCH + (255,)
    if abs(u - bx) <= beam / 2 or abs(v - by) <= beam / 2:
        return BEAM + (255,)
    return SCREEN + (255,)


def image(n):
    rows = []
    for y in reversed(range(n)):  # bottom-up
        row = b"".join(bytes((b, g, r, a)) for (r, g, b, a) in (pixel(x, y, n) for x in range(n)))
        rows.append(row)
    mask_row = ((n + 31) // 32) * 4
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
    return header + b"".join(rows) + bytes(mask_row * n)


def main():
    sizes = (16, 32, 48)
    images = [image(n) for n in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for n, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
