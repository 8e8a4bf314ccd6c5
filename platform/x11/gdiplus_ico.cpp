// Icons for the X11 platform's GDI+: the directory's first entry, which is the one GDI+ shows
// whatever the sizes of the others. A PNG entry goes through the PNG decoder; a bitmap entry
// through the BMP decoder as the bitmap file it would be, and then its transparency: a 32-bit
// entry's alpha where any pixel has some (the mask is then ignored), else the AND mask, whose
// set bits leave a pixel transparent black.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/x11/gdiplus_internal.h"

namespace x11::gdiplus {

namespace {

std::uint32_t readU16(const BYTE* p) { return p[0] | (p[1] << 8); }
std::uint32_t readU32(const BYTE* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
}
void writeU32(BYTE* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

const BYTE kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

}  // namespace

GpStatus decodeIco(const BYTE* data, std::size_t size, Bitmap& bitmap) {
  if (size < 22) return GenericError;
  if (readU16(data + 4) == 0) return GenericError;
  const std::uint64_t length = readU32(data + 6 + 8), offset = readU32(data + 6 + 12);
  if (offset > size || length > size - offset) return GenericError;
  const BYTE* image = data + offset;
  if (length >= 8 && std::memcmp(image, kPngSignature, 8) == 0)
    return decodePng(image, static_cast<std::size_t>(length), bitmap);

  // A DIB whose height counts the colour rows and the mask's.
  if (length < 40) return GenericError;
  const std::uint32_t header = readU32(image);
  const std::int32_t width = static_cast<std::int32_t>(readU32(image + 4));
  const std::int32_t height = static_cast<std::int32_t>(readU32(image + 8)) / 2;
  const std::uint32_t bits = readU16(image + 14), compression = readU32(image + 16);
  if (header < 40 || header > length || width <= 0 || height <= 0) return GenericError;
  if (compression != 0) return NotImplemented;
  std::uint64_t palette = 0;
  if (bits <= 8) {
    const std::uint32_t used = readU32(image + 32);
    palette = 4 * std::uint64_t{used != 0 && used < (1u << bits) ? used : (1u << bits)};
  }
  const std::uint64_t stride = (std::uint64_t(width) * bits + 31) / 32 * 4;
  const std::uint64_t colours = header + palette;
  if (colours + stride * std::uint64_t(height) > length) return GenericError;

  // The bitmap file: a file header, then the DIB with its own height, colour rows only.
  const std::size_t dibBytes = static_cast<std::size_t>(colours + stride * std::uint64_t(height));
  std::vector<BYTE> file(14 + dibBytes);
  file[0] = 'B';
  file[1] = 'M';
  writeU32(file.data() + 2, static_cast<std::uint32_t>(file.size()));
  writeU32(file.data() + 10, static_cast<std::uint32_t>(14 + colours));
  std::memcpy(file.data() + 14, image, dibBytes);
  writeU32(file.data() + 14 + 8, static_cast<std::uint32_t>(height));
  const GpStatus decoded = decodeBmp(file.data(), file.size(), bitmap);
  if (decoded != Ok) return decoded;

  // Rows are stored bottom-up, as the DIB holds them: file row r is bitmap.row(r).
  const BYTE* rows = image + header + palette;
  bool alpha = false;
  if (bits == 32) {
    for (std::int32_t r = 0; r < height && !alpha; ++r)
      for (std::int32_t x = 0; x < width && !alpha; ++x)
        alpha = rows[r * stride + 4 * std::size_t(x) + 3] != 0;
  }
  if (alpha) {
    for (UINT r = 0; r < bitmap.height; ++r)
      for (UINT x = 0; x < bitmap.width; ++x)
        bitmap.row(r)[4 * x + 3] = rows[r * stride + 4 * std::size_t{x} + 3];
    return Ok;
  }
  // The mask follows the colour rows; rows it does not reach stay opaque.
  const std::uint64_t maskStride = (std::uint64_t(width) + 31) / 32 * 4;
  const std::uint64_t maskAt = colours + stride * std::uint64_t(height);
  for (UINT r = 0; r < bitmap.height; ++r) {
    const std::uint64_t rowAt = maskAt + r * maskStride;
    if (rowAt + maskStride > length) break;
    const BYTE* mask = image + rowAt;
    for (UINT x = 0; x < bitmap.width; ++x)
      if ((mask[x / 8] >> (7 - x % 8)) & 1) std::memset(bitmap.row(r) + 4 * x, 0, 4);
  }
  return Ok;
}

}  // namespace x11::gdiplus
