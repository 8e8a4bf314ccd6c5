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
    rle8_early_end.bmp         an 8-bit run-length BMP claiming 8192 x 8192 whose codes end the
                               bitmap in its first rows (valid: the rest is blank)
    rle4_early_end.bmp         the same, 4-bit
    progressive_no_dc.jpg      a 64 x 64 progressive colour JPEG, one scan per component, without
                               the scan that carries the third component's DC coefficients: its
                               AC scans come before any DC scan of the component, which the
                               standard does not allow
    baseline_first_of_three_scans.jpg
                               a 64 x 64 baseline colour JPEG of three scans, one per component,
                               cut after its first scan and closed with an end-of-image marker
                               (valid, shown with the other two components grey)
    progressive_every_dc.jpg   the same file with that scan (sound: the check's other side)
    flat_16384x16.png          a valid one-colour PNG exactly as wide as the GL's usual texture
                               limit here (16384)
    flat_16385x16.png          the same, a pixel wider

`python3 make_hostile_images.py` rewrites them all; they are committed, so that the tests and the
fuzzer's regression run read the very bytes that once got through.

Files too large to commit are written where the tests ask, when they run:

    make_hostile_images.py --huge-text-png FILE
                               a valid 64 x 64 PNG with a 1 MB zTXt chunk that inflates to 1 GiB
    make_hostile_images.py --most-scans-jpeg SIDE FILE
                               a flat grey progressive JPEG of SIDE x SIDE with the most scans a
                               lawful one-component script has here (883: its DC in one, each AC
                               coefficient in a first scan without 13 low bits, then a bit a scan)
    make_hostile_images.py --unlawful-scans-jpeg SIDE COUNT FILE
                               a flat grey progressive JPEG of SIDE x SIDE with COUNT scans, all
                               but the first few refining bits the scans before them already sent
"""

import argparse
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


def rle_bmp(width, height, bits, codes):
    """A run-length BMP (BI_RLE8 or BI_RLE4) of a black and white palette with these codes as its
    data."""
    colours = 2
    palette = b'\x00\x00\x00\x00\xff\xff\xff\x00'
    offset = 14 + 40 + len(palette)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 1 if bits == 8 else 2,
                       len(codes), 2835, 2835, colours, 0)
    header = b'BM' + struct.pack('<IHHI', offset + len(codes), 0, 0, offset)
    return header + info + palette + codes


def progressive_scans(work, every_dc):
    """A 64 x 64 progressive JPEG with a scan per component and band; without every_dc the scan
    of the third component's DC coefficients is left out of the file."""
    ppm = os.path.join(work, 'scans.ppm')
    with open(ppm, 'wb') as f:
        f.write(b'P6\n64 64\n255\n')
        f.write(b''.join(bytes((x * 4, y * 4, (x ^ y) * 4)) for y in range(64) for x in range(64)))
    script = os.path.join(work, 'scans.txt')
    with open(script, 'w') as f:
        f.write('0: 0 0 0 0;\n1: 0 0 0 0;\n2: 0 0 0 0;\n'
                '0: 1 63 0 0;\n1: 1 63 0 0;\n2: 1 63 0 0;\n')
    out = os.path.join(work, 'scans.jpg')
    subprocess.run(['cjpeg', '-sample', '1x1', '-scans', script, '-outfile', out, ppm],
                   check=True)
    with open(out, 'rb') as f:
        jpeg = f.read()
    if every_dc:
        return jpeg
    # The third scan: its header, then coded data up to the next marker (the tables of the
    # fourth scan), FF 00 and restart markers aside.
    start = jpeg.find(b'\xff\xda')
    for _ in range(2):
        start = jpeg.find(b'\xff\xda', start + 2)
    header = jpeg[start:start + 2 + struct.unpack('>H', jpeg[start + 2:start + 4])[0]]
    assert header[4:6] == b'\x01\x03' and header[6 + 1] == 0, 'the DC scan of the third component'
    end = start + len(header)
    while not (jpeg[end] == 0xFF and jpeg[end + 1] not in (0x00, 0xFF, *range(0xD0, 0xD8))):
        end += 1
    return jpeg[:start] + jpeg[end:]


class BitWriter:
    """Entropy-coded bits, most significant first, with an FF byte followed by a stuffed 00."""

    def __init__(self):
        self.out = bytearray()
        self.value = 0
        self.count = 0

    def put(self, value, bits):
        for i in range(bits - 1, -1, -1):
            self.value = (self.value << 1) | ((value >> i) & 1)
            self.count += 1
            if self.count == 8:
                self.out.append(self.value)
                if self.value == 0xFF:
                    self.out.append(0)
                self.value = self.count = 0

    def finish(self):
        """Pads the last byte with 1 bits, as the standard asks."""
        while self.count:
            self.put(1, 1)
        return bytes(self.out)


def huffman_codes(lengths):
    """Canonical Huffman codes for {symbol: length}, and the DHT counts and symbols."""
    order = sorted(lengths.items(), key=lambda item: (item[1], item[0]))
    codes, code, length = {}, 0, 0
    for symbol, bits in order:
        code <<= bits - length
        length = bits
        codes[symbol] = (code, bits)
        code += 1
    counts = bytes(sum(1 for _, bits in order if bits == n) for n in range(1, 17))
    return codes, counts + bytes(symbol for symbol, _ in order)


# The end-of-band runs of a progressive AC scan: symbol n << 4 with n more bits says that the
# next 2^n + bits blocks hold nothing of the band.
EOB_CODES, EOB_TABLE = huffman_codes({0xE0: 1, **{n << 4: 5 for n in range(14)}})
DC_CODES, DC_TABLE = huffman_codes({0: 1})  # a DC difference of 0


def eob_runs(writer, blocks):
    while blocks:
        run = min(blocks, 32767)
        n = run.bit_length() - 1
        code, bits = EOB_CODES[n << 4]
        writer.put(code, bits)
        writer.put(run - (1 << n), n)
        blocks -= run


def flat_grey_progressive(side, scans):
    """A side x side grey progressive JPEG whose every coefficient is 0 (mid grey), coded by
    hand in these scans, each (Ss, Se, Ah, Al) of the one component."""
    def segment(marker, body):
        return b'\xff' + bytes((marker,)) + struct.pack('>H', len(body) + 2) + body

    out = b'\xff\xd8' + segment(0xDB, b'\x00' + b'\x01' * 64)
    out += segment(0xC2, struct.pack('>BHHB', 8, side, side, 1) + b'\x01\x11\x00')
    out += segment(0xC4, b'\x00' + DC_TABLE) + segment(0xC4, b'\x10' + EOB_TABLE)
    blocks = ((side + 7) // 8) ** 2
    coded = {}
    for start, end, high, low in scans:
        key = (start == 0, high != 0)
        if key not in coded:
            writer = BitWriter()
            if start == 0 and high == 0:
                code, bits = DC_CODES[0]
                for _ in range(blocks // 8):
                    writer.put(0, 8 * bits)
                writer.put(0, (blocks % 8) * bits)
            elif start == 0:
                writer.put(0, blocks)  # a refinement bit a block
            else:
                eob_runs(writer, blocks)
            coded[key] = writer.finish()
        out += segment(0xDA, b'\x01\x01\x00' + bytes((start, end, high << 4 | low)))
        out += coded[key]
    return out + b'\xff\xd9'


def most_lawful_scans():
    """883 scans: the DC, then each AC coefficient without its 13 low bits and a bit at a time."""
    scans = [(0, 0, 0, 0)]
    for k in range(1, 64):
        scans += [(k, k, 0, 13)] + [(k, k, bit, bit - 1) for bit in range(13, 0, -1)]
    return scans


def unlawful_scans(count):
    """The DC, the AC band without its low bit, its low bit, then that low bit again and again."""
    return [(0, 0, 0, 0), (1, 63, 0, 1)] + [(1, 63, 1, 0)] * (count - 2)


def baseline_first_of_three_scans(work):
    """A 64 x 64 colour baseline JPEG with a scan per component, cut after the first."""
    ppm = os.path.join(work, 'three.ppm')
    with open(ppm, 'wb') as f:
        f.write(b'P6\n64 64\n255\n')
        f.write(b''.join(bytes((x * 4, y * 4, (x ^ y) * 4)) for y in range(64) for x in range(64)))
    script = os.path.join(work, 'three.txt')
    with open(script, 'w') as f:
        f.write('0: 0 63 0 0;\n1: 0 63 0 0;\n2: 0 63 0 0;\n')
    out = os.path.join(work, 'three.jpg')
    subprocess.run(['cjpeg', '-sample', '1x1', '-scans', script, '-outfile', out, ppm],
                   check=True)
    with open(out, 'rb') as f:
        jpeg = f.read()
    assert jpeg[jpeg.find(b'\xff\xc0') + 1] == 0xC0, 'a baseline frame'
    # The first scan's data runs to the first marker that is not a restart marker.
    first = jpeg.find(b'\xff\xda')
    end = first + 2 + struct.unpack('>H', jpeg[first + 2:first + 4])[0]
    while not (jpeg[end] == 0xFF and jpeg[end + 1] not in (0x00, 0xFF, *range(0xD0, 0xD8))):
        end += 1
    assert jpeg.find(b'\xff\xda', end) > 0, 'more scans after the first'
    return jpeg[:end] + b'\xff\xd9'


def flat_png(width, height):
    rows = (b'\x00' + b'\xe0\x40\x20\xff' * width) * height  # red, unlike the clear colour
    return png(width, height, rows)


def huge_text_png():
    """A 64 x 64 PNG whose zTXt chunk holds 1 GiB of spaces deflated to about 1 MB."""
    deflate = zlib.compressobj(9)
    block = b' ' * (1 << 24)
    text = b''.join(deflate.compress(block) for _ in range(64)) + deflate.flush()
    ztxt = png_chunk(b'zTXt', b'Comment\x00\x00' + text)
    rows = b''.join(b'\x00' + b''.join(bytes((x * 4, y * 4, 128, 255)) for x in range(64))
                    for y in range(64))
    return png(64, 64, rows, extra=ztxt)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--huge-text-png', metavar='FILE',
                        help='write the PNG with a zTXt chunk of 1 GiB there, and nothing else')
    parser.add_argument('--most-scans-jpeg', nargs=2, metavar=('SIDE', 'FILE'),
                        help='write the lawful progressive JPEG of 883 scans there')
    parser.add_argument('--unlawful-scans-jpeg', nargs=3, metavar=('SIDE', 'COUNT', 'FILE'),
                        help='write a progressive JPEG of COUNT scans that refine bits twice')
    args = parser.parse_args()
    if args.huge_text_png:
        with open(args.huge_text_png, 'wb') as f:
            f.write(huge_text_png())
        return
    if args.most_scans_jpeg:
        side, path = args.most_scans_jpeg
        with open(path, 'wb') as f:
            f.write(flat_grey_progressive(int(side), most_lawful_scans()))
        return
    if args.unlawful_scans_jpeg:
        side, count, path = args.unlawful_scans_jpeg
        with open(path, 'wb') as f:
            f.write(flat_grey_progressive(int(side), unlawful_scans(int(count))))
        return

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

    # A few rows of runs, then the end of the bitmap: 8190 rows are never described.
    codes = b''.join(b'\xff\x01' * 32 + b'\x00\x00' for _ in range(2)) + b'\x00\x01'
    write('rle8_early_end.bmp', rle_bmp(8192, 8192, 8, codes))
    write('rle4_early_end.bmp', rle_bmp(8192, 8192, 4, codes))

    with tempfile.TemporaryDirectory() as work:
        write('progressive_every_dc.jpg', progressive_scans(work, every_dc=True))
        write('progressive_no_dc.jpg', progressive_scans(work, every_dc=False))
        write('baseline_first_of_three_scans.jpg', baseline_first_of_three_scans(work))

    write('flat_16384x16.png', flat_png(16384, 16))
    write('flat_16385x16.png', flat_png(16385, 16))


if __name__ == '__main__':
    main()
