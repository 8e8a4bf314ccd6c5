// An icon's directory and the one entry a decoder shows: the first, as GDI+ (and Wine's GDI+)
// picks it whatever the sizes of the others. A PNG entry is checked as a PNG file; a bitmap
// entry must hold its palette and every row of its colours.
#include <cstring>

#include "resources/ImageFileCheck.h"
#include "resources/ImageFileCheckFormats.h"

namespace {

std::uint32_t littleEndian16(const unsigned char* p) { return p[0] | (std::uint32_t{p[1]} << 8); }
std::uint32_t littleEndian32(const unsigned char* p) {
  return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

}  // namespace

ImageVerdict checkIco(const unsigned char* bytes, std::size_t size, std::uint32_t maxDimension) {
  if (size < 6) return ImageVerdict::Refused;
  const std::uint32_t count = littleEndian16(bytes + 4);
  if (count == 0 || size - 6 < 16 * std::uint64_t{count}) return ImageVerdict::Refused;
  const unsigned char* entry = bytes + 6;
  const std::uint64_t length = littleEndian32(entry + 8), offset = littleEndian32(entry + 12);
  if (offset > size || length > size - offset) return ImageVerdict::Refused;
  const unsigned char* image = bytes + offset;
  if (length >= 8 && std::memcmp(image, kPngSignature, 8) == 0)
    return imageMayHoldItsPicture(image, static_cast<std::size_t>(length), maxDimension)
               ? ImageVerdict::Sound
               : ImageVerdict::Refused;
  if (length < 40) return ImageVerdict::Refused;
  const std::uint32_t header = littleEndian32(image);
  const std::int64_t width = static_cast<std::int32_t>(littleEndian32(image + 4));
  // The height counts the colour rows and the mask's.
  const std::int64_t height = static_cast<std::int32_t>(littleEndian32(image + 8)) / 2;
  const std::uint32_t bitCount = littleEndian16(image + 14),
                      compression = littleEndian32(image + 16);
  if (header < 40 || header > length || width <= 0 || height <= 0) return ImageVerdict::Unknown;
  if (static_cast<std::uint64_t>(width) > maxDimension ||
      static_cast<std::uint64_t>(height) > maxDimension)
    return ImageVerdict::Refused;
  if (compression != 0 || bitCount == 0 || bitCount > 32) return ImageVerdict::Unknown;
  std::uint64_t palette = 0;
  if (bitCount <= 8) {
    const std::uint64_t used = littleEndian32(image + 32);
    palette = 4 * (used != 0 && used < (1u << bitCount) ? used : (1u << bitCount));
  }
  const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bitCount + 31) / 32 * 4;
  return header + palette + stride * static_cast<std::uint64_t>(height) > length
             ? ImageVerdict::Refused
             : ImageVerdict::Sound;
}
