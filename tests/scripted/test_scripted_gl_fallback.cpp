// The scripted driver's fallback: any OpenGL core function links and answers as a no-op, so a
// scene may call what the driver does not script.
#include "gl/GLFunctions.h"
#include "platform/scripted/scripted_gl_fallback.h"
#include "tests/scripted/ScriptedTest.h"

using ::testing::ElementsAre;

namespace {

class ScriptedGLFallbackTest : public FrameworkTest {};

TEST_F(ScriptedGLFallbackTest, ASceneCallsWhatTheDriverDoesNotScript) {
  CurrentContext context;
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
  const GLushort indices[] = {0, 1, 2};
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, sizeof(indices), indices);
  EXPECT_EQ(glMapBuffer(GL_ELEMENT_ARRAY_BUFFER, GL_WRITE_ONLY), nullptr);
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), 0u);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);  // 1.1, without a scripted double
  glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
  EXPECT_THAT(script::trace({"wglGetProcAddress"}),
              ElementsAre("wglGetProcAddress(glGenBuffers) -> found",
                          "wglGetProcAddress(glBindBuffer) -> found",
                          "wglGetProcAddress(glBufferSubData) -> found",
                          "wglGetProcAddress(glMapBuffer) -> found",
                          "wglGetProcAddress(glCheckFramebufferStatus) -> found"));
}

TEST_F(ScriptedGLFallbackTest, AnswersExactCoreNamesOnly) {
  // The first and last names of the table, and one between.
  EXPECT_NE(scriptedGLFallback("glActiveShaderProgram"), nullptr);
  EXPECT_NE(scriptedGLFallback("glWaitSync"), nullptr);
  EXPECT_NE(scriptedGLFallback("glTexStorage2D"), nullptr);
  for (const char* name : {"", "gl", "glBufferSubDat", "glBufferSubDataARB", "glbuffersubdata",
                           "glDrawElements", "glBegin", "wglSwapIntervalEXT", "glZ"})
    EXPECT_EQ(scriptedGLFallback(name), nullptr) << name;
}

TEST_F(ScriptedGLFallbackTest, AMissingEntryPointStillEndsTheProcessAtItsFirstCall) {
  script::current().missingEntryPoints = {"glBufferSubData"};
  CurrentContext context;
  EXPECT_DEATH(glBufferSubData(GL_ARRAY_BUFFER, 0, 0, nullptr),
               "gl/GLEntryPoints\\.cpp:[0-9]+: .*Assertion `pfnBufferSubData != 0' failed");
}

}  // namespace
