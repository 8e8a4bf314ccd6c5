// imageFileMayHoldItsPicture over the hostile images that defeat a trusting decoder, good images
// of each format, and good images cut short or with one header field changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "resources/ImageFileCheck.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Copied beside the test executable by the build.
const char kData[] = "TestData/resources/";
const char kFloorTile[] = "Content/Textures/classic_floor_tile_diffuse.jpg";

Bytes readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string writeScratch(const std::string& dir, const std::string& name, const Bytes& bytes) {
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/" + name;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

void putBigEndian16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<unsigned char>(v >> 8);
  b[at + 1] = static_cast<unsigned char>(v);
}
void putBigEndian32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}
void putLittleEndian32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// Offset of the first JPEG marker segment of the given kind (at its FF byte).
std::size_t jpegSegment(const Bytes& b, unsigned char marker) {
  std::size_t at = 2;
  while (at + 4 <= b.size() && b[at + 1] != marker)
    at += 2 + ((std::size_t{b[at + 2]} << 8) | b[at + 3]);
  return at;
}

// A 3 x 2 24-bit bottom-up BMP with a BITMAPINFOHEADER: rows of 9 bytes padded to 12.
Bytes bmp3x2() {
  Bytes b(54 + 2 * 12, 0x40);
  b[0] = 'B';
  b[1] = 'M';
  putLittleEndian32(b, 2, static_cast<std::uint32_t>(b.size()));
  putLittleEndian32(b, 6, 0);
  putLittleEndian32(b, 10, 54);
  putLittleEndian32(b, 14, 40);
  putLittleEndian32(b, 18, 3);
  putLittleEndian32(b, 22, 2);
  b[26] = 1;
  b[27] = 0;
  b[28] = 24;
  b[29] = 0;
  for (std::size_t at = 30; at < 54; ++at) b[at] = 0;
  return b;
}

Bytes floorTile() { return readFile(kFloorTile); }
Bytes png3x2() { return readFile(std::string(kData) + "rows_3x2.png"); }

struct Case {
  const char* name;
  std::function<std::string(const std::string& dir)>
      make;  // the file's path, made in dir if need be
  bool accepted;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::function<std::string(const std::string&)> fixture(const std::string& relative) {
  return [relative](const std::string&) { return std::string(kData) + relative; };
}

// The floor tile with its frame header claiming another size.
std::function<std::string(const std::string&)> floorTileClaiming(const char* name,
                                                                 std::uint32_t width,
                                                                 std::uint32_t height) {
  return [=](const std::string& dir) {
    Bytes b = floorTile();
    std::size_t frame = jpegSegment(b, 0xC0);
    if (frame + 9 > b.size()) frame = jpegSegment(b, 0xC2);
    putBigEndian16(b, frame + 5, height);
    putBigEndian16(b, frame + 7, width);
    return writeScratch(dir, name, b);
  };
}

const Case kCases[] = {
    {"Jpeg3x2", fixture("rows_3x2.jpg"), true},
    {"Png3x2", fixture("rows_3x2.png"), true},
    {"FloorTile", [](const std::string&) { return std::string(kFloorTile); }, true},
    {"Bmp3x2", [](const std::string& dir) { return writeScratch(dir, "good.bmp", bmp3x2()); },
     true},
    // Not an image it knows: the decoder decides.
    {"Text",
     [](const std::string& dir) {
       return writeScratch(dir, "text.jpg", Bytes{'t', 'e', 'x', 't'});
     },
     true},
    {"TileWithTrailingBytes",
     [](const std::string& dir) {
       Bytes b = floorTile();
       b.insert(b.end(), 64, 0);
       return writeScratch(dir, "trailing.jpg", b);
     },
     true},

    {"HugeBaselineJpeg", fixture("hostile/huge_baseline.jpg"), false},
    {"HugeProgressiveJpeg", fixture("hostile/huge_progressive.jpg"), false},
    {"Baseline8192ClaimIn163Bytes", fixture("hostile/claim_8192_baseline.jpg"), false},
    {"Progressive4096ClaimIn546Bytes", fixture("hostile/claim_4096_progressive.jpg"), false},
    {"HugePng", fixture("hostile/huge_claim.png"), false},
    {"PngTextChunkPastTheEnd", fixture("hostile/huge_text.png"), false},
    {"PngCutInItsData", fixture("hostile/truncated_before_iend.png"), false},

    {"Missing", [](const std::string& dir) { return dir + "/missing.jpg"; }, false},
    {"Directory",
     [](const std::string& dir) {
       std::filesystem::create_directories(dir + "/directory.jpg");
       return dir + "/directory.jpg";
     },
     false},
    {"TileCutInItsHeader",
     [](const std::string& dir) {
       Bytes b = floorTile();
       b.resize(jpegSegment(b, 0xC4) + 7);
       return writeScratch(dir, "cut_header.jpg", b);
     },
     false},
    {"TileEndsBeforeItsScan",
     [](const std::string& dir) {
       Bytes b = floorTile();
       b.resize(jpegSegment(b, 0xDA));
       return writeScratch(dir, "no_scan.jpg", b);
     },
     false},
    {"TileSegmentPastTheEnd",
     [](const std::string& dir) {
       Bytes b = floorTile();
       putBigEndian16(b, jpegSegment(b, 0xC4) + 2, 0xFFFF);
       return writeScratch(dir, "overrun.jpg", b);
     },
     false},
    {"TileClaiming8192Square", floorTileClaiming("claim_8192.jpg", 8192, 8192), false},
    {"TileClaimingOverTheBound", floorTileClaiming("claim_65535.jpg", 65535, 1025), false},
    {"TileClaiming1024Square", floorTileClaiming("claim_1024.jpg", 1024, 1024), true},
    {"ArithmeticTileOverTheBound",
     [](const std::string& dir) {
       // No length bounds an arithmetic-coded picture; its claimed size still does.
       Bytes b = floorTile();
       const std::size_t frame = jpegSegment(b, 0xC0);
       b[frame + 1] = 0xC9;
       putBigEndian16(b, frame + 5, 8193);
       putBigEndian16(b, frame + 7, 8192);
       return writeScratch(dir, "arithmetic.jpg", b);
     },
     false},
    {"TileCutInItsScanHeader",
     [](const std::string& dir) {
       Bytes b = floorTile();
       b.resize(jpegSegment(b, 0xDA) + 6);
       return writeScratch(dir, "cut_scan_header.jpg", b);
     },
     false},
    {"PngChunkPastTheEnd",
     [](const std::string& dir) {
       Bytes b = png3x2();
       putBigEndian32(b, 33, 0x1000);  // the IDAT chunk's length
       return writeScratch(dir, "overrun.png", b);
     },
     false},
    {"PngEndsBeforeIend",
     [](const std::string& dir) {
       Bytes b = png3x2();
       b.resize(b.size() - 12);
       return writeScratch(dir, "no_iend.png", b);
     },
     false},
    {"PngClaimingMoreThanDeflateHolds",
     [](const std::string& dir) {
       Bytes b = png3x2();
       putBigEndian32(b, 16, 512);
       putBigEndian32(b, 20, 512);
       return writeScratch(dir, "claim_512.png", b);
     },
     false},
    {"PngClaimingOverTheBound",
     [](const std::string& dir) {
       Bytes b = png3x2();
       putBigEndian32(b, 16, 1u << 14);
       putBigEndian32(b, 20, (1u << 12) + 1);
       return writeScratch(dir, "claim_huge.png", b);
     },
     false},
    {"PngEndPastTheEnd",
     [](const std::string& dir) {
       Bytes b = png3x2();
       putBigEndian32(b, b.size() - 12, 1000);  // IEND's length
       return writeScratch(dir, "iend_overrun.png", b);
     },
     false},
    {"OneBitPngOverTheBound",
     [](const std::string& dir) {
       // Long enough for its pixels once deflated; too many of them all the same.
       Bytes b = png3x2();
       putBigEndian32(b, 16, 1u << 14);
       putBigEndian32(b, 20, (1u << 12) + 1);
       b[24] = 1;  // bit depth
       b[25] = 0;  // grey
       b.insert(b.end(), 16384, 0);
       return writeScratch(dir, "one_bit_huge.png", b);
     },
     false},
    {"BmpCutShort",
     [](const std::string& dir) {
       Bytes b = bmp3x2();
       b.pop_back();
       return writeScratch(dir, "cut.bmp", b);
     },
     false},
    {"BmpTallerThanItsData",
     [](const std::string& dir) {
       Bytes b = bmp3x2();
       putLittleEndian32(b, 22, 3);
       return writeScratch(dir, "tall.bmp", b);
     },
     false},
    {"BmpClaimingOverTheBound",
     [](const std::string& dir) {
       Bytes b = bmp3x2();
       putLittleEndian32(b, 18, 1u << 14);
       putLittleEndian32(b, 22, static_cast<std::uint32_t>(-((1 << 12) + 1)));  // top-down
       return writeScratch(dir, "claim_huge.bmp", b);
     },
     false},
    {"RleBmpOverTheBound",
     [](const std::string& dir) {
       // Run-length coded rows have no fixed size; the claimed size is still bounded.
       Bytes b = bmp3x2();
       putLittleEndian32(b, 18, 1u << 14);
       putLittleEndian32(b, 22, (1u << 12) + 1);
       b[28] = 8;
       putLittleEndian32(b, 30, 1);  // BI_RLE8
       return writeScratch(dir, "rle_huge.bmp", b);
     },
     false},
    {"RleBmp3x2",
     [](const std::string& dir) {
       Bytes b = bmp3x2();
       b[28] = 8;
       putLittleEndian32(b, 30, 1);
       b.resize(56);
       return writeScratch(dir, "rle.bmp", b);
     },
     true},
#ifndef _WIN32
    // Opening one would wait for a writer.
    {"Fifo",
     [](const std::string& dir) {
       std::filesystem::create_directories(dir);
       const std::string path = dir + "/fifo.jpg";
       std::filesystem::remove(path);
       mkfifo(path.c_str(), 0600);
       return path;
     },
     false},
#endif
};

class ImageFileCheckTest : public ::testing::TestWithParam<Case> {
 protected:
  // A directory of its own, since the cases run as processes side by side.
  const std::string m_dir = std::string("TestFiles/ImageFileCheck_") + GetParam().name;
  void TearDown() override { std::filesystem::remove_all(m_dir); }
};

TEST_P(ImageFileCheckTest, RefusesOnlyFilesThatCannotHoldTheirPicture) {
  const std::string path = GetParam().make(m_dir);
  EXPECT_EQ(imageFileMayHoldItsPicture(path), GetParam().accepted) << path;
}

std::string caseName(const ::testing::TestParamInfo<Case>& c) { return c.param.name; }

INSTANTIATE_TEST_SUITE_P(Files, ImageFileCheckTest, ::testing::ValuesIn(kCases), caseName);

}  // namespace
