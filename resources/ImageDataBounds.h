// The most a given number of compressed bytes can decode to, by each coding's best ratio. The
// structure check (resources/ImageFileCheck*.cpp) and the Linux platform's decoders
// (platform/x11/gdiplus_*.cpp) refuse by the same figures: a picture whose data falls short of
// them cannot be described by that data, whatever its header claims. Pure arithmetic, no I/O.
#pragma once

#include <cstdint>

namespace imagebounds {

// Deflate's best: a 258-byte match in two bits.
constexpr std::uint64_t kDeflateRatio = 1032;

// The most symbols (GIF: pixels, TIFF: bytes) LZW data of `bytes` bytes yields, counted up to
// `enough` (a caller asking whether a claim fits stops there, so the walk is linear in the data).
//
// Why: after a clear, the first code is a root (one symbol) and adds no entry; each later code
// adds one entry, one symbol longer than the string the code before it gave. So the k-th code
// after a clear gives at most k symbols. Codes are at most 12 bits, so entries past 4095 cannot
// be named: entry firstFree + i is made by code i + 2 and is at most i + 2 long, hence no code
// gives more than 4097 - firstFree symbols. A clear only starts the count again and costs a
// code, so the most comes from a stream without one (or, where the format starts with one, with
// only that one): the sum over its codes of min(k, 4097 - firstFree), taking codes while their
// widths still fit in the data's bits. Widths start at rootBits + 1 and grow by one, up to 12,
// when the next entry to be made no longer fits: in GIF (and TIFF's old bit order) after the
// code that makes firstFree + k exceed 2^width, in TIFF one code earlier (its "early change").
// A flat picture coded greedily reaches the figure: each code is one pixel longer than the last.
enum class LzwFlavour { Gif, Tiff, TiffOldStyle };

inline std::uint64_t lzwMostSymbols(std::uint64_t bytes, unsigned rootBits, LzwFlavour flavour,
                                    std::uint64_t enough) {
  if (rootBits < 1 || rootBits > 11) return 0;
  const std::uint64_t firstFree = (std::uint64_t{1} << rootBits) + 2;
  const std::uint64_t longest = 4097 - firstFree;
  std::uint64_t bits = bytes * 8;
  unsigned width = rootBits + 1;
  // A TIFF strip starts with a clear code, at the first width.
  if (flavour != LzwFlavour::Gif) {
    if (bits < width) return 0;
    bits -= width;
  }
  std::uint64_t symbols = 0;
  std::uint64_t next = firstFree;  // GIF: codes read since the clear, plus firstFree
  for (std::uint64_t k = 1; bits >= width && symbols < enough; ++k) {
    bits -= width;
    symbols += k < longest ? k : longest;
    if (flavour == LzwFlavour::Tiff) {
      // The entry a code makes (from the second on) and, once the next one would not fit in
      // width bits less one value, a wider code.
      const std::uint64_t free = firstFree + (k - 1);
      if (free > (std::uint64_t{1} << width) - 2 && width < 12) ++width;
    } else {
      if (next < 4097) ++next;
      if (next > (std::uint64_t{1} << width) && width < 12) ++width;
    }
  }
  return symbols;
}

// PackBits: a run of 128 repeated bytes in 2.
inline std::uint64_t packBitsMostBytes(std::uint64_t bytes) { return bytes / 2 * 128; }

// CCITT (modified Huffman, group 3, group 4): no row takes less than one bit (in two-dimensional
// coding a row like the one above it is a single vertical-mode code), whatever its width.
inline std::uint64_t ccittMostRows(std::uint64_t bytes) { return bytes * 8; }

// Huffman-coded JPEG: every 8 x 8 block takes at least a DC code and an end-of-block code, a
// bit each.
inline std::uint64_t jpegMostBlocks(std::uint64_t bytes) { return bytes * 8 / 2; }

// TIFF compression schemes the bounds know.
enum TiffCompression : std::uint32_t {
  kTiffNone = 1,
  kTiffCcittRle = 2,
  kTiffCcittGroup3 = 3,
  kTiffCcittGroup4 = 4,
  kTiffLzw = 5,
  kTiffJpeg = 7,
  kTiffDeflate = 8,
  kTiffPackBits = 32773,
  kTiffDeflateOld = 32946,
};

enum class Bound { Holds, Short, Unknown };

// Whether a strip or tile of `bytes` coded bytes (the first two of them in `lead`, for LZW's bit
// order) can hold `rows` rows of `rowBytes` bytes (`width` pixels) under `compression`.
inline Bound tiffBlockMayHold(std::uint32_t compression, std::uint64_t bytes,
                              const unsigned char* lead, std::uint64_t rows, std::uint64_t rowBytes,
                              std::uint64_t width) {
  // No file holds 2^64 bytes of rows.
  if (rowBytes != 0 && rows > UINT64_MAX / rowBytes) return Bound::Short;
  const std::uint64_t needed = rows * rowBytes;
  switch (compression) {
    case kTiffNone:
      return bytes >= needed ? Bound::Holds : Bound::Short;
    case kTiffLzw: {
      // libtiff reads data starting 00 with the low bit of the next byte set as the old,
      // least-significant-first coding.
      const bool oldStyle = bytes >= 2 && lead[0] == 0 && (lead[1] & 1) != 0;
      const std::uint64_t most =
          lzwMostSymbols(bytes, 8, oldStyle ? LzwFlavour::TiffOldStyle : LzwFlavour::Tiff, needed);
      return most >= needed ? Bound::Holds : Bound::Short;
    }
    case kTiffDeflate:
    case kTiffDeflateOld:
      return bytes * kDeflateRatio >= needed ? Bound::Holds : Bound::Short;
    case kTiffPackBits:
      return packBitsMostBytes(bytes) >= needed ? Bound::Holds : Bound::Short;
    case kTiffCcittRle:
    case kTiffCcittGroup3:
    case kTiffCcittGroup4:
      return ccittMostRows(bytes) >= rows ? Bound::Holds : Bound::Short;
    case kTiffJpeg: {
      const std::uint64_t blocks = ((width + 7) / 8) * ((rows + 7) / 8);
      return jpegMostBlocks(bytes) >= blocks ? Bound::Holds : Bound::Short;
    }
    default:
      return Bound::Unknown;
  }
}

}  // namespace imagebounds
