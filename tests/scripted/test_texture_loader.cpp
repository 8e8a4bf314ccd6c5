// GL3Application::loadTexture on the scripted platform, where the decoder's row stride can be
// what a test chooses: the copy into the record's pixels whatever the stride.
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
