// Reading the structure of JPEG, PNG and BMP files in memory, never decoding their pixels, to
// refuse those whose data cannot describe what they claim. The system decoder (GDI+ on Windows,
// Wine's under Wine) would otherwise allocate for the size the header names, and on some such
// files crash. Each walk moves forward through the bytes only, so it is linear in the length.
#include "resources/ImageFileCheck.h"

#include <algorithm>
#include <cstring>

#include "resources/ImageFileCheckFormats.h"
#include "resources/ImageFileCheckTiff.h"

namespace {

// The best ratio deflate can reach: a 258-byte match in two bits. The Linux platform's decoder
// (platform/x11/gdiplus_png.cpp) bounds a PNG by the same figure.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

enum class Verdict { Sound, Refused, Unknown };

struct Bytes {
  const unsigned char* data;
  std::size_t size;
  // True when length bytes at offset lie in the file.
  bool holds(std::uint64_t offset, std::uint64_t length) const {
    return offset <= size && length <= size - offset;
  }
};

std::uint32_t bigEndian16(const unsigned char* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }
std::uint32_t bigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}
std::uint32_t littleEndian16(const unsigned char* p) { return p[0] | (std::uint32_t{p[1]} << 8); }
std::uint32_t littleEndian32(const unsigned char* p) {
  return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

// --- JPEG ----------------------------------------------------------------------------------------

bool isStartOfFrame(unsigned marker) {
  // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) share the range.
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Frames coded arithmetically (C9 to CB, CD to CF), and the segment that conditions their coder
// (CC). Arithmetic coding can describe a large flat picture in a few bytes, so that no length
// bounds what such a file costs; Windows' own decoder does not read it.
bool isArithmeticCoding(unsigned marker) { return marker >= 0xC9 && marker <= 0xCF; }

// The largest point transform of a progressive scan: a coefficient's first scan may leave out up
// to 13 low bits, each sent later by a refinement scan of its own.
constexpr unsigned kMaxPointTransform = 13;

struct JpegFrame {
  unsigned marker = 0;
  unsigned components = 0;
  unsigned char ids[255] = {};
  // Progressive files: per component and coefficient, the lowest bit its scans have sent so far,
  // or kUnsent.
  static constexpr unsigned char kUnsent = 0xFF;
  unsigned char lowestBit[4][64] = {};
  std::uint64_t leastData = 0;
  // The coded bytes of the scans that bring coefficients: every scan of a sequential file, the
  // first DC scans of a progressive one.
  std::uint64_t codedData = 0;
};

// The fewest bytes of entropy-coded data that can describe a Huffman-coded DCT picture: every
// 8 x 8 block of every component of a sequential file takes at least a DC code and an
// end-of-block code, a bit each; a progressive file's first DC scans bring every block's DC
// coefficient in at least a bit. 0 where the frame header is not one a decoder would take (the
// decoder says so itself).
std::uint64_t jpegLeastDataBytes(const unsigned char* frame, std::size_t length, bool progressive) {
  const std::uint64_t height = bigEndian16(frame + 1);
  const std::uint64_t width = bigEndian16(frame + 3);
  const unsigned components = frame[5];
  if (components == 0 || length != 6 + 3 * std::size_t{components}) return 0;
  unsigned maxH = 1, maxV = 1;
  for (unsigned c = 0; c < components; ++c) {
    const unsigned h = frame[6 + 3 * c + 1] >> 4, v = frame[6 + 3 * c + 1] & 15;
    if (h < 1 || h > 4 || v < 1 || v > 4) return 0;
    maxH = std::max(maxH, h);
    maxV = std::max(maxV, v);
  }
  std::uint64_t blocks = 0;
  for (unsigned c = 0; c < components; ++c) {
    const unsigned h = frame[6 + 3 * c + 1] >> 4, v = frame[6 + 3 * c + 1] & 15;
    const std::uint64_t across = (width * h + maxH * 8 - 1) / (maxH * 8);
    const std::uint64_t down = (height * v + maxV * 8 - 1) / (maxV * 8);
    blocks += across * down;
  }
  return progressive ? (blocks + 7) / 8 : (blocks * 2 + 7) / 8;
}

// The offset of the FF of the marker that ends the entropy-coded data starting at offset, or
// the file's size when none does: FF 00 is a coded FF, FF D0 to FF D7 are restart markers, and
// an FF may be followed by fill FFs.
std::size_t endOfEntropyData(const Bytes& file, std::size_t offset) {
  const unsigned char* const data = file.data;
  const std::size_t size = file.size;
  while (offset < size) {
    // A plain loop rather than memchr: coded data holds an FF every few hundred bytes, and in a
    // hostile file every other byte, where a call per FF would cost more than the scan.
    while (offset < size && data[offset] != 0xFF) ++offset;
    if (offset >= size) return size;
    ++offset;
    while (offset < size && data[offset] == 0xFF) ++offset;
    if (offset >= size) return size;
    const unsigned char next = data[offset];
    if (next != 0x00 && !(next >= 0xD0 && next <= 0xD7)) return offset - 1;
    ++offset;
  }
  return size;
}

// The frame's index of a scan's component, or the frame's count when it has none of that id.
unsigned componentIndex(const JpegFrame& frame, unsigned id) {
  unsigned c = 0;
  while (c < frame.components && frame.ids[c] != id) ++c;
  return c;
}

// Whether a progressive scan header (after its length) is one the standard allows after the
// scans before it, which it then records: a DC band alone, an AC band of one component; each
// coefficient's bits sent once, from the top down (a first scan, Ah 0, then refinements of one
// bit each, Ah the previous Al); no AC before its component's DC. Each scan sends at least a
// bit of a coefficient of a component, so a lawful file has at most 4 x 64 x 14 scans.
bool takeProgressiveScan(JpegFrame& frame, const unsigned char* scan, std::size_t body) {
  if (body < 1) return false;
  const unsigned count = scan[0];
  if (count < 1 || count > 4 || body != 4 + 2 * std::size_t{count}) return false;
  const unsigned start = scan[1 + 2 * count], end = scan[2 + 2 * count];
  const unsigned high = scan[3 + 2 * count] >> 4, low = scan[3 + 2 * count] & 15;
  if (start > end || end > 63 || (start == 0 && end != 0) || (start != 0 && count != 1))
    return false;
  if (high > kMaxPointTransform || low > kMaxPointTransform) return false;
  if (high != 0 && low + 1 != high) return false;
  for (unsigned s = 0; s < count; ++s) {
    const unsigned c = componentIndex(frame, scan[1 + 2 * s]);
    if (c >= frame.components || c >= 4) return false;
    unsigned char* bits = frame.lowestBit[c];
    if (start != 0 && bits[0] == JpegFrame::kUnsent) return false;
    for (unsigned k = start; k <= end; ++k) {
      // A first scan of what was sent (a component named twice in one scan among them), or a
      // refinement of a bit other than the next.
      if (high == 0 ? bits[k] != JpegFrame::kUnsent : bits[k] != high) return false;
      bits[k] = static_cast<unsigned char>(low);
    }
  }
  return true;
}

// Walks the marker segments up to the first scan, then the scans and what lies between them up
// to the end of the image, skipping entropy-coded data in one pass.
Verdict checkJpeg(const Bytes& file, std::uint32_t maxDimension) {
  std::size_t offset = 2;
  JpegFrame frame;
  std::memset(frame.lowestBit, JpegFrame::kUnsent, sizeof frame.lowestBit);
  bool inScans = false;
  for (;;) {
    if (offset >= file.size) {
      if (!inScans) return Verdict::Refused;  // ends inside the header
      break;
    }
    if (file.data[offset] != 0xFF) {
      if (!inScans) return Verdict::Unknown;  // stray bytes: the decoder decides
      offset = endOfEntropyData(file, offset);
      continue;
    }
    // A marker may be preceded by any number of fill bytes.
    while (offset < file.size && file.data[offset] == 0xFF) ++offset;
    if (offset >= file.size) {
      if (!inScans) return Verdict::Refused;
      break;
    }
    const unsigned marker = file.data[offset++];
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length follows
    if (marker == 0xD9) {
      if (!inScans) return Verdict::Unknown;
      break;  // the end of the image
    }
    if (marker == 0xD8 || marker == 0x00) {
      if (!inScans) return Verdict::Unknown;
      offset = endOfEntropyData(file, offset);
      continue;
    }
    if (isArithmeticCoding(marker)) return Verdict::Refused;

    if (!file.holds(offset, 2)) {
      if (!inScans) return Verdict::Refused;
      break;
    }
    const std::uint32_t length = bigEndian16(file.data + offset);
    if (length < 2 || !file.holds(offset, length)) {
      if (!inScans) return Verdict::Refused;
      break;  // what came before may still show a picture
    }
    const unsigned char* body = file.data + offset + 2;
    const std::size_t bodyLength = length - 2;

    if (isStartOfFrame(marker)) {
      if (inScans || frame.marker != 0) return Verdict::Unknown;  // a second frame: hierarchical
      if (bodyLength < 6) return Verdict::Unknown;
      const std::uint32_t height = bigEndian16(body + 1), width = bigEndian16(body + 3);
      if (width > maxDimension || height > maxDimension) return Verdict::Refused;
      frame.marker = marker;
      frame.components = std::min<std::size_t>(body[5], (bodyLength - 6) / 3);
      for (unsigned c = 0; c < frame.components; ++c) frame.ids[c] = body[6 + 3 * c];
      // Lossless and hierarchical files are coded otherwise: only the usual DCT files have a
      // bound.
      if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2)
        frame.leastData = jpegLeastDataBytes(body, bodyLength, marker == 0xC2);
    }
    offset += length;
    if (marker == 0xDA) {
      const bool progressive = frame.marker == 0xC2;
      if (progressive && !takeProgressiveScan(frame, body, bodyLength)) return Verdict::Refused;
      inScans = true;
      const std::size_t dataStart = offset;
      offset = endOfEntropyData(file, offset);
      // A first DC scan (spectral start 0, Ah 0) brings DC coefficients; refinements only bits.
      if (!progressive || (body[1 + 2 * body[0]] == 0 && (body[3 + 2 * body[0]] >> 4) == 0))
        frame.codedData += offset - dataStart;
    }
  }
  return frame.codedData < frame.leastData ? Verdict::Refused : Verdict::Sound;
}

// --- PNG -----------------------------------------------------------------------------------------

const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Samples a pixel holds before any expansion, by colour type; 0 for a type PNG does not define.
unsigned pngChannels(unsigned colourType) {
  switch (colourType) {
    case 0:
      return 1;  // grey
    case 2:
      return 3;  // colour
    case 3:
      return 1;  // palette index
    case 4:
      return 2;  // grey and alpha
    case 6:
      return 4;  // colour and alpha
    default:
      return 0;
  }
}

// The fewest bytes the image data inflates to: a filter byte and the packed samples per row,
// or for an interlaced picture at least the samples themselves.
std::uint64_t pngLeastInflatedBytes(const unsigned char* ihdr) {
  const std::uint64_t width = bigEndian32(ihdr), height = bigEndian32(ihdr + 4);
  const std::uint64_t bits = std::uint64_t{ihdr[8]} * pngChannels(ihdr[9]);
  if (ihdr[12] != 0) return width * height * bits / 8;
  return height * (1 + (width * bits + 7) / 8);
}

// Walks every chunk (length, type, data, CRC) up to IEND.
Verdict checkPng(const Bytes& file, std::uint32_t maxDimension) {
  std::uint64_t offset = 8;
  std::uint64_t imageData = 0;
  std::uint64_t leastInflated = 0;
  bool first = true;
  for (;;) {
    if (!file.holds(offset, 8)) return Verdict::Refused;  // ends before IEND
    const unsigned char* header = file.data + offset;
    const std::uint64_t length = bigEndian32(header);
    // Chunks are limited to 2^31 - 1 bytes; the data and its CRC must lie in the file.
    if (length > 0x7FFFFFFF || !file.holds(offset, length + 12)) return Verdict::Refused;
    if (first) {
      if (std::memcmp(header + 4, "IHDR", 4) != 0 || length != 13) return Verdict::Unknown;
      const unsigned char* ihdr = header + 8;
      if (bigEndian32(ihdr) > maxDimension || bigEndian32(ihdr + 4) > maxDimension)
        return Verdict::Refused;
      leastInflated = pngLeastInflatedBytes(ihdr);
      first = false;
    } else if (std::memcmp(header + 4, "IDAT", 4) == 0) {
      imageData += length;
    }
    offset += length + 12;
    if (std::memcmp(header + 4, "IEND", 4) == 0) break;
  }
  // Only the image data describes pixels; other chunks, however long, do not count.
  return leastInflated > imageData * kMaxDeflateRatio ? Verdict::Refused : Verdict::Sound;
}

bool isNeededPngChunk(const unsigned char* type) {
  // A capital first letter marks a critical chunk (IHDR, PLTE, IDAT, IEND).
  if (type[0] >= 'A' && type[0] <= 'Z') return true;
  static const char kKept[][5] = {"tRNS", "gAMA", "cHRM", "sRGB", "sBIT"};
  for (const char* kept : kKept)
    if (std::memcmp(type, kept, 4) == 0) return true;
  return false;
}

// --- BMP -----------------------------------------------------------------------------------------

// Walks run-length coded rows: true when the data reaches the last row or ends the bitmap (which
// leaves the rows after it blank) before it runs out. bitsPerPixel is 8 (BI_RLE8) or 4 (BI_RLE4).
bool rleEndsTheBitmap(const Bytes& file, std::uint64_t offset, std::uint64_t height,
                      unsigned bitsPerPixel) {
  std::uint64_t row = 0;  // rows ended so far
  while (row + 1 < height) {
    if (!file.holds(offset, 2)) return false;
    const unsigned count = file.data[offset], code = file.data[offset + 1];
    offset += 2;
    if (count != 0) continue;  // a run of count pixels of one value (or two, alternating)
    if (code == 0) {
      ++row;  // end of line
    } else if (code == 1) {
      return true;  // end of bitmap
    } else if (code == 2) {
      if (!file.holds(offset, 2)) return false;
      row += file.data[offset + 1];  // a move right and up
      offset += 2;
    } else {
      // code literal pixels, padded to a 16-bit boundary.
      const std::uint64_t bytes = (std::uint64_t{code} * bitsPerPixel + 7) / 8;
      offset += (bytes + 1) & ~std::uint64_t{1};
    }
  }
  return true;
}

Verdict checkBmp(const Bytes& file, std::uint32_t maxDimension) {
  if (!file.holds(0, 18)) return Verdict::Refused;
  const std::uint64_t dataOffset = littleEndian32(file.data + 10);
  const std::uint32_t infoSize = littleEndian32(file.data + 14);
  const unsigned char* info = file.data + 14;
  std::uint64_t width, height;
  std::uint32_t bitCount, compression = 0;
  if (infoSize == 12) {
    if (!file.holds(0, 26)) return Verdict::Refused;
    width = littleEndian16(info + 4);
    height = littleEndian16(info + 6);
    bitCount = littleEndian16(info + 10);
  } else if (infoSize >= 40) {
    if (!file.holds(0, 54)) return Verdict::Refused;
    const std::int64_t signedWidth = static_cast<std::int32_t>(littleEndian32(info + 4));
    const std::int64_t signedHeight = static_cast<std::int32_t>(littleEndian32(info + 8));
    if (signedWidth <= 0 || signedHeight == 0) return Verdict::Unknown;
    width = static_cast<std::uint64_t>(signedWidth);
    height = static_cast<std::uint64_t>(signedHeight < 0 ? -signedHeight : signedHeight);
    bitCount = littleEndian16(info + 14);
    compression = littleEndian32(info + 16);
  } else {
    return Verdict::Unknown;
  }
  if (width > maxDimension || height > maxDimension) return Verdict::Refused;
  if (dataOffset > file.size) return Verdict::Refused;

  if ((compression == 1 && bitCount == 8) || (compression == 2 && bitCount == 4))
    return rleEndsTheBitmap(file, dataOffset, height, bitCount) ? Verdict::Sound : Verdict::Refused;
  // Uncompressed rows (BI_RGB, BI_BITFIELDS, BI_ALPHABITFIELDS) are padded to 4 bytes and must
  // all lie between the data offset and the end of the file.
  const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
  if (!uncompressed || bitCount == 0 || bitCount > 32) return Verdict::Unknown;
  const std::uint64_t stride = (width * bitCount + 31) / 32 * 4;
  return stride * height > file.size - dataOffset ? Verdict::Refused : Verdict::Sound;
}

// GIF, TIFF and ICO, each in a file of its own (ImageFileCheckFormats.h).
Verdict otherFormat(const Bytes& file, std::uint32_t maxDimension) {
  const unsigned char* b = file.data;
  ImageVerdict verdict = ImageVerdict::Unknown;
  if (file.holds(0, 6) && (std::memcmp(b, "GIF87a", 6) == 0 || std::memcmp(b, "GIF89a", 6) == 0))
    verdict = checkGif(b, file.size, maxDimension);
  else if (file.holds(0, 4) && ((b[0] == 'I' && b[1] == 'I' && b[2] <= 43 && b[3] == 0) ||
                                (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] <= 43)))
    verdict = checkTiff(b, file.size, maxDimension);
  else if (file.holds(0, 4) && b[0] == 0 && b[1] == 0 && b[2] == 1 && b[3] == 0)
    verdict = checkIco(b, file.size, maxDimension);
  if (verdict == ImageVerdict::Refused) return Verdict::Refused;
  return verdict == ImageVerdict::Sound ? Verdict::Sound : Verdict::Unknown;
}

bool isPng(const Bytes& file) {
  return file.holds(0, 8) && std::memcmp(file.data, kPngSignature, 8) == 0;
}

}  // namespace

bool imageMayHoldItsPicture(const unsigned char* bytes, std::size_t size,
                            std::uint32_t maxDimension) {
  const Bytes file{bytes, size};
  Verdict verdict = Verdict::Unknown;
  if (file.holds(0, 3) && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
    verdict = checkJpeg(file, maxDimension);
  } else if (isPng(file)) {
    verdict = checkPng(file, maxDimension);
  } else if (file.holds(0, 2) && bytes[0] == 'B' && bytes[1] == 'M') {
    verdict = checkBmp(file, maxDimension);
  } else {
    verdict = otherFormat(file, maxDimension);
  }
  return verdict != Verdict::Refused;
}

std::size_t withoutUnneededChunks(unsigned char* bytes, std::size_t size) {
  const Bytes file{bytes, size};
  if (!isPng(file)) return size;
  std::size_t read = 8, write = 8;
  while (file.holds(read, 12)) {
    const std::size_t length = bigEndian32(bytes + read);
    if (!file.holds(read, std::uint64_t{length} + 12)) break;
    const std::size_t chunk = length + 12;
    const bool end = std::memcmp(bytes + read + 4, "IEND", 4) == 0;
    if (isNeededPngChunk(bytes + read + 4)) {
      if (write != read) std::memmove(bytes + write, bytes + read, chunk);
      write += chunk;
    }
    read += chunk;
    if (end) break;
  }
  return write;
}
