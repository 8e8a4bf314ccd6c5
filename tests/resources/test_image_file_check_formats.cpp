// imageMayHoldItsPicture over GIF, TIFF and ICO files: the generated pictures of each kind, the
// files at each best-ratio bound and a pixel past it, and good files with one field changed to
// claim what their data cannot hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "resources/ImageFileCheck.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Written by tests/resources/data/formats/make_format_images.py at build time.
Bytes picture(const std::string& name) {
  std::ifstream file("TestData/formats/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::uint32_t le16(const Bytes& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
std::uint32_t le32(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}
void putLe16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<unsigned char>(v);
  b[at + 1] = static_cast<unsigned char>(v >> 8);
}
void putLe32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}
void putBe32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

// The offsets of a GIF's image descriptors (at their 0x2C).
std::vector<std::size_t> gifFrames(const Bytes& b) {
  std::vector<std::size_t> frames;
  std::size_t at = 13 + ((b[10] & 0x80) ? 3 * (std::size_t{2} << (b[10] & 7)) : 0);
  auto skipBlocks = [&b](std::size_t& p) {
    while (p < b.size() && b[p] != 0) p += 1 + b[p];
    ++p;
  };
  while (at < b.size() && b[at] != 0x3B) {
    if (b[at] == 0x21) {
      at += 2;
      skipBlocks(at);
    } else {
      frames.push_back(at);
      const unsigned flags = b[at + 9];
      at += 10 + ((flags & 0x80) ? 3 * (std::size_t{2} << (flags & 7)) : 0) + 1;
      skipBlocks(at);
    }
  }
  return frames;
}

// The offset of the value of a tag in a little-endian classic TIFF's first directory, whose
// values fit in their entry.
std::size_t tiffEntryValue(const Bytes& b, std::uint32_t tag) {
  const std::size_t directory = le32(b, 4);
  for (std::size_t e = 0; e < le16(b, directory); ++e) {
    const std::size_t entry = directory + 2 + 12 * e;
    if (le16(b, entry) == tag) return entry + 8;
  }
  return 0;
}

struct Case {
  const char* name;
  std::function<Bytes()> make;
  bool accepted;
  std::uint32_t maxDimension = 16384;
};

std::function<Bytes()> file(const char* name) {
  return [name] { return picture(name); };
}

const Case kCases[] = {
    // GIF: the picture is the logical screen and the first frame; the LZW bound holds for
    // every frame.
    {"gif: a still picture", file("gif89a_still.gif"), true},
    {"gif: a screen as wide as the limit", file("gif87a.gif"), true, 13},
    {"gif: a screen a pixel wider than the limit", file("gif87a.gif"), false, 12},
    {"gif: a first frame wider than the limit",
     [] {
       Bytes b = picture("gif87a.gif");
       putLe16(b, 6, 1);
       return b;
     },
     false, 12},
    {"gif: 36 pixels in 4 bytes of LZW", file("gif_at_lzw_bound.gif"), true},
    {"gif: 37 pixels in 4 bytes of LZW", file("gif_past_lzw_bound.gif"), false},
    {"gif: three frames", file("gif_animated.gif"), true},
    {"gif: a later frame claiming 65535 x 65535",
     [] {
       Bytes b = picture("gif_animated.gif");
       const std::size_t second = gifFrames(b).at(1);
       putLe16(b, second + 5, 65535);
       putLe16(b, second + 7, 65535);
       return b;
     },
     false},
    {"gif: 16384 pixels cut to 100 bytes",
     [] {
       Bytes b = picture("gif_16384x1.gif");
       b.resize(100);
       return b;
     },
     false},
    {"gif: a screen and no frame",
     [] {
       Bytes b = picture("gif_1x1.gif");
       const std::size_t first = gifFrames(b).at(0);
       b.resize(first);
       b.push_back(0x3B);
       return b;
     },
     false},

    // TIFF: each strip or tile against the rows it holds, by its compression.
    {"tiff: LZW", file("tiff_lzw.tif"), true},
    {"tiff: big-endian", file("tiff_big_endian.tif"), true},
    {"tiff: tiled", file("tiff_tiled.tif"), true},
    {"tiff: three pages", file("tiff_3_pages.tif"), true},
    {"tiff: as wide as the limit", file("tiff_raw.tif"), true, 13},
    {"tiff: a pixel wider than the limit", file("tiff_raw.tif"), false, 12},
    {"tiff: 36 bytes in 11 bytes of LZW", file("tiff_at_lzw_bound.tif"), true},
    {"tiff: 37 bytes in 11 bytes of LZW", file("tiff_past_lzw_bound.tif"), false},
    {"tiff: 256 bytes in 4 of PackBits", file("tiff_at_packbits_bound.tif"), true},
    {"tiff: 258 bytes in 4 of PackBits", file("tiff_past_packbits_bound.tif"), false},
    {"tiff: deflate at 1032 to 1", file("tiff_at_deflate_bound.tif"), true},
    {"tiff: deflate a row past 1032 to 1", file("tiff_past_deflate_bound.tif"), false},
    {"tiff: 16 fax rows in 2 bytes", file("tiff_at_ccitt_bound.tif"), true},
    {"tiff: 17 fax rows in 2 bytes", file("tiff_past_ccitt_bound.tif"), false},
    {"tiff: a raw strip whole", file("tiff_at_raw_bound.tif"), true},
    {"tiff: a raw strip a byte short", file("tiff_past_raw_bound.tif"), false},
    {"tiff: a strip running past the end",
     [] {
       Bytes b = picture("tiff_at_raw_bound.tif");
       putLe32(b, tiffEntryValue(b, 279), static_cast<std::uint32_t>(b.size()));
       return b;
     },
     false},
    {"tiff: fewer strips than its rows need",
     [] {
       Bytes b = picture("tiff_at_raw_bound.tif");
       putLe32(b, tiffEntryValue(b, 278), 1);  // rows per strip: 2 strips, 1 there
       return b;
     },
     false},
    {"tiff: a tile of no bytes",
     [] {
       Bytes b = picture("tiff_tiled.tif");
       // Two tiles: their counts are stored apart from the entry.
       putLe32(b, le32(b, tiffEntryValue(b, 325)), 0);
       return b;
     },
     false},
    {"tiff: a compression without a known bound (left to the decoder)",
     [] {
       Bytes b = picture("tiff_past_raw_bound.tif");
       putLe16(b, tiffEntryValue(b, 259), 34925);
       return b;
     },
     true},

    // ICO: the first entry, a PNG checked as a PNG, a bitmap with every colour row.
    {"ico: 1-bit", file("ico_1bit.ico"), true},
    {"ico: 32-bit", file("ico_32bit.ico"), true},
    {"ico: a PNG entry", file("ico_png.ico"), true},
    {"ico: several sizes", file("ico_sizes.ico"), true},
    {"ico: an entry as wide as the limit", file("ico_8bit.ico"), true, 16},
    {"ico: an entry a pixel wider than the limit", file("ico_8bit.ico"), false, 15},
    {"ico: an entry past the end",
     [] {
       Bytes b = picture("ico_24bit.ico");
       putLe32(b, 6 + 8, le32(b, 6 + 8) + 1);
       return b;
     },
     false},
    {"ico: a bitmap claiming twice its rows",
     [] {
       Bytes b = picture("ico_24bit.ico");
       const std::size_t dib = le32(b, 6 + 12);
       putLe32(b, dib + 8, 4 * 16);  // 32 colour rows and 32 mask rows in the room of 16
       return b;
     },
     false},
    {"ico: a PNG entry claiming 16384 x 16384",
     [] {
       Bytes b = picture("ico_png.ico");
       const std::size_t png = le32(b, 6 + 12);
       putBe32(b, png + 16, 16384);
       putBe32(b, png + 20, 16384);
       return b;
     },
     false},
    {"ico: a directory with no entry",
     [] {
       Bytes b = picture("ico_1bit.ico");
       putLe16(b, 4, 0);
       return b;
     },
     false},
};

class FormatCheckTest : public ::testing::TestWithParam<Case> {};

TEST_P(FormatCheckTest, AcceptsWhatTheDataCanDescribe) {
  const Case& c = GetParam();
  const Bytes bytes = c.make();
  ASSERT_GT(bytes.size(), 8u) << c.name << ": the generated picture is missing";
  EXPECT_EQ(imageMayHoldItsPicture(bytes.data(), bytes.size(), c.maxDimension), c.accepted)
      << c.name;
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatCheckTest, ::testing::ValuesIn(kCases));

}  // namespace
