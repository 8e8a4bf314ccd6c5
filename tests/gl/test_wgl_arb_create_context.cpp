// wglCreateContextAttribsARB with the framework's three attribute lists, on the real driver.
#include <gtest/gtest.h>

#include "gl/DummyGLWindow.h"
#include "gl/GLContextAttributes.h"
#include "gl/WGL_ARB_create_context.h"
#include "gl/GLFunctions.h"

namespace {

// A window whose pixel format is set, with no context current.
class CreateContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(createDummyWindow(window));
    // Another name for window.hRC, not a second context: tests may make it current, but none
    // deletes it.
    legacy = window.hRC;
    // Releases the dummy window's context, so that tests start with none current; some of them
    // check for that state after the call.
    wglMakeCurrent(window.hDC, NULL);
  }
  void TearDown() override { destroyDummyWindow(window); }

  DummyGLWindow window = DummyGLWindow();
  HGLRC legacy = NULL;
};

// list is an index into kGLContextAttributeLists, minor the y of the 3.y version expected at
// least, and core whether the profile is checked too.
struct VersionCase {
  const char* name;
  int list;
  int minor;
  bool core;
};

class CreateContextVersionTest : public CreateContextTest,
                                 public ::testing::WithParamInterface<VersionCase> {};

TEST_P(CreateContextVersionTest, GivesAForwardCompatibleContextOfAtLeastTheVersionAsked) {
  const VersionCase& c = GetParam();
  HGLRC context = wglCreateContextAttribsARB(window.hDC, NULL, kGLContextAttributeLists[c.list]);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(wglGetCurrentContext(), nullptr) << "the temporary context is gone again";

  ASSERT_TRUE(wglMakeCurrent(window.hDC, context));
  GLint major = 0, minor = 0, flags = 0, profile = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
  // A driver may return a later version than the one asked for: the 3.2 case needs 30 + 2 = 32,
  // and a 4.6 context gives 46 and passes.
  EXPECT_GE(major * 10 + minor, 30 + c.minor);
  EXPECT_TRUE(flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT);
  EXPECT_FALSE(flags & 0x2 /* GL_CONTEXT_FLAG_DEBUG_BIT */);
  // The profile mask exists from OpenGL 3.2 on, so the 3.1 and 3.0 cases do not query it.
  if (c.core) {
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
  }
  wglMakeCurrent(window.hDC, NULL);
  wglDeleteContext(context);
}

INSTANTIATE_TEST_SUITE_P(Lists, CreateContextVersionTest,
                         ::testing::Values(VersionCase{"Core32", 0, 2, true},
                                           VersionCase{"ForwardCompatible31", 1, 1, false},
                                           VersionCase{"ForwardCompatible30", 2, 0, false}),
                         [](const ::testing::TestParamInfo<VersionCase>& param) {
                           return param.param.name;
                         });

TEST_F(CreateContextTest, KeepsTheCurrentContextCurrent) {
  // With a context current on entry, the call must put back both it and its device context, not
  // just leave none current.
  ASSERT_TRUE(wglMakeCurrent(window.hDC, legacy));
  HGLRC context = wglCreateContextAttribsARB(window.hDC, NULL, kGLContextAttributeLists[0]);
  EXPECT_NE(context, nullptr);
  EXPECT_EQ(wglGetCurrentContext(), legacy);
  EXPECT_EQ(wglGetCurrentDC(), window.hDC);
  wglDeleteContext(context);
}

TEST_F(CreateContextTest, AnswersNullForAVersionTheDriverLacksAndCleansUp) {
  // Name and value pairs closed by a 0; this list asks for version 9.9.
  const int impossible[] = {WGL_CONTEXT_MAJOR_VERSION_ARB, 9, WGL_CONTEXT_MINOR_VERSION_ARB, 9, 0};
  EXPECT_EQ(wglCreateContextAttribsARB(window.hDC, NULL, impossible), nullptr);
  // A failed request must also restore the state from before the call, here no context.
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  // The pointer was kept: a later request still works.
  HGLRC context = wglCreateContextAttribsARB(window.hDC, NULL, kGLContextAttributeLists[2]);
  EXPECT_NE(context, nullptr);
  wglDeleteContext(context);
}

}  // namespace
