// createGLContext and destroyGLContext on the real window system and driver.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "gl/GLFunctions.h"
#include "resources/Texture2D.h"
#include "tests/support/ExposedApplication.h"

namespace {

// Gives each test a real window but no context: tests call createGLContext themselves, which lets
// one of them leave it out and another set m_requestedSamples first.
class GLContextTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(app.createWindow()); }
  void TearDown() override {
    // For tests that already called closeWindowAndTearDown this is a second pass, so both calls
    // have to accept that nothing is left to release.
    app.discardWindow();
    app.destroyGLContext();
  }

  // As run does it: the window is gone before the context is torn down.
  void closeWindowAndTearDown() {
    app.discardWindow();
    app.destroyGLContext();
  }

  ExposedApplication app;
};

// requested goes into m_requestedSamples, where -1 asks for the best available; samples is what
// GL_SAMPLES must then report, so a request for 16 expects 0.
struct SamplesCase {
  const char* name;
  int requested;
  int samples;
};

class GLContextSamplesTest : public GLContextTest,
                             public ::testing::WithParamInterface<SamplesCase> {};

TEST_P(GLContextSamplesTest, MakesAForwardCompatibleOpenGL3ContextCurrent) {
  // Set before createGLContext, since the request decides the pixel format and a window takes only
  // one.
  app.m_requestedSamples = GetParam().requested;
  app.createGLContext();
  ASSERT_NE(app.m_hDC, nullptr);
  ASSERT_NE(app.m_hRC, nullptr);
  EXPECT_EQ(wglGetCurrentContext(), app.m_hRC);
  EXPECT_EQ(wglGetCurrentDC(), app.m_hDC);

  // samples starts at -1 because two cases expect 0: a query that wrote nothing would otherwise
  // pass.
  GLint major = 0, flags = 0, samples = -1;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
  glGetIntegerv(GL_SAMPLES, &samples);
  EXPECT_GE(major, 3);
  EXPECT_TRUE(flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT);
  EXPECT_EQ(samples, GetParam().samples);

  // The dummy windows' quit messages were theirs; none is left for the frame loop.
  EXPECT_FALSE(takeQuitMessage());
  EXPECT_FALSE(isClassRegistered("DummyGLWindowClass"));
}

INSTANTIATE_TEST_SUITE_P(Requests, GLContextSamplesTest,
                         ::testing::Values(SamplesCase{"BestAvailable", -1, 4},
                                           SamplesCase{"None", 0, 0}, SamplesCase{"Four", 4, 4},
                                           // Nothing matched: the ordinary choice.
                                           SamplesCase{"Sixteen", 16, 0}),
                         [](const ::testing::TestParamInfo<SamplesCase>& param) {
                           return param.param.name;
                         });

TEST_F(GLContextTest, ReadsTheMaximumAnisotropyWhereTheExtensionIsListed) {
  app.createGLContext();
  // Which branch runs depends on the driver: a listed extension must give more than 1, and without
  // it the value has to be 1.
  if (isExtensionSupported("GL_EXT_texture_filter_anisotropic"))
    EXPECT_GT(app.m_maxAnisotropy, 1);
  else
    EXPECT_EQ(app.m_maxAnisotropy, 1);
}

TEST_F(GLContextTest, TeardownLeavesNothingCurrentAndUnregistersTheClass) {
  app.createGLContext();
  GLuint name = 0;
  glGenTextures(1, &name);
  auto texture = std::make_shared<Texture2D>();
  texture->textureName = name;
  // Puts a live texture name in the list, so the teardown runs with a non-empty m_textures; the
  // size check below expects the entry to remain.
  app.m_textures.push_back(texture);

  closeWindowAndTearDown();
  EXPECT_EQ(app.m_hRC, nullptr);
  EXPECT_EQ(app.m_hDC, nullptr);
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  EXPECT_FALSE(isClassRegistered("GL3ApplicationWindowClass"));
  EXPECT_EQ(app.m_textures.size(), 1u) << "the list itself stays";

  // Again: nothing left to release, and no harm.
  app.destroyGLContext();
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
}

TEST_F(GLContextTest, TeardownWithoutAContextStillUnregistersTheClass) {
  // createGLContext was not called here, so there is no context to release, yet the window class
  // must still go.
  closeWindowAndTearDown();
  EXPECT_EQ(app.m_hDC, nullptr);
  EXPECT_FALSE(isClassRegistered("GL3ApplicationWindowClass"));
}

TEST_F(GLContextTest, AFailedCreationIsReleasedByTheTeardown) {
  app.createGLContext();
  // A window's pixel format is set once: another one (multisampled now) is refused.
  app.m_requestedSamples = -1;
  // ADD_FAILURE is not fatal, so the teardown checks below run even if the second call does not
  // throw.
  try {
    app.createGLContext();
    ADD_FAILURE() << "a second pixel format was accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "SetPixelFormat() failed.");
  }
  closeWindowAndTearDown();
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  EXPECT_EQ(app.m_hRC, nullptr);
  EXPECT_EQ(app.m_hDC, nullptr);
}

}  // namespace
