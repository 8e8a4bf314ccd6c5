#!/usr/bin/env python3
"""Makes the program's Windows icon: the cube of make_icon.py at 16, 32, 48 and 256 pixels in one
.ico file. As Windows Vista and later read them, the three small images are 32-bit DIBs (the
colour bitmap with its alpha channel, then the 1-bit mask) and the 256-pixel one is a PNG.
Python's standard library only.

    make_ico.py OUT.ico
"""

import os
import struct
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import make_icon  # noqa: E402

SIZES = (16, 32, 48, 256)
# Below this the image is a DIB; at it and above, a PNG.
PNG_FROM = 256


def rgba_rows(size):
    """The drawing's rows, top first, each 4 * size bytes of RGBA (make_icon's PNG rows without
    their filter byte)."""
    pixels = make_icon.draw(size)
    stride = 1 + 4 * size
    return [pixels[y * stride + 1:(y + 1) * stride] for y in range(size)]


def dib(size):
    """A BITMAPINFOHEADER, the BGRA pixels bottom row first, and the AND mask (1 where the pixel
    is fully transparent, rows padded to 32 bits): the header's height counts both bitmaps."""
    rows = rgba_rows(size)
    colour = bytearray()
    mask = bytearray()
    mask_stride = (size + 31) // 32 * 4
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x in range(size):
            r, g, b, a = row[4 * x:4 * x + 4]
            colour += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0,
                         len(colour) + len(mask), 0, 0, 0, 0)
    return header + bytes(colour) + bytes(mask)


def image(size):
    return make_icon.png(size, make_icon.draw(size)) if size >= PNG_FROM else dib(size)


def ico(sizes=SIZES):
    """The .ico file: ICONDIR, one ICONDIRENTRY per image (256 is written as 0), the images."""
    images = [image(size) for size in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = len(out) + 16 * len(images)
    for size, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip())
    with open(sys.argv[1], "wb") as out:
        out.write(ico())


if __name__ == "__main__":
    main()
