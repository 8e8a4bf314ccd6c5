// GL3Application::loadTexture against the real GDI+ decoder and driver, and its anisotropy rule.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "gl/GLFunctions.h"
#include "resources/Texture2D.h"
#include "resources/TextureLoader.h"
#include "tests/support/ExposedApplication.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/GdiplusSession.h"

namespace {

// Copied beside the test executable by the build.
const char kPng3x2[] = "TestData/resources/rows_3x2.png";
const char kJpeg3x2[] = "TestData/resources/rows_3x2.jpg";
const char kFloorTile[] = "Content/Textures/classic_floor_tile_diffuse.jpg";

class TextureLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(m_context.error(), ""); }

  static GLint levelParameter(int level, GLenum name) {
    GLint value = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
    return value;
  }
  static GLint textureParameter(GLenum name) {
    GLint value = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
  }

  GdiplusSession m_gdiplus;
  GLTestContext m_context;
  ExposedApplication m_host;
};

TEST_F(TextureLoaderTest, DecodesBottomRowFirstAsBlueGreenRedAlpha) {
  Texture2D* texture = m_host.loadTexture(kPng3x2);
  ASSERT_NE(texture, nullptr);

  EXPECT_EQ(texture->width, 3);
  EXPECT_EQ(texture->height, 2);
  EXPECT_EQ(texture->pitch, 12);
  EXPECT_EQ(texture->format, static_cast<GLenum>(GL_BGRA));
  EXPECT_EQ(texture->type, static_cast<GLenum>(GL_UNSIGNED_BYTE));
  // The picture's bottom row (white, (16, 32, 48, 200), black) comes first, then its top row
  // (red, (0, 255, 0, 128), (0, 0, 255, 64)); each pixel blue, green, red, alpha.
  const std::vector<unsigned char> expected = {
      255, 255, 255, 255, 48, 32,  16, 200, 0,   0, 0, 255,  //
      0,   0,   255, 255, 0,  255, 0,  128, 255, 0, 0, 64,
  };
  EXPECT_EQ(texture->pixels, expected);

  // The texture holds the same pixels.
  ASSERT_NE(texture->textureName, 0u);
  glBindTexture(GL_TEXTURE_2D, texture->textureName);
  std::vector<unsigned char> uploaded(expected.size());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, uploaded.data());
  EXPECT_EQ(uploaded, expected);
  glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(TextureLoaderTest, JpegGivesOpaquePixelsInTheRightRows) {
  Texture2D* texture = m_host.loadTexture(kJpeg3x2);
  ASSERT_NE(texture, nullptr);
  ASSERT_EQ(texture->pixels.size(), 24u);

  // Bottom row (32, 64, 128), top row (224, 160, 96), give or take the JPEG coding.
  const int bottom[3] = {128, 64, 32};  // blue, green, red
  const int top[3] = {96, 160, 224};
  for (int i = 0; i < 6; ++i) {
    const unsigned char* pixel = texture->pixels.data() + 4 * i;
    const int* want = i < 3 ? bottom : top;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(pixel[c], want[c], 8) << "pixel " << i << " byte " << c;
    EXPECT_EQ(pixel[3], 255) << "pixel " << i;
  }
}

TEST_F(TextureLoaderTest, LeavesNoTextureBoundAndFullMipmapChainAndSamplingState) {
  struct Case {
    const char* path;
    int lastLevel;  // floor(log2(largest side))
  };
  for (const Case& c : {Case{kPng3x2, 1}, Case{kFloorTile, 9}}) {
    SCOPED_TRACE(c.path);
    Texture2D* texture = m_host.loadTexture(c.path);
    ASSERT_NE(texture, nullptr);

    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);

    glBindTexture(GL_TEXTURE_2D, texture->textureName);
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), texture->width);
    EXPECT_EQ(levelParameter(c.lastLevel, GL_TEXTURE_WIDTH), 1);
    EXPECT_EQ(levelParameter(c.lastLevel, GL_TEXTURE_HEIGHT), 1);
    EXPECT_EQ(textureParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
}

TEST_F(TextureLoaderTest, ListOwnsEachLoadAndTheSameFileTwiceGivesTwoTextures) {
  Texture2D* first = m_host.loadTexture(kPng3x2);
  Texture2D* second = m_host.loadTexture(kPng3x2);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);

  ASSERT_EQ(m_host.m_textures.size(), 2u);
  EXPECT_EQ(m_host.m_textures[0].get(), first);
  EXPECT_EQ(m_host.m_textures[1].get(), second);
  EXPECT_EQ(m_host.m_textures[0].use_count(), 1) << "the list is the only owner";
  EXPECT_NE(first->textureName, second->textureName);
  EXPECT_TRUE(glIsTexture(first->textureName));
  EXPECT_TRUE(glIsTexture(second->textureName));
}

TEST_F(TextureLoaderTest, UnreadableFilesGiveNullAndLeaveTheListAlone) {
  ASSERT_NE(m_host.loadTexture(kPng3x2), nullptr);
  std::filesystem::create_directories("TestFiles");
  const std::string notAnImage = "TestFiles/TextureLoader_not_an_image.jpg";
  std::ofstream(notAnImage, std::ios::binary) << "this is text, not a JPEG";

  // The last claims 32768 x 32768 in 206 bytes: refused before any decoder allocates for it.
  for (const std::string& path :
       {std::string("TestData/resources/missing.jpg"), notAnImage, std::string(""),
        std::string("TestData/resources/hostile/huge_claim.png")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(m_host.loadTexture(path.c_str()), nullptr);
    EXPECT_EQ(m_host.m_textures.size(), 1u);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
  }
  std::filesystem::remove(notAnImage);
}

// Every hostile file and every path that is not a regular file: null, with no texture made. A
// FIFO with no writer must not hold the open up.
TEST_F(TextureLoaderTest, RefusesHostileFilesAndPathsThatAreNoFiles) {
  const std::string dir = "TestFiles/TextureLoader_refused";
  std::filesystem::create_directories(dir + "/directory.png");
#ifndef _WIN32
  std::filesystem::remove(dir + "/fifo.png");
  ASSERT_EQ(mkfifo((dir + "/fifo.png").c_str(), 0600), 0);
#endif
  std::vector<std::string> paths = {dir + "/directory.png", dir + "/fifo.png"};
  for (const char* name : {"huge_baseline.jpg", "huge_progressive.jpg", "claim_8192_baseline.jpg",
                           "claim_4096_progressive.jpg", "huge_text.png", "huge_claim.png",
                           "truncated_before_iend.png", "progressive_no_dc.jpg"})
    paths.push_back(std::string("TestData/resources/hostile/") + name);
#ifdef _WIN32
  // Wine's decoder refuses a JPEG cut short without its end marker; the platform's own decoder
  // shows it, the missing part grey (below).
  paths.push_back("TestData/resources/hostile/half_texture.jpg");
#endif
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    EXPECT_EQ(m_host.loadTexture(path.c_str()), nullptr);
  }
  EXPECT_TRUE(m_host.m_textures.empty());
  std::filesystem::remove_all(dir);
}

#ifndef _WIN32
// JPEGs cut short after the data that describes their picture are shown, as GDI+ shows them, the
// missing part grey.
TEST_F(TextureLoaderTest, ShowsJpegsCutShortAfterTheirPicture) {
  for (const char* name : {"half_texture.jpg", "half_texture_eoi.jpg"}) {
    SCOPED_TRACE(name);
    const Texture2D* texture =
        m_host.loadTexture((std::string("TestData/resources/hostile/") + name).c_str());
    ASSERT_NE(texture, nullptr);
    EXPECT_GT(texture->width, 0);
    EXPECT_GT(texture->height, 0);
  }
}
#endif

namespace {

// A 24-bit BMP, width x 1 or, top-down, width x |height| (negative height), every row there.
std::string writeBmp(const std::string& path, std::int32_t width, std::int32_t height) {
  const std::size_t rows = static_cast<std::size_t>(height < 0 ? -height : height);
  const std::size_t stride = (3 * static_cast<std::size_t>(width) + 3) / 4 * 4;
  std::vector<unsigned char> b(54 + rows * stride, 0);
  auto put32 = [&b](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<std::uint32_t>(b.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  b[26] = 1;
  b[28] = 24;
  // Row r of the file (the top row first, top-down) is blue r, green 0x40, red 0x80.
  for (std::size_t r = 0; r < rows; ++r)
    for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
      b[54 + r * stride + 3 * x] = static_cast<unsigned char>(r);
      b[54 + r * stride + 3 * x + 1] = 0x40;
      b[54 + r * stride + 3 * x + 2] = 0x80;
    }
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return path;
}

}  // namespace

// Files that end early by their format's own rules are shown on both builds, as GDI+ shows them:
// an RLE bitmap whose end of bitmap leaves its upper rows blank, and a baseline JPEG of a scan
// per component cut after the first (the other components grey).
TEST_F(TextureLoaderTest, ShowsFilesThatEndEarlyByTheirFormatsRules) {
  std::filesystem::create_directories("TestFiles");
  // 2 x 3, BI_RLE8, a palette of one white entry: a run of 2 in the bottom row, then the end.
  std::vector<unsigned char> rle(54, 0);
  auto put32 = [&rle](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) rle[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  rle[0] = 'B';
  rle[1] = 'M';
  put32(10, 58);  // the data's offset
  put32(14, 40);
  put32(18, 2);
  put32(22, 3);
  rle[26] = 1;
  rle[28] = 8;
  put32(30, 1);  // BI_RLE8
  put32(46, 1);  // palette entries
  rle.insert(rle.end(), {255, 255, 255, 0, 2, 0, 0, 1});
  put32(2, static_cast<std::uint32_t>(rle.size()));
  const std::string rlePath = "TestFiles/TextureLoader_rle_end_of_bitmap.bmp";
  std::ofstream(rlePath, std::ios::binary)
      .write(reinterpret_cast<const char*>(rle.data()), static_cast<std::streamsize>(rle.size()));
  const Texture2D* bitmap = m_host.loadTexture(rlePath.c_str());
  ASSERT_NE(bitmap, nullptr);
  ASSERT_EQ(bitmap->pixels.size(), 24u);
  // The bottom row white and opaque; the rows the data never reached blank (transparent black)
  // natively. Wine's decoder leaves them as its memory held them.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bitmap->pixels[static_cast<std::size_t>(i)], 255) << i;
#ifndef _WIN32
  for (int i = 8; i < 24; ++i) EXPECT_EQ(bitmap->pixels[static_cast<std::size_t>(i)], 0) << i;
#endif

  const Texture2D* jpeg =
      m_host.loadTexture("TestData/resources/hostile/baseline_first_of_three_scans.jpg");
  ASSERT_NE(jpeg, nullptr);
  EXPECT_EQ(jpeg->width, 64);
  // The first component alone is the picture's brightness, in grey.
  for (std::size_t at = 0; at < jpeg->pixels.size(); at += 4 * 97) {
    EXPECT_NEAR(jpeg->pixels[at], jpeg->pixels[at + 1], 6) << at;
    EXPECT_NEAR(jpeg->pixels[at + 2], jpeg->pixels[at + 1], 6) << at;
  }
  std::filesystem::remove(rlePath);
}

TEST_F(TextureLoaderTest, TopDownBmpGivesItsBottomRowFirst) {
  std::filesystem::create_directories("TestFiles");
  const std::string path = writeBmp("TestFiles/TextureLoader_top_down.bmp", 2, -3);
  Texture2D* texture = m_host.loadTexture(path.c_str());
  ASSERT_NE(texture, nullptr);
  ASSERT_EQ(texture->height, 3);
  ASSERT_EQ(texture->pixels.size(), 24u);
  // The file's last row (blue 2) is the picture's bottom row.
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(texture->pixels[8 * row], 2 - row);
    EXPECT_EQ(texture->pixels[8 * row + 3], 255);
  }
  std::filesystem::remove(path);
}

// The driver's largest texture is accepted, one pixel more is refused before any decoding.
TEST_F(TextureLoaderTest, LoadsAPictureAsLargeAsTheDriverTakesAndNoLarger) {
  GLint limit = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
  ASSERT_GT(limit, 0);
  std::filesystem::create_directories("TestFiles");
  const std::string at = writeBmp("TestFiles/TextureLoader_at_limit.bmp", limit, 1);
  const std::string past = writeBmp("TestFiles/TextureLoader_past_limit.bmp", limit + 1, 1);
  const std::string tall = writeBmp("TestFiles/TextureLoader_tall.bmp", 1, -(limit + 1));
  const Texture2D* texture = m_host.loadTexture(at.c_str());
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width, limit);
  glBindTexture(GL_TEXTURE_2D, texture->textureName);
  EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), limit) << "the driver took the picture";
  glBindTexture(GL_TEXTURE_2D, 0);
  EXPECT_EQ(m_host.loadTexture(past.c_str()), nullptr);
  EXPECT_EQ(m_host.loadTexture(tall.c_str()), nullptr);
  EXPECT_EQ(m_host.m_textures.size(), 1u);
  for (const std::string& path : {at, past, tall}) std::filesystem::remove(path);
}

// A flat PNG as wide as this driver's limit packs into about a kilobyte; it is shown.
TEST_F(TextureLoaderTest, FlatPngAtTheLimitLoadsAndOnePixelWiderDoesNot) {
  GLint limit = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
  if (limit != 16384) GTEST_SKIP() << "the fixtures are made for a limit of 16384, not " << limit;
  const Texture2D* texture = m_host.loadTexture("TestData/resources/hostile/flat_16384x16.png");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width, 16384);
  EXPECT_EQ(texture->height, 16);
  EXPECT_EQ(m_host.loadTexture("TestData/resources/hostile/flat_16385x16.png"), nullptr);
}

// Text and profile chunks go before decoding; the pixels are what they were.
TEST_F(TextureLoaderTest, PngWithTextAndProfileChunksGivesTheSamePixels) {
  const Texture2D* plain = m_host.loadTexture(kPng3x2);
  ASSERT_NE(plain, nullptr);
  std::ifstream in(kPng3x2, std::ios::binary);
  std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Chunks with wrong CRCs: a decoder that read them would have to refuse or skip them.
  const std::string chunks = std::string("\0\0\0\x05zTXtab\0\0x....", 17) +
                             std::string("\0\0\0\x05iCCPab\0\0x....", 17) +
                             std::string("\0\0\0\x04iTXtabcd....", 16);
  png.insert(33, chunks);
  std::filesystem::create_directories("TestFiles");
  const std::string path = "TestFiles/TextureLoader_chunks.png";
  std::ofstream(path, std::ios::binary) << png;
  const Texture2D* texture = m_host.loadTexture(path.c_str());
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->pixels, plain->pixels);
  std::filesystem::remove(path);
}

TEST_F(TextureLoaderTest, AppliesTheAnisotropyTheRuleAsksFor) {
  GLint driverMaximum = 0;
  glGetIntegerv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &driverMaximum);
  if (glGetError() != GL_NO_ERROR || driverMaximum < 4) {
    GTEST_SKIP() << "the driver offers no anisotropic filtering of degree 4";
  }
  struct Case {
    int requested;
    int maximum;
    GLint expected;  // 1: the GL default, nothing set
  };
  for (const Case& c : {Case{1, driverMaximum, 1}, Case{2, driverMaximum, 2},
                        Case{-1, driverMaximum, driverMaximum}, Case{-1, 1, 1}}) {
    SCOPED_TRACE(::testing::Message() << "requested " << c.requested << " maximum " << c.maximum);
    m_host.m_requestedAnisotropy = c.requested;
    m_host.m_maxAnisotropy = c.maximum;
    Texture2D* texture = m_host.loadTexture(kPng3x2);
    ASSERT_NE(texture, nullptr);
    glBindTexture(GL_TEXTURE_2D, texture->textureName);
    EXPECT_EQ(textureParameter(GL_TEXTURE_MAX_ANISOTROPY_EXT), c.expected);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
}

TEST(AnisotropyDegreeTest, SetsOnlyWhenWantedAndOffered) {
  struct Case {
    int requested;
    int maximum;
    int degree;  // 0: no anisotropy parameter
  };
  const Case cases[] = {
      {1, 16, 0},    // the default leaves filtering off even when the driver offers 16
      {0, 16, 0},    //
      {-2, 16, 0},   // negative values other than -1 are no request
      {2, 16, 2},    //
      {8, 16, 8},    //
      {15, 16, 15},  //
      {16, 16, 16},  //
      {32, 16, 16},  // clamped to the driver's limit
      {-1, 16, 16},  // the most the driver offers
      {-1, 2, 2},    //
      {8, 1, 0},     // no anisotropic filtering in the driver
      {-1, 1, 0},    //
      {8, 0, 0},     //
  };
  for (const Case& c : cases) {
    EXPECT_EQ(anisotropyDegree(c.requested, c.maximum), c.degree)
        << "requested " << c.requested << " maximum " << c.maximum;
  }
}

}  // namespace
