// Demo's construction, init and shutdown with a real context, decoder and data files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "gl/GLFunctions.h"
#include "resources/Texture2D.h"
#include "tests/demo/DemoHost.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/GdiplusSession.h"

namespace {

#ifdef _WIN32
// Runs the demo's construction, init and shutdown against a real GL context and image decoder, and
// checks GL objects, uniforms and error messages. Failure tests copy the Content directory, damage
// or remove one file, and make the copy's parent the current directory, so the demo's relative
// paths find the changed data. They then compare the text of the exception init throws and what
// was left behind. The path spelling differs by platform because it appears literally in those
// messages.
const char kVertexPath[] = "Content\\Shaders\\phong_dir.vert";
const char kFragmentPath[] = "Content\\Shaders\\phong_dir.frag";
#else
const char kVertexPath[] = "Content/Shaders/phong_dir.vert";
const char kFragmentPath[] = "Content/Shaders/phong_dir.frag";
#endif

class DemoTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(m_context.error(), ""); }
  void TearDown() override {
    // An empty path means enterContentCopy was not called and there is nothing to undo. The
    // working directory is restored before deletion because Windows refuses to remove a directory
    // that is in use as the current one. The error_code overload keeps a failed clean-up from
    // throwing.
    if (!m_sceneDirectory.empty()) {
      std::filesystem::current_path(m_previousDirectory);
      std::error_code ignored;
      std::filesystem::remove_all(m_sceneDirectory, ignored);
    }
  }

  // Moves into a fresh directory holding a copy of Content/ with the given file replaced by
  // `bytes`, or removed when `bytes` is null.
  void enterContentCopy(const char* relativePath, const char* bytes) {
    // Remembered for TearDown. A second call in the same test would overwrite it with the scene
    // directory, so call this at most once per test, and before init.
    m_previousDirectory = std::filesystem::current_path();
    m_sceneDirectory = m_previousDirectory / "TestFiles" /
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Clears leftovers from an interrupted run, since the copy below throws when a target file
    // already exists.
    std::filesystem::remove_all(m_sceneDirectory);
    std::filesystem::create_directories(m_sceneDirectory);
    std::filesystem::copy("Content", m_sceneDirectory / "Content",
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path file = m_sceneDirectory / relativePath;
    std::filesystem::remove(file);
    if (bytes != nullptr) std::ofstream(file, std::ios::binary) << bytes;
    // Comes last because the copy above finds "Content" relative to the old directory.
    std::filesystem::current_path(m_sceneDirectory);
  }

  // Returns the message of the runtime_error thrown by init, or an empty string if init succeeds.
  // Exceptions of other types pass through and fail the test.
  std::string initFailure() {
    try {
      m_demo.init(0, nullptr);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "";
  }

  static GLint currentProgram() {
    // Starts at -1 because 0 is a real answer: no program in use.
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return program;
  }

  // GL keeps a deleted program alive while it is still in use, so this turns false only once the
  // program is both deleted and no longer current.
  static bool isProgram(GLuint name) {
    return getProcAddress<testgl::IsObject>("glIsProgram")(name) != GL_FALSE;
  }

  GdiplusSession m_gdiplus;
  GLTestContext m_context;
  DemoHost m_demo;
  std::filesystem::path m_previousDirectory;
  std::filesystem::path m_sceneDirectory;
};

// The version line is valid, so the compile error comes from the body.
const char kBrokenShader[] = "#version 130\nvoid main() { this is not GLSL; }\n";

TEST_F(DemoTest, ConstructionAsksForTheBestMultisamplingAndCreatesNothing) {
  EXPECT_EQ(m_demo.m_requestedSamples, -1);
  EXPECT_FALSE(m_demo.m_startFullScreen);
  EXPECT_EQ(m_demo.m_requestedAnisotropy, 1);
  EXPECT_FALSE(m_demo.m_isPaused);
  EXPECT_EQ(m_demo.m_angle, 0.0f);
  EXPECT_EQ(m_demo.m_texture, nullptr);
  EXPECT_EQ(m_demo.m_program, 0u);
  EXPECT_EQ(m_demo.m_vertexArray, 0u);
  EXPECT_EQ(m_demo.m_vertexBuffer, 0u);
}

TEST_F(DemoTest, InitBuildsEverythingAndLeavesTheProgramInUse) {
  m_demo.init(0, nullptr);

  EXPECT_NE(m_demo.m_program, 0u);
  EXPECT_NE(m_demo.m_vertexArray, 0u);
  EXPECT_NE(m_demo.m_vertexBuffer, 0u);
  ASSERT_NE(m_demo.m_texture, nullptr);
  ASSERT_EQ(m_demo.m_textures.size(), 1u);
  // m_texture only points at an entry owned by the m_textures list.
  EXPECT_EQ(m_demo.m_textures[0].get(), m_demo.m_texture);
  EXPECT_EQ(m_demo.m_texture->width, 512);
  EXPECT_EQ(currentProgram(), static_cast<GLint>(m_demo.m_program));
}

TEST_F(DemoTest, InitSetsTheLightAndMaterial) {
  m_demo.init(0, nullptr);
  const GLuint program = m_demo.m_program;
  const auto getUniformfv = getProcAddress<testgl::GetUniformfv>("glGetUniformfv");
  const auto getUniformiv = getProcAddress<testgl::GetUniformiv>("glGetUniformiv");

  GLint sampler = -1;
  // The sampler uniform holds a texture unit number, not a texture name, and 0 selects the first
  // unit.
  getUniformiv(program, glGetUniformLocation(program, "ColorMapSampler"), &sampler);
  EXPECT_EQ(sampler, 0);

  struct Case {
    const char* name;
    // The number of components the uniform has and the loop compares; the shininess is a single
    // float, so its other three slots are ignored.
    int size;
    float value[4];
  };
  const Case cases[] = {
      {"DirectionalLight1.direction", 3, {0.0f, 0.0f, -1.0f}},
      {"DirectionalLight1.ambient", 4, {1.0f, 1.0f, 1.0f, 1.0f}},
      {"DirectionalLight1.diffuse", 4, {1.0f, 1.0f, 1.0f, 1.0f}},
      {"DirectionalLight1.specular", 4, {1.0f, 1.0f, 1.0f, 1.0f}},
      {"Material1.ambient", 4, {0.19225f, 0.19225f, 0.19225f, 1.0f}},
      {"Material1.diffuse", 4, {0.50754f, 0.50754f, 0.50754f, 1.0f}},
      {"Material1.specular", 4, {0.508273f, 0.508273f, 0.508273f, 1.0f}},
      {"Material1.shininess", 1, {51.2f}},
  };
  for (const Case& c : cases) {
    // No expected value is -9, so a uniform that the query could not read shows up as a mismatch.
    float value[4] = {-9.0f, -9.0f, -9.0f, -9.0f};
    getUniformfv(program, glGetUniformLocation(program, c.name), value);
    for (int i = 0; i < c.size; ++i) EXPECT_EQ(value[i], c.value[i]) << c.name << "[" << i << "]";
  }
}

TEST_F(DemoTest, ShutdownReleasesEverythingOnceAndToleratesRepeats) {
  m_demo.init(0, nullptr);
  // The names are copied first because shutdown sets the demo's fields to 0, and the driver must
  // still be asked about the old objects.
  const GLuint program = m_demo.m_program;
  const GLuint vertexArray = m_demo.m_vertexArray;
  const GLuint vertexBuffer = m_demo.m_vertexBuffer;
  Texture2D* const texture = m_demo.m_texture;

  m_demo.shutdown();
  EXPECT_EQ(m_demo.m_program, 0u);
  EXPECT_EQ(m_demo.m_vertexArray, 0u);
  EXPECT_EQ(m_demo.m_vertexBuffer, 0u);
  EXPECT_EQ(currentProgram(), 0);
  EXPECT_FALSE(isProgram(program));
  EXPECT_FALSE(getProcAddress<testgl::IsObject>("glIsVertexArray")(vertexArray));
  EXPECT_FALSE(getProcAddress<testgl::IsObject>("glIsBuffer")(vertexBuffer));
  // The texture belongs to the framework's list; context teardown deletes it.
  EXPECT_EQ(m_demo.m_texture, texture);
  EXPECT_TRUE(glIsTexture(texture->textureName));

  // The second call finds zeroed names and must have nothing left to release.
  m_demo.shutdown();
  EXPECT_EQ(m_demo.m_program, 0u);
}

TEST_F(DemoTest, ShutdownWithoutInitTouchesNothing) {
  // Another program in use must stay in use and alive.
  const GLuint bystander = m_demo.loadShaderProgram(kVertexPath, kFragmentPath);
  ASSERT_NE(bystander, 0u);
  glUseProgram(bystander);

  // With no program of its own, the demo must not reset the current program, or the bystander
  // would drop out of use.
  m_demo.shutdown();
  m_demo.shutdown();
  EXPECT_EQ(currentProgram(), static_cast<GLint>(bystander));
  EXPECT_TRUE(isProgram(bystander));
  EXPECT_EQ(m_demo.m_program, 0u);
  // Taken out of use first, so that the deletion takes effect at once.
  glUseProgram(0);
  glDeleteProgram(bystander);
}

TEST_F(DemoTest, BrokenVertexShaderThrowsTheCompileMessage) {
  enterContentCopy("Content/Shaders/phong_dir.vert", kBrokenShader);
  const std::string message = initFailure();
  // Only the fixed beginning is compared, because the log after it is worded by the driver and
  // differs between systems.
  const std::string expectedStart = std::string("Error compiling GLSL vertex shader: '") +
                                    kVertexPath + "'\n\nShader info log:\n";
  EXPECT_EQ(message.compare(0, expectedStart.size(), expectedStart), 0) << message;
  EXPECT_GT(message.size(), expectedStart.size()) << "the driver's log follows";
  EXPECT_EQ(m_demo.m_program, 0u);
  EXPECT_TRUE(m_demo.m_textures.empty()) << "nothing after the shaders was attempted";
}

TEST_F(DemoTest, UnlinkableShadersThrowTheLinkMessage) {
  // The scene's vertex stage writes a vec3 ViewNormal; this fragment stage wants a vec2.
  enterContentCopy("Content/Shaders/phong_dir.frag",
                   "#version 130\nin vec2 ViewNormal;\nout vec4 FragColor;\n"
                   "void main() { FragColor = vec4(ViewNormal, 0.0, 1.0); }\n");
  // Both shaders compile on their own; the type conflict on ViewNormal appears only when they are
  // linked, so this reaches the link error rather than the compile error.
  const std::string message = initFailure();
  const std::string expectedStart = std::string(
                                        "Error linking GLSL shaders into a shader program.\n"
                                        "GLSL vertex shader: '") +
                                    kVertexPath + "'\nGLSL fragment shader: '" + kFragmentPath +
                                    "'\n\nProgram info log:\n";
  EXPECT_EQ(message.compare(0, expectedStart.size(), expectedStart), 0) << message;
  EXPECT_EQ(m_demo.m_program, 0u);
}

TEST_F(DemoTest, MissingTextureThrowsAndShutdownDeletesTheProgram) {
  enterContentCopy("Content/Textures/classic_floor_tile_diffuse.jpg", nullptr);
  EXPECT_EQ(initFailure(), "Unable to load texture: classic_floor_tile_diffuse.jpg");
  const GLuint program = m_demo.m_program;
  // The program exists but the vertex array and buffer do not, which shows that init loads the
  // shaders, then the texture, then builds the cube. A throw in between leaves the program for
  // shutdown to release.
  ASSERT_NE(program, 0u);
  EXPECT_EQ(m_demo.m_vertexArray, 0u);
  EXPECT_EQ(m_demo.m_vertexBuffer, 0u);

  m_demo.shutdown();
  EXPECT_FALSE(isProgram(program));
  EXPECT_EQ(m_demo.m_program, 0u);
}

}  // namespace
