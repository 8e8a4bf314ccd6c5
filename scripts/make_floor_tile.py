#!/usr/bin/env python3
"""Generates Content/Textures/classic_floor_tile_diffuse.jpg: a 4 x 4 floor of square stone tiles
in two warm tones laid as a chequerboard, with grout lines and a little mottling.

The picture is computed from integer hashes only, so every run writes the same pixels; ImageMagick
(`convert`) encodes them as a JPEG of quality 90 without metadata.

    scripts/make_floor_tile.py [output.jpg]
"""

import os
import subprocess
import sys
import tempfile

SIZE = 512
TILES = 4
TILE = SIZE // TILES
GROUT = 3  # half the width of a grout line; each tile has this much of it on every side
BEVEL = 5  # width of the darkened rim just inside a tile's edge

TONES = ((196, 168, 132), (170, 122, 86))  # sandstone, terracotta
GROUT_TONE = (104, 96, 88)


def hash2(x, y, seed):
    """A well-mixed 32-bit hash of the integer point (x, y)."""
    h = (x * 374761393 + y * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return h ^ (h >> 16)


def unit(x, y, seed):
    """Hash of (x, y) as a number in [-1, 1]."""
    return hash2(x, y, seed) / 0x7FFFFFFF - 1.0


def value_noise(x, y, cell, seed):
    """Smoothly interpolated lattice noise in [-1, 1] with the given cell size, wrapping at SIZE so
    that the texture repeats without a seam."""
    cells = SIZE // cell
    gx, gy = x // cell, y // cell
    fx, fy = (x % cell) / cell, (y % cell) / cell
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    x0, x1 = gx % cells, (gx + 1) % cells
    y0, y1 = gy % cells, (gy + 1) % cells
    top = unit(x0, y0, seed) * (1 - fx) + unit(x1, y0, seed) * fx
    bottom = unit(x0, y1, seed) * (1 - fx) + unit(x1, y1, seed) * fx
    return top * (1 - fy) + bottom * fy


def pixel(x, y):
    tx, ty = x // TILE, y // TILE
    lx, ly = x % TILE, y % TILE
    edge = min(lx, ly, TILE - 1 - lx, TILE - 1 - ly)  # distance to the tile's border
    grain = unit(x, y, 7) * 6

    if edge < GROUT:
        shade = grain + value_noise(x, y, 8, 5) * 6
        return tuple(c + shade for c in GROUT_TONE)

    base = TONES[(tx + ty) % 2]
    # Each tile a slightly different stone; mottled within.
    tile_shift = unit(tx, ty, 3) * 10
    mottle = value_noise(x, y, 32, 11) * 12 + value_noise(x, y, 8, 13) * 5
    rim = -18 * (1 - (edge - GROUT) / BEVEL) if edge < GROUT + BEVEL else 0
    shade = tile_shift + mottle + grain + rim
    return (base[0] + shade, base[1] + shade * 0.9, base[2] + shade * 0.8)


def clamp(value):
    return max(0, min(255, int(round(value))))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        here, '..', 'Content', 'Textures', 'classic_floor_tile_diffuse.jpg')

    data = bytearray()
    for y in range(SIZE):
        for x in range(SIZE):
            data.extend(clamp(c) for c in pixel(x, y))

    with tempfile.TemporaryDirectory() as work:
        ppm = os.path.join(work, 'floor.ppm')
        with open(ppm, 'wb') as f:
            f.write(b'P6\n%d %d\n255\n' % (SIZE, SIZE))
            f.write(data)
        subprocess.run(['convert', ppm, '-strip', '-quality', '90', output], check=True)


if __name__ == '__main__':
    main()
