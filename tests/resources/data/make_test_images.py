#!/usr/bin/env python3
"""Writes the small images the texture loader's tests decode, beside this script:

    rows_3x2.png  3 x 2, lossless, a distinct colour and alpha in every pixel
    rows_3x2.jpg  3 x 2, a light orange top row over a dark blue bottom row, no alpha channel

Rows are listed top row first, as the picture is seen. ImageMagick (`convert`) encodes them.
"""

import os
import subprocess
import tempfile

# (red, green, blue, alpha), top row first.
PNG_ROWS = (
    ((255, 0, 0, 255), (0, 255, 0, 128), (0, 0, 255, 64)),
    ((255, 255, 255, 255), (16, 32, 48, 200), (0, 0, 0, 255)),
)
JPEG_ROWS = (
    ((224, 160, 96),) * 3,
    ((32, 64, 128),) * 3,
)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    with tempfile.TemporaryDirectory() as work:
        pam = os.path.join(work, 'rows.pam')
        with open(pam, 'wb') as f:
            f.write(b'P7\nWIDTH 3\nHEIGHT 2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n')
            f.write(bytes(c for row in PNG_ROWS for pixel in row for c in pixel))
        subprocess.run(['convert', pam, '-strip', 'PNG32:' + os.path.join(here, 'rows_3x2.png')], check=True)

        ppm = os.path.join(work, 'rows.ppm')
        with open(ppm, 'wb') as f:
            f.write(b'P6\n3 2\n255\n')
            f.write(bytes(c for row in JPEG_ROWS for pixel in row for c in pixel))
        subprocess.run(['convert', ppm, '-strip', '-type', 'TrueColor', '-quality', '100',
                        '-sampling-factor', '1x1', os.path.join(here, 'rows_3x2.jpg')], check=True)


if __name__ == '__main__':
    main()
