// wglGetProcAddress and wglGetExtensionsStringARB of the X11 platform: what a Windows driver
// hands out for the current context, no more.
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "gl/GLContextAttributes.h"
#include "tests/wgl/WglTest.h"

namespace {

using namespace wgltest;

// Compares whole words separated by white space, so a name that only begins a longer one does not
// match: "WGL_EXT_swap_control" is not found in a list that holds just
// "WGL_EXT_swap_control_tear". A null list counts as an empty one and gives false.
bool hasToken(const char* list, const std::string& token) {
  std::istringstream words(list != nullptr ? list : "");
  std::string word;
  while (words >> word) {
    if (word == token) return true;
  }
  return false;
}

TEST_F(WglTest, NothingIsHandedOutWithoutACurrentContext) {
  // Checked first, because a context left current would make the null results below fail for
  // another reason.
  ASSERT_EQ(wglGetCurrentContext(), nullptr);
  for (const char* name : {"glGenVertexArrays", "glActiveTexture", "wglCreateContextAttribsARB",
                           "wglGetExtensionsStringARB"}) {
    EXPECT_EQ(wglGetProcAddress(name), nullptr) << name;
  }
}

// Tests begin on the base fixture's legacy context and move to m_core only by calling
// makeCoreCurrent, so a test can look at both in turn.
class ProcAddressTest : public LegacyContextTest {
 protected:
  void TearDown() override {
    LegacyContextTest::TearDown();
    // Still null in the tests that stay on the legacy context, which then have nothing to delete.
    if (m_core != nullptr) wglDeleteContext(m_core);
  }
  // A context of the kind the framework makes, in place of the legacy one.
  void makeCoreCurrent() {
    // This function is itself found through wglGetProcAddress, which hands out nothing without a
    // current context, so the legacy context must be current on entry.
    const auto create = getProcAddress<CreateContextAttribsARB>("wglCreateContextAttribsARB");
    ASSERT_NE(create, nullptr);
    m_core = create(m_window.dc, nullptr, kGLContextAttributeLists[0]);
    ASSERT_NE(m_core, nullptr);
    ASSERT_TRUE(wglMakeCurrent(m_window.dc, m_core));
  }
  // Gives two digits that compare as a number: "4.5" followed by a vendor's text becomes 45, as
  // sscanf stops after the second number. It reads the current context, so the result can change
  // after makeCoreCurrent.
  static int version() {
    int major = 0, minor = 0;
    std::sscanf(reinterpret_cast<const char*>(glGetString(GL_VERSION)), "%d.%d", &major, &minor);
    return major * 10 + minor;
  }

  HGLRC m_core = nullptr;
};

TEST_F(ProcAddressTest, UnknownNamesAndOpenGL11FunctionsAreNull) {
  makeCoreCurrent();
  // Invented names stand beside real ones that must also fail: OpenGL 1.1 functions and the basic
  // wgl calls, which Windows programs link to directly. glGenVertexArraysARB looks plausible, but
  // that extension gave its functions no suffix.
  for (const char* name :
       {"glNotAFunction", "glGetString", "glClear", "glBindTexture", "glGenVertexArraysARB",
        "wglNotAFunction", "wglCreateContext", "wglMakeCurrent", "NotEvenAPrefix", ""}) {
    EXPECT_EQ(wglGetProcAddress(name), nullptr) << name;
  }
  EXPECT_EQ(wglGetProcAddress(nullptr), nullptr);
}

TEST_F(ProcAddressTest, TheFrameworksEntryPointsExistOnA3xContext) {
  makeCoreCurrent();
  // Vertex array objects became core in 3.0, so with at least 3.2 a null below means a failed
  // lookup and not an old context.
  ASSERT_GE(version(), 32);
  for (const char* name : {"glActiveTexture",      "glBindBuffer",
                           "glDeleteBuffers",      "glGenBuffers",
                           "glBufferData",         "glAttachShader",
                           "glCompileShader",      "glCreateProgram",
                           "glCreateShader",       "glDeleteProgram",
                           "glDeleteShader",       "glEnableVertexAttribArray",
                           "glGetAttribLocation",  "glGetProgramiv",
                           "glGetProgramInfoLog",  "glGetShaderiv",
                           "glGetShaderInfoLog",   "glGetUniformLocation",
                           "glLinkProgram",        "glShaderSource",
                           "glUseProgram",         "glUniform1f",
                           "glUniform3f",          "glUniform4f",
                           "glUniform1i",          "glUniformMatrix3fv",
                           "glUniformMatrix4fv",   "glVertexAttribPointer",
                           "glGenerateMipmap",     "glBindVertexArray",
                           "glDeleteVertexArrays", "glGenVertexArrays",
                           "glGetBufferSubData",   "glGetBufferParameteriv",
                           "glIsVertexArray"}) {
    EXPECT_NE(wglGetProcAddress(name), nullptr) << name;
  }
}

// The addresses handed out are the context's working functions.
TEST_F(ProcAddressTest, AHandedOutFunctionWorks) {
  makeCoreCurrent();
  typedef void(APIENTRY * GenVertexArrays)(GLsizei n, GLuint * arrays);
  typedef GLboolean(APIENTRY * IsVertexArray)(GLuint array);
  typedef void(APIENTRY * BindVertexArray)(GLuint array);
  const auto gen = getProcAddress<GenVertexArrays>("glGenVertexArrays");
  const auto bind = getProcAddress<BindVertexArray>("glBindVertexArray");
  const auto is = getProcAddress<IsVertexArray>("glIsVertexArray");
  ASSERT_TRUE(gen != nullptr && bind != nullptr && is != nullptr);
  GLuint name = 0;
  gen(1, &name);
  EXPECT_NE(name, 0u);
  // glGenVertexArrays only reserves a name; glIsVertexArray answers true once the name has been
  // bound. The check therefore needs all three functions to act on the same context.
  bind(name);
  EXPECT_EQ(is(name), GL_TRUE);
  bind(0);
}

// A function newer than the context is withheld, however willing GLX is to name it.
TEST_F(ProcAddressTest, FunctionsNewerThanTheContextAreNull) {
  // Read before makeCoreCurrent, as version() describes whichever context is current.
  const int legacyVersion = version();
  const bool vertexArrays = legacyVersion >= 30;  // or GL_ARB_vertex_array_object, below
  // Core profiles no longer answer glGetString(GL_EXTENSIONS), so the list is fetched while the
  // legacy context is current.
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  // The expected answer is worked out from the driver: a 2.1 context (21) needs the extension in
  // its list, a 4.5 one (45) does not.
  EXPECT_EQ(wglGetProcAddress("glGenVertexArrays") != nullptr,
            vertexArrays || hasToken(extensions, "GL_ARB_vertex_array_object"));
  makeCoreCurrent();
  // OpenGL 4.6 made glSpecializeShader core; Mesa's llvmpipe stops at 4.5.
  EXPECT_EQ(wglGetProcAddress("glSpecializeShader") != nullptr, version() >= 46) << version();
}

TEST_F(ProcAddressTest, TheWglExtensionFunctionsAreHandedOut) {
  for (const char* name :
       {"wglCreateContextAttribsARB", "wglChoosePixelFormatARB", "wglGetPixelFormatAttribivARB",
        "wglGetExtensionsStringARB", "wglSwapIntervalEXT", "wglGetSwapIntervalEXT"}) {
    EXPECT_NE(wglGetProcAddress(name), nullptr) << name;
  }
}

TEST_F(ProcAddressTest, TheExtensionStringNamesWhatGlxOffers) {
  const auto get = getProcAddress<GetExtensionsStringARB>("wglGetExtensionsStringARB");
  ASSERT_NE(get, nullptr);
  const char* extensions = get(m_window.dc);
  ASSERT_NE(extensions, nullptr);
  for (const char* name :
       {"WGL_ARB_extensions_string", "WGL_ARB_pixel_format", "WGL_ARB_create_context",
        "WGL_ARB_create_context_profile", "WGL_ARB_multisample", "WGL_EXT_swap_control"}) {
    EXPECT_TRUE(hasToken(extensions, name)) << name << " not in \"" << extensions << "\"";
  }
  // Nothing is claimed that this platform does not implement.
  EXPECT_FALSE(hasToken(extensions, "WGL_NV_multisample_coverage"));
  EXPECT_FALSE(hasToken(extensions, "WGL_EXT_swap_control_tear"));
  // A substring search here, because a word starting with GLX_ would be wrong whatever follows the
  // prefix.
  EXPECT_EQ(std::strstr(extensions, "GLX_"), nullptr);
}

typedef BOOL(WINAPI* SwapIntervalEXT)(int interval);
typedef int(WINAPI* GetSwapIntervalEXT)(void);

// The interval is the drawable's: set on one window, read back there, 1 (GLX's default) on
// another; a negative one (adaptive vsync, which is not offered) is refused.
TEST_F(ProcAddressTest, TheSwapIntervalIsSetAndReadBackPerWindow) {
  makeCoreCurrent();
  const auto set = getProcAddress<SwapIntervalEXT>("wglSwapIntervalEXT");
  const auto get = getProcAddress<GetSwapIntervalEXT>("wglGetSwapIntervalEXT");
  ASSERT_NE(set, nullptr);
  ASSERT_NE(get, nullptr);
  EXPECT_EQ(get(), 1);
  // Starts with a value other than the present 1, so that a setter that does nothing is noticed.
  for (int interval : {0, 2, 1}) {
    EXPECT_TRUE(set(interval)) << interval;
    EXPECT_EQ(get(), interval);
  }
  // Moves off the default, so that the 0 read back after the refusal can be neither -1 nor a reset
  // to 1.
  EXPECT_TRUE(set(0));
  EXPECT_FALSE(set(-1));
  EXPECT_EQ(get(), 0) << "a refused interval changes nothing";

  TestWindow other;
  // A window needs a pixel format before a context can be made current on it.
  ASSERT_TRUE(other.setOrdinaryPixelFormat());
  ASSERT_TRUE(wglMakeCurrent(other.dc, m_core));
  // The first window was left at 0, so 1 shows that the setting did not travel with the context.
  EXPECT_EQ(get(), 1);
  // Besides preparing the last check, this detaches m_core from other.dc before the window goes
  // out of scope.
  wglMakeCurrent(nullptr, nullptr);
  EXPECT_FALSE(set(1)) << "no current context";
}

}  // namespace
