// GDI+ bitmap decoding of the X11 platform: JPEG, PNG and BMP files written here with libjpeg,
// libpng and by hand, read back as 32-bit BGRA rows.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// clang-format off
#include "platform/gdiplus.h"
#include <jpeglib.h>  // after <cstdio>, which it needs and does not include
#include <png.h>
#include <zlib.h>
// clang-format on

namespace {

struct Rgba {
  int r, g, b, a;
};

// The 3 x 2 picture every encoding below carries, top row first.
constexpr int kWidth = 3;
constexpr int kHeight = 2;
const Rgba kPicture[kHeight][kWidth] = {
    {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}},
    {{255, 255, 255, 64}, {0, 0, 0, 255}, {200, 100, 50, 200}},
};

int luma(const Rgba& c) { return (299 * c.r + 587 * c.g + 114 * c.b + 500) / 1000; }

std::basic_string<WCHAR> wide(const std::string& path) {
  std::basic_string<WCHAR> out;
  for (const char c : path) out.push_back(static_cast<WCHAR>(static_cast<unsigned char>(c)));
  return out;
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// --- Writers -------------------------------------------------------------------------------------

enum class JpegKind { Rgb, Gray, AdobeCmyk };

// Quality 100 without chroma subsampling keeps every colour within a few levels. `configure`
// changes the encoder's settings last (a scan script, arithmetic coding).
void writeJpeg(const std::string& path, JpegKind kind, int width = kWidth, int height = kHeight,
               const std::function<void(jpeg_compress_struct&)>& configure = {}) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = kind == JpegKind::Gray ? 1 : kind == JpegKind::Rgb ? 3 : 4;
  info.in_color_space = kind == JpegKind::Gray  ? JCS_GRAYSCALE
                        : kind == JpegKind::Rgb ? JCS_RGB
                                                : JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  for (int c = 0; c < info.num_components; ++c) {
    info.comp_info[c].h_samp_factor = 1;
    info.comp_info[c].v_samp_factor = 1;
  }
  if (configure) configure(info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgba& c = kPicture[y % kHeight][x % kWidth];
      JSAMPLE* p = &row[static_cast<std::size_t>(x) * info.input_components];
      if (kind == JpegKind::Gray) {
        p[0] = static_cast<JSAMPLE>(luma(c));
      } else if (kind == JpegKind::Rgb) {
        p[0] = static_cast<JSAMPLE>(c.r);
        p[1] = static_cast<JSAMPLE>(c.g);
        p[2] = static_cast<JSAMPLE>(c.b);
      } else {
        // Adobe's inverted CMYK: a stored component of 255 means no ink.
        p[0] = static_cast<JSAMPLE>(c.r);
        p[1] = static_cast<JSAMPLE>(c.g);
        p[2] = static_cast<JSAMPLE>(c.b);
        p[3] = 255;
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(file);
}

enum class PngKind { Rgb8, Rgba8, Gray8, PaletteWithTransparency, Rgba16, InterlacedRgba8 };

void writePng(const std::string& path, PngKind kind, int width = kWidth, int height = kHeight) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  int colorType = PNG_COLOR_TYPE_RGB, depth = 8, channels = 3;
  switch (kind) {
    case PngKind::Rgb8:
      break;
    case PngKind::Rgba8:
    case PngKind::InterlacedRgba8:
      colorType = PNG_COLOR_TYPE_RGB_ALPHA;
      channels = 4;
      break;
    case PngKind::Gray8:
      colorType = PNG_COLOR_TYPE_GRAY;
      channels = 1;
      break;
    case PngKind::PaletteWithTransparency:
      colorType = PNG_COLOR_TYPE_PALETTE;
      channels = 1;
      break;
    case PngKind::Rgba16:
      colorType = PNG_COLOR_TYPE_RGB_ALPHA;
      depth = 16;
      channels = 4;
      break;
  }
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth,
               colorType,
               kind == PngKind::InterlacedRgba8 ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (kind == PngKind::PaletteWithTransparency) {
    png_color palette[kWidth * kHeight];
    png_byte alpha[kWidth * kHeight];
    for (int i = 0; i < kWidth * kHeight; ++i) {
      const Rgba& c = kPicture[i / kWidth][i % kWidth];
      palette[i] = {static_cast<png_byte>(c.r), static_cast<png_byte>(c.g),
                    static_cast<png_byte>(c.b)};
      alpha[i] = static_cast<png_byte>(c.a);
    }
    png_set_PLTE(png, info, palette, kWidth * kHeight);
    png_set_tRNS(png, info, alpha, kWidth * kHeight, nullptr);
  }
  png_write_info(png, info);
  if (depth == 16) png_set_swap(png);  // rows below hold little-endian 16-bit samples
  const int bytesPerSample = depth / 8;
  std::vector<png_byte> row(static_cast<std::size_t>(width) * channels * bytesPerSample);
  const int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const Rgba& c = kPicture[y % kHeight][x % kWidth];
        int samples[4] = {c.r, c.g, c.b, c.a};
        if (kind == PngKind::Gray8) samples[0] = luma(c);
        if (kind == PngKind::PaletteWithTransparency)
          samples[0] = (y % kHeight) * kWidth + x % kWidth;
        for (int s = 0; s < channels; ++s) {
          png_byte* p = &row[(static_cast<std::size_t>(x) * channels + s) * bytesPerSample];
          if (depth == 16) {
            // The low byte differs from the high one, so that dropping it is visible as exact.
            p[0] = static_cast<png_byte>(255 - samples[s]);
            p[1] = static_cast<png_byte>(samples[s]);
          } else {
            p[0] = static_cast<png_byte>(samples[s]);
          }
        }
      }
      png_write_row(png, row.data());
    }
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

enum class BmpKind { Bgr24BottomUp, Bgr24TopDown, Bgrx32, Bitfields32WithAlpha };

std::vector<std::uint8_t> bmpBytes(BmpKind kind, std::int32_t width = kWidth,
                                   std::int32_t height = kHeight, bool withPixels = true) {
  const bool bitfields = kind == BmpKind::Bitfields32WithAlpha;
  const int bits = kind == BmpKind::Bgr24BottomUp || kind == BmpKind::Bgr24TopDown ? 24 : 32;
  const std::uint32_t infoSize = bitfields ? 124 : 40;
  const std::uint32_t stride = ((static_cast<std::uint32_t>(width) * bits + 31) / 32) * 4;
  const std::uint32_t offset = 14 + infoSize;
  std::vector<std::uint8_t> out = {'B', 'M'};
  put32(out, offset + stride * static_cast<std::uint32_t>(height));
  put32(out, 0);
  put32(out, offset);
  put32(out, infoSize);
  put32(out, static_cast<std::uint32_t>(width));
  put32(out, static_cast<std::uint32_t>(kind == BmpKind::Bgr24TopDown ? -height : height));
  put16(out, 1);
  put16(out, static_cast<std::uint32_t>(bits));
  put32(out, bitfields ? 3 : 0);
  for (int i = 0; i < 5; ++i) put32(out, 0);
  if (bitfields) {
    put32(out, 0x00FF0000);
    put32(out, 0x0000FF00);
    put32(out, 0x000000FF);
    put32(out, 0xFF000000);
    out.resize(14 + infoSize, 0);
  }
  if (!withPixels) return out;
  for (int fileRow = 0; fileRow < height; ++fileRow) {
    const int y = kind == BmpKind::Bgr24TopDown ? fileRow : height - 1 - fileRow;
    const std::size_t start = out.size();
    for (int x = 0; x < width; ++x) {
      const Rgba& c = kPicture[y % kHeight][x % kWidth];
      out.push_back(static_cast<std::uint8_t>(c.b));
      out.push_back(static_cast<std::uint8_t>(c.g));
      out.push_back(static_cast<std::uint8_t>(c.r));
      // A BI_RGB file's fourth byte is not alpha; a junk value shows whether it is ignored.
      if (bits == 32) out.push_back(static_cast<std::uint8_t>(bitfields ? c.a : 7));
    }
    out.resize(start + stride, 0);
  }
  return out;
}

// --- Fixture -------------------------------------------------------------------------------------

class GdiplusImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "_" + test->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    m_directory = std::filesystem::path(::testing::TempDir()) /
                  ("orlumen_gdiplus_" + std::to_string(getpid()) + "_" + name);
    std::filesystem::create_directories(m_directory);
    GdiplusStartupInput input;
    ASSERT_EQ(GdiplusStartup(&m_token, &input, nullptr), Ok);
  }
  void TearDown() override {
    GdiplusShutdown(m_token);
    std::filesystem::remove_all(m_directory);
  }

  std::string path(const std::string& name) const { return (m_directory / name).string(); }

  // Status of decoding the file; the bitmap (null on failure) goes to *bitmap.
  GpStatus decode(const std::string& file, GpBitmap** bitmap) {
    *bitmap = reinterpret_cast<GpBitmap*>(this);  // must be overwritten either way
    return GdipCreateBitmapFromFile(wide(file).c_str(), bitmap);
  }

  // Writes the bytes to the named file and expects decoding it to give the status; the failure
  // names the file.
  void expectDecodes(const char* name, const std::vector<std::uint8_t>& bytes, GpStatus status) {
    SCOPED_TRACE(name);
    writeBytes(path(name), bytes);
    GpBitmap* bitmap;
    EXPECT_EQ(decode(path(name), &bitmap), status);
    if (bitmap != nullptr) GdipDisposeImage(bitmap);
  }

  ULONG_PTR m_token = 0;
  std::filesystem::path m_directory;
};

// BGRA of pixel (x, y) of a locked bitmap.
Rgba pixelAt(const BitmapData& data, int x, int y) {
  const std::uint8_t* p = static_cast<const std::uint8_t*>(data.Scan0) +
                          static_cast<std::ptrdiff_t>(y) * data.Stride + x * 4;
  return {p[2], p[1], p[0], p[3]};
}

// --- Decoding, per encoding ----------------------------------------------------------------------

struct Encoding {
  const char* name;
  void (*write)(const std::string& path);
  Rgba (*expected)(const Rgba& stored);
  int tolerance;  // per channel, for lossy encodings
};

void PrintTo(const Encoding& encoding, std::ostream* out) { *out << encoding.name; }

Rgba opaque(const Rgba& c) { return {c.r, c.g, c.b, 255}; }
Rgba exact(const Rgba& c) { return c; }
Rgba grayOpaque(const Rgba& c) { return {luma(c), luma(c), luma(c), 255}; }

const Encoding kEncodings[] = {
    {"JpegRgb", [](const std::string& p) { writeJpeg(p, JpegKind::Rgb); }, opaque, 8},
    {"JpegGray", [](const std::string& p) { writeJpeg(p, JpegKind::Gray); }, grayOpaque, 4},
    {"JpegAdobeCmyk", [](const std::string& p) { writeJpeg(p, JpegKind::AdobeCmyk); }, opaque, 8},
    {"JpegProgressive",
     [](const std::string& p) {
       writeJpeg(p, JpegKind::Rgb, kWidth, kHeight,
                 [](jpeg_compress_struct& info) { jpeg_simple_progression(&info); });
     },
     opaque, 8},
    {"PngRgb8", [](const std::string& p) { writePng(p, PngKind::Rgb8); }, opaque, 0},
    {"PngRgba8", [](const std::string& p) { writePng(p, PngKind::Rgba8); }, exact, 0},
    {"PngGray8", [](const std::string& p) { writePng(p, PngKind::Gray8); }, grayOpaque, 0},
    {"PngPaletteWithTransparency",
     [](const std::string& p) { writePng(p, PngKind::PaletteWithTransparency); }, exact, 0},
    {"PngRgba16", [](const std::string& p) { writePng(p, PngKind::Rgba16); }, exact, 0},
    {"PngInterlacedRgba8", [](const std::string& p) { writePng(p, PngKind::InterlacedRgba8); },
     exact, 0},
    {"Bmp24BottomUp", [](const std::string& p) { writeBytes(p, bmpBytes(BmpKind::Bgr24BottomUp)); },
     opaque, 0},
    {"Bmp24TopDown", [](const std::string& p) { writeBytes(p, bmpBytes(BmpKind::Bgr24TopDown)); },
     opaque, 0},
    {"Bmp32Rgb", [](const std::string& p) { writeBytes(p, bmpBytes(BmpKind::Bgrx32)); }, opaque, 0},
    {"Bmp32BitfieldsWithAlpha",
     [](const std::string& p) { writeBytes(p, bmpBytes(BmpKind::Bitfields32WithAlpha)); }, exact,
     0},
};

class GdiplusDecodeTest : public GdiplusImageTest, public ::testing::WithParamInterface<Encoding> {
 protected:
  // Locks the whole bitmap and compares it with the picture, whose top row is expected at
  // memory row 0 unless the bitmap was flipped.
  void expectPicture(GpBitmap* bitmap, bool flipped) {
    GpRect all = {0, 0, kWidth, kHeight};
    BitmapData data = {};
    ASSERT_EQ(GdipBitmapLockBits(bitmap, &all, ImageLockModeRead, PixelFormat32bppARGB, &data), Ok);
    EXPECT_EQ(data.Width, static_cast<UINT>(kWidth));
    EXPECT_EQ(data.Height, static_cast<UINT>(kHeight));
    EXPECT_EQ(data.Stride, 4 * kWidth);
    EXPECT_EQ(data.PixelFormat, PixelFormat32bppARGB);
    const int t = GetParam().tolerance;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const Rgba want = GetParam().expected(kPicture[flipped ? kHeight - 1 - y : y][x]);
        const Rgba got = pixelAt(data, x, y);
        SCOPED_TRACE(testing::Message() << "pixel (" << x << ", " << y << ")");
        EXPECT_NEAR(got.b, want.b, t);
        EXPECT_NEAR(got.g, want.g, t);
        EXPECT_NEAR(got.r, want.r, t);
        EXPECT_NEAR(got.a, want.a, t);
      }
    }
    EXPECT_EQ(GdipBitmapUnlockBits(bitmap, &data), Ok);
  }
};

TEST_P(GdiplusDecodeTest, DecodesToBgraTopRowFirst) {
  const std::string file = path("picture");
  GetParam().write(file);
  GpBitmap* bitmap;
  ASSERT_EQ(decode(file, &bitmap), Ok);
  ASSERT_NE(bitmap, nullptr);
  UINT width = 0, height = 0;
  EXPECT_EQ(GdipGetImageWidth(bitmap, &width), Ok);
  EXPECT_EQ(GdipGetImageHeight(bitmap, &height), Ok);
  EXPECT_EQ(width, static_cast<UINT>(kWidth));
  EXPECT_EQ(height, static_cast<UINT>(kHeight));
  expectPicture(bitmap, false);
  EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

TEST_P(GdiplusDecodeTest, FlipYPutsTheBottomRowFirst) {
  const std::string file = path("picture");
  GetParam().write(file);
  GpBitmap* bitmap;
  ASSERT_EQ(decode(file, &bitmap), Ok);
  EXPECT_EQ(GdipImageRotateFlip(bitmap, RotateNoneFlipY), Ok);
  expectPicture(bitmap, true);
  // Flipping back after a lock has to move the rows themselves.
  EXPECT_EQ(GdipImageRotateFlip(bitmap, RotateNoneFlipY), Ok);
  expectPicture(bitmap, false);
  EXPECT_EQ(GdipImageRotateFlip(bitmap, RotateNoneFlipY), Ok);
  expectPicture(bitmap, true);
  GdipDisposeImage(bitmap);
}

INSTANTIATE_TEST_SUITE_P(Encodings, GdiplusDecodeTest, ::testing::ValuesIn(kEncodings),
                         [](const ::testing::TestParamInfo<Encoding>& encoding) {
                           return std::string(encoding.param.name);
                         });

// --- Content, not names --------------------------------------------------------------------------

TEST_F(GdiplusImageTest, TheContentDecidesTheFormatNotTheName) {
  struct Case {
    const char* name;
    void (*write)(const std::string& path);
  } cases[] = {
      {"png_named.jpg", [](const std::string& p) { writePng(p, PngKind::Rgba8); }},
      {"jpeg_named.png", [](const std::string& p) { writeJpeg(p, JpegKind::Rgb); }},
      {"bmp_without_extension",
       [](const std::string& p) { writeBytes(p, bmpBytes(BmpKind::Bgrx32)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.write(path(c.name));
    GpBitmap* bitmap;
    ASSERT_EQ(decode(path(c.name), &bitmap), Ok);
    UINT width = 0;
    GdipGetImageWidth(bitmap, &width);
    EXPECT_EQ(width, static_cast<UINT>(kWidth));
    GdipDisposeImage(bitmap);
  }
}

// The framework names its files the Windows way.
TEST_F(GdiplusImageTest, BackslashesSeparateDirectories) {
  std::filesystem::create_directories(m_directory / "Textures");
  writePng(path("Textures/tile.jpg"), PngKind::Rgb8);
  GpBitmap* bitmap;
  ASSERT_EQ(decode(m_directory.string() + "\\Textures\\tile.jpg", &bitmap), Ok);
  GdipDisposeImage(bitmap);
}

TEST_F(GdiplusImageTest, LargestAllowedSideDecodes) {
  writePng(path("wide.png"), PngKind::Gray8, 32768, 1);
  GpBitmap* bitmap;
  ASSERT_EQ(decode(path("wide.png"), &bitmap), Ok);
  UINT width = 0;
  GdipGetImageWidth(bitmap, &width);
  EXPECT_EQ(width, 32768u);
  GdipDisposeImage(bitmap);
}

// --- Files that do not decode --------------------------------------------------------------------

std::vector<std::uint8_t> firstHalf(std::vector<std::uint8_t> bytes) {
  bytes.resize(bytes.size() / 2);
  return bytes;
}

TEST_F(GdiplusImageTest, UnreadableFilesFailWithANullBitmap) {
  // Pictures big enough that half of the file cuts into the pixel data.
  writeJpeg(path("big.jpg"), JpegKind::Rgb, 64, 64);
  writePng(path("big.png"), PngKind::Rgba8, 64, 64);
  std::vector<std::uint8_t> corruptPng = readBytes(path("big.png"));
  corruptPng[0x18] ^= 0xFF;  // inside IHDR, so that its checksum no longer matches
  std::vector<std::uint8_t> badJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 'n', 'o',
                                       't',  ' ',  'J',  'P',  'E', 'G'};

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool create;
  } cases[] = {
      {"missing.jpg", {}, false},
      {"empty.jpg", {}, true},
      {"text.jpg", {'h', 'e', 'l', 'l', 'o', ',', ' ', 'w', 'o', 'r', 'l', 'd', '\n'}, true},
      {"truncated.png", firstHalf(readBytes(path("big.png"))), true},
      {"truncated.bmp", firstHalf(bmpBytes(BmpKind::Bgr24BottomUp, 64, 64)), true},
      {"garbage_after_jpeg_signature.jpg", badJpeg, true},
      {"corrupt_header.png", corruptPng, true},
      // A header alone that claims 100000 x 100000 pixels must not get them allocated.
      {"huge_claim.bmp", bmpBytes(BmpKind::Bgrx32, 100000, 100000, false), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.create) writeBytes(path(c.name), c.bytes);
    GpBitmap* bitmap;
    EXPECT_NE(decode(path(c.name), &bitmap), Ok);
    EXPECT_EQ(bitmap, nullptr);
  }
}

TEST_F(GdiplusImageTest, ADirectoryIsNotAnImage) {
  GpBitmap* bitmap;
  EXPECT_NE(decode(m_directory.string(), &bitmap), Ok);
  EXPECT_EQ(bitmap, nullptr);
}

// --- Hostile files: fail at once, in little memory -----------------------------------------------

// How a decode went in a child process, so that a runaway allocation or a hang shows as a
// failure of one case rather than taking the test program down.
struct Contained {
  bool finished = false;  // the decode returned (no crash, no hang) ...
  GpStatus status = Ok;   // ... with this status
  bool nullBitmap = false;
  long peakKiB = 0;  // the child's peak resident size
};

// Decodes `file` in a child under a 20 s alarm.
Contained decodeContained(const std::string& file) {
  Contained result;
  const pid_t child = fork();
  if (child == 0) {
    alarm(20);
    GdiplusStartupInput input;
    ULONG_PTR token;
    GdiplusStartup(&token, &input, nullptr);
    GpBitmap* bitmap = reinterpret_cast<GpBitmap*>(&token);
    const GpStatus status = GdipCreateBitmapFromFile(wide(file).c_str(), &bitmap);
    _exit((bitmap == nullptr ? 0x80 : 0) | (static_cast<int>(status) & 0x7F));
  }
  int wstatus = 0;
  rusage usage = {};
  if (child < 0 || wait4(child, &wstatus, 0, &usage) != child) return result;
  result.peakKiB = usage.ru_maxrss;
  if (!WIFEXITED(wstatus)) return result;
  result.finished = true;
  result.status = static_cast<GpStatus>(WEXITSTATUS(wstatus) & 0x7F);
  result.nullBitmap = (WEXITSTATUS(wstatus) & 0x80) != 0;
  return result;
}

// Well above what this test program and the sanitizers' runtime take, far below what any of
// these files asked for (2 to 8 GB).
constexpr long kPeakLimitKiB = 192 * 1024;

// The files in tests/resources/data/hostile: each once got through, or cost gigabytes.
TEST_F(GdiplusImageTest, HostileFilesFailInLittleMemory) {
  const std::filesystem::path fixtures = "TestData/resources/hostile";
  ASSERT_TRUE(std::filesystem::is_directory(fixtures)) << "run from the build's bin/";
  const char* names[] = {
      "huge_baseline.jpg",        // 32768 x 32768 in 163 bytes: took 4 GB, a black picture
      "huge_progressive.jpg",     // 16384 x 16384 progressive: took 1.8 GB
      "claim_8192_baseline.jpg",  // a size within bounds that the data cannot fill
      "claim_4096_progressive.jpg",
      "huge_text.png",   // a text chunk naming 2 GB: libpng allocated them
      "huge_claim.png",  // 32768 x 32768 pixels from one row of data
      "truncated_before_iend.png",
  };
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const Contained result = decodeContained((fixtures / name).string());
    ASSERT_TRUE(result.finished) << "the decode crashed or hung";
    EXPECT_NE(result.status, Ok);
    EXPECT_TRUE(result.nullBitmap);
    EXPECT_LT(result.peakKiB, kPeakLimitKiB);
  }
  // The program's texture cut in half holds enough data for its picture: shown, the rest grey.
  for (const char* name : {"half_texture_eoi.jpg", "half_texture.jpg"}) {
    SCOPED_TRACE(name);
    const Contained result = decodeContained((fixtures / name).string());
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.status, Ok);
    EXPECT_LT(result.peakKiB, kPeakLimitKiB);
  }
}

TEST_F(GdiplusImageTest, AFifoFailsWithoutWaitingForAWriter) {
  ASSERT_EQ(mkfifo(path("tile.jpg").c_str(), 0600), 0);
  const Contained result = decodeContained(path("tile.jpg"));
  ASSERT_TRUE(result.finished) << "the open waited for a writer";
  EXPECT_EQ(result.status, AccessDenied);
  EXPECT_TRUE(result.nullBitmap);
}

// Damaged files are shown as far as their data goes: the bytes between segments and a restart
// marker out of place are read past, and what a file cut short does not hold is grey.
TEST_F(GdiplusImageTest, DamagedJpegsAreShownAsFarAsTheirDataGoes) {
  writeJpeg(path("whole.jpg"), JpegKind::Rgb, 64, 64,
            [](jpeg_compress_struct& info) { info.restart_interval = 1; });
  const std::vector<std::uint8_t> whole = readBytes(path("whole.jpg"));
  std::size_t scan = 0, restart = 0;
  for (std::size_t i = 2; i + 1 < whole.size(); ++i) {
    if (whole[i] == 0xFF && whole[i + 1] == 0xDA && scan == 0) scan = i;
    if (whole[i] == 0xFF && whole[i + 1] == 0xD3 && restart == 0) restart = i;
  }
  ASSERT_TRUE(scan != 0 && restart != 0);
  std::vector<std::uint8_t> stray = whole;  // 16 bytes before the scan's marker
  stray.insert(stray.begin() + static_cast<std::ptrdiff_t>(scan), 16, 0x5A);
  std::vector<std::uint8_t> wrongRestart = whole;
  wrongRestart[restart + 1] = 0xD6;
  std::vector<std::uint8_t> cut(whole.begin(),
                                whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
  struct Case {
    const char* name;
    const std::vector<std::uint8_t>& bytes;
    bool bottomGrey;
  } cases[] = {{"stray_bytes.jpg", stray, false},
               {"wrong_restart.jpg", wrongRestart, false},
               {"cut_short.jpg", cut, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(path(c.name), c.bytes);
    GpBitmap* bitmap;
    ASSERT_EQ(decode(path(c.name), &bitmap), Ok);
    GpRect all = {0, 0, 64, 64};
    BitmapData data = {};
    ASSERT_EQ(GdipBitmapLockBits(bitmap, &all, ImageLockModeRead, PixelFormat32bppARGB, &data), Ok);
    // The top rows hold the picture in every case.
    for (int x = 0; x < 64; ++x) {
      const Rgba want = kPicture[0][x % kWidth], got = pixelAt(data, x, 0);
      EXPECT_NEAR(got.r, want.r, 24);
      EXPECT_NEAR(got.g, want.g, 24);
      EXPECT_NEAR(got.b, want.b, 24);
    }
    for (int x = 0; x < 64; ++x) {
      const Rgba got = pixelAt(data, x, 63);
      const Rgba want =
          c.bottomGrey ? Rgba{128, 128, 128, 255} : kPicture[63 % kHeight][x % kWidth];
      EXPECT_NEAR(got.r, want.r, 24);
      EXPECT_NEAR(got.g, want.g, 24);
      EXPECT_NEAR(got.b, want.b, 24);
      EXPECT_EQ(got.a, 255);
    }
    GdipBitmapUnlockBits(bitmap, &data);
    GdipDisposeImage(bitmap);
  }
}

// Every scan of a progressive file is read, however many there are.
TEST_F(GdiplusImageTest, AProgressiveJpegOfManyScansDecodes) {
  // One coefficient a scan, each first sent without its low bit and then refined: 128 scans.
  std::vector<jpeg_scan_info> script;
  for (int pass = 0; pass < 2; ++pass) {
    for (int k = 0; k < 64; ++k) {
      jpeg_scan_info scan = {};
      scan.comps_in_scan = 1;
      scan.Ss = scan.Se = k;
      scan.Ah = pass;
      scan.Al = 1 - pass;
      script.push_back(scan);
    }
  }
  writeJpeg(path("many_scans.jpg"), JpegKind::Gray, 16, 16, [&](jpeg_compress_struct& info) {
    info.scan_info = script.data();
    info.num_scans = static_cast<int>(script.size());
  });
  GpBitmap* bitmap;
  ASSERT_EQ(decode(path("many_scans.jpg"), &bitmap), Ok);
  GpRect all = {0, 0, 16, 16};
  BitmapData data = {};
  ASSERT_EQ(GdipBitmapLockBits(bitmap, &all, ImageLockModeRead, PixelFormat32bppARGB, &data), Ok);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x)
      EXPECT_NEAR(pixelAt(data, x, y).g, luma(kPicture[y % kHeight][x % kWidth]), 12);
  }
  GdipBitmapUnlockBits(bitmap, &data);
  GdipDisposeImage(bitmap);
}

// A script the standard does not allow is refused before a pass over the picture: libjpeg would
// read each of its scans, however many, with a warning.
TEST_F(GdiplusImageTest, AProgressiveJpegOfAnUnlawfulScriptIsNotDecoded) {
  // The DC, then the AC band without its low bit, then that bit.
  std::vector<jpeg_scan_info> script(3);
  script[0].comps_in_scan = script[1].comps_in_scan = script[2].comps_in_scan = 1;
  script[1].Ss = script[2].Ss = 1;
  script[1].Se = script[2].Se = 63;
  script[1].Al = 1;
  script[2].Ah = 1;
  writeJpeg(path("lawful.jpg"), JpegKind::Gray, 16, 16, [&](jpeg_compress_struct& info) {
    info.scan_info = script.data();
    info.num_scans = static_cast<int>(script.size());
  });
  const std::vector<std::uint8_t> lawful = readBytes(path("lawful.jpg"));
  // Where each scan's header begins and its data ends (at the next marker but a restart).
  std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> scans;
  for (std::size_t i = 2; i + 3 < lawful.size(); ++i) {
    if (lawful[i] != 0xFF || lawful[i + 1] != 0xDA) continue;
    std::size_t j = i + 2 + ((lawful[i + 2] << 8) | lawful[i + 3]);
    while (j + 1 < lawful.size() && !(lawful[j] == 0xFF && lawful[j + 1] != 0x00 &&
                                      (lawful[j + 1] < 0xD0 || lawful[j + 1] > 0xD7)))
      ++j;
    scans.emplace_back(static_cast<std::ptrdiff_t>(i), static_cast<std::ptrdiff_t>(j));
    i = j - 1;
  }
  ASSERT_EQ(scans.size(), 3u);
  const auto at = [&](std::size_t scan) { return scans[scan].first; };
  const auto end = [&](std::size_t scan) { return scans[scan].second; };
  // The last scan again: the same bit refined twice.
  std::vector<std::uint8_t> twice = lawful;
  twice.insert(twice.begin() + end(2), lawful.begin() + at(2), lawful.begin() + end(2));
  // The refinement of a bit other than the next (Ah 2, Al 1 after Al 1).
  std::vector<std::uint8_t> skipping = lawful;
  skipping[static_cast<std::size_t>(at(2)) + 9] = 0x21;
  // A component the frame does not have.
  std::vector<std::uint8_t> absent = lawful;
  absent[static_cast<std::size_t>(at(1)) + 5] = 9;
  // The AC band first (with the tables before it), then the DC.
  std::vector<std::uint8_t> acFirst(lawful.begin(), lawful.begin() + at(0));
  acFirst.insert(acFirst.end(), lawful.begin() + end(0), lawful.begin() + end(1));
  acFirst.insert(acFirst.end(), lawful.begin() + at(0), lawful.begin() + end(0));
  acFirst.insert(acFirst.end(), lawful.begin() + end(1), lawful.end());
  struct Case {
    const char* name;
    const std::vector<std::uint8_t>& bytes;
    GpStatus status;
  } cases[] = {{"lawful.jpg", lawful, Ok},
               {"refined_twice.jpg", twice, GenericError},
               {"skipping_a_bit.jpg", skipping, GenericError},
               {"absent_component.jpg", absent, GenericError},
               {"ac_before_dc.jpg", acFirst, GenericError}};
  for (const Case& c : cases) expectDecodes(c.name, c.bytes, c.status);
}

// A sequential file of a scan per component, cut after the first and closed: the other two
// components are grey, so the picture is its first component's (luma) in grey, as GDI+ shows it.
TEST_F(GdiplusImageTest, ABaselineJpegCutAfterItsFirstScanShowsThatComponent) {
  GpBitmap* bitmap;
  ASSERT_EQ(decode("TestData/resources/hostile/baseline_first_of_three_scans.jpg", &bitmap), Ok);
  GpRect all = {0, 0, 64, 64};
  BitmapData data = {};
  ASSERT_EQ(GdipBitmapLockBits(bitmap, &all, ImageLockModeRead, PixelFormat32bppARGB, &data), Ok);
  // The picture (make_hostile_images.py): red x * 4, green y * 4, blue (x ^ y) * 4.
  for (int y = 0; y < 64; y += 9) {
    for (int x = 0; x < 64; x += 7) {
      const Rgba got = pixelAt(data, x, y);
      const int luma = (299 * x * 4 + 587 * y * 4 + 114 * (x ^ y) * 4 + 500) / 1000;
      EXPECT_NEAR(got.r, luma, 12) << x << ", " << y;
      EXPECT_NEAR(got.g, luma, 12) << x << ", " << y;
      EXPECT_NEAR(got.b, luma, 12) << x << ", " << y;
    }
  }
  GdipBitmapUnlockBits(bitmap, &data);
  GdipDisposeImage(bitmap);
}

// libjpeg keeps every coefficient of a progressive picture: 24 MiB for 2048 x 2048 at 4:4:4.
TEST_F(GdiplusImageTest, ALargeProgressiveJpegDecodes) {
  writeJpeg(path("large.jpg"), JpegKind::Rgb, 2048, 2048,
            [](jpeg_compress_struct& info) { jpeg_simple_progression(&info); });
  GpBitmap* bitmap;
  ASSERT_EQ(decode(path("large.jpg"), &bitmap), Ok);
  UINT width = 0;
  GdipGetImageWidth(bitmap, &width);
  EXPECT_EQ(width, 2048u);
  GdipDisposeImage(bitmap);
}

// The file's data must be able to describe its picture: at least two bits a block of every
// component in a sequential file, a bit a block of every component in the first DC scans of a
// progressive one.
TEST_F(GdiplusImageTest, AJpegMustHoldTheLeastDataOfItsPicture) {
  writeJpeg(path("gray.jpg"), JpegKind::Gray, 64, 64);
  const std::vector<std::uint8_t> gray = readBytes(path("gray.jpg"));
  std::size_t sos = 0;
  for (std::size_t i = 2; i + 1 < gray.size() && sos == 0; ++i)
    if (gray[i] == 0xFF && gray[i + 1] == 0xDA) sos = i;
  ASSERT_NE(sos, 0u);
  const std::size_t dataStart = sos + 2 + ((gray[sos + 2] << 8) | gray[sos + 3]);
  // 64 blocks, two bits each: 16 bytes of any data describe the picture, however badly.
  auto withData = [&](std::size_t bytes) {
    std::vector<std::uint8_t> out(gray.begin(),
                                  gray.begin() + static_cast<std::ptrdiff_t>(dataStart));
    out.insert(out.end(), bytes, 0x00);
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
  };
  writeJpeg(path("progressive.jpg"), JpegKind::Rgb, 64, 64,
            [](jpeg_compress_struct& info) { jpeg_simple_progression(&info); });
  const std::vector<std::uint8_t> progressive = readBytes(path("progressive.jpg"));
  std::vector<std::size_t> scans;
  for (std::size_t i = 2; i + 1 < progressive.size(); ++i)
    if (progressive[i] == 0xFF && progressive[i + 1] == 0xDA) scans.push_back(i);
  ASSERT_GT(scans.size(), 2u);
  // The first scan is the DC of all three components: cut inside it, or after it.
  const std::size_t firstData =
      scans[0] + 2 + ((progressive[scans[0] + 2] << 8) | progressive[scans[0] + 3]);
  std::vector<std::uint8_t> dcOnly(progressive.begin(),
                                   progressive.begin() + static_cast<std::ptrdiff_t>(scans[1]));
  std::vector<std::uint8_t> dcCut(progressive.begin(),
                                  progressive.begin() + static_cast<std::ptrdiff_t>(firstData + 4));
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    GpStatus status;
  } cases[] = {{"exactly_enough.jpg", withData(16), Ok},
               {"a_byte_short.jpg", withData(15), OutOfMemory},
               {"dc_scan_only.jpg", dcOnly, Ok},
               {"dc_scan_cut.jpg", dcCut, OutOfMemory}};
  for (const Case& c : cases) expectDecodes(c.name, c.bytes, c.status);
}

// One colour deflates at close to the format's best ratio; the claim a file cannot hold even at
// that ratio is refused before anything is allocated.
TEST_F(GdiplusImageTest, APngMayBeAsSmallAsDeflateAllows) {
  std::FILE* file = std::fopen(path("flat.png").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, 2048, 2048, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, 0, PNG_FILTER_NONE);
  png_write_info(png, info);
  const std::vector<png_byte> row(2048 * 3, 0x40);
  for (int y = 0; y < 2048; ++y) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
  GpBitmap* bitmap;
  ASSERT_EQ(decode(path("flat.png"), &bitmap), Ok);
  GdipDisposeImage(bitmap);

  // Gray rows of 1031 pixels are 1032 bytes inflated: a file of N bytes may claim N rows.
  writePng(path("rows.png"), PngKind::Gray8, 1031, 4);
  std::vector<std::uint8_t> bytes = readBytes(path("rows.png"));
  auto claimRows = [&](std::uint32_t rows) {
    std::vector<std::uint8_t> out = bytes;
    for (int i = 0; i < 4; ++i) out[20 + i] = static_cast<std::uint8_t>(rows >> (24 - 8 * i));
    const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, out.data() + 12, 17));
    for (int i = 0; i < 4; ++i) out[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    return out;
  };
  const std::uint32_t size = static_cast<std::uint32_t>(bytes.size());
  writeBytes(path("at_ratio.png"), claimRows(size));
  writeBytes(path("past_ratio.png"), claimRows(size + 1));
  // At the ratio the claim is believed and the decode fails only for want of rows.
  EXPECT_EQ(decode(path("at_ratio.png"), &bitmap), GenericError);
  EXPECT_EQ(decode(path("past_ratio.png"), &bitmap), OutOfMemory);
}

// Arithmetic coding can make a large flat picture out of a few bytes, so that no file length
// bounds what it costs; GDI+ does not decode it either.
TEST_F(GdiplusImageTest, AnArithmeticCodedJpegIsNotDecoded) {
  writeJpeg(path("arithmetic.jpg"), JpegKind::Rgb, kWidth, kHeight,
            [](jpeg_compress_struct& info) { info.arith_code = TRUE; });
  GpBitmap* bitmap;
  EXPECT_EQ(decode(path("arithmetic.jpg"), &bitmap), NotImplemented);
  EXPECT_EQ(bitmap, nullptr);
}

// --- Start-up ------------------------------------------------------------------------------------

TEST(GdiplusStartupTest, DecodingNeedsARunningGdiplus) {
  const std::string file =
      ::testing::TempDir() + "orlumen_gdiplus_startup_" + std::to_string(getpid()) + ".png";
  writePng(file, PngKind::Rgb8);
  GpBitmap* bitmap = reinterpret_cast<GpBitmap*>(&bitmap);
  EXPECT_EQ(GdipCreateBitmapFromFile(wide(file).c_str(), &bitmap), GdiplusNotInitialized);
  EXPECT_EQ(bitmap, nullptr);

  // Start-ups nest: decoding works until the last token is shut down.
  GdiplusStartupInput input;
  ULONG_PTR first = 0, second = 0;
  ASSERT_EQ(GdiplusStartup(&first, &input, nullptr), Ok);
  ASSERT_EQ(GdiplusStartup(&second, &input, nullptr), Ok);
  EXPECT_NE(first, second);
  GdiplusShutdown(first);
  ASSERT_EQ(GdipCreateBitmapFromFile(wide(file).c_str(), &bitmap), Ok);
  GdipDisposeImage(bitmap);
  GdiplusShutdown(second);
  EXPECT_EQ(GdipCreateBitmapFromFile(wide(file).c_str(), &bitmap), GdiplusNotInitialized);
  EXPECT_EQ(bitmap, nullptr);
  std::remove(file.c_str());
}

TEST(GdiplusStartupTest, RejectsUnknownVersionsAndMissingArguments) {
  GdiplusStartupInput input;
  ULONG_PTR token = 0;
  EXPECT_EQ(GdiplusStartup(nullptr, &input, nullptr), InvalidParameter);
  EXPECT_EQ(GdiplusStartup(&token, nullptr, nullptr), InvalidParameter);
  input.GdiplusVersion = 99;
  EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), UnsupportedGdiplusVersion);
}

// --- Locking, flipping and handles ---------------------------------------------------------------

class GdiplusBitmapTest : public GdiplusImageTest {
 protected:
  void SetUp() override {
    GdiplusImageTest::SetUp();
    writePng(path("picture.png"), PngKind::Rgba8);
    ASSERT_EQ(decode(path("picture.png"), &m_bitmap), Ok);
  }
  void TearDown() override {
    GdipDisposeImage(m_bitmap);
    GdiplusImageTest::TearDown();
  }
  GpBitmap* m_bitmap = nullptr;
};

TEST_F(GdiplusBitmapTest, ALockedBitmapCannotBeLockedOrFlippedAgain) {
  BitmapData data = {}, second = {};
  ASSERT_EQ(GdipBitmapLockBits(m_bitmap, nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data),
            Ok);
  EXPECT_NE(GdipBitmapLockBits(m_bitmap, nullptr, ImageLockModeRead, PixelFormat32bppARGB, &second),
            Ok);
  EXPECT_NE(GdipImageRotateFlip(m_bitmap, RotateNoneFlipY), Ok);
  EXPECT_EQ(GdipBitmapUnlockBits(m_bitmap, &data), Ok);
  EXPECT_NE(GdipBitmapUnlockBits(m_bitmap, &data), Ok);
  EXPECT_EQ(GdipBitmapLockBits(m_bitmap, nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data),
            Ok);
  GdipBitmapUnlockBits(m_bitmap, &data);
}

TEST_F(GdiplusBitmapTest, ARectangleLocksPartOfTheRows) {
  GpRect corner = {1, 1, 2, 1};
  BitmapData data = {};
  ASSERT_EQ(GdipBitmapLockBits(m_bitmap, &corner, ImageLockModeRead, PixelFormat32bppARGB, &data),
            Ok);
  EXPECT_EQ(data.Width, 2u);
  EXPECT_EQ(data.Height, 1u);
  const Rgba first = pixelAt(data, 0, 0);
  EXPECT_EQ(first.r, kPicture[1][1].r);
  EXPECT_EQ(first.a, kPicture[1][1].a);
  const Rgba second = pixelAt(data, 1, 0);
  EXPECT_EQ(second.r, kPicture[1][2].r);
  EXPECT_EQ(second.a, kPicture[1][2].a);
  GdipBitmapUnlockBits(m_bitmap, &data);
}

TEST_F(GdiplusBitmapTest, RejectsLocksItCannotServe) {
  const GpRect outside[] = {{0, 0, 4, 2}, {0, 1, 3, 2}, {-1, 0, 1, 1}, {0, 0, 0, 1}};
  for (const GpRect& rect : outside) {
    SCOPED_TRACE(testing::Message()
                 << rect.X << "," << rect.Y << " " << rect.Width << "x" << rect.Height);
    BitmapData data = {};
    EXPECT_NE(GdipBitmapLockBits(m_bitmap, &rect, ImageLockModeRead, PixelFormat32bppARGB, &data),
              Ok);
  }
  BitmapData data = {};
  constexpr PixelFormat kPixelFormat24bppRGB = 0x00021808;
  EXPECT_NE(GdipBitmapLockBits(m_bitmap, nullptr, ImageLockModeRead, kPixelFormat24bppRGB, &data),
            Ok);
  EXPECT_NE(GdipBitmapLockBits(m_bitmap, nullptr, ImageLockModeRead, PixelFormat32bppARGB, nullptr),
            Ok);
  // None of the refusals left the bitmap locked.
  EXPECT_EQ(GdipBitmapLockBits(m_bitmap, nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data),
            Ok);
  GdipBitmapUnlockBits(m_bitmap, &data);
}

TEST_F(GdiplusImageTest, SizeQueriesLeaveTheOutputAloneOnFailure) {
  UINT width = 77, height = 78;
  EXPECT_NE(GdipGetImageWidth(nullptr, &width), Ok);
  EXPECT_NE(GdipGetImageHeight(nullptr, &height), Ok);
  EXPECT_EQ(width, 77u);
  EXPECT_EQ(height, 78u);
}

TEST_F(GdiplusImageTest, AFreedBitmapIsNoLongerAccepted) {
  writePng(path("picture.png"), PngKind::Rgb8);
  GpBitmap* bitmap;
  ASSERT_EQ(decode(path("picture.png"), &bitmap), Ok);
  EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
  UINT width = 77;
  EXPECT_NE(GdipGetImageWidth(bitmap, &width), Ok);
  EXPECT_EQ(width, 77u);
  EXPECT_NE(GdipDisposeImage(bitmap), Ok);
}

}  // namespace

// --- BMP variants --------------------------------------------------------------------------------

// A BMP written from its description, and the pixels it stands for (the writer's own model):
// the picture is a pattern of palette indices or of colours, quantised to the file's masks.
struct BmpVariant {
  const char* name;
  std::uint32_t header;  // 12 (OS/2 core), 40, 108 (V4) or 124 (V5)
  int bits;
  std::uint32_t compression;  // 0 BI_RGB, 3 BI_BITFIELDS
  std::uint32_t masks[4];     // red, green, blue, alpha (bitfields only)
  int paletteEntries;         // written to the file
  std::uint32_t colorsUsed;   // biClrUsed (info headers only)
  bool topDown;
};

constexpr int kBmpWidth = 7;  // odd: rows need padding, and the last byte of a 1-bit row is partial
constexpr int kBmpHeight = 3;

std::uint32_t paletteColor(int i) {  // BGR of entry i
  return static_cast<std::uint32_t>((i * 37 + 11) % 256) | ((i * 91 + 3) % 256) << 8 |
         ((255 + 256 - i * 13 % 256) % 256) << 16;
}
int paletteIndex(int x, int y, int bits) { return (x * 3 + y * 5 + 1) % (1 << bits); }
Rgba patternColor(int x, int y) {
  return {(x * 40 + 7) % 256, (y * 90 + 30) % 256, (x * y * 25 + 200) % 256,
          (x * 30 + y * 60) % 256};
}
int scaled(int value8, std::uint32_t mask, bool& present) {  // 8 bits to the mask and back
  present = mask != 0;
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const std::uint32_t maximum = mask >> shift;
  const std::uint32_t stored = (static_cast<std::uint32_t>(value8) * maximum + 127) / 255;
  return static_cast<int>((stored * 255 + maximum / 2) / maximum);
}
std::uint32_t packed(const Rgba& c, const std::uint32_t masks[4]) {
  const int values[4] = {c.r, c.g, c.b, c.a};
  std::uint32_t out = 0;
  for (int k = 0; k < 4; ++k) {
    if (masks[k] == 0) continue;
    int shift = 0;
    while (((masks[k] >> shift) & 1) == 0) ++shift;
    const std::uint32_t maximum = masks[k] >> shift;
    out |= ((static_cast<std::uint32_t>(values[k]) * maximum + 127) / 255) << shift;
  }
  return out;
}

std::vector<std::uint8_t> writeBmp(const BmpVariant& v, std::vector<Rgba>& expected) {
  const std::uint32_t masks555[4] = {0x7C00, 0x03E0, 0x001F, 0};
  const std::uint32_t masks888[4] = {0xFF0000, 0xFF00, 0xFF, 0};
  const std::uint32_t* masks = v.compression == 3 ? v.masks : v.bits == 16 ? masks555 : masks888;
  const bool core = v.header == 12;
  std::vector<std::uint8_t> out = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  put32(out, v.header);
  if (core) {
    put16(out, kBmpWidth);
    put16(out, kBmpHeight);
    put16(out, 1);
    put16(out, static_cast<std::uint32_t>(v.bits));
  } else {
    put32(out, kBmpWidth);
    put32(out, static_cast<std::uint32_t>(v.topDown ? -kBmpHeight : kBmpHeight));
    put16(out, 1);
    put16(out, static_cast<std::uint32_t>(v.bits));
    put32(out, v.compression);
    for (int i = 0; i < 3; ++i) put32(out, 0);
    put32(out, v.colorsUsed);
    put32(out, 0);
    if (v.compression == 3) {
      for (int k = 0; k < (v.header > 40 ? 4 : 3); ++k) put32(out, v.masks[k]);
    }
    if (v.header > 40) out.resize(14 + v.header, 0);
  }
  for (int i = 0; i < v.paletteEntries; ++i) {
    const std::uint32_t c = paletteColor(i);
    out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
    out.push_back(static_cast<std::uint8_t>(c >> 16));
    if (!core) out.push_back(0x5A);  // reserved: not alpha
  }
  const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
  out[10] = static_cast<std::uint8_t>(offset);
  out[11] = static_cast<std::uint8_t>(offset >> 8);
  const std::size_t stride = ((kBmpWidth * v.bits + 31) / 32) * 4;
  const int usable = v.bits > 8 ? 0
                     : v.colorsUsed != 0
                         ? std::min<int>(static_cast<int>(v.colorsUsed), v.paletteEntries)
                         : v.paletteEntries;
  expected.assign(kBmpWidth * kBmpHeight, {});
  for (int fileRow = 0; fileRow < kBmpHeight; ++fileRow) {
    const int y = v.topDown ? fileRow : kBmpHeight - 1 - fileRow;  // picture row, top first
    std::vector<std::uint8_t> row(stride, 0);
    for (int x = 0; x < kBmpWidth; ++x) {
      Rgba& want = expected[static_cast<std::size_t>(y) * kBmpWidth + x];
      if (v.bits <= 8) {
        const int index = paletteIndex(x, y, v.bits);
        const int perByte = 8 / v.bits;
        row[x / perByte] |= static_cast<std::uint8_t>(index << (8 - v.bits * (x % perByte + 1)));
        const std::uint32_t c = index < usable ? paletteColor(index) : 0;
        want = {static_cast<int>(c >> 16 & 255), static_cast<int>(c >> 8 & 255),
                static_cast<int>(c & 255), 255};
        continue;
      }
      const Rgba c = patternColor(x, y);
      if (v.bits == 24) {
        row[3 * x] = static_cast<std::uint8_t>(c.b);
        row[3 * x + 1] = static_cast<std::uint8_t>(c.g);
        row[3 * x + 2] = static_cast<std::uint8_t>(c.r);
        want = opaque(c);
        continue;
      }
      std::uint32_t value = packed(c, masks);
      if (v.compression == 0 && v.bits == 32) value |= 0x7Fu << 24;  // not alpha
      for (int b = 0; b < v.bits / 8; ++b)
        row[static_cast<std::size_t>(x) * (v.bits / 8) + b] =
            static_cast<std::uint8_t>(value >> 8 * b);
      bool present;
      want.r = scaled(c.r, masks[0], present);
      want.g = scaled(c.g, masks[1], present);
      want.b = scaled(c.b, masks[2], present);
      want.a = v.compression == 3 && v.header > 40 ? scaled(c.a, masks[3], present) : 255;
      if (v.compression == 3 && v.header > 40 && !present) want.a = 255;
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

const BmpVariant kBmpVariants[] = {
    {"Palette1", 40, 1, 0, {}, 2, 0, false},
    {"Palette4", 40, 4, 0, {}, 16, 0, false},
    {"Palette8", 40, 8, 0, {}, 256, 0, false},
    {"Palette8ShortClrUsed", 40, 8, 0, {}, 20, 20, false},  // indices past 20 are black
    {"Palette4ShortNoClrUsed", 40, 4, 0, {}, 5, 0, false},  // the palette ends at the pixels
    {"Palette8TopDown", 40, 8, 0, {}, 256, 0, true},
    {"Core1", 12, 1, 0, {}, 2, 0, false},
    {"Core4", 12, 4, 0, {}, 16, 0, false},
    {"Core8", 12, 8, 0, {}, 256, 0, false},
    {"Core24", 12, 24, 0, {}, 0, 0, false},
    {"Rgb555", 40, 16, 0, {}, 0, 0, false},
    {"Bitfields565", 40, 16, 3, {0xF800, 0x07E0, 0x001F, 0}, 0, 0, false},
    {"V4Bitfields4444Alpha", 108, 16, 3, {0x0F00, 0x00F0, 0x000F, 0xF000}, 0, 0, false},
    {"Bitfields32", 40, 32, 3, {0x000003FF, 0x000FFC00, 0x3FF00000, 0}, 0, 0, false},
    {"V5Bitfields32Alpha",
     124,
     32,
     3,
     {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
     0,
     0,
     true},
    {"V5Bitfields32NoAlphaMask", 124, 32, 3, {0x00FF0000, 0x0000FF00, 0x000000FF, 0}, 0, 0, false},
    {"Rgb24", 40, 24, 0, {}, 0, 0, false},
    {"Rgb24TopDown", 40, 24, 0, {}, 0, 0, true},
    {"Rgb32IgnoresTheFourthByte", 40, 32, 0, {}, 0, 0, false},
    {"V5Rgb32IgnoresTheFourthByte", 124, 32, 0, {}, 0, 0, true},
};

class GdiplusBmpTest : public GdiplusImageTest, public ::testing::WithParamInterface<BmpVariant> {};
void PrintTo(const BmpVariant& v, std::ostream* out) { *out << v.name; }

// Locks the decoded file and compares every pixel, top row first.
void expectPixels(GpBitmap* bitmap, int width, int height, const std::vector<Rgba>& want) {
  GpRect all = {0, 0, width, height};
  BitmapData data = {};
  ASSERT_EQ(GdipBitmapLockBits(bitmap, &all, ImageLockModeRead, PixelFormat32bppARGB, &data), Ok);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgba got = pixelAt(data, x, y), w = want[static_cast<std::size_t>(y) * width + x];
      EXPECT_TRUE(got.r == w.r && got.g == w.g && got.b == w.b && got.a == w.a)
          << "pixel (" << x << ", " << y << "): got " << got.r << "," << got.g << "," << got.b
          << "," << got.a << " want " << w.r << "," << w.g << "," << w.b << "," << w.a;
    }
  }
  GdipBitmapUnlockBits(bitmap, &data);
}

TEST_P(GdiplusBmpTest, DecodesEveryPixel) {
  std::vector<Rgba> want;
  writeBytes(path("variant.bmp"), writeBmp(GetParam(), want));
  GpBitmap* bitmap;
  ASSERT_EQ(decode(path("variant.bmp"), &bitmap), Ok);
  expectPixels(bitmap, kBmpWidth, kBmpHeight, want);
  GdipDisposeImage(bitmap);
}

INSTANTIATE_TEST_SUITE_P(Variants, GdiplusBmpTest, ::testing::ValuesIn(kBmpVariants),
                         [](const ::testing::TestParamInfo<BmpVariant>& v) {
                           return std::string(v.param.name);
                         });

// An 8-bit (or 4-bit) RLE file of `width` x `height` from its data; a palette of 16 entries.
std::vector<std::uint8_t> rleBmp(int bits, int width, int height,
                                 const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> out = {'B', 'M'};
  const std::uint32_t offset = 14 + 40 + 16 * 4;
  put32(out, offset + static_cast<std::uint32_t>(data.size()));
  put32(out, 0);
  put32(out, offset);
  put32(out, 40);
  put32(out, static_cast<std::uint32_t>(width));
  put32(out, static_cast<std::uint32_t>(height));
  put16(out, 1);
  put16(out, static_cast<std::uint32_t>(bits));
  put32(out, bits == 8 ? 1 : 2);
  put32(out, static_cast<std::uint32_t>(data.size()));
  put32(out, 0);
  put32(out, 0);
  put32(out, 16);
  put32(out, 0);
  for (int i = 0; i < 16; ++i) put32(out, paletteColor(i));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

Rgba entry(int i) {
  const std::uint32_t c = paletteColor(i);
  return {static_cast<int>(c >> 16 & 255), static_cast<int>(c >> 8 & 255),
          static_cast<int>(c & 255), 255};
}

// Runs, absolute runs (odd length, padded), a delta, ends of line and of bitmap; what the data
// skips is transparent black. Rows are given bottom first, as the file holds them.
TEST_F(GdiplusImageTest, RleBitmapsDecodeRunsDeltasAndSkippedPixels) {
  const Rgba none = {0, 0, 0, 0};
  struct Case {
    const char* name;
    int bits;
    std::vector<std::uint8_t> data;
  } cases[] = {
      {"rle8.bmp", 8, {3, 1, 0, 3, 2, 3,  4, 0, 0, 0,          // row 0: 1 1 1 2 3 4, end of line
                       2, 5, 0, 2, 2, 1,                       // row 1: 5 5, then 2 right and 1 up
                       2, 6, 0, 0,                             // row 2 from x 4: 6 6
                       0, 4, 7, 8, 9, 10, 0, 1}},              // row 3: 7 8 9 10, end of bitmap
      {"rle4.bmp", 4, {3, 0x12, 0,    3,    0x23, 0x40, 0, 0,  // row 0: 1 2 1 2 3 4
                       2, 0x55, 0,    2,    2,    1,           // row 1: 5 5, delta
                       2, 0x66, 0,    0,                       // row 2 from x 4: 6 6
                       0, 4,    0x78, 0x9A, 0,    1}},         // row 3: 7 8 9 10
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool four = c.bits == 4;
    const std::vector<Rgba> want = {// top row (file row 3) first
                                    entry(7),
                                    entry(8),
                                    entry(9),
                                    entry(10),
                                    none,
                                    none,  //
                                    none,
                                    none,
                                    none,
                                    none,
                                    entry(6),
                                    entry(6),  //
                                    entry(5),
                                    entry(5),
                                    none,
                                    none,
                                    none,
                                    none,  //
                                    entry(1),
                                    entry(four ? 2 : 1),
                                    entry(1),
                                    entry(four ? 3 : 2),
                                    entry(four ? 4 : 3),
                                    four ? entry(4) : entry(4)};
    std::vector<Rgba> expected = want;
    if (!four) expected[18 + 5] = entry(4);
    if (four) {  // 1 2 1 | 2 3 4... the absolute run is 2 3 4, so row 0 is 1 2 1 2 3 4
      expected[18 + 3] = entry(2);
      expected[18 + 4] = entry(3);
      expected[18 + 5] = entry(4);
    } else {  // 1 1 1 | 2 3 4
      expected[18 + 1] = entry(1);
      expected[18 + 3] = entry(2);
      expected[18 + 4] = entry(3);
    }
    writeBytes(path(c.name), rleBmp(c.bits, 6, 4, c.data));
    GpBitmap* bitmap;
    ASSERT_EQ(decode(path(c.name), &bitmap), Ok);
    expectPixels(bitmap, 6, 4, expected);
    GdipDisposeImage(bitmap);
  }
}

// The data must reach the last row, by runs, ends of line or deltas, or end the bitmap (the rows
// after it are blank); data that runs out before either leaves the picture undescribed, and
// nothing is allocated for it.
TEST_F(GdiplusImageTest, RleDataMustReachItsLastRowOrEndTheBitmap) {
  struct Case {
    const char* name;
    int width, height;
    std::vector<std::uint8_t> data;
    GpStatus status;
  } cases[] = {
      {"delta_to_last_row.bmp", 255, 256, {0, 2, 0, 255, 0, 1}, Ok},
      {"delta_a_row_short_then_nothing.bmp", 255, 256, {0, 2, 0, 254}, GenericError},
      {"ends_of_line_to_last_row.bmp", 2, 3, {0, 0, 0, 0, 2, 1, 0, 1}, Ok},
      {"end_of_bitmap_a_row_early.bmp", 2, 3, {0, 0, 2, 1, 0, 1}, Ok},
      {"data_runs_out.bmp", 4, 3, {4, 1, 0, 0}, GenericError},
      {"data_runs_out_in_a_delta.bmp", 4, 3, {0, 2, 1}, GenericError},
      // 4096 x 4096 from a few bytes, as sprites skipped by deltas are: shown, as GDI+ shows it.
      {"sparse_4096.bmp", 4096, 4096,
       [] {
         std::vector<std::uint8_t> d = {2, 1};
         for (int i = 0; i < 4095 / 255; ++i) d.insert(d.end(), {0, 2, 0, 255});
         d.insert(d.end(), {0, 2, 0, 4095 % 255, 0, 1});
         return d;
       }(),
       Ok},
      {"ends_at_once.bmp", 1024, 1024, {0, 1}, Ok},
  };
  for (const Case& c : cases) expectDecodes(c.name, rleBmp(8, c.width, c.height, c.data), c.status);
}

TEST_F(GdiplusImageTest, RowsAfterAnRleEndOfBitmapAreTransparentBlack) {
  writeBytes(path("end_of_bitmap.bmp"), rleBmp(8, 2, 3, {2, 1, 0, 1}));
  GpBitmap* bitmap;
  ASSERT_EQ(decode(path("end_of_bitmap.bmp"), &bitmap), Ok);
  const Rgba none = {0, 0, 0, 0};
  expectPixels(bitmap, 2, 3, {none, none, none, none, entry(1), entry(1)});
  GdipDisposeImage(bitmap);
}

// Uncompressed rows must all be in the file: exactly enough decodes, a byte less does not.
TEST_F(GdiplusImageTest, UncompressedBmpNeedsEveryRow) {
  std::vector<Rgba> want;
  const std::vector<std::uint8_t> whole = writeBmp(kBmpVariants[16], want);
  writeBytes(path("whole.bmp"), whole);
  writeBytes(path("short.bmp"), std::vector<std::uint8_t>(whole.begin(), whole.end() - 1));
  GpBitmap* bitmap;
  ASSERT_EQ(decode(path("whole.bmp"), &bitmap), Ok);
  GdipDisposeImage(bitmap);
  EXPECT_EQ(decode(path("short.bmp"), &bitmap), OutOfMemory);
  EXPECT_EQ(bitmap, nullptr);
}
