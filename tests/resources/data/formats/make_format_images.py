#!/usr/bin/env python3
"""Writes GIF, TIFF and ICO pictures of every kind the texture loader reads, each beside the
pixels GDI+ hands out for it, into the directory given:

    make_format_images.py OUT_DIR

For each picture NAME.gif / NAME.tif / NAME.ico it writes NAME.bgra: the width and height
(little-endian 32-bit) and then the picture's pixels as the texture loader's lock gives them,
top row first, blue, green, red, alpha; and NAME.wine.bgra where Wine's GDI+ gives other pixels
than GDI+ (said where each is written). They are worked out here from the pixels that were
encoded, never by a decoder. Everything is written by this script with the standard library but
the CCITT (fax) TIFFs, whose codes ImageMagick's `convert` writes from a PBM, and the JPEG one.

The LZW, PackBits and CCITT cases at the structure check's bounds are named at_*_bound and
past_*_bound (the latter are refused: they have no .bgra).
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

W, H = 13, 9  # odd sizes: partial bytes of packed rows, partial strips and tiles


def rgba(x, y):
    """The test picture: every pixel a different colour, alpha varying."""
    return ((x * 19 + 7) % 256, (y * 28 + 3) % 256, (x * y * 7 + 50) % 256, (255 - x * 9 - y * 5) % 256)


def write(out, name, data):
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)


def write_expected(out, name, width, height, pixels):
    """pixels: rows of (r, g, b, a), top row first."""
    body = bytearray(struct.pack('<II', width, height))
    for row in pixels:
        for r, g, b, a in row:
            body += bytes((b, g, r, a))
    write(out, name + '.bgra', bytes(body))


# --- LZW ------------------------------------------------------------------------------------------

class BitWriter:
    def __init__(self, msb_first):
        self.msb = msb_first
        self.acc = 0
        self.n = 0
        self.out = bytearray()

    def put(self, code, width):
        if self.msb:
            self.acc = (self.acc << width) | code
            self.n += width
            while self.n >= 8:
                self.n -= 8
                self.out.append((self.acc >> self.n) & 255)
        else:
            self.acc |= code << self.n
            self.n += width
            while self.n >= 8:
                self.out.append(self.acc & 255)
                self.acc >>= 8
                self.n -= 8

    def bytes(self):
        if self.n:
            if self.msb:
                self.out.append((self.acc << (8 - self.n)) & 255)
            else:
                self.out.append(self.acc & 255)
            self.n = 0
        return bytes(self.out)


def lzw(symbols, root_bits, tiff, clear=True, end=True):
    """Greedy LZW as GIF (LSB first, root_bits = minimum code size) or TIFF (MSB first, roots of 8
    bits, the width growing one code early) encode it; clear and end codes optional."""
    clear_code = 1 << root_bits
    first = clear_code + 2
    writer = BitWriter(msb_first=tiff)
    width = root_bits + 1
    table = {}
    next_code = first

    def reset():
        nonlocal width, next_code
        table.clear()
        width = root_bits + 1
        next_code = first

    if clear:
        writer.put(clear_code, width)
    prefix = None
    for s in symbols:
        if prefix is None:
            prefix = s
            continue
        if (prefix, s) in table:
            prefix = table[(prefix, s)]
            continue
        writer.put(prefix, width)
        table[(prefix, s)] = next_code
        next_code += 1
        if tiff:
            if next_code == 4094:
                writer.put(clear_code, width)
                reset()
            elif next_code > (1 << width) - 1:
                width += 1
        else:
            if next_code == 4095:
                writer.put(clear_code, width)
                reset()
            elif next_code > (1 << width) and width < 12:
                width += 1
        prefix = s
    if prefix is not None:
        writer.put(prefix, width)
        if tiff:
            next_code += 1
            if next_code > (1 << width) - 1 and width < 12:
                width += 1
        else:
            next_code += 1
            if next_code > (1 << width) and width < 12:
                width += 1
    if end:
        writer.put(clear_code + 1, width)
    return writer.bytes()


# --- GIF ------------------------------------------------------------------------------------------

def sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out += bytes((len(chunk),)) + chunk
    return bytes(out) + b'\0'


def colour_table(colours):
    bits = max(1, (len(colours) - 1).bit_length())
    table = bytearray()
    for i in range(1 << bits):
        table += bytes(colours[i][:3]) if i < len(colours) else b'\0\0\0'
    return bits, bytes(table)


def interlaced_order(height):
    rows = []
    for start, step in ((0, 8), (4, 8), (2, 4), (1, 2)):
        rows += list(range(start, height, step))
    return rows


def gif_frame(left, top, width, height, indices, root_bits, interlace=False, local=None,
              transparent=None, disposal=0, delay=10, clear=True, end=True):
    out = bytearray()
    if transparent is not None or disposal or delay:
        flags = (disposal << 2) | (1 if transparent is not None else 0)
        out += b'\x21\xF9\x04' + struct.pack('<BHB', flags, delay, transparent or 0) + b'\0'
    flags = 0x40 if interlace else 0
    table = b''
    if local is not None:
        bits, table = colour_table(local)
        flags |= 0x80 | (bits - 1)
    out += b'\x2C' + struct.pack('<HHHHB', left, top, width, height, flags) + table
    rows = interlaced_order(height) if interlace else range(height)
    symbols = [indices[y][x] for y in rows for x in range(width)]
    out += bytes((root_bits,)) + sub_blocks(lzw(symbols, root_bits, tiff=False, clear=clear,
                                                  end=end))
    return bytes(out)


def gif_file(width, height, palette, frames, version=b'89a', background=0, loop=False):
    bits, table = colour_table(palette)
    out = bytearray(b'GIF' + version)
    out += struct.pack('<HHBBB', width, height, 0x80 | ((bits - 1) << 4) | (bits - 1), background,
                       0)
    out += table
    if loop:
        out += b'\x21\xFF\x0BNETSCAPE2.0\x03\x01\0\0\0'
    for frame in frames:
        out += frame
    return bytes(out) + b'\x3B'


def palette_picture(width, height, colours):
    """Indices of a picture that uses every colour, and the colours."""
    return [[(x * 3 + y * 5) % colours for x in range(width)] for y in range(height)]


def make_gifs(out):
    palette = [(i * 37 % 256, i * 91 % 256, i * 53 % 256) for i in range(256)]
    opaque = [p + (255,) for p in palette]

    def expected(indices, table, transparent=None):
        # A transparent index keeps its colour, with alpha 0.
        return [[table[i][:3] + (0,) if i == transparent else table[i] for i in row]
                for row in indices]

    def still(name, width, height, colours, root_bits, version=b'89a', interlace=False,
              transparent=None):
        indices = palette_picture(width, height, colours)
        frame = gif_frame(0, 0, width, height, indices, root_bits, interlace=interlace,
                          transparent=transparent, delay=0)
        write(out, name + '.gif', gif_file(width, height, palette[:colours], [frame], version))
        write_expected(out, name, width, height, expected(indices, opaque, transparent))

    still('gif87a', W, H, 256, 8, version=b'87a')
    still('gif89a_still', W, H, 16, 4)
    still('gif_2_colours', W, H, 2, 2)
    still('gif_interlaced', W, 19, 256, 8, interlace=True)
    still('gif_transparent', W, H, 16, 4, transparent=5)
    still('gif_1x1', 1, 1, 2, 2)
    still('gif_16384x1', 16384, 1, 256, 8)

    # Three frames, each smaller than the canvas; the first is what GDI+ shows, on a canvas that
    # is transparent where it has no pixels.
    cw, ch = 17, 11
    frames = []
    first = None
    for n, (left, top, fw, fh) in enumerate(((2, 1, 9, 6), (5, 3, 10, 7), (0, 0, 4, 4))):
        indices = [[(x + y + n * 7) % 16 for x in range(fw)] for y in range(fh)]
        frames.append(gif_frame(left, top, fw, fh, indices, 4, disposal=1, delay=20,
                                transparent=15))
        if first is None:
            first = (left, top, fw, fh, indices)
    write(out, 'gif_animated.gif', gif_file(cw, ch, palette[:16], frames, loop=True))
    left, top, fw, fh, indices = first
    canvas = [[(0, 0, 0, 0)] * cw for _ in range(ch)]
    for y in range(fh):
        for x in range(fw):
            i = indices[y][x]
            canvas[top + y][left + x] = opaque[i][:3] + (0,) if i == 15 else opaque[i]
    write_expected(out, 'gif_animated', cw, ch, canvas)
    # Wine's GDI+ gives the first frame at its own size, not the canvas's.
    write_expected(out, 'gif_animated.wine', fw, fh,
                   [row[left:left + fw] for row in canvas[top:top + fh]])

    # The LZW bound: a flat frame whose codes each give one pixel more than the one before, with
    # no clear and no end code. At minimum code size 2 the first 3 codes take 3 bits and the next
    # 4 bits: 8 codes (29 bits) in 4 bytes are the most pixels 4 bytes can carry,
    # 1 + 2 + ... + 8 = 36; a claim of 37 is refused.
    for name, width in (('gif_at_lzw_bound', 36), ('gif_past_lzw_bound', 37)):
        indices = [[1] * 36]
        data = lzw([1] * 36, 2, tiff=False, clear=False, end=False)
        assert len(data) == 4, len(data)
        frame = (b'\x2C' + struct.pack('<HHHHB', 0, 0, width, 1, 0) + b'\x02' +
                 sub_blocks(data))
        write(out, name + '.gif', gif_file(width, 1, palette[:4], [frame]))
        if width == 36:
            write_expected(out, name, 36, 1, expected(indices, opaque))


# --- TIFF -----------------------------------------------------------------------------------------

SHORT, LONG = 3, 4


def packbits(row):
    out = bytearray()
    i = 0
    while i < len(row):
        run = 1
        while i + run < len(row) and run < 128 and row[i + run] == row[i]:
            run += 1
        if run >= 2:
            out += bytes((257 - run, row[i]))
            i += run
            continue
        start = i
        while i < len(row) and i - start < 128 and not (i + 1 < len(row) and row[i + 1] == row[i]):
            i += 1
        if i == start:
            i += 1
        out += bytes((i - start - 1,)) + row[start:i]
    return bytes(out)


def predict(row, samples, bits, big):
    """Horizontal differencing (predictor 2) of one row of 8- or 16-bit samples."""
    if bits == 8:
        values = list(row)
    else:
        values = list(struct.unpack(('>' if big else '<') + '%dH' % (len(row) // 2), row))
    mask = (1 << bits) - 1
    for i in range(len(values) - 1, samples - 1, -1):
        values[i] = (values[i] - values[i - samples]) & mask
    if bits == 8:
        return bytes(values)
    return struct.pack(('>' if big else '<') + '%dH' % len(values), *values)


def tiff_file(pages, big=False):
    """pages: lists of (tag, type, values) with one ('data', blocks) entry naming the strips or
    tiles; their offsets and byte counts are filled in (tags 273/279 or 324/325)."""
    e = '>' if big else '<'
    out = bytearray(b'MM\0\x2A' if big else b'II\x2A\0')
    out += b'\0\0\0\0'
    previous_link = 4
    for tags, blocks, tiled in pages:
        offsets = []
        for block in blocks:
            if len(out) % 2:
                out += b'\0'
            offsets.append(len(out))
            out += block
        entries = dict((tag, (kind, values)) for tag, kind, values in tags)
        entries[324 if tiled else 273] = (LONG, offsets)
        entries[325 if tiled else 279] = (LONG, [len(b) for b in blocks])
        # Values that do not fit in an entry go before the directory.
        placed = {}
        for tag in sorted(entries):
            kind, values = entries[tag]
            size = (2 if kind == SHORT else 4) * len(values)
            if size > 4:
                if len(out) % 2:
                    out += b'\0'
                placed[tag] = len(out)
                out += struct.pack(e + ('H' if kind == SHORT else 'I') * len(values), *values)
        if len(out) % 2:
            out += b'\0'
        ifd = len(out)
        struct.pack_into(e + 'I', out, previous_link, ifd)
        out += struct.pack(e + 'H', len(entries))
        for tag in sorted(entries):
            kind, values = entries[tag]
            out += struct.pack(e + 'HHI', tag, kind, len(values))
            if tag in placed:
                out += struct.pack(e + 'I', placed[tag])
            else:
                packed = struct.pack(e + ('H' if kind == SHORT else 'I') * len(values), *values)
                out += packed + b'\0' * (4 - len(packed))
        previous_link = len(out)
        out += b'\0\0\0\0'
    return bytes(out)


def sample_rows(width, height, channels, bits, value, big=False):
    """Packed rows of a picture; value(x, y, c) gives a sample of `bits` bits."""
    rows = []
    for y in range(height):
        if bits >= 8:
            samples = [value(x, y, c) for x in range(width) for c in range(channels)]
            fmt = ('>' if big else '<') + ('B' if bits == 8 else 'H') * len(samples)
            rows.append(struct.pack(fmt, *samples))
        else:
            acc, n, row = 0, 0, bytearray()
            for x in range(width):
                for c in range(channels):
                    acc = (acc << bits) | value(x, y, c)
                    n += bits
                    if n == 8:
                        row.append(acc)
                        acc, n = 0, 0
            if n:
                row.append(acc << (8 - n))
            rows.append(bytes(row))
    return rows


def strips(rows, per_strip, compression, samples=1, bits=8, predictor=False, big=False):
    blocks = []
    for s in range(0, len(rows), per_strip):
        part = rows[s:s + per_strip]
        if predictor:
            part = [predict(r, samples, bits, big) for r in part]
        data = b''.join(part)
        if compression == 5:
            data = lzw(data, 8, tiff=True)
        elif compression in (8, 32946):
            data = zlib.compress(data, 9)
        elif compression == 32773:
            data = b''.join(packbits(r) for r in part)
        blocks.append(data)
    return blocks


def base_tags(width, height, bits, samples, photometric, compression, per_strip=None):
    tags = [(256, LONG, [width]), (257, LONG, [height]), (258, SHORT, [bits] * samples),
            (259, SHORT, [compression]), (262, SHORT, [photometric]), (277, SHORT, [samples]),
            (284, SHORT, [1])]
    if per_strip is not None:
        tags.append((278, LONG, [per_strip]))
    return tags


def write_flipped_for_wine(out, name, width, height, pixels):
    """Wine's GDI+ does not flip pictures of fewer than 8 bits a pixel (GdipImageRotateFlip
    answers NotImplemented), so the loader's texture of them is upside down there."""
    write_expected(out, name + '.wine', width, height, list(reversed(pixels)))


def make_tiffs(out, work):
    def rgb8(x, y, c):
        return rgba(x, y)[c]

    rgb_expected = [[rgba(x, y)[:3] + (255,) for x in range(W)] for y in range(H)]
    rgb_rows = sample_rows(W, H, 3, 8, rgb8)

    def rgb_tiff(name, compression, predictor=False, big=False, per_strip=4):
        rows = sample_rows(W, H, 3, 8, rgb8, big)
        tags = base_tags(W, H, 8, 3, 2, compression, per_strip)
        if predictor:
            tags.append((317, SHORT, [2]))
        blocks = strips(rows, per_strip, compression, 3, 8, predictor, big)
        write(out, name + '.tif', tiff_file([(tags, blocks, False)], big))
        write_expected(out, name, W, H, rgb_expected)

    rgb_tiff('tiff_raw', 1)
    rgb_tiff('tiff_lzw', 5)
    rgb_tiff('tiff_lzw_predictor', 5, predictor=True)
    rgb_tiff('tiff_packbits', 32773)
    rgb_tiff('tiff_deflate', 8)
    rgb_tiff('tiff_deflate_old', 32946)
    rgb_tiff('tiff_big_endian', 5, predictor=True, big=True)

    def striped(name, samples, bits, value, photometric, compression, per_strip, pixels,
                extra_tags=()):
        """One W x H page in strips of per_strip rows; pixels is what GDI+ shows of it."""
        rows = sample_rows(W, H, samples, bits, value)
        tags = base_tags(W, H, bits, samples, photometric, compression, per_strip)
        blocks = strips(rows, per_strip, compression)
        write(out, name + '.tif', tiff_file([(tags + list(extra_tags), blocks, False)]))
        write_expected(out, name, W, H, pixels)

    # Grey, 8 and 16 bits; 16-bit samples keep their high byte.
    def grey8(x, y, c):
        return (x * 17 + y * 11) % 256

    def grey16(x, y, c):
        return ((x * 17 + y * 11) % 256) * 256 + (x * 41 + y * 13) % 256

    for name, bits, value in (('tiff_grey', 8, grey8), ('tiff_grey16', 16, grey16)):
        striped(name, 1, bits, value, 1, 8, 3, [[(value(x, y, 0) >> (bits - 8),) * 3 + (255,)
                                                for x in range(W)] for y in range(H)])

    def rgb16(x, y, c):
        return rgba(x, y)[c] * 256 + (x * 29 + y * 7 + c * 3) % 256

    striped('tiff_rgb16', 3, 16, rgb16, 2, 5, 5, rgb_expected)

    # Palettes of 8 and 4 bits; the colour map's 16-bit entries keep their high byte.
    for name, bits in (('tiff_palette8', 8), ('tiff_palette4', 4)):
        count = 1 << bits

        def index(x, y, c, count=count):
            return (x * 3 + y * 5) % count

        colours = [(i * 37 % 256, i * 91 % 256, i * 53 % 256) for i in range(count)]
        colour_map = ([c[0] * 256 + 0x7F for c in colours] + [c[1] * 256 + 0x80 for c in colours] +
                      [c[2] * 256 + 0xFF for c in colours])
        pixels = [[colours[index(x, y, 0)] + (255,) for x in range(W)] for y in range(H)]
        striped(name, 1, bits, index, 3, 32773, 4, pixels, [(320, SHORT, colour_map)])
        if bits == 4:
            write_flipped_for_wine(out, name, W, H, pixels)

    # Bilevel, 1 bit, black is zero.
    def bit(x, y, c):
        return (x + y) % 3 == 0

    bilevel_expected = [[(255, 255, 255, 255) if bit(x, y, 0) else (0, 0, 0, 255)
                         for x in range(W)] for y in range(H)]
    striped('tiff_bilevel', 1, 1, lambda x, y, c: 1 if bit(x, y, c) else 0, 1, 1, H,
            bilevel_expected)
    write_flipped_for_wine(out, 'tiff_bilevel', W, H, bilevel_expected)

    # RGBA with unassociated alpha (kept as it is) and with associated alpha (premultiplied in
    # the file, divided out again by GDI+'s 32bppARGB).
    def rgba8(x, y, c):
        return rgba(x, y)[c]

    striped('tiff_rgba_unassociated', 4, 8, rgba8, 2, 8, 9,
            [[rgba(x, y) for x in range(W)] for y in range(H)], [(338, SHORT, [2])])

    def premultiplied(x, y, c):
        p = rgba(x, y)
        if (x, y, c) == (12, 8, 0):
            return 250  # more than its alpha (107): not a premultiplied value
        return p[3] if c == 3 else (p[c] * p[3] + 127) // 255

    def unpremultiplied(x, y):
        # GDI+ divides by alpha through a 16.16 reciprocal: 84 * 255 / 210 gives 101, not 102.
        a = premultiplied(x, y, 3)
        if a == 0:
            return (0, 0, 0, 0)
        return tuple(min(255, premultiplied(x, y, c) * ((255 << 16) // a) >> 16)
                     for c in range(3)) + (a,)

    striped('tiff_rgba_associated', 4, 8, premultiplied, 2, 8, 9,
            [[unpremultiplied(x, y) for x in range(W)] for y in range(H)], [(338, SHORT, [1])])

    # CMYK, 8 bits an ink.
    def cmyk(x, y, c):
        return ((x * 23 + 5) % 256, (y * 31 + 9) % 256, (x * y * 5) % 256, (x * 7 + y * 3) % 256)[c]

    def from_cmyk(x, y):
        k = cmyk(x, y, 3)
        return tuple((255 - cmyk(x, y, c)) * (255 - k) // 255 for c in range(3)) + (255,)

    striped('tiff_cmyk', 4, 8, cmyk, 5, 1, H,
            [[from_cmyk(x, y) for x in range(W)] for y in range(H)])

    # Tiled: 16 x 16 tiles, the picture's edge inside the last ones.
    tw = th = 16
    tw_count, th_count = 2, 1
    big_w, big_h = 20, 11
    blocks = []
    for ty in range(th_count):
        for tx in range(tw_count):
            tile = bytearray()
            for y in range(ty * th, ty * th + th):
                for x in range(tx * tw, tx * tw + tw):
                    tile += bytes(rgba(x, y)[:3]) if x < big_w and y < big_h else b'\0\0\0'
            blocks.append(zlib.compress(bytes(tile)))
    tags = base_tags(big_w, big_h, 8, 3, 2, 8) + [(322, LONG, [tw]), (323, LONG, [th])]
    write(out, 'tiff_tiled.tif', tiff_file([(tags, blocks, True)]))
    write_expected(out, 'tiff_tiled', big_w, big_h,
                   [[rgba(x, y)[:3] + (255,) for x in range(big_w)] for y in range(big_h)])

    # Three pages: the first is shown.
    pages = []
    for n in range(3):
        rows = sample_rows(W - n, H - n, 3, 8, lambda x, y, c, n=n: (rgba(x, y)[c] + n * 60) % 256)
        pages.append((base_tags(W - n, H - n, 8, 3, 2, 1, H), strips(rows, H, 1), False))
    write(out, 'tiff_3_pages.tif', tiff_file(pages))
    write_expected(out, 'tiff_3_pages', W, H, rgb_expected)

    # CCITT Group 3 and 4, from a PBM by ImageMagick.
    pbm = os.path.join(work, 'bilevel.pbm')
    with open(pbm, 'wb') as f:
        f.write(b'P4\n%d %d\n' % (W, H))
        # PBM: 1 is black.
        f.write(b''.join(sample_rows(W, H, 1, 1, lambda x, y, c: 0 if bit(x, y, c) else 1)))
    for name, method in (('tiff_g3', 'Fax'), ('tiff_g4', 'Group4')):
        target = os.path.join(out, name + '.tif')
        subprocess.run(['convert', pbm, '-compress', method, 'TIFF:' + target], check=True)
        write_expected(out, name, W, H, bilevel_expected)
        write_flipped_for_wine(out, name, W, H, bilevel_expected)

    # JPEG in TIFF, by ImageMagick from a smooth picture: the pixels within JPEG's rounding.
    def smooth(x, y):
        return (40 + x * 5, 200 - y * 8, 90 + x * 2 + y * 3)

    ppm = os.path.join(work, 'smooth.ppm')
    with open(ppm, 'wb') as f:
        f.write(b'P6\n32 16\n255\n' + bytes(c for y in range(16) for x in range(32)
                                               for c in smooth(x, y)))
    # RGB samples, and YCbCr ones (which libtiff's RGBA reader turns into RGB).
    for name, options in (('tiff_jpeg', []), ('tiff_jpeg_ycbcr', ['-colorspace', 'YCbCr'])):
        subprocess.run(['convert', ppm] + options + ['-compress', 'JPEG', '-quality', '95',
                                                     '-sampling-factor', '1x1',
                                                     'TIFF:' + os.path.join(out, name + '.tif')],
                       check=True)
        write_expected(out, name, 32, 16,
                       [[smooth(x, y) + (255,) for x in range(32)] for y in range(16)])

    # The bounds on a strip's data, each at its limit and a pixel past it.
    def grey_strip(name, width, height, compression, data, bits=8, photometric=1):
        tags = base_tags(width, height, bits, 1, photometric, compression, height)
        write(out, name + '.tif', tiff_file([(tags, [data], False)]))

    # LZW: a strip starts with a clear code; then 8 nine-bit codes, 81 bits in 11 bytes, give at
    # most 1 + 2 + ... + 8 = 36 bytes (a ninth code would need 90 bits).
    flat = lzw(bytes([200] * 36), 8, tiff=True, clear=True, end=False)
    assert len(flat) == 11, len(flat)
    grey_strip('tiff_at_lzw_bound', 36, 1, 5, flat)
    write_expected(out, 'tiff_at_lzw_bound', 36, 1, [[(200, 200, 200, 255)] * 36])
    grey_strip('tiff_past_lzw_bound', 37, 1, 5, flat)
    # PackBits: two bytes give at most 128.
    grey_strip('tiff_at_packbits_bound', 128, 2, 32773, packbits(bytes([90] * 256)))
    write_expected(out, 'tiff_at_packbits_bound', 128, 2, [[(90, 90, 90, 255)] * 128] * 2)
    grey_strip('tiff_past_packbits_bound', 129, 2, 32773, packbits(bytes([90] * 256)))
    # Deflate: 1032 bytes a byte at best, which no finite stream quite reaches (its headers); the
    # claims are made to the bound and past it, and neither is a whole picture.
    data = zlib.compress(bytes(64 * 64), 9)
    rows = len(data) * 1032 // 64
    grey_strip('tiff_at_deflate_bound', 64, rows, 8, data)
    grey_strip('tiff_past_deflate_bound', 64, rows + 1, 8, data)
    # CCITT Group 4: a row like the one above is a single bit; 2 bytes of ones are 16 white rows.
    g4 = [(296, SHORT, [2])]
    for name, height in (('tiff_at_ccitt_bound', 16), ('tiff_past_ccitt_bound', 17)):
        tags = base_tags(40, height, 1, 1, 0, 4, height) + g4
        write(out, name + '.tif', tiff_file([(tags, [b'\xFF\xFF'], False)]))
    write_expected(out, 'tiff_at_ccitt_bound', 40, 16, [[(255, 255, 255, 255)] * 40] * 16)
    write_flipped_for_wine(out, 'tiff_at_ccitt_bound', 40, 16, [[(255, 255, 255, 255)] * 40] * 16)
    # Raw: every byte of the strip.
    grey_strip('tiff_at_raw_bound', W, 2, 1, bytes(range(2 * W)))
    write_expected(out, 'tiff_at_raw_bound', W, 2,
                   [[(v, v, v, 255) for v in range(y * W, y * W + W)] for y in range(2)])
    grey_strip('tiff_past_raw_bound', W, 2, 1, bytes(range(2 * W - 1)))


# --- ICO ------------------------------------------------------------------------------------------

def png_file(width, height, pixels):
    """An RGBA PNG; pixels: rows of (r, g, b, a)."""
    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b''.join(b'\0' + bytes(c for p in row for c in p) for row in pixels)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6,
                                                              0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def icon_dib(width, height, bits, pixels, mask):
    """A DIB as an icon holds it: the header's height doubled, the colour rows bottom-up, then
    the AND mask (1: transparent). pixels: rows of (r, g, b, a) top first; mask: rows of 0/1."""
    palette = []
    if bits <= 8:
        for row in pixels:
            for p in row:
                if p[:3] not in palette:
                    palette.append(p[:3])
        assert len(palette) <= 1 << bits
        palette += [(0, 0, 0)] * ((1 << bits) - len(palette))
    header = struct.pack('<IiiHHIIiiII', 40, width, 2 * height, 1, bits, 0, 0, 0, 0,
                         len(palette), 0)
    table = b''.join(bytes((b, g, r, 0)) for r, g, b in palette)
    stride = (width * bits + 31) // 32 * 4
    colour = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        if bits == 32:
            for r, g, b, a in row:
                line += bytes((b, g, r, a))
        elif bits == 24:
            for r, g, b, a in row:
                line += bytes((b, g, r))
        else:
            acc, n = 0, 0
            for p in row:
                acc = (acc << bits) | palette.index(p[:3])
                n += bits
                if n == 8:
                    line.append(acc)
                    acc, n = 0, 0
            if n:
                line.append(acc << (8 - n))
        colour += line + b'\0' * (stride - len(line))
    mask_stride = (width + 31) // 32 * 4
    and_mask = bytearray()
    for row in reversed(mask):
        line = bytearray((width + 7) // 8)
        for x, m in enumerate(row):
            if m:
                line[x // 8] |= 0x80 >> (x % 8)
        and_mask += line + b'\0' * (mask_stride - len(line))
    return header + table + bytes(colour) + bytes(and_mask)


def ico_file(entries):
    """entries: (width, height, bits, data)."""
    out = bytearray(struct.pack('<HHH', 0, 1, len(entries)))
    offset = 6 + 16 * len(entries)
    for width, height, bits, data in entries:
        out += struct.pack('<BBBBHHII', width % 256, height % 256, 0 if bits > 8 else (1 << bits) % 256,
                           0, 1, bits, len(data), offset)
        offset += len(data)
    for entry in entries:
        out += entry[3]
    return bytes(out)


def make_icos(out):
    def mask_of(x, y):
        return 1 if (x * 2 + y) % 7 == 0 else 0

    def icon(name, size, bits, colours):
        palette = [((i * 67) % 256, (i * 29) % 256, (i * 151) % 256) for i in range(colours)]
        pixels = [[palette[(x + 2 * y) % colours] + (255,) for x in range(size)]
                  for y in range(size)]
        mask = [[mask_of(x, y) for x in range(size)] for y in range(size)]
        data = icon_dib(size, size, bits, pixels, mask)
        write(out, name + '.ico', ico_file([(size, size, bits, data)]))
        write_expected(out, name, size, size,
                       [[(0, 0, 0, 0) if mask[y][x] else pixels[y][x] for x in range(size)]
                        for y in range(size)])

    icon('ico_1bit', 16, 1, 2)
    icon('ico_4bit', 16, 4, 16)
    icon('ico_8bit', 16, 8, 100)
    icon('ico_24bit', 16, 24, 200)

    # 32 bits: the alpha channel, the mask unused.
    size = 16
    pixels = [[rgba(x, y) for x in range(size)] for y in range(size)]
    mask = [[1] * size for _ in range(size)]
    write(out, 'ico_32bit.ico', ico_file([(size, size, 32, icon_dib(size, size, 32, pixels, mask))]))
    write_expected(out, 'ico_32bit', size, size, pixels)

    # A PNG entry.
    png_pixels = [[rgba(x, y) for x in range(24)] for y in range(24)]
    write(out, 'ico_png.ico', ico_file([(24, 24, 32, png_file(24, 24, png_pixels))]))
    write_expected(out, 'ico_png', 24, 24, png_pixels)

    # Several sizes, the largest neither first nor last: the first entry is the picture.
    entries = []
    first = None
    for size, bits in ((32, 32), (48, 32), (16, 8)):
        pixels = [[((x * 11 + size) % 256, (y * 13) % 256, size * 5 % 256, 255)
                   for x in range(size)] for y in range(size)]
        data = icon_dib(size, size, bits, pixels, [[0] * size for _ in range(size)]) \
            if bits == 32 else icon_dib(size, size, 8, [[(p[0] % 8 * 30, 0, 0, 255) for p in row]
                                                        for row in pixels],
                                        [[0] * size for _ in range(size)])
        entries.append((size, size, bits, data))
        if first is None:
            first = (size, pixels)
    write(out, 'ico_sizes.ico', ico_file(entries))
    write_expected(out, 'ico_sizes', first[0], first[0], first[1])


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: make_format_images.py OUT_DIR')
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        make_gifs(out)
        make_tiffs(out, work)
        make_icos(out)


if __name__ == '__main__':
    main()
