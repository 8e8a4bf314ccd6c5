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
  writePng(path("too_wide.png"), PngKind::Gray8, 32769, 1);

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool create;
  } cases[] = {
      {"missing.jpg", {}, false},
      {"empty.jpg", {}, true},
      {"text.jpg", {'h', 'e', 'l', 'l', 'o', ',', ' ', 'w', 'o', 'r', 'l', 'd', '\n'}, true},
      {"truncated.jpg", firstHalf(readBytes(path("big.jpg"))), true},
      {"truncated.png", firstHalf(readBytes(path("big.png"))), true},
      {"truncated.bmp", firstHalf(bmpBytes(BmpKind::Bgr24BottomUp, 64, 64)), true},
      {"garbage_after_jpeg_signature.jpg", badJpeg, true},
      {"corrupt_header.png", corruptPng, true},
      {"too_wide.png", readBytes(path("too_wide.png")), true},
      // A header alone that claims 100000 x 100000 pixels must not get them allocated.
      {"huge_claim.bmp", bmpBytes(BmpKind::Bgrx32, 100000, 100000, false), true},
      {"bmp_too_tall.bmp", bmpBytes(BmpKind::Bgr24BottomUp, 1, 40000), true},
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
      "half_texture_eoi.jpg",  // cut short, ended with a marker: was accepted, half grey
      "half_texture.jpg",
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
}

TEST_F(GdiplusImageTest, AFifoFailsWithoutWaitingForAWriter) {
  ASSERT_EQ(mkfifo(path("tile.jpg").c_str(), 0600), 0);
  const Contained result = decodeContained(path("tile.jpg"));
  ASSERT_TRUE(result.finished) << "the open waited for a writer";
  EXPECT_EQ(result.status, AccessDenied);
  EXPECT_TRUE(result.nullBitmap);
}

// libjpeg goes on after corrupt data with a warning; such a picture holds grey or unwritten rows.
TEST_F(GdiplusImageTest, AJpegWithCorruptDataFails) {
  writeJpeg(path("whole.jpg"), JpegKind::Rgb, 64, 64);
  const std::vector<std::uint8_t> whole = readBytes(path("whole.jpg"));
  ASSERT_GT(whole.size(), 4u);
  ASSERT_EQ(whole[whole.size() - 2], 0xFF);
  ASSERT_EQ(whole[whole.size() - 1], 0xD9);
  GpBitmap* bitmap;
  ASSERT_EQ(decode(path("whole.jpg"), &bitmap), Ok);
  GdipDisposeImage(bitmap);

  std::vector<std::uint8_t> extraneous = whole;  // junk between the scan's data and its end
  extraneous.insert(extraneous.end() - 2, 64, 0x5A);
  std::vector<std::uint8_t> endedEarly(whole.begin(), whole.begin() + whole.size() / 2);
  endedEarly.insert(endedEarly.end(), {0xFF, 0xD9});
  std::vector<std::uint8_t> flipped = whole;  // a restart marker where none can be
  flipped[whole.size() / 2] = 0xFF;
  flipped[whole.size() / 2 + 1] = 0xD3;
  struct Case {
    const char* name;
    const std::vector<std::uint8_t>& bytes;
  } cases[] = {{"extraneous.jpg", extraneous},
               {"ended_early.jpg", endedEarly},
               {"stray_marker.jpg", flipped}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(path(c.name), c.bytes);
    EXPECT_NE(decode(path(c.name), &bitmap), Ok);
    EXPECT_EQ(bitmap, nullptr);
  }
}

// Every scan of a progressive file is a pass over all of its coefficients.
TEST_F(GdiplusImageTest, AProgressiveJpegOfTooManyScansFails) {
  // One coefficient a scan, each first sent without its low bit and then refined: 128 scans, a
  // well-formed file.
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
  EXPECT_EQ(decode(path("many_scans.jpg"), &bitmap), GenericError);
  EXPECT_EQ(bitmap, nullptr);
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
