// BMP files for the X11 platform's GDI+, read by hand into the bitmap's BGRA rows: the OS/2 and
// Windows headers (core, info, V4, V5), 1-, 4- and 8-bit palettes, 16-bit 555, 16- and 32-bit
// masks (with alpha where a mask names it), 24- and 32-bit pixels, RLE4 and RLE8, either row
// order.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/x11/gdiplus_internal.h"

namespace x11::gdiplus {

namespace {

constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6;
constexpr std::uint32_t kCoreHeader = 12;

std::uint32_t readU16(const BYTE* p) { return p[0] | (p[1] << 8); }
std::uint32_t readU32(const BYTE* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
}

// One channel described by a mask, scaled to 8 bits with rounding.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t maximum = 0;  // mask >> shift

  Channel() = default;
  explicit Channel(std::uint32_t m) : mask(m) {
    if (mask == 0) return;
    while (((mask >> shift) & 1) == 0) ++shift;
    maximum = mask >> shift;
  }
  BYTE extract(std::uint32_t pixel, BYTE absent) const {
    if (mask == 0) return absent;
    const std::uint32_t value = (pixel & mask) >> shift;
    if (maximum == 255) return static_cast<BYTE>(value);
    return static_cast<BYTE>((std::uint64_t{value} * 255 + maximum / 2) / maximum);
  }
};

struct Layout {
  std::int64_t width = 0, height = 0;
  bool topDown = false;
  std::uint32_t bitCount = 0, compression = kRgb;
  Channel red, green, blue, alpha;
  std::uint32_t palette[256] = {};  // BGRA as stored in the bitmap; missing entries are black
};

void writePixel(BYTE* out, std::uint32_t bgra) {
  out[0] = static_cast<BYTE>(bgra);
  out[1] = static_cast<BYTE>(bgra >> 8);
  out[2] = static_cast<BYTE>(bgra >> 16);
  out[3] = static_cast<BYTE>(bgra >> 24);
}

// One uncompressed file row into one bitmap row.
void convertRow(const Layout& layout, const BYTE* in, BYTE* out, UINT width) {
  switch (layout.bitCount) {
    case 1:
    case 4:
    case 8: {
      const unsigned bits = layout.bitCount, mask = (1u << bits) - 1, perByte = 8 / bits;
      for (UINT x = 0; x < width; ++x) {
        const unsigned shift = 8 - bits * (x % perByte + 1);
        writePixel(out + 4 * x, layout.palette[(in[x / perByte] >> shift) & mask]);
      }
      return;
    }
    case 24:
      for (UINT x = 0; x < width; ++x, in += 3, out += 4) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 255;
      }
      return;
    default:
      for (UINT x = 0; x < width; ++x, out += 4) {
        const std::uint32_t pixel =
            layout.bitCount == 16 ? readU16(in + 2 * x) : readU32(in + 4 * x);
        out[0] = layout.blue.extract(pixel, 0);
        out[1] = layout.green.extract(pixel, 0);
        out[2] = layout.red.extract(pixel, 0);
        out[3] = layout.alpha.extract(pixel, 255);
      }
  }
}

// Walks RLE4 or RLE8 data, handing every pixel it sets to put(x, y, palette index), y counting
// file rows from the bottom. True when the data reaches the last row or ends the bitmap (the rows
// after an end of bitmap are blank) before it runs out: data cut short leaves the picture
// undescribed. The walk is linear in the data: a run sets at most 255 pixels for its 2 bytes, a
// delta moves for its 4.
template <typename Put>
bool walkRle(bool four, const BYTE* data, std::size_t size, std::uint64_t width,
             std::uint64_t height, Put put) {
  std::uint64_t x = 0, y = 0;
  std::size_t at = 0;
  while (at + 2 <= size && y < height) {
    const unsigned count = data[at], value = data[at + 1];
    at += 2;
    if (count > 0) {
      for (unsigned i = 0; i < count && x < width; ++i, ++x)
        put(x, y, four ? (i % 2 == 0 ? value >> 4 : value & 15) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return true;
    } else if (value == 2) {  // delta: right and up (towards the top of the picture)
      if (at + 2 > size) break;
      x += data[at];
      y += data[at + 1];
      at += 2;
    } else {  // an absolute run of `value` pixels, padded to a 16-bit boundary
      const std::size_t bytes = four ? (value + 1) / 2 : value;
      if (bytes > size - at) return false;
      for (unsigned i = 0; i < value && x < width; ++i, ++x)
        put(x, y,
            four ? (i % 2 == 0 ? data[at + i / 2] >> 4 : data[at + i / 2] & 15) : data[at + i]);
      at += bytes + (bytes & 1);
    }
  }
  return y + 1 >= height;
}

// Pixels the data skips (deltas, rows ended early, rows after the end of bitmap) stay transparent
// black.
void decodeRle(const Layout& layout, const BYTE* data, std::size_t size, Bitmap& bitmap) {
  std::memset(bitmap.pixels.get(), 0, bitmap.stride() * bitmap.height);
  walkRle(layout.compression == kRle4, data, size, bitmap.width, bitmap.height,
          [&](std::uint64_t x, std::uint64_t y, unsigned index) {
            if (y < bitmap.height)
              writePixel(bitmap.row(static_cast<UINT>(y)) + 4 * x, layout.palette[index]);
          });
}

}  // namespace

GpStatus decodeBmp(const BYTE* data, std::size_t fileSize, Bitmap& bitmap) {
  if (fileSize < 18) return GenericError;
  const std::uint32_t dataOffset = readU32(data + 10);
  const std::uint32_t infoSize = readU32(data + 14);
  if (infoSize != kCoreHeader && (infoSize < 40 || infoSize > 124)) return UnknownImageFormat;
  if (fileSize - 14 < infoSize) return GenericError;
  const BYTE* info = data + 14;

  Layout layout;
  std::uint32_t colorsUsed = 0;
  if (infoSize == kCoreHeader) {
    layout.width = readU16(info + 4);
    layout.height = readU16(info + 6);
    layout.bitCount = readU16(info + 10);
  } else {
    layout.width = static_cast<std::int32_t>(readU32(info + 4));
    layout.height = static_cast<std::int32_t>(readU32(info + 8));
    layout.bitCount = readU16(info + 14);
    layout.compression = readU32(info + 16);
    colorsUsed = readU32(info + 32);
  }
  layout.topDown = layout.height < 0;
  if (layout.topDown) layout.height = -layout.height;
  if (layout.width <= 0 || layout.height <= 0) return GenericError;

  const std::uint32_t bits = layout.bitCount, compression = layout.compression;
  const bool rle = compression == kRle8 || compression == kRle4;
  if (rle && (bits != (compression == kRle8 ? 8u : 4u) || layout.topDown)) return GenericError;
  if (compression == kBitfields || compression == kAlphaBitfields) {
    if (bits != 16 && bits != 32) return GenericError;
  } else if (compression == kRgb) {
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
      return GenericError;
  } else if (!rle) {
    return NotImplemented;  // JPEG and PNG inside a BMP, CMYK
  }

  // Masks follow a 40-byte header; the larger headers hold them (and alpha's) themselves.
  std::size_t tableStart = 14 + std::size_t{infoSize};
  if (compression == kBitfields || compression == kAlphaBitfields) {
    const std::size_t masks = compression == kAlphaBitfields || infoSize >= 56 ? 4 : 3;
    if (infoSize == 40) {
      if (fileSize - tableStart < 4 * masks) return GenericError;
      tableStart += 4 * masks;
    } else if (infoSize < 40 + 4 * masks) {
      return GenericError;
    }
    layout.red = Channel(readU32(info + 40));
    layout.green = Channel(readU32(info + 44));
    layout.blue = Channel(readU32(info + 48));
    if (masks == 4) layout.alpha = Channel(readU32(info + 52));
  } else if (bits == 16) {
    layout.red = Channel(0x7C00);
    layout.green = Channel(0x03E0);
    layout.blue = Channel(0x001F);
  } else if (bits == 32) {  // the fourth byte is not alpha: GDI+ shows such pixels opaque
    layout.red = Channel(0x00FF0000);
    layout.green = Channel(0x0000FF00);
    layout.blue = Channel(0x000000FF);
  }

  if (dataOffset < tableStart || dataOffset > fileSize) return GenericError;
  if (bits <= 8) {
    // The palette lies between the header and the pixels. A file may hold fewer entries than
    // its depth allows (biClrUsed, or less room than that): the others are black.
    const std::uint32_t most = 1u << bits;
    const std::uint32_t wanted = colorsUsed == 0 || colorsUsed > most ? most : colorsUsed;
    const std::size_t entrySize = infoSize == kCoreHeader ? 3 : 4;
    const std::size_t room = (dataOffset - tableStart) / entrySize;
    const std::size_t entries = std::min<std::size_t>(wanted, room);
    for (std::size_t i = 0; i < most; ++i) layout.palette[i] = 0xFF000000;
    // Entries are blue, green, red, and in the 4-byte form a reserved byte.
    for (std::size_t i = 0; i < entries; ++i) {
      const BYTE* entry = data + tableStart + i * entrySize;
      layout.palette[i] = 0xFF000000 | entry[0] | (entry[1] << 8) | (entry[2] << 16);
    }
  }

  const BYTE* pixels = data + dataOffset;
  const std::size_t pixelBytes = fileSize - dataOffset;
  const std::uint64_t width = static_cast<std::uint64_t>(layout.width);
  const std::uint64_t height = static_cast<std::uint64_t>(layout.height);
  if (rle) {
    // Walked once before the picture is allocated: data that runs out before the last row or an
    // end of bitmap cannot describe the picture, whatever its header claims.
    if (!walkRle(compression == kRle4, pixels, pixelBytes, width, height,
                 [](std::uint64_t, std::uint64_t, unsigned) {}))
      return GenericError;
    const GpStatus allocated = allocatePixels(bitmap, width, height);
    if (allocated != Ok) return allocated;
    decodeRle(layout, pixels, pixelBytes, bitmap);
    return Ok;
  }
  const std::uint64_t fileStride = ((width * bits + 31) / 32) * 4;
  // Checked before allocating, so that a short file cannot ask for a large picture.
  if (fileStride * height > pixelBytes) return OutOfMemory;
  const GpStatus allocated = allocatePixels(bitmap, width, height);
  if (allocated != Ok) return allocated;
  for (UINT fileRow = 0; fileRow < bitmap.height; ++fileRow) {
    BYTE* row = layout.topDown ? bitmap.pictureRow(fileRow) : bitmap.row(fileRow);
    convertRow(layout, pixels + fileRow * fileStride, row, bitmap.width);
  }
  return Ok;
}

}  // namespace x11::gdiplus
