// GIF, TIFF and ICO through GL3Application::loadTexture: each kind drawn with the pixels its
// generator encoded (the same under Wine's GDI+ and the platform's own decoder), and the files at
// the structure check's bounds drawn while those a pixel past them are refused.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "resources/Texture2D.h"
#include "resources/TextureLoader.h"
#include "tests/support/ExposedApplication.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/GdiplusSession.h"

namespace {

// Written by tests/resources/data/formats/make_format_images.py at build time.
const std::string kDirectory = "TestData/formats/";

struct Expected {
  std::uint32_t width = 0, height = 0;
  std::vector<unsigned char> bgra;  // top row first
};

bool readExpected(const std::string& name, Expected& expected) {
  std::ifstream in(kDirectory + name + ".bgra", std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
  if (bytes.size() < 8) return false;
  auto le32 = [&bytes](std::size_t at) {
    return bytes[at] | (std::uint32_t{bytes[at + 1]} << 8) | (std::uint32_t{bytes[at + 2]} << 16) |
           (std::uint32_t{bytes[at + 3]} << 24);
  };
  expected.width = le32(0);
  expected.height = le32(4);
  expected.bgra.assign(bytes.begin() + 8, bytes.end());
  return expected.bgra.size() == std::size_t{expected.width} * expected.height * 4;
}

// The first few pixels that differ, as "x,y: got B G R A want B G R A".
std::string differences(const Expected& expected, const std::vector<unsigned char>& topFirst) {
  std::ostringstream out;
  int shown = 0;
  for (std::size_t i = 0; i + 3 < expected.bgra.size() && shown < 6; i += 4) {
    bool same = true;
    for (int c = 0; c < 4; ++c) same = same && expected.bgra[i + c] == topFirst[i + c];
    if (same) continue;
    const std::size_t pixel = i / 4;
    out << "\n  " << pixel % expected.width << "," << pixel / expected.width << ": got";
    for (int c = 0; c < 4; ++c) out << " " << int(topFirst[i + c]);
    out << " want";
    for (int c = 0; c < 4; ++c) out << " " << int(expected.bgra[i + c]);
    ++shown;
  }
  return out.str();
}

class ImageFormatsTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { ASSERT_EQ(m_context.error(), ""); }

  GdiplusSession m_gdiplus;
  GLTestContext m_context;
  ExposedApplication m_host;
};

TEST_P(ImageFormatsTest, DrawsThePixelsThatWereEncoded) {
  const std::string name = GetParam();
  Expected expected;
  bool found = false;
#ifdef _WIN32
  // Where Wine's GDI+ differs from GDI+, the generator says how (make_format_images.py).
  found = readExpected(name + ".wine", expected);
#endif
  if (!found) found = readExpected(name, expected);
  ASSERT_TRUE(found) << "no pixels for " << name;
  std::string path;
  for (const char* extension : {".gif", ".tif", ".ico"})
    if (std::ifstream(kDirectory + name + extension)) path = kDirectory + name + extension;
  ASSERT_FALSE(path.empty()) << name;

  const Texture2D* texture = m_host.loadTexture(path.c_str());
#ifdef _WIN32
  // Wine's GDI+ draws no JPEG in TIFF; GDI+ does, and so does the platform's own decoder.
  if (name.rfind("tiff_jpeg", 0) == 0) {
    EXPECT_EQ(texture, nullptr);
    return;
  }
#endif
  ASSERT_NE(texture, nullptr) << path;
  ASSERT_EQ(texture->width, static_cast<int>(expected.width)) << "height " << texture->height;
  ASSERT_EQ(texture->height, static_cast<int>(expected.height)) << "width " << texture->width;
  // The texture holds the bottom row first.
  const std::size_t stride = std::size_t{expected.width} * 4;
  std::vector<unsigned char> topFirst;
  for (std::size_t row = expected.height; row-- > 0;)
    topFirst.insert(topFirst.end(), texture->pixels.begin() + row * stride,
                    texture->pixels.begin() + (row + 1) * stride);
  // JPEG in TIFF: within JPEG's rounding of the pixels that were encoded.
  if (name.rfind("tiff_jpeg", 0) == 0) {
    ASSERT_EQ(topFirst.size(), expected.bgra.size());
    for (std::size_t i = 0; i < topFirst.size(); ++i)
      ASSERT_NEAR(topFirst[i], expected.bgra[i], 6) << "byte " << i;
    return;
  }
  EXPECT_TRUE(topFirst == expected.bgra) << differences(expected, topFirst);
  if (topFirst != expected.bgra) {
    // What was drawn, beside the test's other files, to look at.
    std::filesystem::create_directories("TestFiles/formats");
    std::ofstream("TestFiles/formats/" + name + ".drawn.bgra", std::ios::binary)
        .write(reinterpret_cast<const char*>(topFirst.data()),
               static_cast<std::streamsize>(topFirst.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(Gif, ImageFormatsTest,
                         ::testing::Values("gif87a", "gif89a_still", "gif_2_colours",
                                           "gif_interlaced", "gif_transparent", "gif_1x1",
                                           "gif_16384x1", "gif_animated", "gif_at_lzw_bound"));
INSTANTIATE_TEST_SUITE_P(
    Tiff, ImageFormatsTest,
    ::testing::Values("tiff_raw", "tiff_lzw", "tiff_lzw_predictor", "tiff_packbits", "tiff_deflate",
                      "tiff_deflate_old", "tiff_big_endian", "tiff_grey", "tiff_grey16",
                      "tiff_rgb16", "tiff_palette8", "tiff_palette4", "tiff_bilevel",
                      "tiff_rgba_unassociated", "tiff_rgba_associated", "tiff_cmyk", "tiff_tiled",
                      "tiff_3_pages", "tiff_g3", "tiff_g4", "tiff_jpeg", "tiff_jpeg_ycbcr",
                      "tiff_at_lzw_bound", "tiff_at_packbits_bound", "tiff_at_ccitt_bound",
                      "tiff_at_raw_bound"));
INSTANTIATE_TEST_SUITE_P(Ico, ImageFormatsTest,
                         ::testing::Values("ico_1bit", "ico_4bit", "ico_8bit", "ico_24bit",
                                           "ico_32bit", "ico_png", "ico_sizes"));

// Each claims a pixel more than its data can describe at the format's best ratio, or (the
// committed hostile files) far more.
class RefusedFormatsTest : public ImageFormatsTest {};

TEST_P(RefusedFormatsTest, RefusesAClaimItsDataCannotDescribe) {
  const std::string path = GetParam();
  ASSERT_TRUE(std::ifstream(path)) << path;
  EXPECT_EQ(m_host.loadTexture(path.c_str()), nullptr);
  EXPECT_TRUE(m_host.m_textures.empty());
}

INSTANTIATE_TEST_SUITE_P(Bounds, RefusedFormatsTest,
                         ::testing::Values("TestData/formats/gif_past_lzw_bound.gif",
                                           "TestData/formats/tiff_past_lzw_bound.tif",
                                           "TestData/formats/tiff_past_packbits_bound.tif",
                                           "TestData/formats/tiff_past_deflate_bound.tif",
                                           "TestData/formats/tiff_past_ccitt_bound.tif",
                                           "TestData/formats/tiff_past_raw_bound.tif",
                                           "TestData/resources/hostile/huge_claim.gif",
                                           "TestData/resources/hostile/huge_later_frame.gif",
                                           "TestData/resources/hostile/huge_claim.tif",
                                           "TestData/resources/hostile/huge_claim.ico"));

}  // namespace
