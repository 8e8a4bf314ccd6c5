// BMP files for the X11 platform's GDI+, read by hand into the bitmap's BGRA rows.
#include <cstdint>
#include <cstring>

#include "platform/x11/gdiplus_internal.h"

namespace x11::gdiplus {

namespace {

std::uint32_t readU16(const BYTE* p) { return p[0] | (p[1] << 8); }
std::uint32_t readU32(const BYTE* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
}

// One channel described by a BI_BITFIELDS mask, scaled to 8 bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t maximum = 0;  // mask >> shift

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

}  // namespace

GpStatus decodeBmp(const BYTE* data, std::size_t fileSize, Bitmap& bitmap) {
  constexpr std::uint32_t kRgb = 0, kBitfields = 3, kAlphaBitfields = 6;
  BYTE header[14 + 124] = {};
  if (fileSize < 18) return GenericError;
  std::memcpy(header, data, 18);
  const std::uint32_t dataOffset = readU32(header + 10);
  const std::uint32_t infoSize = readU32(header + 14);
  if (infoSize != 12 && (infoSize < 40 || infoSize > 124)) return UnknownImageFormat;
  const BYTE* info = header + 14;
  if (fileSize - 18 < infoSize - 4) return GenericError;
  std::memcpy(header + 18, data + 18, infoSize - 4);

  std::int64_t width, height;
  std::uint32_t bitCount, compression = kRgb;
  if (infoSize == 12) {
    width = readU16(info + 4);
    height = readU16(info + 6);
    bitCount = readU16(info + 10);
  } else {
    width = static_cast<std::int32_t>(readU32(info + 4));
    height = static_cast<std::int32_t>(readU32(info + 8));
    bitCount = readU16(info + 14);
    compression = readU32(info + 16);
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0) return GenericError;

  Channel red(0x00FF0000), green(0x0000FF00), blue(0x000000FF), alpha(0);
  if (compression == kBitfields || compression == kAlphaBitfields) {
    if (bitCount != 32) return NotImplemented;
    // BITMAPINFOHEADER keeps the masks just after itself.
    if (infoSize == 40) {
      const std::size_t masks = compression == kAlphaBitfields ? 16 : 12;
      if (fileSize - 14 - 40 < masks) return GenericError;
      std::memcpy(header + 14 + 40, data + 14 + 40, masks);
    }
    red = Channel(readU32(info + 40));
    green = Channel(readU32(info + 44));
    blue = Channel(readU32(info + 48));
    if (compression == kAlphaBitfields || infoSize >= 56) alpha = Channel(readU32(info + 52));
  } else if (compression != kRgb || (bitCount != 24 && bitCount != 32)) {
    return NotImplemented;
  }
  // 32-bit BI_RGB pixels are BGR plus a byte GDI+ ignores: they read as opaque.
  const bool plain = red.mask == 0x00FF0000 && green.mask == 0x0000FF00 &&
                     blue.mask == 0x000000FF && (alpha.mask == 0 || alpha.mask == 0xFF000000);

  const std::uint64_t fileStride = ((std::uint64_t(width) * bitCount + 31) / 32) * 4;
  // Checked before allocating, so that a short file cannot ask for a large picture.
  if (dataOffset < 14 + infoSize || dataOffset > fileSize ||
      fileStride * std::uint64_t(height) > fileSize - dataOffset) {
    return GenericError;
  }
  const GpStatus allocated = allocatePixels(bitmap, width, height);
  if (allocated != Ok) return allocated;
  const BYTE* next = data + dataOffset;

  for (UINT fileRow = 0; fileRow < bitmap.height; ++fileRow) {
    // A file row (at most 4 * width bytes, padding included) lands in its own bitmap row and is
    // widened there, right to left so that no byte is overwritten before it is read.
    BYTE* row = topDown ? bitmap.pictureRow(fileRow) : bitmap.row(fileRow);
    std::memcpy(row, next, fileStride);
    next += fileStride;
    if (bitCount == 24) {
      for (UINT x = bitmap.width; x-- > 0;) {
        const BYTE b = row[3 * x], g = row[3 * x + 1], r = row[3 * x + 2];
        row[4 * x] = b;
        row[4 * x + 1] = g;
        row[4 * x + 2] = r;
        row[4 * x + 3] = 255;
      }
    } else if (plain) {
      if (alpha.mask == 0) {
        for (UINT x = 0; x < bitmap.width; ++x) row[4 * x + 3] = 255;
      }
    } else {
      for (UINT x = 0; x < bitmap.width; ++x) {
        const std::uint32_t pixel = readU32(row + 4 * x);
        row[4 * x] = blue.extract(pixel, 0);
        row[4 * x + 1] = green.extract(pixel, 0);
        row[4 * x + 2] = red.extract(pixel, 0);
        row[4 * x + 3] = alpha.extract(pixel, 255);
      }
    }
  }
  return Ok;
}

}  // namespace x11::gdiplus
