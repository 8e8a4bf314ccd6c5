// TIFF's structure (classic and BigTIFF, either byte order): the first directory, which is the
// picture shown, its tags, and each strip's or tile's byte count against the rows it must hold.
// Later pages are not shown and not looked at. In a header, as the check (ImageFileCheck.cpp)
// and the Linux platform's decoder (platform/x11/gdiplus_tiff.cpp) read the same counts: libtiff
// puts its own estimate in place of a raw strip's byte count that looks short.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "resources/ImageDataBounds.h"
#include "resources/ImageFileCheckFormats.h"

namespace tiffcheck {

struct Reader {
  const unsigned char* bytes;
  std::size_t size;
  bool big;      // big-endian ("MM")
  bool bigTiff;  // 8-byte offsets and counts

  bool holds(std::uint64_t offset, std::uint64_t length) const {
    return offset <= size && length <= size - offset;
  }
  std::uint64_t read(std::uint64_t offset, unsigned width) const {
    std::uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i) {
      const unsigned shift = big ? 8 * (width - 1 - i) : 8 * i;
      value |= std::uint64_t{bytes[offset + i]} << shift;
    }
    return value;
  }
};

// Bytes a value of a TIFF field type takes; 0 for types this reader does not use.
inline unsigned typeWidth(unsigned type) {
  switch (type) {
    case 1:  // BYTE
    case 6:  // SBYTE
    case 7:  // UNDEFINED
      return 1;
    case 3:  // SHORT
    case 8:  // SSHORT
      return 2;
    case 4:   // LONG
    case 9:   // SLONG
    case 13:  // IFD
      return 4;
    case 16:  // LONG8
    case 17:  // SLONG8
    case 18:  // IFD8
      return 8;
    default:
      return 0;
  }
}

// A directory entry's values: where they are and how they are read.
struct Field {
  bool present = false;
  unsigned width = 0;
  std::uint64_t count = 0;
  std::uint64_t at = 0;  // offset of the first value in the file

  std::uint64_t value(const Reader& file, std::uint64_t i) const {
    return file.read(at + i * width, width);
  }
};

}  // namespace tiffcheck

inline ImageVerdict checkTiff(const unsigned char* bytes, std::size_t size,
                              std::uint32_t maxDimension) {
  if (size < 8) return ImageVerdict::Refused;
  using tiffcheck::Field;
  tiffcheck::Reader file{bytes, size, bytes[0] == 'M', false};
  const std::uint64_t magic = file.read(2, 2);
  if (magic == 43) {
    if (size < 16 || file.read(4, 2) != 8) return ImageVerdict::Refused;
    file.bigTiff = true;
  } else if (magic != 42) {
    return ImageVerdict::Unknown;
  }
  const unsigned offsetWidth = file.bigTiff ? 8 : 4;
  const std::uint64_t directory = file.read(file.bigTiff ? 8 : 4, offsetWidth);
  const unsigned countWidth = file.bigTiff ? 8 : 2, entryWidth = file.bigTiff ? 20 : 12;
  if (!file.holds(directory, countWidth)) return ImageVerdict::Refused;
  const std::uint64_t entries = file.read(directory, countWidth);
  if (entries > (size - directory - countWidth) / entryWidth) return ImageVerdict::Refused;

  enum {
    kWidth,
    kHeight,
    kBits,
    kCompression,
    kStripOffsets,
    kSamples,
    kRowsPerStrip,
    kStripByteCounts,
    kPlanar,
    kTileWidth,
    kTileLength,
    kTileOffsets,
    kTileByteCounts,
    kTags
  };
  static const std::uint32_t kTagNumbers[kTags] = {256, 257, 258, 259, 273, 277, 278,
                                                   279, 284, 322, 323, 324, 325};
  Field fields[kTags];
  for (std::uint64_t e = 0; e < entries; ++e) {
    const std::uint64_t entry = directory + countWidth + e * entryWidth;
    const std::uint32_t tag = static_cast<std::uint32_t>(file.read(entry, 2));
    const auto found = std::find(kTagNumbers, kTagNumbers + kTags, tag);
    if (found == kTagNumbers + kTags) continue;
    Field& field = fields[found - kTagNumbers];
    field.width = tiffcheck::typeWidth(static_cast<unsigned>(file.read(entry + 2, 2)));
    if (field.width == 0) return ImageVerdict::Unknown;
    field.count = file.read(entry + 4, file.bigTiff ? 8 : 4);
    if (field.count > size / field.width) return ImageVerdict::Refused;
    const std::uint64_t valueAt = entry + (file.bigTiff ? 12 : 8);
    field.at = field.count * field.width <= offsetWidth ? valueAt : file.read(valueAt, offsetWidth);
    if (!file.holds(field.at, field.count * field.width)) return ImageVerdict::Refused;
    field.present = field.count > 0;
  }
  auto single = [&](int name, std::uint64_t absent) {
    return fields[name].present ? fields[name].value(file, 0) : absent;
  };

  const std::uint64_t width = single(kWidth, 0), height = single(kHeight, 0);
  if (width > maxDimension || height > maxDimension) return ImageVerdict::Refused;
  if (width == 0 || height == 0) return ImageVerdict::Unknown;
  const std::uint64_t bits = single(kBits, 1), samples = single(kSamples, 1);
  const std::uint32_t compression = static_cast<std::uint32_t>(single(kCompression, 1));
  // Both are SHORT fields: larger values are not TIFF.
  if (bits == 0 || bits > 64 || samples == 0 || samples > 65535) return ImageVerdict::Unknown;
  const bool planar = single(kPlanar, 1) == 2;
  const std::uint64_t planes = planar ? samples : 1;
  const std::uint64_t pixelBits = bits * (planar ? 1 : samples);

  const bool tiled = fields[kTileWidth].present || fields[kTileOffsets].present;
  std::uint64_t blockWidth, blockRows, across, down;
  if (tiled) {
    blockWidth = single(kTileWidth, 0);
    blockRows = single(kTileLength, 0);
    if (blockWidth == 0 || blockRows == 0 || blockWidth > UINT32_MAX || blockRows > UINT32_MAX)
      return ImageVerdict::Unknown;
    across = (width - 1) / blockWidth + 1;
    down = (height - 1) / blockRows + 1;
  } else {
    blockWidth = width;
    blockRows = std::min(std::max<std::uint64_t>(single(kRowsPerStrip, height), 1), height);
    across = 1;
    down = (height - 1) / blockRows + 1;
  }
  const Field& offsets = fields[tiled ? kTileOffsets : kStripOffsets];
  const Field& counts = fields[tiled ? kTileByteCounts : kStripByteCounts];
  // Every strip or tile must be there, with its length: the picture needs each of them. (Counted
  // by division, as a claim of 2^32 tiles a side would overflow the product.)
  const std::uint64_t listed = std::min(offsets.count, counts.count);
  if (across > listed / down || planes > listed / (across * down)) return ImageVerdict::Refused;
  const std::uint64_t blocks = across * down * planes;
  const std::uint64_t rowBytes = (blockWidth * pixelBits + 7) / 8;
  for (std::uint64_t b = 0; b < blocks; ++b) {
    const std::uint64_t offset = offsets.value(file, b), length = counts.value(file, b);
    if (!file.holds(offset, length)) return ImageVerdict::Refused;
    // A strip holds its share of rows; a tile is whole even where it passes the picture's edge.
    const std::uint64_t row = (b % (across * down)) / across * blockRows;
    const std::uint64_t rows = tiled ? blockRows : std::min(blockRows, height - row);
    const imagebounds::Bound bound = imagebounds::tiffBlockMayHold(
        compression, length, bytes + offset, rows, rowBytes, blockWidth);
    if (bound == imagebounds::Bound::Unknown) return ImageVerdict::Unknown;
    if (bound == imagebounds::Bound::Short) return ImageVerdict::Refused;
  }
  return ImageVerdict::Sound;
}
