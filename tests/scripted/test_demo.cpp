// The real Demo, run to its end on the scripted platform with the shaders from Content/: the
// frames it draws, the Escape road out, and its start-up failures with their messages.
#include <fstream>
#include <sstream>

#include "platform/scripted/scripted_run.h"
#include "tests/scripted/ScriptedTest.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Binary mode keeps line endings as they are on disk, so the text can be compared byte for byte
// with what the driver received. A file that can't be opened gives an empty string, not an error.
std::string fileText(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Inherits the rule of one test per process: a second test run in the same process is skipped, not
// failed.
class DemoRunTest : public FrameworkTest {};

TEST_F(DemoRunTest, RunsTheGivenNumberOfFramesAndReleasesEverything) {
  EXPECT_EQ(script::runDemoFrames(5), 0);
  EXPECT_EQ(script::count("SwapBuffers"), 5);
  // One draw per frame, so five frames give five equal entries; 36 vertices are 12 triangles, two
  // for each face of the cube.
  EXPECT_EQ(script::trace({"glDrawArrays"}),
            std::vector<std::string>(5, "glDrawArrays(GL_TRIANGLES, 0, 36)"));
  EXPECT_THAT(script::messageBoxes(), IsEmpty());
  EXPECT_EQ(script::glCallsWithoutContext(), 0);
  EXPECT_THAT(script::held(), IsEmpty());
}

TEST_F(DemoRunTest, TheDriverGetsTheShadersFromContentAndTheTextureAndCube) {
  EXPECT_EQ(script::runDemoFrames(1), 0);
  const std::string vertex = fileText("Content/Shaders/phong_dir.vert");
  const std::string fragment = fileText("Content/Shaders/phong_dir.frag");
  // Without these checks a missing file would read as empty and could match an empty shader
  // source.
  ASSERT_FALSE(vertex.empty());
  ASSERT_FALSE(fragment.empty());
  EXPECT_THAT(script::trace({"glCreateShader"}),
              ElementsAre("glCreateShader(GL_VERTEX_SHADER) -> 1",
                          "glCreateShader(GL_FRAGMENT_SHADER) -> 2"));
  EXPECT_EQ(script::shaderSource(1), vertex);
  EXPECT_EQ(script::shaderSource(2), fragment);
  // 1152 bytes over the 36 vertices drawn is 32 bytes per vertex.
  EXPECT_THAT(script::trace({"glTexImage2D", "glBufferData"}),
              ElementsAre("glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_BGRA, "
                          "GL_UNSIGNED_BYTE, pixels)",
                          "glBufferData(GL_ARRAY_BUFFER, 1152, data, GL_STATIC_DRAW)"));
}

TEST_F(DemoRunTest, EscapeEndsTheProgramWithZeroAfterTheFrameThatSawIt) {
  // The window is looked up inside the hook because it does not exist until the run creates it.
  // Escape is posted after the second swap, so the third frame is the one that sees it; the limit
  // of 100 frames is far enough off that only Escape can explain a count of 3.
  script::after("SwapBuffers", 2, [] {
    PostMessageA(script::findWindow("GL3ApplicationWindowClass"), WM_KEYDOWN, VK_ESCAPE, 0);
  });
  EXPECT_EQ(script::runDemoFrames(100), 0);
  EXPECT_EQ(script::count("SwapBuffers"), 3) << "the frame that saw Escape still renders";
  EXPECT_THAT(script::held(), IsEmpty());
}

struct StartFailureCase {
  const char* name;
  void (*script)();
  const char* message;
  int programsDeleted;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const StartFailureCase& c, std::ostream* out) { *out << c.name; }

class DemoStartFailureTest : public DemoRunTest,
                             public ::testing::WithParamInterface<StartFailureCase> {};

TEST_P(DemoStartFailureTest, ShowsTheMessageAndEndsWithOne) {
  // The case's own change comes last, on top of a script that would otherwise run. Both logs are
  // set in every case, so the exact message comparison also shows that only the failing stage's
  // log is quoted, and neither for the texture.
  script::scriptDemoRun(1);
  script::current().shaderInfoLog = "0:1(1): error: scripted";
  script::current().programInfoLog = "error: scripted link";
  GetParam().script();
  Demo demo;
  EXPECT_EQ(demo.run(), 1);
  ASSERT_EQ(script::messageBoxes().size(), 1u);
  EXPECT_EQ(script::messageBoxes()[0].text, GetParam().message);
  EXPECT_EQ(script::count("ShowWindow"), 0);
  EXPECT_EQ(script::count("glDeleteProgram"), GetParam().programsDeleted);
  // Checked while demo is still in scope, so its window and class are still held; everything else
  // acquired during start-up must already be released.
  EXPECT_THAT(script::held(), ElementsAre("window w1 (GL3ApplicationWindowClass)",
                                          "class GL3ApplicationWindowClass"));
}

INSTANTIATE_TEST_SUITE_P(
    Causes, DemoStartFailureTest,
    ::testing::Values(StartFailureCase{"Texture", [] { script::current().bitmaps.clear(); },
                                       "Unable to load texture: classic_floor_tile_diffuse.jpg", 1},
                      StartFailureCase{
                          "VertexShader", [] { script::current().vertexShaderCompiles = false; },
                          "Error compiling GLSL vertex shader: 'Content/Shaders/phong_dir.vert'\n\n"
                          "Shader info log:\n0:1(1): error: scripted",
                          0},
                      StartFailureCase{"Link", [] { script::current().programLinks = false; },
                                       "Error linking GLSL shaders into a shader program.\n"
                                       "GLSL vertex shader: 'Content/Shaders/phong_dir.vert'\n"
                                       "GLSL fragment shader: 'Content/Shaders/phong_dir.frag'\n\n"
                                       "Program info log:\nerror: scripted link",
                                       1}),
    [](const ::testing::TestParamInfo<StartFailureCase>& param) {
      // The name becomes the end of the test's name, as in ".../Link", so it must be unique and
      // made of letters, digits or underscores.
      return std::string(param.param.name);
    });

}  // namespace
