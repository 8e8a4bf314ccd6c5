#!/usr/bin/env python3
"""Writes the damaged and deceptive image files the decoder must refuse, beside this script.

Each is small, and each is made from a well-formed picture (written by ImageMagick's `convert`
or by hand) that is then cut short or given a header it cannot back:

    huge_baseline.jpg          an 8 x 8 baseline JPEG whose frame header claims 32768 x 32768
    huge_progressive.jpg       a 16 x 16 progressive colour JPEG claiming 16384 x 16384
    claim_8192_baseline.jpg    the baseline one claiming 8192 x 8192 (a size a texture may have)
    claim_4096_progressive.jpg the progressive one claiming 4096 x 4096
    half_texture_eoi.jpg       the first half of the program's texture, then an end-of-image marker
    half_texture.jpg           the first half of the program's texture, nothing after it
    huge_text.png              a 1 x 1 PNG whose text chunk declares 2,071,743,781 bytes
    huge_claim.png             a PNG claiming 32768 x 32768 RGBA pixels with a few bytes of data
    truncated_before_iend.png  a whole 64 x 64 PNG but for its end chunk

`python3 make_hostile_images.py` rewrites them all; they are committed, so that the tests and the
fuzzer's regression run read the very bytes that once got through.
"""

import os
import struct
import subprocess
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..', '..', '..'))
TEXTURE = os.path.join(ROOT, 'Content', 'Textures', 'classic_floor_tile_diffuse.jpg')


def write(name, data):
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(data)


def encode_jpeg(work, width, height, colour, progressive):
    """A small JPEG of a gradient, without metadata."""
    ppm = os.path.join(work, 'in.ppm')
    with open(ppm, 'wb') as f:
        f.write(b'P6\n%d %d\n255\n' % (width, height))
        for y in range(height):
            for x in range(width):
                if colour:
                    f.write(bytes((x * 255 // width, y * 255 // height, 128)))
                else:
                    f.write(bytes((x * 16 % 256,) * 3))
    out = os.path.join(work, 'out.jpg')
    args = ['convert', ppm, '-strip', '-quality', '75']
    if not colour:
        args += ['-colorspace', 'Gray']
    if progressive:
        args += ['-interlace', 'JPEG']
    subprocess.run(args + [out], check=True)
    with open(out, 'rb') as f:
        return f.read()


def with_frame_size(jpeg, width, height):
    """The same JPEG with its frame header (SOF0 or SOF2) claiming another size."""
    i = 2
    while i + 4 <= len(jpeg):
        assert jpeg[i] == 0xFF, 'not at a marker'
        marker = jpeg[i + 1]
        length = struct.unpack('>H', jpeg[i + 2:i + 4])[0]
        if marker in (0xC0, 0xC2):
            return jpeg[:i + 5] + struct.pack('>HH', height, width) + jpeg[i + 9:]
        i += 2 + length
    raise ValueError('no frame header')


def png_chunk(kind, data, length=None):
    size = len(data) if length is None else length
    return struct.pack('>I', size) + kind + data + struct.pack('>I', zlib.crc32(kind + data))


PNG_SIGNATURE = b'\x89PNG\r\n\x1a\n'


def png(width, height, rows, colour_type=6, extra=b'', end=True):
    ihdr = struct.pack('>IIBBBBB', width, height, 8, colour_type, 0, 0, 0)
    data = PNG_SIGNATURE + png_chunk(b'IHDR', ihdr) + extra
    data += png_chunk(b'IDAT', zlib.compress(rows, 9))
    if end:
        data += png_chunk(b'IEND', b'')
    return data


def main():
    with tempfile.TemporaryDirectory() as work:
        baseline = encode_jpeg(work, 8, 8, colour=False, progressive=False)
        progressive = encode_jpeg(work, 16, 16, colour=True, progressive=True)
    write('huge_baseline.jpg', with_frame_size(baseline, 32768, 32768))
    write('huge_progressive.jpg', with_frame_size(progressive, 16384, 16384))
    write('claim_8192_baseline.jpg', with_frame_size(baseline, 8192, 8192))
    write('claim_4096_progressive.jpg', with_frame_size(progressive, 4096, 4096))

    with open(TEXTURE, 'rb') as f:
        texture = f.read()
    write('half_texture_eoi.jpg', texture[:len(texture) // 2] + b'\xff\xd9')
    write('half_texture.jpg', texture[:len(texture) // 2])

    # A tEXt chunk whose length field promises 2 GB; the file ends a few bytes into it.
    promise = png_chunk(b'tEXt', b'Comment\x00', length=2071743781)[:-4]
    one_pixel = png(1, 1, b'\x00\x80\x80\x80\xff')
    write('huge_text.png', one_pixel[:33] + promise + b'hostile')

    # One filtered row of zeros: what a 32768 x 32768 picture needs a thousand times over.
    write('huge_claim.png', png(32768, 32768, b'\x00' * (1 + 4 * 32768)))

    rows = b''.join(b'\x00' + b''.join(bytes((x * 4, y * 4, 128, 255)) for x in range(64))
                    for y in range(64))
    whole = png(64, 64, rows)
    write('truncated_before_iend.png', whole[:-12])


if __name__ == '__main__':
    main()
