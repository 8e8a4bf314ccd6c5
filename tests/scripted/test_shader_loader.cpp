// GL3Application::loadShaderProgram on the scripted platform, where the driver's verdict on each
// compile and on the link is the test's to choose: what a failure leaves behind.
#include <filesystem>
#include <fstream>

#include "resources/ShaderLoader.h"
#include "tests/scripted/ScriptedTest.h"

using ::testing::IsEmpty;

namespace {

struct FailureCase {
  const char* name;
  bool vertexCompiles;
  bool fragmentCompiles;
  bool programLinks;
  int shadersCreated;
  int programsCreated;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ShaderFailureTest : public FrameworkTest,
                          public ::testing::WithParamInterface<FailureCase> {};

// The GL objects the driver holds, shaders and programs only.
std::vector<std::string> heldShadersAndPrograms() {
  std::vector<std::string> objects;
  for (const std::string& line : script::held()) {
    if (line.rfind("shader ", 0) == 0 || line.rfind("program ", 0) == 0) objects.push_back(line);
  }
  return objects;
}

TEST_P(ShaderFailureTest, DeletesEveryShaderAndProgramItCreated) {
  const FailureCase& c = GetParam();
  script::current().vertexShaderCompiles = c.vertexCompiles;
  script::current().fragmentShaderCompiles = c.fragmentCompiles;
  script::current().programLinks = c.programLinks;
  CurrentContext context;
  ExposedApplication app;

  EXPECT_EQ(
      app.loadShaderProgram("Content/Shaders/phong_dir.vert", "Content/Shaders/phong_dir.frag"),
      0u);
  EXPECT_EQ(script::count("glCreateShader"), c.shadersCreated);
  EXPECT_EQ(script::count("glCreateProgram"), c.programsCreated);
  EXPECT_THAT(heldShadersAndPrograms(), IsEmpty());
  EXPECT_NE(app.getCompileLog() + app.getLinkLog(), "");
}

INSTANTIATE_TEST_SUITE_P(Failures, ShaderFailureTest,
                         ::testing::Values(FailureCase{"VertexCompile", false, true, true, 1, 0},
                                           FailureCase{"FragmentCompile", true, false, true, 2, 0},
                                           FailureCase{"Link", true, true, false, 2, 1}),
                         [](const ::testing::TestParamInfo<FailureCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace

namespace {

// A vertex shader larger than the GL takes is refused by its size: not read, no shader object,
// the fragment file never opened, and the message says why.
TEST_F(FrameworkTest, ShaderFileLargerThanTheGLTakesIsNeitherReadNorCreated) {
  std::filesystem::create_directories("TestFiles");
  const std::string vertex = "TestFiles/sparse.vert";
  std::ofstream(vertex, std::ios::binary).close();
  std::filesystem::resize_file(vertex, kMaxShaderFileBytes + 1);
  CurrentContext context;
  ExposedApplication app;

  EXPECT_EQ(app.loadShaderProgram(vertex.c_str(), "Content/Shaders/phong_dir.frag"), 0u);
  EXPECT_EQ(script::count("ReadFile"), 0);
  EXPECT_EQ(script::count("glCreateShader"), 0);
  EXPECT_EQ(script::count("CreateFileA"), 1);
  EXPECT_THAT(app.getCompileLog(),
              ::testing::StartsWith("Error compiling GLSL vertex shader: '" + vertex +
                                    "'\n\nShader info log:\nThe file is larger"));
  EXPECT_THAT(script::held(), ::testing::Not(::testing::Contains(::testing::StartsWith("file "))));
  std::filesystem::remove(vertex);
}

// The same for the fragment shader, once the vertex shader compiled: that one is deleted.
TEST_F(FrameworkTest, FragmentFileLargerThanTheGLTakesDeletesTheVertexShader) {
  std::filesystem::create_directories("TestFiles");
  const std::string fragment = "TestFiles/sparse.frag";
  std::ofstream(fragment, std::ios::binary).close();
  std::filesystem::resize_file(fragment, kMaxShaderFileBytes + 1);
  CurrentContext context;
  ExposedApplication app;

  EXPECT_EQ(app.loadShaderProgram("Content/Shaders/phong_dir.vert", fragment.c_str()), 0u);
  EXPECT_EQ(script::count("glCreateShader"), 1);
  EXPECT_THAT(heldShadersAndPrograms(), IsEmpty());
  EXPECT_THAT(app.getCompileLog(),
              ::testing::StartsWith("Error compiling GLSL fragment shader: '" + fragment +
                                    "'\n\nShader info log:\nThe file is larger"));
  EXPECT_THAT(script::held(), ::testing::Not(::testing::Contains(::testing::StartsWith("file "))));
  std::filesystem::remove(fragment);
}

// A file the platform cannot open (here, refused by the script) creates no shader object, leaves
// the fragment file unopened, and the message says why where the driver's log would be.
TEST_F(FrameworkTest, ShaderFileThatCannotBeOpenedSaysWhy) {
  script::fail("CreateFileA");
  CurrentContext context;
  ExposedApplication app;

  EXPECT_EQ(
      app.loadShaderProgram("Content/Shaders/phong_dir.vert", "Content/Shaders/phong_dir.frag"),
      0u);
  EXPECT_EQ(script::count("CreateFileA"), 1);
  EXPECT_EQ(script::count("glCreateShader"), 0);
  EXPECT_EQ(app.getCompileLog(),
            "Error compiling GLSL vertex shader: 'Content/Shaders/phong_dir.vert'\n\n"
            "Shader info log:\nThe file cannot be opened: access to it is denied.\n");
  EXPECT_EQ(app.getLinkLog(), "");
}

// The shader is opened as the C run time opens a file: shared with readers, writers and
// deleters alike.
TEST_F(FrameworkTest, ShaderFilesAreOpenedSharedWithEveryone) {
  CurrentContext context;
  ExposedApplication app;

  EXPECT_NE(
      app.loadShaderProgram("Content/Shaders/phong_dir.vert", "Content/Shaders/phong_dir.frag"),
      0u);
  const DWORD everyone = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  int opened = 0;
  for (const script::Call& call : script::calls()) {
    if (call.name != "CreateFileA") continue;
    ++opened;
    EXPECT_NE(call.args.find(", " + std::to_string(everyone) + ", "), std::string::npos)
        << call.text();
  }
  EXPECT_EQ(opened, 2);
}

// A success after a failure leaves no message behind.
TEST_F(FrameworkTest, ASuccessfulLoadClearsTheMessagesOfAnEarlierFailure) {
  script::current().programLinks = false;
  CurrentContext context;
  ExposedApplication app;
  EXPECT_EQ(
      app.loadShaderProgram("Content/Shaders/phong_dir.vert", "Content/Shaders/phong_dir.frag"),
      0u);
  ASSERT_NE(app.getLinkLog(), "");
  app.m_compileLog = "an earlier compile failure";

  script::current().programLinks = true;
  EXPECT_NE(
      app.loadShaderProgram("Content/Shaders/phong_dir.vert", "Content/Shaders/phong_dir.frag"),
      0u);
  EXPECT_EQ(app.getCompileLog(), "");
  EXPECT_EQ(app.getLinkLog(), "");
}

}  // namespace
