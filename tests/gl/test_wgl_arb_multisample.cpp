// Module WGL_ARB_multisample on the real driver: the substring query over the cached extension
// strings, and the choice of a multisampled pixel format.
#include <gtest/gtest.h>

#include "gl/DummyGLWindow.h"
#include "gl/WGL_ARB_multisample.h"
#include "gl/GLFunctions.h"
#include "tests/support/ExposedApplication.h"
#include "tests/support/TestWindow.h"

namespace {

TEST(ExtensionListed, FindsSubstringsWhereTheSetWantsWholeTokens) {
  // The set first: its own dummy window must not meet the one below.
  ASSERT_TRUE(isExtensionSupported("WGL_ARB_create_context"));
  EXPECT_FALSE(isExtensionSupported("WGL_ARB_create"));
  EXPECT_FALSE(isExtensionSupported("GL_ARB_create_context"));

  DummyGLWindow window = DummyGLWindow();
  ASSERT_TRUE(createDummyWindow(window));
  EXPECT_TRUE(isExtensionListed("WGL_ARB_create_context"));
  EXPECT_TRUE(isExtensionListed("WGL_ARB_create"));  // a prefix of a listed name
  // No OpenGL extension of this name exists; it is found inside "WGL_ARB_create_context".
  EXPECT_TRUE(isExtensionListed("GL_ARB_create_context"));
  EXPECT_TRUE(isExtensionListed("GL_ARB_vertex_buffer_object"));  // the OpenGL string
  EXPECT_FALSE(isExtensionListed("wgl_arb_create_context"));
  EXPECT_FALSE(isExtensionListed("GL_NO_such_extension"));
  destroyDummyWindow(window);

  // The strings were kept: the answers need no context any more.
  ASSERT_EQ(wglGetCurrentContext(), nullptr);
  EXPECT_TRUE(isExtensionListed("WGL_ARB_create"));
  EXPECT_TRUE(isExtensionListed("GL_ARB_vertex_buffer_object"));
}

// The sample count of a context on a window of the chosen format, or -1 when the format cannot
// be used.
int samplesOf(int pixelFormat) {
  TestWindow probe;
  if (!probe.setPixelFormat(pixelFormat) || !probe.makeLegacyContextCurrent()) return -1;
  GLint value = -1;
  glGetIntegerv(GL_SAMPLES, &value);
  return value;
}

void expectDummyGone() {
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  EXPECT_FALSE(isClassRegistered("DummyGLWindowClass"));
  EXPECT_FALSE(takeQuitMessage());
}

// The driver here offers no coverage sampling, and its multisampled formats have 4 samples.
TEST(MultisamplePixelFormat, BestAvailableIsTheFourSampleFormat) {
  int pixelFormat = -1;
  chooseBestMultisamplePixelFormat(pixelFormat);
  expectDummyGone();
  ASSERT_GT(pixelFormat, 0);
  EXPECT_EQ(samplesOf(pixelFormat), 4);
}

struct RequestCase {
  const char* name;
  int samples;
  int foundSamples;  // 0: no format
};

class MultisampleRequestTest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(MultisampleRequestTest, AsksForExactlyTheRequestedCount) {
  int pixelFormat = -1;
  chooseMultisamplePixelFormat(GetParam().samples, pixelFormat);
  expectDummyGone();
  if (GetParam().foundSamples == 0) {
    EXPECT_EQ(pixelFormat, 0);
  } else {
    ASSERT_GT(pixelFormat, 0);
    EXPECT_EQ(samplesOf(pixelFormat), GetParam().foundSamples);
  }
}

INSTANTIATE_TEST_SUITE_P(Requests, MultisampleRequestTest,
                         ::testing::Values(RequestCase{"Four", 4, 4}, RequestCase{"Two", 2, 4},
                                           // No fall-back to a smaller count.
                                           RequestCase{"Six", 6, 0}, RequestCase{"Sixteen", 16, 0}),
                         [](const ::testing::TestParamInfo<RequestCase>& param) {
                           return param.param.name;
                         });

}  // namespace
