// Module gl: the lazily loaded entry points, against the real driver, and the extension set.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gl/ExtensionTokens.h"
#include "gl/GLFunctions.h"
#include "tests/support/ExposedApplication.h"
#include "tests/support/GLTestContext.h"

namespace {

// --- The extension set ---------------------------------------------------------------------

struct TokenCase {
  const char* name;
  const char* list;
  std::vector<std::string> tokens;  // in the set's order
};

class ExtensionTokensTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(ExtensionTokensTest, SplitsAtWhitespaceIntoDistinctExactTokens) {
  ExtensionSet extensions;
  insertExtensionTokens(GetParam().list, extensions);
  EXPECT_EQ(std::vector<std::string>(extensions.begin(), extensions.end()), GetParam().tokens);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ExtensionTokensTest,
    ::testing::Values(TokenCase{"OneSpace", "GL_A GL_B", {"GL_A", "GL_B"}},
                      TokenCase{"SeveralSpaces", "GL_A    GL_B", {"GL_A", "GL_B"}},
                      TokenCase{"TrailingSpace", "GL_A GL_B ", {"GL_A", "GL_B"}},
                      TokenCase{"LeadingSpaces", "  GL_A", {"GL_A"}},
                      TokenCase{
                          "TabsAndNewlines", "GL_A\tGL_B\nGL_C\r\n", {"GL_A", "GL_B", "GL_C"}},
                      TokenCase{"Duplicates", "GL_B GL_A GL_B GL_A", {"GL_A", "GL_B"}},
                      TokenCase{"CaseKept", "GL_ARB_x gl_arb_x", {"GL_ARB_x", "gl_arb_x"}},
                      TokenCase{"OnlySpaces", "   ", {}}, TokenCase{"Empty", "", {}},
                      TokenCase{"Null", nullptr, {}}),
    [](const ::testing::TestParamInfo<TokenCase>& param) { return param.param.name; });

TEST(ExtensionTokens, BothListsLandInOneSetWithoutDuplicates) {
  ExtensionSet extensions;
  insertExtensionTokens("GL_ARB_multisample GL_EXT_texture_filter_anisotropic", extensions);
  insertExtensionTokens("WGL_ARB_multisample GL_ARB_multisample ", extensions);
  EXPECT_EQ(extensions.size(), 3u);
}

TEST(ExtensionSupported, AnswersExactTokensOfTheDriversListsUnderItsOwnDummyWindow) {
  ASSERT_EQ(wglGetCurrentContext(), nullptr);

  EXPECT_TRUE(isExtensionSupported("WGL_ARB_create_context"));       // from the WGL list
  EXPECT_TRUE(isExtensionSupported("GL_ARB_vertex_buffer_object"));  // from the GL list
  EXPECT_FALSE(isExtensionSupported("WGL_ARB_create"));              // a prefix of a listed name
  EXPECT_FALSE(isExtensionSupported("wgl_arb_create_context"));
  EXPECT_FALSE(isExtensionSupported("WGL_ARB_create_context "));
  EXPECT_FALSE(isExtensionSupported(""));

  // The dummy window is gone again, with its context, its class and its quit message.
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  EXPECT_FALSE(isClassRegistered("DummyGLWindowClass"));
  EXPECT_FALSE(takeQuitMessage());
}

TEST(ExtensionSupported, AnswersFromTheFilledSetUnderAnotherContext) {
  ASSERT_TRUE(isExtensionSupported("WGL_ARB_create_context"));
  // While a class of the dummy's name is held, no dummy window can be made: only the set
  // answers now.
  ASSERT_FALSE(isClassRegistered("DummyGLWindowClass"));
  WNDCLASSEXA blocker = WNDCLASSEXA();
  blocker.cbSize = sizeof(WNDCLASSEXA);
  blocker.lpfnWndProc = DefWindowProcA;
  blocker.hInstance = GetModuleHandleA(NULL);
  blocker.lpszClassName = "DummyGLWindowClass";
  ASSERT_TRUE(RegisterClassExA(&blocker));
  GLTestContext context;
  ASSERT_EQ(context.error(), "");

  EXPECT_TRUE(isExtensionSupported("WGL_ARB_create_context"));
  EXPECT_TRUE(isExtensionSupported("GL_ARB_vertex_buffer_object"));
  EXPECT_NE(wglGetCurrentContext(), nullptr) << "the caller's context stays current";
  UnregisterClassA("DummyGLWindowClass", blocker.hInstance);
}

// --- The entry points ----------------------------------------------------------------------

// The run-time library's report: expression, file and line, in its own words.
#ifdef _WIN32
#define ASSERTION_REPORT(expression) expression ", file .*gl.gl\\.cpp, line \\d+"
#else
#define ASSERTION_REPORT(expression) "gl.gl\\.cpp:[0-9]+: .*Assertion .*" expression
#endif

TEST(GLEntryPointDeathTest, FirstCallWithoutAContextEndsTheProcessNamingThePointer) {
  ASSERT_EQ(wglGetCurrentContext(), nullptr);
  EXPECT_DEATH(
      {
        GLuint array = 0;
        glGenVertexArrays(1, &array);
      },
      ASSERTION_REPORT("pfnGenVertexArrays != 0"));
  EXPECT_DEATH(glCreateShader(GL_VERTEX_SHADER), ASSERTION_REPORT("pfnCreateShader != 0"));
}

const char kVertexShader[] =
    "#version 130\n"
    "in vec2 position;\n"
    "uniform mat4 transform;\n"
    "void main() { gl_Position = transform * vec4(position, 0.0, 1.0); }\n";

// Every uniform shapes the colour, so a row calling the wrong driver function, or passing its
// arguments out of order, shows in the pixel read back.
const char kFragmentShader[] =
    "#version 130\n"
    "uniform float scale;\n"
    "uniform vec3 offset;\n"
    "uniform vec4 colour;\n"
    "uniform mat3 mixer;\n"
    "uniform sampler2D image;\n"
    "out vec4 fragColour;\n"
    "void main() {\n"
    "  vec3 texel = textureLod(image, vec2(0.5), 1.0).rgb;\n"
    "  fragColour = vec4(mixer * (colour.rgb * scale) + offset + texel, colour.a);\n"
    "}\n";

std::string shaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::string log(length > 0 ? length : 1, '\0');
  GLsizei written = 0;
  glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), &written, &log[0]);
  log.resize(written);
  return log;
}

GLuint compile(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

class GLEntryPointTest : public ::testing::TestWithParam<GLContextKind> {};

TEST_P(GLEntryPointTest, EveryEntryPointReachesItsDriverFunction) {
  GLTestContext context(GetParam());
  ASSERT_EQ(context.error(), "");
  OffscreenTarget target(8, 8);
  ASSERT_TRUE(target.complete());
  glViewport(0, 0, 8, 8);

  GLuint vertexShader = compile(GL_VERTEX_SHADER, kVertexShader);
  GLuint fragmentShader = compile(GL_FRAGMENT_SHADER, kFragmentShader);
  GLint compiled[2] = {0, 0};
  glGetShaderiv(vertexShader, GL_COMPILE_STATUS, &compiled[0]);
  glGetShaderiv(fragmentShader, GL_COMPILE_STATUS, &compiled[1]);
  ASSERT_EQ(compiled[0], GL_TRUE) << shaderLog(vertexShader);
  ASSERT_EQ(compiled[1], GL_TRUE) << shaderLog(fragmentShader);

  GLuint broken = compile(GL_FRAGMENT_SHADER, "#version 130\nvoid main() { nonsense; }\n");
  GLint brokenCompiled = GL_TRUE;
  glGetShaderiv(broken, GL_COMPILE_STATUS, &brokenCompiled);
  EXPECT_EQ(brokenCompiled, GL_FALSE);
  EXPECT_NE(shaderLog(broken), "");
  glDeleteShader(broken);

  GLuint program = glCreateProgram();
  glAttachShader(program, vertexShader);
  glAttachShader(program, fragmentShader);
  glLinkProgram(program);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  char linkLog[512] = {};
  GLsizei linkLogLength = 0;
  glGetProgramInfoLog(program, sizeof(linkLog), &linkLogLength, linkLog);
  ASSERT_EQ(linked, GL_TRUE) << linkLog;

  GLint position = glGetAttribLocation(program, "position");
  ASSERT_GE(position, 0);
  EXPECT_EQ(glGetAttribLocation(program, "missing"), -1);
  EXPECT_EQ(glGetUniformLocation(program, "missing"), -1);

  // A 2 x 2 texture on unit 1 whose level 1 exists only once the mipmaps were generated.
  const unsigned char texels[16] = {0, 64, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glActiveTexture(GL_TEXTURE0 + 1);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
  glGenerateMipmap(GL_TEXTURE_2D);

  // Half of a triangle that covers the target once scaled by two.
  const GLfloat triangle[6] = {-0.5f, -0.5f, 1.5f, -0.5f, -0.5f, 1.5f};
  GLuint vertexArray = 0, buffer = 0;
  glGenVertexArrays(1, &vertexArray);
  glBindVertexArray(vertexArray);
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof(triangle), triangle, GL_STATIC_DRAW);
  glVertexAttribPointer(static_cast<GLuint>(position), 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glEnableVertexAttribArray(static_cast<GLuint>(position));

  glUseProgram(program);
  const GLfloat transform[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  glUniformMatrix4fv(glGetUniformLocation(program, "transform"), 1, GL_FALSE, transform);
  // Rows of (g, b, r), given row by row: only a transposed upload reads them as rows.
  const GLfloat mixer[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  glUniformMatrix3fv(glGetUniformLocation(program, "mixer"), 1, GL_TRUE, mixer);
  glUniform1f(glGetUniformLocation(program, "scale"), 0.5f);
  glUniform3f(glGetUniformLocation(program, "offset"), 0.25f, 0.0f, 0.5f);
  glUniform4f(glGetUniformLocation(program, "colour"), 0.2f, 0.4f, 0.6f, 0.8f);
  glUniform1i(glGetUniformLocation(program, "image"), 1);

  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  unsigned char pixel[4] = {0, 0, 0, 0};
  target.readPixel(4, 4, pixel);
  // mixer * (0.1, 0.2, 0.3) = (0.2, 0.3, 0.1); + offset; + the level-1 texel (0, 16/255, 0).
  EXPECT_NEAR(pixel[0], 0.45 * 255, 2.0);
  EXPECT_NEAR(pixel[1], 0.3 * 255 + 16, 2.0);
  EXPECT_NEAR(pixel[2], 0.6 * 255, 2.0);
  EXPECT_NEAR(pixel[3], 0.8 * 255, 2.0);

  glUseProgram(0);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDeleteBuffers(1, &buffer);
  glDeleteVertexArrays(1, &vertexArray);
  glDeleteProgram(program);
  glDeleteShader(vertexShader);
  glDeleteShader(fragmentShader);
  glDeleteTextures(1, &texture);
  EXPECT_FALSE(getProcAddress<testgl::IsObject>("glIsBuffer")(buffer));
  EXPECT_FALSE(getProcAddress<testgl::IsObject>("glIsVertexArray")(vertexArray));
  EXPECT_FALSE(getProcAddress<testgl::IsObject>("glIsProgram")(program));
  EXPECT_FALSE(getProcAddress<testgl::IsObject>("glIsShader")(vertexShader));
}

// Run in one process, the later kinds reuse the pointers looked up under the first context.
INSTANTIATE_TEST_SUITE_P(Contexts, GLEntryPointTest,
                         ::testing::Values(GLContextKind::Core32,
                                           GLContextKind::ForwardCompatible31,
                                           GLContextKind::ForwardCompatible30),
                         [](const ::testing::TestParamInfo<GLContextKind>& param) {
                           return std::string(toString(param.param));
                         });

}  // namespace
