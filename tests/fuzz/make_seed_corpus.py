#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus into corpus/ beside this script: small pictures in each of the
encodings the decoder reads, so that fuzzing starts from every path rather than searching for
the formats' signatures. ImageMagick (`convert`) writes them from a generated 13 x 9 picture
(odd sizes, so that partial MCUs, row padding and the Adam7 passes all occur).

    `python3 make_seed_corpus.py`
"""

import os
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, 'corpus')
WIDTH, HEIGHT = 13, 9

# (file name, convert options, output prefix)
SEEDS = (
    ('baseline_420.jpg', ['-quality', '80', '-sampling-factor', '2x2'], ''),
    ('baseline_444.jpg', ['-quality', '90', '-sampling-factor', '1x1'], ''),
    ('gray.jpg', ['-colorspace', 'Gray', '-quality', '80'], ''),
    ('progressive.jpg', ['-interlace', 'JPEG', '-quality', '80'], ''),
    ('cmyk.jpg', ['-colorspace', 'CMYK', '-quality', '80'], ''),
    ('rgba.png', [], 'PNG32:'),
    ('rgb.png', ['-alpha', 'off'], 'PNG24:'),
    ('palette.png', ['-colors', '16'], 'PNG8:'),
    ('gray16.png', ['-colorspace', 'Gray', '-depth', '16'], 'PNG48:'),
    ('interlaced.png', ['-interlace', 'PNG'], 'PNG32:'),
    ('bgr24.bmp', ['-alpha', 'off'], 'BMP3:'),
    ('bgra32.bmp', [], 'BMP:'),
)


def main():
    os.makedirs(CORPUS, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        pam = os.path.join(work, 'in.pam')
        with open(pam, 'wb') as f:
            f.write(b'P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n'
                    % (WIDTH, HEIGHT))
            for y in range(HEIGHT):
                for x in range(WIDTH):
                    f.write(bytes((x * 19 % 256, y * 28 % 256, (x * y * 7) % 256,
                                   255 - x * 9)))
        for name, options, prefix in SEEDS:
            out = prefix + os.path.join(CORPUS, name)
            subprocess.run(['convert', pam, '-strip'] + options + [out], check=True)


if __name__ == '__main__':
    main()
