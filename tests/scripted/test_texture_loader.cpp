// GL3Application::loadTexture on the scripted platform, where the decoder's row stride can be
// what a test chooses: the copy into the record's pixels whatever the stride; and the GL's
// texture limit, the one open of the file, and every failure of reading it.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "resources/Texture2D.h"
#include "tests/scripted/ScriptedTest.h"

namespace {

struct StrideCase {
  const char* name;
  int stride;  // bytes from one row of the locked bitmap to the next
};

void PrintTo(const StrideCase& c, std::ostream* os) { *os << c.name; }

class TextureStrideTest : public FrameworkTest, public ::testing::WithParamInterface<StrideCase> {};

// A 3 x 2 picture: the record holds 24 bytes, the bottom row first, and none of the bytes that
// pad the decoder's rows.
TEST_P(TextureStrideTest, CopiesEachRowAndNoPadding) {
  // A real file, so that the look at its structure passes; the script answers the decoding.
  const char kPath[] = "Content/Textures/classic_floor_tile_diffuse.jpg";
  script::current().bitmaps[kPath] = script::patternBitmap(3, 2, GetParam().stride);
  ULONG_PTR token = 0;
  GdiplusStartupInput input;
  input.GdiplusVersion = 1;
  ASSERT_EQ(GdiplusStartup(&token, &input, NULL), Ok);
  {
    CurrentContext context;
    ExposedApplication app;
    const Texture2D* texture = app.loadTexture(kPath);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->pitch, 12);
    // Pixel (x, y), y from the top, is (x, y, 0x80 + y, 255); padding bytes are 0xEE.
    const std::vector<unsigned char> expected = {
        0, 1, 0x81, 255, 1, 1, 0x81, 255, 2, 1, 0x81, 255,   // bottom row
        0, 0, 0x80, 255, 1, 0, 0x80, 255, 2, 0, 0x80, 255};  // top row
    EXPECT_EQ(texture->pixels, expected);
  }
  GdiplusShutdown(token);
}

INSTANTIATE_TEST_SUITE_P(Strides, TextureStrideTest,
                         ::testing::Values(StrideCase{"Packed", 12}, StrideCase{"Padded", 16}),
                         [](const ::testing::TestParamInfo<StrideCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace

namespace {

// A 24-bit BMP of width x height, every row there, written under TestFiles/.
std::string writeBmp(const std::string& name, int width, int height) {
  const std::size_t stride = (3 * static_cast<std::size_t>(width) + 3) / 4 * 4;
  std::vector<unsigned char> b(54 + static_cast<std::size_t>(height) * stride, 0x40);
  auto put32 = [&b](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  std::fill(b.begin(), b.begin() + 54, 0);
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<std::uint32_t>(b.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  b[26] = 1;
  b[28] = 24;
  std::filesystem::create_directories("TestFiles");
  const std::string path = "TestFiles/" + name;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return path;
}

class TextureLimitTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_EQ(GdiplusStartup(&m_token, &m_input, NULL), Ok);
  }
  void TearDown() override {
    if (m_token) GdiplusShutdown(m_token);
  }
  // Nothing of the load is left open: no file, memory block, stream or bitmap.
  static std::vector<std::string> heldByTheLoad() {
    std::vector<std::string> left;
    for (const std::string& line : script::held())
      if (line.rfind("file ", 0) == 0 || line == "memory block" || line == "stream" ||
          line == "bitmap")
        left.push_back(line);
    return left;
  }

  ULONG_PTR m_token = 0;
  GdiplusStartupInput m_input;
};

// The GL's limit read from the current context decides, across and down, before any decoding.
TEST_F(TextureLimitTest, DecodesAPictureAtTheGLLimitAndNeverOnePast) {
  script::current().maxTextureSize = 4;
  const std::string at = writeBmp("limit_at.bmp", 4, 4);
  const std::string wide = writeBmp("limit_wide.bmp", 5, 1);
  const std::string tall = writeBmp("limit_tall.bmp", 1, 5);
  for (const std::string& path : {at, wide, tall})
    script::current().bitmaps[path] = script::patternBitmap(4, 4);
  CurrentContext context;
  ExposedApplication app;

  const Texture2D* texture = app.loadTexture(at.c_str());
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width, 4);
  EXPECT_EQ(script::count("GdipCreateBitmapFromStream"), 1);
  EXPECT_EQ(app.loadTexture(wide.c_str()), nullptr);
  EXPECT_EQ(app.loadTexture(tall.c_str()), nullptr);
  EXPECT_EQ(script::count("GdipCreateBitmapFromStream"), 1) << "a picture past the limit decoded";
  EXPECT_EQ(script::count("CreateFileA"), 3);
  EXPECT_THAT(heldByTheLoad(), ::testing::IsEmpty());
  for (const std::string& path : {at, wide, tall}) std::filesystem::remove(path);
}

// A decoder's picture past the limit (from a format the check does not read) is not uploaded.
TEST_F(TextureLimitTest, RefusesADecodedPicturePastTheLimit) {
  script::current().maxTextureSize = 4;
  std::filesystem::create_directories("TestFiles");
  // A placeable metafile's key: neither the check nor the platform's decoder reads WMF.
  const std::string path = "TestFiles/limit_unknown.wmf";
  std::ofstream(path, std::ios::binary) << "\xD7\xCD\xC6\x9A";
  script::current().bitmaps[path] = script::patternBitmap(5, 1);
  CurrentContext context;
  ExposedApplication app;
  EXPECT_EQ(app.loadTexture(path.c_str()), nullptr);
  EXPECT_EQ(script::count("GdipCreateBitmapFromStream"), 1);
  EXPECT_EQ(script::count("glTexImage2D"), 0);
  EXPECT_THAT(heldByTheLoad(), ::testing::IsEmpty());
  std::filesystem::remove(path);
}

// The file is checked and decoded as it was opened: a FIFO put in its place right after the
// open neither blocks the load nor is read.
TEST_F(TextureLimitTest, UsesTheFileItOpenedWhateverReplacesItAfterwards) {
  const std::string path = writeBmp("swapped.bmp", 2, 2);
  script::current().bitmaps[path] = script::patternBitmap(2, 2);
  script::after("CreateFileA", 1, [path] {
    std::filesystem::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  });
  CurrentContext context;
  ExposedApplication app;
  const Texture2D* texture = app.loadTexture(path.c_str());
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width, 2);
  EXPECT_EQ(script::count("CreateFileA"), 1);
  EXPECT_THAT(heldByTheLoad(), ::testing::IsEmpty());
  // Opened now, the FIFO is refused by its handle's type, at once.
  EXPECT_EQ(app.loadTexture(path.c_str()), nullptr);
  EXPECT_EQ(script::count("GdipCreateBitmapFromStream"), 1);
  EXPECT_THAT(heldByTheLoad(), ::testing::IsEmpty());
  std::filesystem::remove(path);
}

// Every way the reading can fail gives null and leaves nothing open.
TEST_F(TextureLimitTest, ReadingFailuresGiveNullAndLeaveNothingOpen) {
  const std::string path = writeBmp("failing.bmp", 2, 2);
  script::current().bitmaps[path] = script::patternBitmap(2, 2);
  CurrentContext context;
  ExposedApplication app;
  for (const char* failing :
       {"CreateFileA", "GetFileType", "GetFileSizeEx", "GlobalAlloc", "GlobalLock",
        "CreateStreamOnHGlobal", "GdipCreateBitmapFromStream"}) {
    SCOPED_TRACE(failing);
    script::fail(failing, script::count(failing) + 1);
    EXPECT_EQ(app.loadTexture(path.c_str()), nullptr);
    EXPECT_THAT(heldByTheLoad(), ::testing::IsEmpty());
  }
  EXPECT_NE(app.loadTexture(path.c_str()), nullptr) << "each failure was the scripted one";
  EXPECT_THAT(heldByTheLoad(), ::testing::IsEmpty());
  std::filesystem::remove(path);
}

}  // namespace
