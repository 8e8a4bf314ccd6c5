#!/usr/bin/env python3
"""Writes GIF, TIFF and ICO files beside this script: small pictures that claim far more than
their data can describe, each of which a trusting decoder allocates for, and flat red pictures of
the same formats that are shown. The writers are those of ../formats/make_format_images.py.

    huge_claim.gif       a GIF whose screen and frame claim 16384 x 16384 with 4 bytes of LZW
    huge_later_frame.gif a 4 x 4 GIF whose second frame claims 65535 x 65535 with 4 bytes of LZW
    huge_claim.tif       an RGB TIFF claiming 16384 x 16384 in one LZW strip of 11 bytes
    huge_claim.ico       an icon whose PNG entry claims 16384 x 16384 with 20 bytes of image data
    flat_red.gif, flat_red.tif, flat_red.ico
                         a 64 x 64 red picture in each (LZW TIFF, PNG entry), drawn

`python3 make_hostile_formats.py` rewrites them all; they are committed, so that the tests and
the fuzzer's regression run read the very bytes that once got through.
"""

import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(HERE, '..', 'formats'))
import make_format_images as formats  # noqa: E402

RED = (224, 48, 32)


def write(name, data):
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(data)


def gif_claim(width, height, pixels):
    data = formats.lzw([1] * pixels, 2, tiff=False, clear=False, end=False)
    return b'\x2C' + struct.pack('<HHHHB', 0, 0, width, height, 0) + b'\x02' + \
        formats.sub_blocks(data)


def main():
    palette = [RED, (0, 0, 0), (255, 255, 255), (0, 0, 255)]
    write('huge_claim.gif', formats.gif_file(16384, 16384, palette, [gif_claim(16384, 16384, 36)]))
    first = formats.gif_frame(0, 0, 4, 4, [[0] * 4] * 4, 2)
    write('huge_later_frame.gif',
          formats.gif_file(4, 4, palette, [first, gif_claim(65535, 65535, 36)]))
    write('flat_red.gif', formats.gif_file(64, 64, palette,
                                           [formats.gif_frame(0, 0, 64, 64, [[0] * 64] * 64, 2)]))

    strip = formats.lzw(bytes(RED * 12), 8, tiff=True, clear=True, end=False)
    tags = formats.base_tags(16384, 16384, 8, 3, 2, 5, 16384)
    write('huge_claim.tif', formats.tiff_file([(tags, [strip], False)]))
    rows = [bytes(RED * 64)] * 64
    tags = formats.base_tags(64, 64, 8, 3, 2, 5, 16)
    write('flat_red.tif', formats.tiff_file([(tags, formats.strips(rows, 16, 5), False)]))

    red = [[RED + (255,)] * 64 for _ in range(64)]
    write('flat_red.ico', formats.ico_file([(64, 64, 32, formats.png_file(64, 64, red))]))
    png = bytearray(formats.png_file(1, 1, [[RED + (255,)]]))
    struct.pack_into('>II', png, 16, 16384, 16384)
    struct.pack_into('>I', png, 29, zlib.crc32(bytes(png[12:29])) & 0xFFFFFFFF)
    write('huge_claim.ico', formats.ico_file([(0, 0, 32, bytes(png))]))


if __name__ == '__main__':
    main()
