// imageMayHoldItsPicture over the hostile images that defeat a trusting decoder, good images of
// each format, and good images cut short or with one header field changed; and what
// withoutUnneededChunks leaves of a PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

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

// The GL_MAX_TEXTURE_SIZE of the driver the tests run on; the cases that probe the limit set
// their own.
constexpr std::uint32_t kTextureLimit = 16384;

struct Case {
  const char* name;
  std::function<Bytes()> make;
  bool accepted;
  std::uint32_t maxDimension = kTextureLimit;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::function<Bytes()> fixture(const std::string& relative) {
  return [relative] { return readFile(std::string(kData) + relative); };
}

// The floor tile with its frame header claiming another size.
std::function<Bytes()> floorTileClaiming(std::uint32_t width, std::uint32_t height) {
  return [=] {
    Bytes b = floorTile();
    std::size_t frame = jpegSegment(b, 0xC0);
    if (frame + 9 > b.size()) frame = jpegSegment(b, 0xC2);
    putBigEndian16(b, frame + 5, height);
    putBigEndian16(b, frame + 7, width);
    return b;
  };
}

// The floor tile as if arithmetic coded, claiming another size.
std::function<Bytes()> arithmeticTileClaiming(std::uint32_t width, std::uint32_t height) {
  return [=] {
    Bytes b = floorTileClaiming(width, height)();
    b[jpegSegment(b, 0xC0) + 1] = 0xC9;
    return b;
  };
}

// A grey 8-bit PNG of the given size whose image data is dataBytes bytes (not real deflate:
// the check counts them, it does not inflate them).
Bytes pngWithImageData(std::uint32_t width, std::uint32_t height, std::uint32_t dataBytes) {
  Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  auto chunk = [&b](const char* type, const Bytes& data) {
    const std::size_t at = b.size();
    b.resize(at + 4);
    putBigEndian32(b, at, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), data.begin(), data.end());
    b.insert(b.end(), 4, 0);  // CRC
  };
  Bytes ihdr(13, 0);
  putBigEndian32(ihdr, 0, width);
  putBigEndian32(ihdr, 4, height);
  ihdr[8] = 8;  // bit depth; colour type 0 (grey), no interlace
  chunk("IHDR", ihdr);
  chunk("IDAT", Bytes(dataBytes, 0x55));
  chunk("IEND", Bytes());
  return b;
}

// A width x height BMP, 24-bit, its rows all there: bottom-up, or top-down (negative height).
Bytes bmp24(std::int32_t width, std::int32_t height) {
  Bytes b = bmp3x2();
  const std::size_t rows = static_cast<std::size_t>(height < 0 ? -height : height);
  b.resize(54 + rows * ((3 * static_cast<std::size_t>(width) + 3) / 4 * 4), 0x40);
  putLittleEndian32(b, 2, static_cast<std::uint32_t>(b.size()));
  putLittleEndian32(b, 18, static_cast<std::uint32_t>(width));
  putLittleEndian32(b, 22, static_cast<std::uint32_t>(height));
  return b;
}

// A run-length coded 3 x 2 BMP (BI_RLE8 or BI_RLE4) with these codes for its data.
Bytes rleBmp3x2(bool fourBit, const Bytes& codes) {
  Bytes b = bmp3x2();
  b.resize(54);
  b[28] = fourBit ? 4 : 8;
  putLittleEndian32(b, 30, fourBit ? 2 : 1);
  b.insert(b.end(), codes.begin(), codes.end());
  return b;
}

// A scan of a synthetic JPEG: its components' ids, spectral band, successive approximation, and
// how many bytes of coded data follow its header (the check counts them, it does not decode them).
struct Scan {
  std::vector<unsigned char> ids;
  unsigned start, end, high, low;
  std::size_t data = 4;
};

// A JPEG of the given frame (SOF0 or SOF2), width x height, components 1, 2, 3... with these
// sampling factors (h << 4 | v), and these scans, then an end of image: no tables, which the
// check does not read.
Bytes jpegWithScans(unsigned frameMarker, std::uint32_t width, std::uint32_t height,
                    const std::vector<unsigned char>& sampling, const std::vector<Scan>& scans) {
  Bytes b = {0xFF, 0xD8, 0xFF, static_cast<unsigned char>(frameMarker),    0, 0, 8, 0,
             0,    0,    0,    static_cast<unsigned char>(sampling.size())};
  putBigEndian16(b, 4, static_cast<std::uint32_t>(8 + 3 * sampling.size()));
  putBigEndian16(b, 7, height);
  putBigEndian16(b, 9, width);
  for (std::size_t c = 0; c < sampling.size(); ++c)
    b.insert(b.end(), {static_cast<unsigned char>(c + 1), sampling[c], 0});
  for (const Scan& scan : scans) {
    const std::size_t at = b.size();
    b.insert(b.end(), {0xFF, 0xDA, 0, 0, static_cast<unsigned char>(scan.ids.size())});
    putBigEndian16(b, at + 2, static_cast<std::uint32_t>(6 + 2 * scan.ids.size()));
    for (const unsigned char id : scan.ids) b.insert(b.end(), {id, 0});
    b.insert(b.end(), {static_cast<unsigned char>(scan.start), static_cast<unsigned char>(scan.end),
                       static_cast<unsigned char>(scan.high << 4 | scan.low)});
    b.insert(b.end(), scan.data, 0x55);
  }
  b.insert(b.end(), {0xFF, 0xD9});
  return b;
}

// A 64 x 64 progressive file of three 1x1 components (192 blocks: 24 bytes of DC data at a bit a
// block): a lawful script, then `more` scans after it.
std::function<Bytes()> progressive64(std::vector<Scan> more) {
  return [more] {
    std::vector<Scan> scans = {{{1, 2, 3}, 0, 0, 0, 1, 24}, {{1}, 1, 63, 0, 2},
                               {{2}, 1, 63, 0, 0},          {{3}, 1, 63, 0, 0},
                               {{1}, 1, 63, 2, 1},          {{1, 2, 3}, 0, 0, 1, 0},
                               {{1}, 1, 63, 1, 0}};
    scans.insert(scans.end(), more.begin(), more.end());
    return jpegWithScans(0xC2, 64, 64, {0x11, 0x11, 0x11}, scans);
  };
}

// The most scans a one-component progressive file may have: each of the 64 coefficients sent in
// a first scan without its 13 low bits, then a bit at a time. 16384 x 16384 takes 4 Mi blocks,
// so its DC needs 512 KiB of data at a bit a block.
std::vector<Scan> mostLawfulScans() {
  std::vector<Scan> scans;
  for (unsigned k = 0; k < 64; ++k) {
    scans.push_back({{1}, k, k, 0, 13, k == 0 ? std::size_t{1} << 19 : 4});
    for (unsigned bit = 13; bit > 0; --bit) scans.push_back({{1}, k, k, bit, bit - 1});
  }
  return scans;
}

// A 16384 x 16384 4:2:0 progressive file (6 Mi blocks: 768 KiB of DC data at a bit a block)
// whose first DC scan holds dcData bytes, and a DC refinement after it refinementData bytes.
std::function<Bytes()> progressive420(std::size_t dcData, std::size_t refinementData) {
  return [=] {
    return jpegWithScans(
        0xC2, 16384, 16384, {0x22, 0x11, 0x11},
        {{{1, 2, 3}, 0, 0, 0, 1, dcData}, {{1, 2, 3}, 0, 0, 1, 0, refinementData}});
  };
}

// A 64 x 64 baseline file of three components, one scan each (192 blocks: 48 bytes at two bits a
// block), cut after its first scan and closed with an end of image.
std::function<Bytes()> baselineFirstScanOnly(std::size_t data) {
  return [=] {
    return jpegWithScans(0xC0, 64, 64, {0x11, 0x11, 0x11}, {{{1}, 0, 63, 0, 0, data}});
  };
}

const Case kCases[] = {
    {"Jpeg3x2", fixture("rows_3x2.jpg"), true},
    {"Png3x2", fixture("rows_3x2.png"), true},
    {"FloorTile", floorTile, true},
    {"Bmp3x2", bmp3x2, true},
    // Not an image it knows: the decoder decides.
    {"Text",
     [] {
       return Bytes{'t', 'e', 'x', 't'};
     },
     true},
    {"TileWithTrailingBytes",
     [] {
       Bytes b = floorTile();
       b.insert(b.end(), 64, 0);
       return b;
     },
     true},

    {"HugeBaselineJpeg", fixture("hostile/huge_baseline.jpg"), false},
    {"HugeProgressiveJpeg", fixture("hostile/huge_progressive.jpg"), false},
    {"Baseline8192ClaimIn163Bytes", fixture("hostile/claim_8192_baseline.jpg"), false},
    {"Progressive4096ClaimIn546Bytes", fixture("hostile/claim_4096_progressive.jpg"), false},
    {"HugePng", fixture("hostile/huge_claim.png"), false},
    {"PngTextChunkPastTheEnd", fixture("hostile/huge_text.png"), false},
    {"PngCutInItsData", fixture("hostile/truncated_before_iend.png"), false},

    {"TileCutInItsHeader",
     [] {
       Bytes b = floorTile();
       b.resize(jpegSegment(b, 0xC4) + 7);
       return b;
     },
     false},
    {"TileEndsBeforeItsScan",
     [] {
       Bytes b = floorTile();
       b.resize(jpegSegment(b, 0xDA));
       return b;
     },
     false},
    {"TileSegmentPastTheEnd",
     [] {
       Bytes b = floorTile();
       putBigEndian16(b, jpegSegment(b, 0xC4) + 2, 0xFFFF);
       return b;
     },
     false},
    {"TileClaiming8192Square", floorTileClaiming(8192, 8192), false},
    {"TileClaimingOverTheTextureLimit", floorTileClaiming(65535, 1025), false},
    {"TileClaiming1024Square", floorTileClaiming(1024, 1024), true},
    // No length bounds an arithmetic-coded picture, and Windows' decoder does not read one.
    {"ArithmeticTile", arithmeticTileClaiming(64, 64), false},
    {"ArithmeticProgressiveTile",
     [] {
       Bytes b = floorTile();
       b[jpegSegment(b, 0xC0) + 1] = 0xCA;
       return b;
     },
     false},
    {"TileWithArithmeticConditioning",
     [] {
       Bytes b = floorTile();
       const Bytes dac = {0xFF, 0xCC, 0, 4, 0x00, 0x10};
       b.insert(b.begin() + static_cast<std::ptrdiff_t>(jpegSegment(b, 0xDA)), dac.begin(),
                dac.end());
       return b;
     },
     false},
    {"TileCutInItsScanHeader",
     [] {
       Bytes b = floorTile();
       b.resize(jpegSegment(b, 0xDA) + 6);
       return b;
     },
     false},
    {"PngChunkPastTheEnd",
     [] {
       Bytes b = png3x2();
       putBigEndian32(b, 33, 0x1000);  // the IDAT chunk's length
       return b;
     },
     false},
    {"PngEndsBeforeIend",
     [] {
       Bytes b = png3x2();
       b.resize(b.size() - 12);
       return b;
     },
     false},
    {"PngClaimingMoreThanDeflateHolds",
     [] {
       Bytes b = png3x2();
       putBigEndian32(b, 16, 512);
       putBigEndian32(b, 20, 512);
       return b;
     },
     false},
    {"PngClaimingOverTheBound",
     [] {
       Bytes b = png3x2();
       putBigEndian32(b, 16, 1u << 14);
       putBigEndian32(b, 20, (1u << 12) + 1);
       return b;
     },
     false},
    {"PngEndPastTheEnd",
     [] {
       Bytes b = png3x2();
       putBigEndian32(b, b.size() - 12, 1000);  // IEND's length
       return b;
     },
     false},
    {"OneBitPngOverTheBound",
     [] {
       // Long enough for its pixels once deflated, but what follows the end chunk is no image
       // data.
       Bytes b = png3x2();
       putBigEndian32(b, 16, 1u << 14);
       putBigEndian32(b, 20, (1u << 12) + 1);
       b[24] = 1;  // bit depth
       b[25] = 0;  // grey
       b.insert(b.end(), 16384, 0);
       return b;
     },
     false},
    {"BmpCutShort",
     [] {
       Bytes b = bmp3x2();
       b.pop_back();
       return b;
     },
     false},
    {"BmpTallerThanItsData",
     [] {
       Bytes b = bmp3x2();
       putLittleEndian32(b, 22, 3);
       return b;
     },
     false},
    {"BmpClaimingOverTheBound",
     [] {
       Bytes b = bmp3x2();
       putLittleEndian32(b, 18, 1u << 14);
       putLittleEndian32(b, 22, static_cast<std::uint32_t>(-((1 << 12) + 1)));  // top-down
       return b;
     },
     false},
    {"RleBmpOverTheBound",
     [] {
       // Run-length coded rows have no fixed size; these codes end in the first row.
       Bytes b = bmp3x2();
       putLittleEndian32(b, 18, 1u << 14);
       putLittleEndian32(b, 22, (1u << 12) + 1);
       b[28] = 8;
       putLittleEndian32(b, 30, 1);  // BI_RLE8
       return b;
     },
     false},
    {"RleBmpEndingInItsFirstRow",
     [] {
       Bytes b = bmp3x2();
       b[28] = 8;
       putLittleEndian32(b, 30, 1);
       b.resize(56);  // one run of 64 pixels, then nothing
       return b;
     },
     false},
    // Runs of 3 pixels, an end of line, and the end of the bitmap.
    {"Rle8Bmp3x2",
     [] {
       return rleBmp3x2(false, {3, 0x11, 0, 0, 3, 0x22, 0, 1});
     },
     true},
    {"Rle4Bmp3x2",
     [] {
       return rleBmp3x2(true, {3, 0x12, 0, 0, 3, 0x34, 0, 1});
     },
     true},
    // An end of bitmap leaves the rows after it blank, as a delta to the last row does.
    {"Rle8BmpEndOfBitmapInItsFirstRow",
     [] {
       return rleBmp3x2(false, {3, 0x11, 0, 1});
     },
     true},
    {"Rle4BmpEndOfBitmapInItsFirstRow",
     [] {
       return rleBmp3x2(true, {3, 0x11, 0, 1});
     },
     true},
    {"Rle8BmpWithoutEndOfBitmap",
     [] {
       return rleBmp3x2(false, {3, 0x11, 0, 0, 3, 0x22});
     },
     true},
    // The last row reached is the limit: what it and the rows before it leave out is background.
    {"Rle8BmpEndOfBitmapAtItsLastRow",
     [] {
       return rleBmp3x2(false, {3, 0x11, 0, 0, 0, 1});
     },
     true},
    {"Rle8BmpEndingAtItsLastRow",
     [] {
       return rleBmp3x2(false, {3, 0x11, 0, 0});
     },
     true},
    {"Rle8BmpEndingInItsFirstRow",
     [] {
       return rleBmp3x2(false, {3, 0x11});
     },
     false},
    // A move up a row reaches the last row as an end of line does.
    {"Rle8BmpMovingUp",
     [] {
       return rleBmp3x2(false, {0, 2, 1, 1, 2, 0x22, 0, 1});
     },
     true},
    // Three literal pixels padded to four bytes, which hold what would otherwise read as an
    // end of bitmap.
    {"Rle8BmpLiteralPixels",
     [] {
       return rleBmp3x2(false, {0, 3, 0, 1, 0, 0, 0, 0, 3, 0x22, 0, 1});
     },
     true},
    {"Rle4BmpLiteralPixels",
     [] {
       return rleBmp3x2(true, {0, 5, 0, 1, 0, 0, 0, 0, 3, 0x22, 0, 1});
     },
     true},
    // Read as 4-bit codes these end the first row; as 8-bit ones they run out in it.
    {"Rle4BmpLiteralPixelsThenEndOfLine",
     [] {
       return rleBmp3x2(true, {0, 5, 0, 1, 0, 0, 0, 0, 3, 0x22});
     },
     true},
    {"Rle8BmpCodesOfAnotherDepthDoNotCount",
     [] {
       return rleBmp3x2(false, {0, 5, 0, 1, 0, 0, 0, 0, 3, 0x22});
     },
     false},

    // The texture limit, on either side, across and down.
    {"Jpeg3x2AtTheLimit", fixture("rows_3x2.jpg"), true, 3},
    {"Jpeg3x2PastTheLimit", fixture("rows_3x2.jpg"), false, 2},
    {"Png3x2AtTheLimit", fixture("rows_3x2.png"), true, 3},
    {"Png3x2PastTheLimit", fixture("rows_3x2.png"), false, 2},
    {"Png2x3AtTheLimit", [] { return pngWithImageData(2, 3, 1); }, true, 3},
    {"Png2x3PastTheLimit", [] { return pngWithImageData(2, 3, 1); }, false, 2},
    {"Bmp3x2AtTheLimit", bmp3x2, true, 3},
    {"Bmp3x2PastTheLimit", bmp3x2, false, 2},
    {"Bmp2x3AtTheLimit", [] { return bmp24(2, 3); }, true, 3},
    {"Bmp2x3PastTheLimit", [] { return bmp24(2, 3); }, false, 2},
    {"TopDownBmp2x3AtTheLimit", [] { return bmp24(2, -3); }, true, 3},
    {"TopDownBmp2x3PastTheLimit", [] { return bmp24(2, -3); }, false, 2},
    {"TileClaimingTheLimit", floorTileClaiming(1024, 1024), true, 1024},
    {"TileClaimingPastTheLimit", floorTileClaiming(1024, 1025), false, 1024},
    {"FlatPngAtTheLimit", fixture("hostile/flat_16384x16.png"), true},
    {"FlatPngPastTheLimit", fixture("hostile/flat_16385x16.png"), false},

    // Rows of 1 + 1031 bytes, which deflate at its best packs into a byte each.
    {"PngDataAtTheDeflateRatio", [] { return pngWithImageData(1031, 64, 64); }, true},
    {"PngDataPastTheDeflateRatio", [] { return pngWithImageData(1031, 64, 63); }, false},

    // A progressive file whose AC scans of a component come without its DC scan breaks the
    // format's rules; the same file with that scan is sound.
    {"ProgressiveWithEveryDcScan", fixture("hostile/progressive_every_dc.jpg"), true},
    {"ProgressiveWithoutOneDcScan", fixture("hostile/progressive_no_dc.jpg"), false},
    // 8192 x 8192 whose codes end the bitmap in its first rows: the rest is blank.
    {"Rle8ClaimingMuchEndingEarly", fixture("hostile/rle8_early_end.bmp"), true},
    {"Rle4ClaimingMuchEndingEarly", fixture("hostile/rle4_early_end.bmp"), true},

    // A sequential file cut after its first scan: the components without one are grey.
    {"BaselineCutAfterItsFirstScan", fixture("hostile/baseline_first_of_three_scans.jpg"), true},
    {"BaselineFirstScanWithDataForEveryComponent", baselineFirstScanOnly(48), true},
    {"BaselineFirstScanAByteShortOfEveryComponent", baselineFirstScanOnly(47), false},

    // Progressive scripts: each coefficient's bits once, from the top down.
    {"ProgressiveLawfulScript", progressive64({}), true},
    {"ProgressiveFirstDcScanTwice", progressive64({{{2}, 0, 0, 0, 0}}), false},
    {"ProgressiveFirstAcBandOverlappingAnother", progressive64({{{2}, 1, 5, 0, 0}}), false},
    {"ProgressiveRefinementOfABitSentAlready", progressive64({{{1}, 1, 63, 1, 0}}), false},
    {"ProgressiveRefinementSkippingABit",
     [] {
       return jpegWithScans(0xC2, 8, 8, {0x11}, {{{1}, 0, 0, 0, 3, 1}, {{1}, 0, 0, 2, 1}});
     },
     false},
    {"ProgressiveRefinementOfTwoBits",
     [] {
       return jpegWithScans(0xC2, 8, 8, {0x11}, {{{1}, 0, 0, 0, 2, 1}, {{1}, 0, 0, 2, 0}});
     },
     false},
    {"ProgressiveDcRefinementWithoutAFirstScan",
     [] {
       return jpegWithScans(0xC2, 8, 8, {0x11}, {{{1}, 0, 0, 1, 0, 1}});
     },
     false},
    {"ProgressiveScanOfAnAbsentComponent", progressive64({{{4}, 1, 63, 0, 0}}), false},
    {"ProgressiveComponentTwiceInAScan",
     [] {
       return jpegWithScans(0xC2, 8, 8, {0x11, 0x11}, {{{1, 1}, 0, 0, 0, 0, 1}});
     },
     false},
    {"ProgressiveDcAndAcInOneScan",
     [] {
       return jpegWithScans(0xC2, 8, 8, {0x11}, {{{1}, 0, 5, 0, 0, 1}});
     },
     false},
    {"ProgressiveAcScanOfTwoComponents",
     [] {
       return jpegWithScans(0xC2, 8, 8, {0x11, 0x11},
                            {{{1, 2}, 0, 0, 0, 0, 1}, {{1, 2}, 1, 63, 0, 0}});
     },
     false},
    {"ProgressiveBandStartingPastItsEnd",
     [] {
       return jpegWithScans(0xC2, 8, 8, {0x11}, {{{1}, 0, 0, 0, 0, 1}, {{1}, 5, 3, 0, 0}});
     },
     false},
    {"ProgressiveBandPastTheLastCoefficient",
     [] {
       return jpegWithScans(0xC2, 8, 8, {0x11}, {{{1}, 0, 0, 0, 0, 1}, {{1}, 1, 64, 0, 0}});
     },
     false},
    {"ProgressiveAcBeforeItsDc",
     [] {
       return jpegWithScans(0xC2, 8, 8, {0x11}, {{{1}, 1, 63, 0, 0}, {{1}, 0, 0, 0, 0, 1}});
     },
     false},
    {"ProgressivePointTransformPast13",
     [] {
       return jpegWithScans(0xC2, 8, 8, {0x11}, {{{1}, 0, 0, 0, 14, 1}});
     },
     false},
    {"ProgressiveMostScansOfAGreyPicture",
     [] { return jpegWithScans(0xC2, 16384, 16384, {0x11}, mostLawfulScans()); }, true},
    {"ProgressiveOneScanPastTheMost",
     [] {
       std::vector<Scan> scans = mostLawfulScans();
       scans.push_back({{1}, 63, 63, 1, 0});
       return jpegWithScans(0xC2, 16384, 16384, {0x11}, scans);
     },
     false},
    {"ProgressiveAFirstScanRepeated5000Times",
     [] {
       // 1 Mi blocks: 128 KiB of DC data in the first.
       std::vector<Scan> scans(5000, Scan{{1}, 0, 0, 0, 0});
       scans[0].data = std::size_t{1} << 17;
       return jpegWithScans(0xC2, 8192, 8192, {0x11}, scans);
     },
     false},

    // The least data counts every component's blocks, and only first DC scans bring them.
    {"Progressive420DcAtTheLeastData", progressive420(6u << 17, 4), true},
    {"Progressive420DcAByteShort", progressive420((6u << 17) - 1, 4), false},
    {"Progressive420DcShortWithALongRefinement", progressive420((6u << 17) - 1, 6u << 17), false},
};

class ImageFileCheckTest : public ::testing::TestWithParam<Case> {};

TEST_P(ImageFileCheckTest, RefusesOnlyFilesThatCannotHoldTheirPicture) {
  const Bytes bytes = GetParam().make();
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(imageMayHoldItsPicture(bytes.data(), bytes.size(), GetParam().maxDimension),
            GetParam().accepted);
}

std::string caseName(const ::testing::TestParamInfo<Case>& c) { return c.param.name; }

INSTANTIATE_TEST_SUITE_P(Files, ImageFileCheckTest, ::testing::ValuesIn(kCases), caseName);

}  // namespace

namespace {

// The chunk types of a PNG, in order.
std::vector<std::string> chunkTypes(const Bytes& b, std::size_t size) {
  std::vector<std::string> types;
  for (std::size_t at = 8; at + 12 <= size;) {
    const std::size_t length = (std::size_t{b[at]} << 24) | (std::size_t{b[at + 1]} << 16) |
                               (std::size_t{b[at + 2]} << 8) | b[at + 3];
    types.emplace_back(b.begin() + at + 4, b.begin() + at + 8);
    at += length + 12;
  }
  return types;
}

Bytes pngChunk(const char* type, const Bytes& data) {
  Bytes b(4, 0);
  putBigEndian32(b, 0, static_cast<std::uint32_t>(data.size()));
  b.insert(b.end(), type, type + 4);
  b.insert(b.end(), data.begin(), data.end());
  b.insert(b.end(), {1, 2, 3, 4});
  return b;
}

TEST(WithoutUnneededChunksTest, KeepsWhatChangesPixelsInOrderAndDropsTheRest) {
  const Bytes plain = png3x2();
  const std::size_t afterHeader = 8 + 25;
  Bytes b(plain.begin(), plain.begin() + afterHeader);
  for (const char* type : {"tEXt", "PLTE", "zTXt", "tRNS", "iCCP", "gAMA", "iTXt", "pHYs", "prVt",
                           "cHRM", "sRGB", "sBIT"}) {
    const Bytes chunk = pngChunk(type, Bytes(5, 0x7A));
    b.insert(b.end(), chunk.begin(), chunk.end());
  }
  b.insert(b.end(), plain.begin() + afterHeader, plain.end());
  b.insert(b.end(), {'j', 'u', 'n', 'k'});  // after the end chunk

  const std::size_t kept = withoutUnneededChunks(b.data(), b.size());
  const std::vector<std::string> expected = {"IHDR", "PLTE", "tRNS", "gAMA", "cHRM",
                                             "sRGB", "sBIT", "IDAT", "IEND"};
  EXPECT_EQ(chunkTypes(b, kept), expected);
  EXPECT_EQ(kept, plain.size() + 6 * (12 + 5));
  // The image chunks arrive whole.
  EXPECT_TRUE(
      std::equal(plain.begin() + afterHeader, plain.end(),
                 b.begin() + kept - static_cast<std::ptrdiff_t>(plain.size() - afterHeader)));
  EXPECT_TRUE(imageMayHoldItsPicture(b.data(), kept, kTextureLimit));
}

TEST(WithoutUnneededChunksTest, LeavesOtherFilesAlone) {
  Bytes jpeg = floorTile();
  const Bytes before = jpeg;
  EXPECT_EQ(withoutUnneededChunks(jpeg.data(), jpeg.size()), jpeg.size());
  EXPECT_EQ(jpeg, before);
  Bytes png = png3x2();
  EXPECT_EQ(withoutUnneededChunks(png.data(), png.size()), png.size());
  EXPECT_EQ(png, png3x2());
}

}  // namespace
