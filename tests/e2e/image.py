"""Screen images: decoding what `import` grabs, saving evidence, and the pixel questions the cases
ask (is this the clear colour, where does the drawn shape begin and end)."""

import struct
import zlib


class Rect:
    """A screen rectangle: top-left corner and size, in pixels."""

    __slots__ = ("x", "y", "w", "h")

    def __init__(self, x, y, w, h):
        self.x, self.y, self.w, self.h = int(x), int(y), int(w), int(h)

    @property
    def right(self):  # one past the last column
        return self.x + self.w

    @property
    def bottom(self):  # one past the last row
        return self.y + self.h

    def inflated(self, d):
        return Rect(self.x - d, self.y - d, self.w + 2 * d, self.h + 2 * d)

    def __eq__(self, other):
        return isinstance(other, Rect) and (self.x, self.y, self.w, self.h) == (
            other.x, other.y, other.w, other.h)

    def __repr__(self):
        return "%dx%d+%d+%d" % (self.w, self.h, self.x, self.y)


def close(a, b, tolerance):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


class Image:
    """8-bit RGB pixels, rows top to bottom."""

    def __init__(self, width, height, data):
        if len(data) != width * height * 3:
            raise ValueError("image data is %d bytes, %dx%d RGB needs %d" %
                             (len(data), width, height, width * height * 3))
        self.width, self.height, self.data = width, height, bytes(data)

    @classmethod
    def from_ppm(cls, blob):
        """Decodes a binary PPM (P6) with a maximum value of 255 or 65535."""
        fields, pos = [], 0
        while len(fields) < 4:
            while blob[pos:pos + 1].isspace():
                pos += 1
            if blob[pos:pos + 1] == b"#":
                pos = blob.index(b"\n", pos) + 1
                continue
            end = pos
            while not blob[end:end + 1].isspace():
                end += 1
            fields.append(blob[pos:end])
            pos = end
        pos += 1  # the single white-space byte before the raster
        magic, width, height, maxval = fields[0], int(fields[1]), int(fields[2]), int(fields[3])
        if magic != b"P6":
            raise ValueError("not a binary PPM: %r" % magic)
        raster = blob[pos:]
        if maxval == 255:
            return cls(width, height, raster[:width * height * 3])
        if maxval == 65535:  # keep the high byte of each big-endian sample
            return cls(width, height, raster[0:width * height * 6:2])
        raise ValueError("unsupported PPM maximum value %d" % maxval)

    def pixel(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise IndexError("pixel (%d, %d) outside the %dx%d image"
                             % (x, y, self.width, self.height))
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def crop(self, rect):
        rows = []
        for y in range(rect.y, rect.bottom):
            start = (y * self.width + rect.x) * 3
            rows.append(self.data[start:start + rect.w * 3])
        return Image(rect.w, rect.h, b"".join(rows))

    def save_png(self, path):
        raw = b"".join(b"\0" + self.data[y * self.width * 3:(y + 1) * self.width * 3]
                       for y in range(self.height))

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body +
                    struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
            f.write(chunk(b"IEND", b""))

    def run_extent(self, x, y, colour, tolerance):
        """The horizontal and vertical runs of `colour` through (x, y): (left, top, right, bottom),
        right and bottom one past the last matching pixel."""
        if not close(self.pixel(x, y), colour, tolerance):
            raise ValueError("pixel (%d, %d) is %r, not %r" % (x, y, self.pixel(x, y), colour))

        def walk(px, py, dx, dy):
            while (0 <= px + dx < self.width and 0 <= py + dy < self.height and
                   close(self.pixel(px + dx, py + dy), colour, tolerance)):
                px, py = px + dx, py + dy
            return px, py

        left, _ = walk(x, y, -1, 0)
        right, _ = walk(x, y, 1, 0)
        _, top = walk(x, y, 0, -1)
        _, bottom = walk(x, y, 0, 1)
        return left, top, right + 1, bottom + 1

    def bounding_box_unlike(self, area, colour, threshold):
        """The smallest rectangle inside `area` holding every pixel that differs from `colour` by
        more than `threshold` in some channel, or None when there is none."""
        background = bytes(colour) * area.w
        left, top, right, bottom = area.right, area.bottom, area.x - 1, area.y - 1

        def unlike(x, y):
            return not close(self.pixel(x, y), colour, threshold)

        for y in range(area.y, area.bottom):
            start = (y * self.width + area.x) * 3
            if self.data[start:start + area.w * 3] == background:
                continue
            first = next((x for x in range(area.x, area.right) if unlike(x, y)), None)
            if first is None:
                continue
            last = next(x for x in range(area.right - 1, first - 1, -1) if unlike(x, y))
            left, right = min(left, first), max(right, last)
            top, bottom = min(top, y), max(bottom, y)
        if right < left:
            return None
        return Rect(left, top, right - left + 1, bottom - top + 1)
