// Reading the headers of JPEG, PNG and BMP files, never their pixels, to refuse those whose
// structure cannot hold what they claim. The system decoder (GDI+ on Windows) would otherwise
// allocate, and on some such files crash, for the size the header names.
#include "resources/ImageFileCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

// The bounds the Linux platform's own decoder applies, kept the same so that both builds refuse
// the same files: 256 MiB of 32-bit pixels, and the best ratio deflate can reach (a 258-byte
// match in two bits).
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 26;
constexpr std::uint64_t kMaxDeflateRatio = 1032;

enum class Verdict { Sound, Refused, Unknown };

class Reader {
 public:
  // Every read is a few header bytes after a seek: a large buffer would only fill with pixel data
  // that is skipped.
  Reader(const std::string& path, std::uint64_t size) : m_size(size) {
    m_file.rdbuf()->pubsetbuf(m_buffer, sizeof(m_buffer));
    m_file.open(path, std::ios::binary);
  }

  bool open() const { return m_file.is_open(); }
  std::uint64_t size() const { return m_size; }

  // Reads length bytes at offset; false where the file does not hold them all.
  bool read(std::uint64_t offset, unsigned char* bytes, std::size_t length) {
    if (offset > m_size || length > m_size - offset) return false;
    m_file.clear();
    m_file.seekg(static_cast<std::streamoff>(offset));
    m_file.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(length));
    return m_file.gcount() == static_cast<std::streamsize>(length);
  }

 private:
  char m_buffer[64];
  std::ifstream m_file;
  std::uint64_t m_size;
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

// The fewest bytes of entropy-coded data that can describe a Huffman-coded DCT picture: every
// 8 x 8 block of a sequential file takes at least a DC code and an end-of-block code, a bit
// each; a progressive file holds at least its first (DC) scan, a bit a block of one component.
// 0 where the frame header is not one a decoder would take (the decoder says so itself).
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
  std::uint64_t least = UINT64_MAX, all = 0;
  for (unsigned c = 0; c < components; ++c) {
    const unsigned h = frame[6 + 3 * c + 1] >> 4, v = frame[6 + 3 * c + 1] & 15;
    const std::uint64_t across = (width * h + maxH * 8 - 1) / (maxH * 8);
    const std::uint64_t down = (height * v + maxV * 8 - 1) / (maxV * 8);
    least = std::min(least, across * down);
    all += across * down;
  }
  return progressive ? least / 8 : all * 2 / 8;
}

// Walks the marker segments up to the first scan, seeking over their bodies.
Verdict checkJpeg(Reader& file) {
  std::uint64_t offset = 2;
  std::uint64_t leastData = 0;
  for (;;) {
    unsigned char byte = 0;
    if (!file.read(offset, &byte, 1)) return Verdict::Refused;  // ends inside the header
    if (byte != 0xFF) return Verdict::Unknown;                  // stray bytes: the decoder decides
    unsigned char marker = 0xFF;
    while (marker == 0xFF) {  // a marker may be preceded by any number of fill bytes
      ++offset;
      if (!file.read(offset, &marker, 1)) return Verdict::Refused;
    }
    ++offset;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length follows
    if (marker == 0xD8 || marker == 0xD9 || marker == 0x00) return Verdict::Unknown;

    unsigned char lengthBytes[2];
    if (!file.read(offset, lengthBytes, 2)) return Verdict::Refused;
    const std::uint32_t length = bigEndian16(lengthBytes);
    if (length < 2 || length > file.size() - offset) return Verdict::Refused;

    if (isStartOfFrame(marker)) {
      unsigned char frame[6 + 3 * 255];
      const std::size_t body = length - 2;
      if (body < 6 || body > sizeof(frame)) return Verdict::Unknown;
      if (!file.read(offset + 2, frame, body)) return Verdict::Refused;
      const std::uint64_t height = bigEndian16(frame + 1), width = bigEndian16(frame + 3);
      if (width * height > kMaxPixels) return Verdict::Refused;
      // Arithmetic coding can describe a large flat picture in a few bytes, and lossless and
      // hierarchical files are coded otherwise: only the usual Huffman DCT files have a bound.
      if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2)
        leastData = jpegLeastDataBytes(frame, body, marker == 0xC2);
    }
    offset += length;
    if (marker == 0xDA) {
      // What follows the first scan's header is at most the scans' data.
      return leastData > file.size() - offset ? Verdict::Refused : Verdict::Sound;
    }
  }
}

// --- PNG -----------------------------------------------------------------------------------------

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

// Walks every chunk (length, type, data, CRC) up to IEND, seeking over their data.
Verdict checkPng(Reader& file) {
  std::uint64_t offset = 8;
  bool first = true;
  for (;;) {
    unsigned char header[8];
    if (!file.read(offset, header, 8)) return Verdict::Refused;  // ends before IEND
    const std::uint64_t length = bigEndian32(header);
    // Chunks are limited to 2^31 - 1 bytes; the data and its CRC must lie in the file.
    if (length > 0x7FFFFFFF || length + 12 > file.size() - offset) return Verdict::Refused;

    if (first) {
      if (std::memcmp(header + 4, "IHDR", 4) != 0 || length != 13) return Verdict::Unknown;
      unsigned char ihdr[13];
      if (!file.read(offset + 8, ihdr, 13)) return Verdict::Refused;
      const std::uint64_t width = bigEndian32(ihdr), height = bigEndian32(ihdr + 4);
      if (width * height > kMaxPixels) return Verdict::Refused;
      // A file shorter than its inflated pixels / 1032 cannot hold them.
      const std::uint64_t bits = std::uint64_t{ihdr[8]} * pngChannels(ihdr[9]);
      if (width * height * bits / 8 / kMaxDeflateRatio > file.size()) return Verdict::Refused;
      first = false;
    }
    offset += length + 12;
    if (std::memcmp(header + 4, "IEND", 4) == 0) return Verdict::Sound;
  }
}

// --- BMP -----------------------------------------------------------------------------------------

Verdict checkBmp(Reader& file) {
  unsigned char header[14 + 40];
  if (!file.read(0, header, 18)) return Verdict::Refused;
  const std::uint64_t dataOffset = littleEndian32(header + 10);
  const std::uint32_t infoSize = littleEndian32(header + 14);
  const unsigned char* info = header + 14;
  std::uint64_t width, height;
  std::uint32_t bitCount, compression = 0;
  if (infoSize == 12) {
    if (!file.read(18, header + 18, 8)) return Verdict::Refused;
    width = littleEndian16(info + 4);
    height = littleEndian16(info + 6);
    bitCount = littleEndian16(info + 10);
  } else if (infoSize >= 40) {
    if (!file.read(18, header + 18, 36)) return Verdict::Refused;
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
  if (width * height > kMaxPixels) return Verdict::Refused;

  // Uncompressed rows (BI_RGB, BI_BITFIELDS, BI_ALPHABITFIELDS) are padded to 4 bytes and must
  // all lie between the data offset and the end of the file.
  const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
  if (!uncompressed || bitCount == 0 || bitCount > 32) return Verdict::Unknown;
  const std::uint64_t stride = (width * bitCount + 31) / 32 * 4;
  if (dataOffset > file.size() || stride * height > file.size() - dataOffset)
    return Verdict::Refused;
  return Verdict::Sound;
}

}  // namespace

bool imageFileMayHoldItsPicture(const std::string& path) {
  // A FIFO or device would block or act on being opened, and a directory has no content.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return false;

  Reader file(path, size);
  if (!file.open()) return true;  // the decoder meets the same failure and reports it
  unsigned char signature[8] = {};
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Verdict verdict = Verdict::Unknown;
  if (file.read(0, signature, 3) && signature[0] == 0xFF && signature[1] == 0xD8 &&
      signature[2] == 0xFF) {
    verdict = checkJpeg(file);
  } else if (file.read(0, signature, 8) && std::memcmp(signature, kPng, 8) == 0) {
    verdict = checkPng(file);
  } else if (file.read(0, signature, 2) && signature[0] == 'B' && signature[1] == 'M') {
    verdict = checkBmp(file);
  }
  return verdict != Verdict::Refused;
}
