#!/usr/bin/env python3
"""Draws the program's icon: a 64 x 64 PNG of a cube seen from above one corner, its three
visible faces shaded as the program's light would (top brightest), on a transparent ground.
Python's standard library only (zlib for the PNG's pixel stream).

    make_icon.py OUT.png [SIZE]
"""

import struct
import sys
import zlib


def _inside(p, poly):
    """Even-odd rule: whether point p lies in the convex or concave polygon poly."""
    x, y = p
    inside = False
    for i in range(len(poly)):
        (x1, y1), (x2, y2) = poly[i], poly[(i + 1) % len(poly)]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def draw(size):
    s = size / 64.0
    c = (32 * s, 32 * s)
    # The hexagon's corners: an isometric cube of edge about 26 pixels at 64 x 64.
    top, upper_r, lower_r = (c[0], 6 * s), (55 * s, 19 * s), (55 * s, 45 * s)
    bottom, lower_l, upper_l = (c[0], 58 * s), (9 * s, 45 * s), (9 * s, 19 * s)
    faces = [
        ([top, upper_r, c, upper_l], (236, 222, 190)),      # lit from above
        ([upper_l, c, bottom, lower_l], (176, 120, 72)),    # left
        ([c, upper_r, lower_r, bottom], (120, 78, 48)),     # right, in shade
    ]
    samples = ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75))
    rows = []
    for y in range(size):
        row = bytearray([0])  # filter type: none
        for x in range(size):
            r = g = b = a = 0
            for dx, dy in samples:
                p = (x + dx, y + dy)
                for poly, colour in faces:
                    if _inside(p, poly):
                        r, g, b, a = r + colour[0], g + colour[1], b + colour[2], a + 255
                        break
            n = len(samples)
            cover = a // n
            if cover:
                # Colour averaged over the covered samples only, so edges do not darken.
                k = a // 255
                row += bytes((r // k, g // k, b // k, cover))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.strip())
    size = int(sys.argv[2]) if len(sys.argv) == 3 else 64
    with open(sys.argv[1], "wb") as out:
        out.write(png(size, draw(size)))


if __name__ == "__main__":
    main()
