// Module gl on the scripted platform: the extension set filled under its dummy window, and the
// lazily looked-up entry points with their assertions.
#include "gl/ExtensionTokens.h"
#include "gl/GLFunctions.h"
#include "tests/scripted/ScriptedTest.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Adds nothing to FrameworkTest, but gives the two parameterised fixtures below a common base, so
// that their cases start from the same setup as the plain tests.
class GLTest : public FrameworkTest {};

// --- The extension set -----------------------------------------------------------------------

TEST_F(GLTest, TheSetIsFilledOnceFromBothListsUnderTheDummyContext) {
  // The two strings share no token, so each answer below can be traced to one list: WGL_C can only
  // come from the second.
  script::current().glExtensions = "GL_A GL_B";
  script::current().wglExtensions = "WGL_C";
  EXPECT_TRUE(isExtensionSupported("WGL_C"));
  // The trace starts where the dummy context becomes current and keeps only the named calls. It
  // pins the order: both lists are read while that context is current, and the class is
  // unregistered last. The TRUE there also shows that the window was already destroyed, since
  // Windows refuses to unregister a class that still has a window.
  EXPECT_THAT(
      traceFrom("wglMakeCurrent(dc1, rc1)", {"glGetString", "wglGetProcAddress", "wglGetCurrentDC",
                                             "wglGetExtensionsStringARB", "UnregisterClassA"}),
      ElementsAre("glGetString(GL_EXTENSIONS) -> GL_A GL_B",
                  "wglGetProcAddress(wglGetExtensionsStringARB) -> found",
                  "wglGetCurrentDC() -> dc1", "wglGetExtensionsStringARB(dc1)",
                  "UnregisterClassA(DummyGLWindowClass) -> TRUE"));
  EXPECT_THAT(script::held(), IsEmpty()) << "the dummy window and its context are gone";

  // Filled for good: later answers come from the set, whatever the driver says now.
  script::current().glExtensions = "GL_D";
  // Empties the call log, so that the final IsEmpty check covers just the two queries that follow.
  script::clearCalls();
  EXPECT_TRUE(isExtensionSupported("GL_A"));
  // GL_D stands only in the changed string, so a false answer proves that the driver was not asked
  // again.
  EXPECT_FALSE(isExtensionSupported("GL_D"));
  EXPECT_THAT(script::calls(), IsEmpty());
}

struct QueryCase {
  const char* name;
  const char* query;
  bool supported;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in a
// failure; without it the struct would appear as raw bytes. It has to stay in the same namespace
// as the type.
void PrintTo(const QueryCase& c, std::ostream* out) { *out << c.name; }

class ExactTokenTest : public GLTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(ExactTokenTest, MatchesWholeTokensOnlyAndByCase) {
  // The strings mix leading spaces, a run of three spaces and a trailing tab, and
  // GL_ARB_multisample stands in both.
  script::current().glExtensions = "  GL_EXT_texture_filter_anisotropic   GL_ARB_multisample ";
  script::current().wglExtensions = "WGL_ARB_create_context GL_ARB_multisample\t";
  // A substring search would fail here: the Prefix case asks for WGL_ARB_create, which is
  // contained in the listed WGL_ARB_create_context, yet false is expected.
  EXPECT_EQ(isExtensionSupported(GetParam().query), GetParam().supported);
}

// The closing lambda turns each case's name into the test's suffix. GoogleTest wants these
// suffixes unique and made of letters and digits, so a new case must not use spaces or dashes in
// its name.
INSTANTIATE_TEST_SUITE_P(
    Names, ExactTokenTest,
    ::testing::Values(QueryCase{"Listed", "WGL_ARB_create_context", true},
                      QueryCase{"InBothLists", "GL_ARB_multisample", true},
                      QueryCase{"AfterSeveralSpaces", "GL_EXT_texture_filter_anisotropic", true},
                      QueryCase{"Prefix", "WGL_ARB_create", false},
                      QueryCase{"LowerCase", "wgl_arb_create_context", false},
                      QueryCase{"Longer", "WGL_ARB_create_context_profile", false},
                      QueryCase{"Empty", "", false}),
    [](const ::testing::TestParamInfo<QueryCase>& param) { return std::string(param.param.name); });

TEST_F(GLTest, TokensAreSplitOnWhitespaceAndKeptOnce) {
  ExtensionSet set;
  // GL_A comes twice within this list and GL_B returns in the next one, so five tokens go in and
  // three are left.
  insertExtensionTokens("  GL_A\tGL_B  GL_A \n", set);
  insertExtensionTokens("GL_B WGL_C ", set);
  // A null list is accepted and leaves the set as it was, which is what a driver that returns no
  // string leads to.
  insertExtensionTokens(nullptr, set);
  EXPECT_THAT(set, ElementsAre("GL_A", "GL_B", "WGL_C"));
}

TEST_F(GLTest, AnEmptySetIsRefilledUnderANewDummyWindowAtEveryQuery) {
  // A lone blank holds no token, so the set is still empty after being filled, and an empty set
  // counts as not yet filled.
  script::current().glExtensions = " ";
  script::current().wglExtensions = "";
  for (int query = 1; query <= 3; ++query) {
    EXPECT_FALSE(isExtensionSupported("WGL_ARB_create_context"));
    // The log is not cleared between rounds, so the count is cumulative: one window after the
    // first query, two after the second, three after the third.
    EXPECT_EQ(script::count("CreateWindowExA"), query);
  }
  EXPECT_THAT(script::held(), IsEmpty());
}

struct MissingListCase {
  const char* name;
  // A plain function pointer is enough because the lambdas in the table capture nothing; they
  // change the script through script::current().
  void (*script)();
  bool glFound;
  bool wglFound;
};

void PrintTo(const MissingListCase& c, std::ostream* out) { *out << c.name; }

class MissingListTest : public GLTest, public ::testing::WithParamInterface<MissingListCase> {};

TEST_P(MissingListTest, AMissingListAddsNothingAndTheOtherStillCounts) {
  script::current().glExtensions = "GL_A";
  script::current().wglExtensions = "WGL_B";
  // Has to run after the two assignments, because it takes one of them away again, and before the
  // first query, because a set that has been filled is not read again.
  GetParam().script();
  // This query fills the set. One list is left in each case, so the set is not empty and the
  // second query is answered from it.
  EXPECT_EQ(isExtensionSupported("GL_A"), GetParam().glFound);
  EXPECT_EQ(isExtensionSupported("WGL_B"), GetParam().wglFound);
}

// The WGL list can be absent in two ways: the function that returns it cannot be looked up, or it
// is found and returns null. Both must leave the GL list usable.
INSTANTIATE_TEST_SUITE_P(
    Lists, MissingListTest,
    ::testing::Values(MissingListCase{"NullGLString",
                                      [] { script::current().glExtensions.reset(); }, false, true},
                      MissingListCase{"NoWGLFunction",
                                      [] { script::current().hasGetExtensionsString = false; },
                                      true, false},
                      MissingListCase{"NullWGLString",
                                      [] { script::current().wglExtensions.reset(); }, true,
                                      false}),
    [](const ::testing::TestParamInfo<MissingListCase>& param) {
      return std::string(param.param.name);
    });

TEST_F(GLTest, ADummyWindowThatCannotBeBuiltAnswersFalseAndTheNextQueryTriesAgain) {
  // The number picks the call that fails. Only the first registration does, so the second query
  // below can succeed.
  script::fail("RegisterClassExA", 1);
  EXPECT_FALSE(isExtensionSupported("WGL_ARB_create_context"));
  // The cleanup runs even though the registration failed, and its FALSE is harmless: there was no
  // class to remove.
  EXPECT_THAT(script::trace({"UnregisterClassA"}),
              ElementsAre("UnregisterClassA(DummyGLWindowClass) -> FALSE"));
  EXPECT_TRUE(isExtensionSupported("WGL_ARB_create_context"));
  EXPECT_THAT(script::held(), IsEmpty());
}

// --- The entry points --------------------------------------------------------------------------

struct EntryPointCase {
  // Serves three purposes in the test: the label of a failure, the name expected in the lookup,
  // and the filter for the driver's calls.
  const char* name;
  void (*call)();
  const char* driverCall;  // what the driver receives
};

// Sixteen different values make visible how many elements are passed on: the 3x3 upload must show
// 1 to 9 and the 4x4 upload 1 to 16.
const GLfloat kMatrix[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// Arguments within an entry differ where they could be confused. Were glAttachShader(6, 7) to swap
// its two, the trace would read (7, 6).
const EntryPointCase kEntryPoints[] = {
    {"glActiveTexture", [] { glActiveTexture(GL_TEXTURE0); }, "glActiveTexture(GL_TEXTURE0)"},
    {"glBindBuffer", [] { glBindBuffer(GL_ARRAY_BUFFER, 3); }, "glBindBuffer(GL_ARRAY_BUFFER, 3)"},
    {"glDeleteBuffers",
     [] {
       const GLuint names[2] = {4, 5};
       glDeleteBuffers(2, names);
     },
     "glDeleteBuffers(2, {4, 5})"},
    {"glGenBuffers",
     [] {
       GLuint name;
       glGenBuffers(1, &name);
     },
     "glGenBuffers(1)"},
    {"glBufferData", [] { glBufferData(GL_ARRAY_BUFFER, 1152, kMatrix, GL_STATIC_DRAW); },
     "glBufferData(GL_ARRAY_BUFFER, 1152, data, GL_STATIC_DRAW)"},
    {"glAttachShader", [] { glAttachShader(6, 7); }, "glAttachShader(6, 7)"},
    {"glCompileShader", [] { glCompileShader(8); }, "glCompileShader(8)"},
    {"glCreateProgram", [] { glCreateProgram(); }, "glCreateProgram()"},
    {"glCreateShader", [] { glCreateShader(GL_FRAGMENT_SHADER); },
     "glCreateShader(GL_FRAGMENT_SHADER)"},
    {"glDeleteProgram", [] { glDeleteProgram(9); }, "glDeleteProgram(9)"},
    {"glDeleteShader", [] { glDeleteShader(10); }, "glDeleteShader(10)"},
    {"glEnableVertexAttribArray", [] { glEnableVertexAttribArray(2); },
     "glEnableVertexAttribArray(2)"},
    {"glGetAttribLocation", [] { glGetAttribLocation(11, "VertexNormal"); },
     "glGetAttribLocation(11, VertexNormal)"},
    {"glGetProgramiv",
     [] {
       GLint value;
       glGetProgramiv(12, GL_LINK_STATUS, &value);
     },
     "glGetProgramiv(12, GL_LINK_STATUS)"},
    {"glGetProgramInfoLog",
     [] {
       GLchar log[8];
       glGetProgramInfoLog(13, 8, nullptr, log);
     },
     "glGetProgramInfoLog(13, 8)"},
    {"glGetShaderiv",
     [] {
       GLint value;
       glGetShaderiv(14, GL_COMPILE_STATUS, &value);
     },
     "glGetShaderiv(14, GL_COMPILE_STATUS)"},
    {"glGetShaderInfoLog",
     [] {
       GLchar log[8];
       glGetShaderInfoLog(15, 8, nullptr, log);
     },
     "glGetShaderInfoLog(15, 8)"},
    {"glGetUniformLocation", [] { glGetUniformLocation(16, "ModelMatrix"); },
     "glGetUniformLocation(16, ModelMatrix)"},
    {"glLinkProgram", [] { glLinkProgram(17); }, "glLinkProgram(17)"},
    {"glShaderSource",
     [] {
       // The call takes an array of strings, so the pointer needs a variable whose address can be
       // taken. Null lengths tell OpenGL that the string ends at its zero byte.
       const GLchar* source = "void main() {}";
       glShaderSource(18, 1, &source, nullptr);
     },
     "glShaderSource(18, 1, NULL)"},
    {"glUseProgram", [] { glUseProgram(19); }, "glUseProgram(19)"},
    {"glUniform1f", [] { glUniform1f(20, 51.2f); }, "glUniform1f(20, 51.2)"},
    {"glUniform3f", [] { glUniform3f(21, 0.5f, 1.5f, -1.0f); }, "glUniform3f(21, 0.5, 1.5, -1)"},
    {"glUniform4f", [] { glUniform4f(22, 0.25f, 0.5f, 0.75f, 1.0f); },
     "glUniform4f(22, 0.25, 0.5, 0.75, 1)"},
    {"glUniform1i", [] { glUniform1i(23, -4); }, "glUniform1i(23, -4)"},
    {"glUniformMatrix3fv", [] { glUniformMatrix3fv(24, 1, GL_FALSE, kMatrix); },
     "glUniformMatrix3fv(24, 1, GL_FALSE, {1, 2, 3, 4, 5, 6, 7, 8, 9})"},
    {"glUniformMatrix4fv", [] { glUniformMatrix4fv(25, 1, GL_TRUE, kMatrix); },
     "glUniformMatrix4fv(25, 1, GL_TRUE, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})"},
    {"glVertexAttribPointer",
     [] { glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(12)); },
     "glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, 12)"},
    {"glGenerateMipmap", [] { glGenerateMipmap(GL_TEXTURE_2D); },
     "glGenerateMipmap(GL_TEXTURE_2D)"},
    {"glBindVertexArray", [] { glBindVertexArray(26); }, "glBindVertexArray(26)"},
    {"glDeleteVertexArrays",
     [] {
       const GLuint name = 27;
       glDeleteVertexArrays(1, &name);
     },
     "glDeleteVertexArrays(1, {27})"},
    {"glGenVertexArrays",
     [] {
       GLuint name;
       glGenVertexArrays(1, &name);
     },
     "glGenVertexArrays(1)"},
};

TEST_F(GLTest, EachEntryPointIsLookedUpOnceByItsOwnNameAndPassesItsArgumentsOn) {
  // Fixes the table at 32 entries, so adding or dropping one has to be done here as well.
  EXPECT_EQ(sizeof(kEntryPoints) / sizeof(kEntryPoints[0]), 32u);
  // Must live through the loop, since looking up an entry point needs a current context.
  CurrentContext context;
  for (const EntryPointCase& entry : kEntryPoints) {
    SCOPED_TRACE(entry.name);
    script::clearCalls();
    // Three calls but a single lookup in the trace show that the pointer is kept after the first.
    for (int i = 0; i < 3; ++i) entry.call();
    EXPECT_THAT(script::trace({"wglGetProcAddress"}),
                ElementsAre(std::string("wglGetProcAddress(") + entry.name + ") -> found"));
    const std::vector<std::string> calls = script::trace({entry.name});
    // An ASSERT, because the next line reads calls[0].
    ASSERT_EQ(calls.size(), 3u);
    // Cuts off a recorded result, so "glCreateProgram() -> 2" is compared as "glCreateProgram()".
    // Without an arrow find gives npos and substr keeps the whole text.
    EXPECT_EQ(calls[0].substr(0, calls[0].find(" -> ")), entry.driverCall);
  }
  EXPECT_EQ(script::glCallsWithoutContext(), 0);
}

TEST_F(GLTest, ResultsComeBackUnchanged) {
  CurrentContext context;
  const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
  const GLuint program = glCreateProgram();
  // The expected text is built from the returned values, so a result altered on its way back from
  // the driver would not match.
  EXPECT_THAT(script::trace({"glCreateShader", "glCreateProgram"}),
              ElementsAre("glCreateShader(GL_VERTEX_SHADER) -> " + std::to_string(shader),
                          "glCreateProgram() -> " + std::to_string(program)));
  EXPECT_NE(shader, program);
  EXPECT_EQ(glGetUniformLocation(program, "ModelMatrix"),
            script::current().uniformLocations.at("ModelMatrix"));
  EXPECT_EQ(glGetAttribLocation(program, "VertexTexCoord"),
            script::current().attribLocations.at("VertexTexCoord"));
  // OpenGL answers -1 for an unknown name, and it must arrive as -1.
  EXPECT_EQ(glGetUniformLocation(program, "NotAUniform"), -1);
}

TEST_F(GLTest, APointerOutlivesTheContextItWasLoadedUnder) {
  CurrentContext context;
  glBindVertexArray(1);
  // Replaces the context the pointer was loaded under: the trace shows rc1 deleted between the two
  // binds, with no second lookup.
  context.makeLegacyContextCurrent();
  glBindVertexArray(2);
  EXPECT_THAT(script::trace({"wglGetProcAddress", "glBindVertexArray", "wglDeleteContext"}),
              ElementsAre("wglGetProcAddress(glBindVertexArray) -> found", "glBindVertexArray(1)",
                          "wglDeleteContext(rc1)", "glBindVertexArray(2)"));
  EXPECT_EQ(script::glCallsWithoutContext(), 0);
}

TEST_F(GLTest, AMissingEntryPointEndsTheProcessAtItsFirstCall) {
  script::current().missingEntryPoints = {"glGenVertexArrays"};
  CurrentContext context;
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);  // the rest of the driver works up to then
  EXPECT_NE(buffer, 0u);
  GLuint array = 0;
  // The statement runs in a child process, so the abort does not end the test program. The pattern
  // is matched against what assert prints, so assertions have to be compiled in.
  EXPECT_DEATH(glGenVertexArrays(1, &array),
               "gl/gl\\.cpp:[0-9]+: .*Assertion `pfnGenVertexArrays != 0' failed");
}

TEST_F(GLTest, ACallWithoutACurrentContextEndsTheProcess) {
  // No CurrentContext is created here, so the lookup yields null and the assertion stops the
  // process before the pointer is called.
  EXPECT_DEATH(glUseProgram(0), "gl/gl\\.cpp:[0-9]+: .*Assertion `pfnUseProgram != 0' failed");
}

}  // namespace
