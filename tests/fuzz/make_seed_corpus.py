#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus into corpus/ beside this script: small pictures in each of the
encodings the decoder reads (JPEG, PNG, BMP, GIF, TIFF, ICO), so that fuzzing starts from every path rather than searching for
the formats' signatures. ImageMagick (`convert`) writes them from a generated 13 x 9 picture
(odd sizes, so that partial MCUs, row padding and the Adam7 passes all occur); the animated GIF
and the icon with a PNG entry come from ../resources/data/formats/make_format_images.py.

    `python3 make_seed_corpus.py`
"""

import os
import shutil
import subprocess
import sys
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
    ('palette.gif', ['-colors', '16'], 'GIF:'),
    ('interlaced.gif', ['-interlace', 'GIF'], 'GIF:'),
    ('lzw_predictor.tif', ['-compress', 'LZW', '-define', 'tiff:predictor=2'], 'TIFF:'),
    ('deflate_rgba.tif', ['-compress', 'Zip'], 'TIFF:'),
    ('packbits_gray.tif', ['-colorspace', 'Gray', '-compress', 'RLE'], 'TIFF:'),
    ('group4.tif', ['-monochrome', '-compress', 'Group4'], 'TIFF:'),
    ('tiled_msb.tif', ['-alpha', 'off', '-define', 'tiff:tile-geometry=16x16', '-endian', 'MSB'],
     'TIFF:'),
    ('cmyk.tif', ['-colorspace', 'CMYK', '-alpha', 'off'], 'TIFF:'),
    ('bmp_entry.ico', ['-resize', '16x16!'], 'ICO:'),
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
    # Two that ImageMagick does not write: an icon whose entry is a PNG, and a GIF of three
    # frames smaller than its screen, by the test pictures' generator.
    sys.dont_write_bytecode = True  # no __pycache__ in the source tree
    sys.path.insert(0, os.path.join(HERE, '..', 'resources', 'data', 'formats'))
    import make_format_images as formats
    with tempfile.TemporaryDirectory() as work:
        formats.make_gifs(work)
        formats.make_icos(work)
        shutil.copyfile(os.path.join(work, 'gif_animated.gif'), os.path.join(CORPUS, 'animated.gif'))
        shutil.copyfile(os.path.join(work, 'ico_png.ico'), os.path.join(CORPUS, 'png_entry.ico'))


if __name__ == '__main__':
    main()
