// GIF's structure: the logical screen, then extensions and frames, each frame's LZW data in
// sub-blocks. Every frame is checked, not only the first that is shown: a decoder may read (and
// allocate for) them all when it opens the file.
#include <cstring>

#include "resources/ImageDataBounds.h"
#include "resources/ImageFileCheckFormats.h"

namespace {

std::uint32_t littleEndian16(const unsigned char* p) { return p[0] | (std::uint32_t{p[1]} << 8); }

// The bytes of a colour table whose presence and size a flags byte gives.
std::size_t colourTableBytes(unsigned flags) {
  return (flags & 0x80) != 0 ? 3 * (std::size_t{2} << (flags & 7)) : 0;
}

// Skips sub-blocks from offset up to and past their terminator, adding their data's length to
// *data; false when the file ends first.
bool skipSubBlocks(const unsigned char* bytes, std::size_t size, std::size_t& offset,
                   std::uint64_t* data) {
  while (offset < size) {
    const std::size_t length = bytes[offset++];
    if (length == 0) return true;
    if (length > size - offset) return false;
    if (data != nullptr) *data += length;
    offset += length;
  }
  return false;
}

}  // namespace

ImageVerdict checkGif(const unsigned char* bytes, std::size_t size, std::uint32_t maxDimension) {
  if (size < 13) return ImageVerdict::Refused;
  const std::uint32_t width = littleEndian16(bytes + 6), height = littleEndian16(bytes + 8);
  if (width > maxDimension || height > maxDimension) return ImageVerdict::Refused;
  std::size_t offset = 13 + colourTableBytes(bytes[10]);
  if (offset > size) return ImageVerdict::Refused;
  bool first = true;
  while (offset < size) {
    const unsigned char block = bytes[offset++];
    if (block == 0x3B) break;  // the trailer
    if (block == 0x21) {       // an extension: its label, then sub-blocks
      if (offset >= size) break;
      ++offset;
      if (!skipSubBlocks(bytes, size, offset, nullptr)) break;
      continue;
    }
    if (block != 0x2C) break;  // not GIF: what came before is all there is
    if (size - offset < 9) break;
    const std::uint64_t frameWidth = littleEndian16(bytes + offset + 4);
    const std::uint64_t frameHeight = littleEndian16(bytes + offset + 6);
    // The first frame is the picture (some decoders give it at its own size).
    if (first && (frameWidth > maxDimension || frameHeight > maxDimension))
      return ImageVerdict::Refused;
    offset += 9 + colourTableBytes(bytes[offset + 8]);
    if (offset >= size) break;
    const unsigned rootBits = bytes[offset++];
    std::uint64_t data = 0;
    const bool whole = skipSubBlocks(bytes, size, offset, &data);
    const std::uint64_t pixels = frameWidth * frameHeight;
    if (imagebounds::lzwMostSymbols(data, rootBits, imagebounds::LzwFlavour::Gif, pixels) < pixels)
      return ImageVerdict::Refused;
    first = false;
    if (!whole) break;
  }
  // No frame: no picture at all.
  return first ? ImageVerdict::Refused : ImageVerdict::Sound;
}
