// The X11 platform's GDI+ alone on GIF, TIFF and ICO files: each refuses a claim past its data's
// best ratio before allocating for it, as the texture loader's check does, so that the decoder
// stands alone (the fuzzer drives it directly), and decodes the file at the bound.
#include <gtest/gtest.h>

#include <string>

#include "platform/gdiplus.h"

namespace {

std::basic_string<WCHAR> wide(const std::string& text) {
  return std::basic_string<WCHAR>(text.begin(), text.end());
}

struct Case {
  const char* path;  // from the build's bin/
  bool decoded;
};

const Case kCases[] = {
    {"TestData/formats/gif_at_lzw_bound.gif", true},
    {"TestData/formats/gif_past_lzw_bound.gif", false},
    {"TestData/formats/tiff_at_lzw_bound.tif", true},
    {"TestData/formats/tiff_past_lzw_bound.tif", false},
    {"TestData/formats/tiff_at_packbits_bound.tif", true},
    {"TestData/formats/tiff_past_packbits_bound.tif", false},
    {"TestData/formats/tiff_past_deflate_bound.tif", false},
    {"TestData/formats/tiff_at_ccitt_bound.tif", true},
    {"TestData/formats/tiff_past_ccitt_bound.tif", false},
    {"TestData/formats/tiff_at_raw_bound.tif", true},
    {"TestData/formats/tiff_past_raw_bound.tif", false},
    {"TestData/resources/hostile/huge_claim.gif", false},
    {"TestData/resources/hostile/huge_claim.tif", false},
    {"TestData/resources/hostile/huge_claim.ico", false},
    // Only the first frame is read here; the check refuses the file for Wine's decoder, which
    // reads every frame.
    {"TestData/resources/hostile/huge_later_frame.gif", true},
};

class GdiplusFormatsTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    GdiplusStartupInput input;
    ASSERT_EQ(GdiplusStartup(&m_token, &input, nullptr), Ok);
  }
  void TearDown() override { GdiplusShutdown(m_token); }
  ULONG_PTR m_token = 0;
};

TEST_P(GdiplusFormatsTest, DecodesWhatItsDataCanDescribe) {
  const Case& c = GetParam();
  GpBitmap* bitmap = nullptr;
  const GpStatus status = GdipCreateBitmapFromFile(wide(c.path).c_str(), &bitmap);
  EXPECT_NE(status, FileNotFound) << c.path;
  EXPECT_EQ(status == Ok, c.decoded) << c.path << ": status " << status;
  EXPECT_EQ(bitmap != nullptr, c.decoded);
  if (bitmap != nullptr) GdipDisposeImage(bitmap);
}

INSTANTIATE_TEST_SUITE_P(Bounds, GdiplusFormatsTest, ::testing::ValuesIn(kCases));

}  // namespace
