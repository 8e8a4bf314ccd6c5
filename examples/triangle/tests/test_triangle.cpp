// The triangle program, run whole on Orlumen's test kit: it draws, quits on Escape, releases
// every OpenGL object it made, and says why when its shaders fail.
#include <gtest/gtest.h>
#include <orlumen/orlumen.h>
#include <orlumen/testing.h>

#include <filesystem>
#include <string>

// The program's entry point (Triangle.cpp).
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

namespace {

using orlumen::testing::SceneRun;
using orlumen::testing::ShaderStage;

const char kCaption[] = "GL3Application Unhandled Exception";

// WinMain ignores its four parameters, so nulls and zero will do. It builds its own Triangle on
// the stack, so no angle or pause state passes from one test to the next.
int runTriangle(SceneRun& run) {
  return run.run([] { return WinMain(NULL, NULL, NULL, 0); });
}

// The key goes down in frame 3 of a possible 100. Three drawn frames show that quit(0), called in
// update(), still lets render() finish that frame.
TEST(Triangle, EscapeQuitsWithZeroAfterTheFrameThatSawIt) {
  SceneRun run(100);
  run.pressKey(3, VK_ESCAPE);
  EXPECT_EQ(runTriangle(run), 0);
  EXPECT_EQ(run.framesDrawn(), 3);
  EXPECT_TRUE(run.messages().empty());
}

TEST(Triangle, DrawsItsTriangleInEveryFrame) {
  SceneRun run(5);
  EXPECT_EQ(runTriangle(run), 0);
  EXPECT_EQ(run.framesDrawn(), 5);
  EXPECT_EQ(run.calls("glDrawArrays"), 5);
  EXPECT_TRUE(run.messages().empty());
}

// Space is held from frame 2 to frame 3 and flips m_paused once, so the run covers both turning
// and paused frames before shutdown() deletes the objects.
TEST(Triangle, LeavesNoOpenGLObjectAlive) {
  SceneRun run(5);
  run.pressKey(2, VK_SPACE).releaseKey(3, VK_SPACE);
  ASSERT_EQ(runTriangle(run), 0);
  EXPECT_EQ(run.liveGLObjects(), std::vector<orlumen::testing::GLObject>());
}

TEST(Triangle, AMissingShaderIsNamedAndEndsWithOne) {
  // A working directory without Content/.
  const std::filesystem::path empty = std::filesystem::current_path() / "no-content";
  std::filesystem::create_directories(empty);
  SceneRun run(10);
  run.workingDirectory(empty.string());
  const int exitCode = runTriangle(run);
  // Removed before the checks, because a failing ASSERT leaves the test at once and would leave
  // the directory behind.
  std::filesystem::remove(empty);
  EXPECT_EQ(exitCode, 1);
  // init() throws before the first frame, so nothing is drawn.
  EXPECT_EQ(run.framesDrawn(), 0);
  ASSERT_EQ(run.messages().size(), 1u);
  EXPECT_EQ(run.messages()[0].text,
            "Error compiling GLSL vertex shader: 'Content/Shaders/triangle.vert'\n\n"
            "Shader info log:\nThe file cannot be opened: it does not exist.\n");
  EXPECT_EQ(run.messages()[0].caption, kCaption);
  EXPECT_TRUE(run.liveGLObjects().empty());
}

// m_program stays 0 here and shutdown() has nothing to delete, so an empty object list means the
// shader loading released what it had made itself.
TEST(Triangle, AFragmentShaderThatFailsShowsTheDriversLog) {
  SceneRun run(10);
  run.failShaderCompile(ShaderStage::Fragment, "0:4(12): error: `Colour' undeclared");
  EXPECT_EQ(runTriangle(run), 1);
  ASSERT_EQ(run.messages().size(), 1u);
  EXPECT_EQ(run.messages()[0].text,
            "Error compiling GLSL fragment shader: 'Content/Shaders/triangle.frag'\n\n"
            "Shader info log:\n0:4(12): error: `Colour' undeclared");
  EXPECT_TRUE(run.liveGLObjects().empty());
}

// Stands for a driver that refuses the whole attribute table: createGLContext is left with a null
// m_hRC and throws this text.
TEST(Triangle, WithoutAnOpenGL3ContextTheBoxSaysSo) {
  SceneRun run(10);
  run.noOpenGL3Context();
  EXPECT_EQ(runTriangle(run), 1);
  ASSERT_EQ(run.messages().size(), 1u);
  EXPECT_EQ(run.messages()[0].text, "wglCreateContextAttribsARB() failed for OpenGL 3 context.");
}

}  // namespace
