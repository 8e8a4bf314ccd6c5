// Context creation and teardown on the scripted platform: each failure at its step with its
// message and the teardown it leaves, the 3.2 -> 3.1 -> 3.0 tries, the pixel-format choice, the
// descriptor and the anisotropy limit.
#include <algorithm>

#include "gl/GLFunctions.h"
#include "resources/Texture2D.h"
#include "tests/scripted/ScriptedTest.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

const char kCaption[] = "GL3Application Unhandled Exception";
// Attribute lists are name and value pairs closed by 0: 0x2091 and 0x2092 give the major and minor
// version, 0x2094 the flags with 2 for forward compatible, and 0x9126 the profile mask with 1 for
// core.
const char kCore32[] = "{0x2091, 3, 0x2092, 2, 0x2094, 2, 0x9126, 1, 0}";
// No 0x9126 pair here or in the 3.0 list, since profiles only exist from OpenGL 3.2 on.
const char kForward31[] = "{0x2091, 3, 0x2092, 1, 0x2094, 2, 0}";
const char kForward30[] = "{0x2091, 3, 0x2092, 0, 0x2094, 2, 0}";

class GLContextTest : public FrameworkTest {
 protected:
  // Takes the two steps directly instead of calling run(), so that the context is still there for
  // the test to inspect. The window has to come first, because the context is made on its DC.
  void create() {
    ASSERT_TRUE(app.createWindow());
    app.createGLContext();
  }

  ScriptedApplication app;
};

struct FailureCase {
  const char* name;
  // Sets up the failure before the run; a function pointer suffices because the lambdas capture
  // nothing.
  void (*script)();
  const char* message;
  std::vector<std::string> teardown;  // from the shutdown on
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

// The teardown of those cases that got a DC but no OpenGL 3 context: there is no context to unbind
// or delete, only the DC to give back.
const std::vector<std::string> kReleaseDC = {"ReleaseDC(w1, dc1) -> 1"};

class CreationFailureTest : public GLContextTest,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CreationFailureTest, ThrowsItsMessageAndTheTeardownReleasesWhatWasAcquired) {
  const FailureCase& c = GetParam();
  c.script();
  // Goes through run() rather than create(), because the exception, the shutdown and the message
  // box are handled there.
  EXPECT_EQ(app.run(), 1);

  // A copy, since the parameter is const and the line common to all cases is added to it.
  std::vector<std::string> teardown = c.teardown;
  // Always, although Windows keeps the class while its window exists.
  teardown.push_back("UnregisterClassA(GL3ApplicationWindowClass) -> FALSE");
  // Starting at the shutdown leaves out the dummy and temporary contexts, whose own cleanup uses
  // the same functions.
  EXPECT_THAT(traceFrom("shutdown(",
                        {"wglMakeCurrent", "wglDeleteContext", "ReleaseDC", "UnregisterClassA"}),
              ElementsAreArray(teardown));
  ASSERT_EQ(script::messageBoxes().size(), 1u);
  EXPECT_EQ(script::messageBoxes()[0].text, c.message);
  EXPECT_EQ(script::messageBoxes()[0].caption, kCaption);
  EXPECT_EQ(script::count("init"), 0);
  // shutdown is called once even though init was not reached.
  EXPECT_EQ(script::count("shutdown"), 1);
  // The window goes at process end; nothing else may be left.
  EXPECT_THAT(script::held(), ElementsAre("window w1 (GL3ApplicationWindowClass)",
                                          "class GL3ApplicationWindowClass"));
}

// The cases follow the order of creation, and the expected teardown grows with it: nothing after
// GetDC, the DC alone for the steps in between, and context plus DC once the new context exists. A
// new step needs its case at the matching place with the matching teardown.
INSTANTIATE_TEST_SUITE_P(
    Steps, CreationFailureTest,
    ::testing::Values(
        FailureCase{"GetDC", [] { script::fail("GetDC", 1); }, "GetDC() failed.", {}},
        FailureCase{"GetVersionEx", [] { script::fail("GetVersionExA"); }, "GetVersionEx() failed.",
                    kReleaseDC},
        FailureCase{"SetPixelFormat", [] { script::fail("SetPixelFormat", 1); },
                    "SetPixelFormat() failed.", kReleaseDC},
        FailureCase{"NoCreateContextExtension",
                    [] { script::current().wglExtensions = "WGL_ARB_extensions_string"; },
                    "Required extension WGL_ARB_create_context is not supported.", kReleaseDC},
        FailureCase{"NoExtensionsAtAll",
                    [] {
                      // With both lists gone the set stays empty, and that ends in the same
                      // message as a list that merely lacks the extension.
                      script::current().glExtensions.reset();
                      script::current().wglExtensions.reset();
                    },
                    "Required extension WGL_ARB_create_context is not supported.", kReleaseDC},
        FailureCase{"NoOpenGL3Context", [] { script::current().contextVersions.clear(); },
                    "wglCreateContextAttribsARB() failed for OpenGL 3 context.", kReleaseDC},
        // The fifth wglMakeCurrent: the dummy window's context on and off, the temporary
        // context on and off, then the new OpenGL 3 context.
        FailureCase{
            "MakeCurrent",
            [] { script::fail("wglMakeCurrent", 5); },
            "wglMakeCurrent() failed for OpenGL 3 context.",
            {"wglMakeCurrent(dc1, NULL)", "wglDeleteContext(rc3)", "ReleaseDC(w1, dc1) -> 1"}}),
    [](const ::testing::TestParamInfo<FailureCase>& param) {
      return std::string(param.param.name);
    });

TEST_F(GLContextTest, TriesThreeTwoThenThreeOneThenThreeZeroEachUnderItsOwnTemporaryContext) {
  // With 3.0 as the only version on offer, the tries for 3.2 and 3.1 must fail and the third must
  // succeed.
  script::current().contextVersions = {{3, 0}};
  create();
  // Starts at wglGetCurrentContext to skip the dummy window, which used up rc1. A failed creation
  // takes no number, so the temporary contexts are rc2, rc3 and rc4 and the final one is rc5. Each
  // temporary context is deleted before the new one becomes current.
  EXPECT_THAT(
      traceFrom("wglGetCurrentContext",
                {"wglGetCurrentContext", "wglCreateContext", "wglMakeCurrent", "wglGetProcAddress",
                 "wglCreateContextAttribsARB", "wglDeleteContext"}),
      ElementsAre(
          "wglGetCurrentContext() -> NULL", "wglCreateContext(dc1) -> rc2",
          "wglMakeCurrent(dc1, rc2)", "wglGetProcAddress(wglCreateContextAttribsARB) -> found",
          "wglCreateContextAttribsARB(dc1, NULL, " + std::string(kCore32) + ") -> NULL",
          "wglMakeCurrent(dc1, NULL)", "wglDeleteContext(rc2)",
          // The pointer is looked up once and kept.
          "wglGetCurrentContext() -> NULL", "wglCreateContext(dc1) -> rc3",
          "wglMakeCurrent(dc1, rc3)",
          "wglCreateContextAttribsARB(dc1, NULL, " + std::string(kForward31) + ") -> NULL",
          "wglMakeCurrent(dc1, NULL)", "wglDeleteContext(rc3)", "wglGetCurrentContext() -> NULL",
          "wglCreateContext(dc1) -> rc4", "wglMakeCurrent(dc1, rc4)",
          "wglCreateContextAttribsARB(dc1, NULL, " + std::string(kForward30) + ") -> rc5",
          "wglMakeCurrent(dc1, NULL)", "wglDeleteContext(rc4)", "wglMakeCurrent(dc1, rc5)",
          // Then the new context is described.
          "wglGetProcAddress(glGetFramebufferAttachmentParameteriv) -> found"));
  EXPECT_EQ(script::name(app.m_hRC), "rc5");
  EXPECT_EQ(wglGetCurrentContext(), app.m_hRC);
}

TEST_F(GLContextTest, TheFirstTryThatGivesAContextEndsTheTries) {
  create();
  // A single entry means that no further version was tried. The result is rc3 because the dummy
  // window had rc1 and the temporary context rc2.
  EXPECT_THAT(
      script::trace({"wglCreateContextAttribsARB"}),
      ElementsAre("wglCreateContextAttribsARB(dc1, NULL, " + std::string(kCore32) + ") -> rc3"));
}

struct AnisotropyCase {
  const char* name;
  const char* glExtensions;
  int expected;
  // The expected driver reads of the limit; empty where the driver must not be asked.
  std::vector<std::string> reads;
};

void PrintTo(const AnisotropyCase& c, std::ostream* out) { *out << c.name; }

class AnisotropyTest : public GLContextTest,
                       public ::testing::WithParamInterface<AnisotropyCase> {};

TEST_P(AnisotropyTest, TheLimitComesFromTheNewContextOrIsOne) {
  script::current().glExtensions = GetParam().glExtensions;
  // A value that neither case expects, so the Absent case passes only if creation really writes 1
  // and does not just leave the member alone.
  app.m_maxAnisotropy = 7;
  create();
  EXPECT_EQ(app.m_maxAnisotropy, GetParam().expected);
  // Begins where the new context becomes current, so a limit read earlier, under a temporary
  // context, would not be listed and the test would fail.
  std::vector<std::string> reads = traceFrom("wglMakeCurrent(dc1, rc3)", {"glGetIntegerv"});
  // The context's description follows; only the anisotropy is asked about here.
  reads.erase(std::remove_if(reads.begin(), reads.end(),
                             [](const std::string& read) {
                               // True for the reads to drop. remove_if moves the others to the
                               // front, and erase then cuts off the rest.
                               return read.find("ANISOTROPY") == std::string::npos;
                             }),
              reads.end());
  EXPECT_THAT(reads, ElementsAreArray(GetParam().reads)) << "read while the new context is current";
}

// The Absent string ends in a longer name that contains the real one, so a substring match would
// wrongly report the extension. The limit is then 1 and is not queried.
INSTANTIATE_TEST_SUITE_P(
    Driver, AnisotropyTest,
    ::testing::Values(
        AnisotropyCase{"Present",
                       "GL_ARB_multisample GL_EXT_texture_filter_anisotropic",
                       16,
                       {"glGetIntegerv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT) -> 16"}},
        AnisotropyCase{"Absent", "GL_ARB_multisample GL_EXT_texture_filter_anisotropic_x", 1, {}}),
    [](const ::testing::TestParamInfo<AnisotropyCase>& param) {
      return std::string(param.param.name);
    });

struct DescriptorCase {
  DWORD osMajorVersion;
  DWORD osMinorVersion;
  // Kept as text, because it is pasted into the expected trace lines.
  const char* flags;
};

void PrintTo(const DescriptorCase& c, std::ostream* out) {
  *out << "Windows " << c.osMajorVersion << "." << c.osMinorVersion;
}

class DescriptorTest : public GLContextTest,
                       public ::testing::WithParamInterface<DescriptorCase> {};

TEST_P(DescriptorTest, AddsTheCompositionFlagFromWindowsSixOn) {
  // Must be scripted before create(), which reads the version while it fills the descriptor.
  script::current().osMajorVersion = GetParam().osMajorVersion;
  script::current().osMinorVersion = GetParam().osMinorVersion;
  create();
  const std::string flags = GetParam().flags;
  // 148 is the size of OSVERSIONINFOA: five 4-byte fields and 128 characters. Windows rejects the
  // call if that size is not filled in first.
  EXPECT_THAT(script::trace({"GetVersionExA"}),
              ElementsAre("GetVersionExA(148) -> " + std::to_string(GetParam().osMajorVersion) +
                          "." + std::to_string(GetParam().osMinorVersion)));
  // Contains is used because the trace also holds other pixel-format calls, and only the one on
  // the application's DC matters here.
  EXPECT_THAT(script::trace({"ChoosePixelFormat", "SetPixelFormat"}),
              ::testing::Contains("ChoosePixelFormat(dc1, flags " + flags +
                                  ", colour 24, depth 16, stencil 0) -> 1"));
  EXPECT_THAT(script::trace({"SetPixelFormat"}),
              ::testing::Contains("SetPixelFormat(dc1, 1, flags " + flags + ") -> TRUE"));
}

// 0x25 joins double buffering (0x1), drawing to a window (0x4) and OpenGL support (0x20).
// Composition support adds 0x8000, giving 0x8025. Version 5.1 lies below the limit, 6.0 is right
// on it, and 10.0 shows that later versions count too.
INSTANTIATE_TEST_SUITE_P(Versions, DescriptorTest,
                         ::testing::Values(DescriptorCase{5, 1, "0x25"},
                                           DescriptorCase{6, 0, "0x8025"},
                                           DescriptorCase{10, 0, "0x8025"}));

struct ChoiceCase {
  const char* name;
  // Zero asks for no multisampling, -1 for the best the driver offers, and a positive number for
  // that sample count.
  int requestedSamples;
  std::vector<script::DriverFormat> formats;
  int format;               // set on the application window
  bool choosesPixelFormat;  // ChoosePixelFormat on the application window
  bool multisampleDummyWindow;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

class PixelFormatChoiceTest : public GLContextTest,
                              public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(PixelFormatChoiceTest, SetsTheChosenFormatOrFallsBackToChoosePixelFormat) {
  const ChoiceCase& c = GetParam();
  // Pixel formats are numbered from 1, so in a list of the plain format and msaaFormat(4) the
  // multisampled one is number 2.
  script::current().pixelFormats = c.formats;
  app.m_requestedSamples = c.requestedSamples;
  create();
  // A request that cannot be met is not an error: the context is created all the same.
  EXPECT_NE(app.m_hRC, nullptr);
  EXPECT_THAT(script::trace({"SetPixelFormat"}),
              ::testing::Contains("SetPixelFormat(dc1, " + std::to_string(c.format) +
                                  ", flags 0x8025) -> TRUE"));
  // find gives a position or -1, so the comparison turns it into whether the call was made at all.
  EXPECT_EQ(script::find("ChoosePixelFormat(dc1,") >= 0, c.choosesPixelFormat);
  // The application window plus one dummy window for the extension set, and one more for the
  // multisample choice.
  EXPECT_EQ(script::count("CreateWindowExA"), c.multisampleDummyWindow ? 3 : 2);
  // The multisample function is looked up only if samples were requested, which is also what costs
  // the extra dummy window.
  EXPECT_EQ(script::find("wglGetProcAddress(wglChoosePixelFormatARB)") >= 0,
            c.multisampleDummyWindow);
}

// In CountNotOffered 8 samples are requested but only 4 exist. The dummy window is opened, nothing
// matches, and ChoosePixelFormat supplies format 1; the 4-sample format is not taken as a
// substitute.
INSTANTIATE_TEST_SUITE_P(
    Requests, PixelFormatChoiceTest,
    ::testing::Values(
        ChoiceCase{
            "NoneRequested", 0, {script::DriverFormat(), script::msaaFormat(4)}, 1, true, false},
        ChoiceCase{
            "BestFound", -1, {script::DriverFormat(), script::msaaFormat(4)}, 2, false, true},
        ChoiceCase{"BestNotOffered", -1, {script::DriverFormat()}, 1, true, true},
        ChoiceCase{
            "CountFound", 4, {script::DriverFormat(), script::msaaFormat(4)}, 2, false, true},
        ChoiceCase{
            "CountNotOffered", 8, {script::DriverFormat(), script::msaaFormat(4)}, 1, true, true}),
    [](const ::testing::TestParamInfo<ChoiceCase>& param) {
      return std::string(param.param.name);
    });

TEST_F(GLContextTest, TeardownDeletesTexturesFirstAndASecondTeardownFindsNoHandles) {
  create();
  auto texture = std::make_shared<Texture2D>();
  // Needs the context from create(). The name it yields is the 1 that appears in the expected
  // deletions below.
  glGenTextures(1, &texture->textureName);
  app.m_textures.push_back(texture);
  // Drops the calls made during creation, which include the release of the dummy and temporary
  // contexts.
  script::clearCalls();

  app.destroyGLContext();
  // Textures have to go first, because deleting them needs the context that the next step takes
  // away.
  EXPECT_THAT(script::trace({"glDeleteTextures", "wglMakeCurrent", "wglDeleteContext", "ReleaseDC",
                             "UnregisterClassA"}),
              ElementsAre("glDeleteTextures(1, {1})", "wglMakeCurrent(dc1, NULL)",
                          "wglDeleteContext(rc3)", "ReleaseDC(w1, dc1) -> 1",
                          "UnregisterClassA(GL3ApplicationWindowClass) -> FALSE"));
  EXPECT_EQ(script::glCallsWithoutContext(), 0) << "the textures go while the context is current";
  EXPECT_EQ(app.m_hRC, nullptr);
  EXPECT_EQ(app.m_hDC, nullptr);
  EXPECT_EQ(app.m_textures.size(), 1u) << "the list itself stays";

  script::clearCalls();
  app.destroyGLContext();
  // The cleared handles skip the context and DC steps. The texture list still has its entry, so
  // its deletion is issued again, and the class is again refused while its window exists.
  EXPECT_THAT(script::trace({"glDeleteTextures", "wglMakeCurrent", "wglDeleteContext", "ReleaseDC",
                             "UnregisterClassA"}),
              ElementsAre("glDeleteTextures(1, {1})",
                          "UnregisterClassA(GL3ApplicationWindowClass) -> FALSE"));
}

struct SwapCase {
  const char* name;
  bool listed;    // WGL_EXT_swap_control in the driver's extension string
  int requested;  // m_requestedSwapInterval
  std::vector<std::string> calls;
  int readBack;  // contextInfo().swapInterval
};

void PrintTo(const SwapCase& c, std::ostream* out) { *out << c.name; }

class SwapIntervalTest : public GLContextTest, public ::testing::WithParamInterface<SwapCase> {};

// Applied once the new context is current, and read back from the driver where it can tell.
TEST_P(SwapIntervalTest, IsAppliedThroughTheExtensionAndReadBack) {
  const SwapCase& c = GetParam();
  // The leading space keeps the new name apart from the last one in the list. This has to happen
  // before create(), as the extension set is filled only once.
  if (c.listed) *script::current().wglExtensions += " WGL_EXT_swap_control";
  app.m_requestedSwapInterval = c.requested;
  create();
  // Starts at the new context, because the swap interval belongs to the context that is current
  // when it is set.
  EXPECT_THAT(traceFrom("wglMakeCurrent(dc1, rc3)", {"wglSwapIntervalEXT"}),
              ElementsAreArray(c.calls));
  EXPECT_EQ(app.contextInfo().swapInterval, c.readBack);
}

// With DriversOwn nothing is set, yet the driver's interval of 1 is read back. NoExtension reports
// -1, as the request for 1 can be neither applied nor checked.
INSTANTIATE_TEST_SUITE_P(Driver, SwapIntervalTest,
                         ::testing::Values(SwapCase{"On", true, 1, {"wglSwapIntervalEXT(1)"}, 1},
                                           SwapCase{"Off", true, 0, {"wglSwapIntervalEXT(0)"}, 0},
                                           SwapCase{"Two", true, 2, {"wglSwapIntervalEXT(2)"}, 2},
                                           SwapCase{"DriversOwn", true, -1, {}, 1},
                                           SwapCase{"NoExtension", false, 1, {}, -1}),
                         [](const ::testing::TestParamInfo<SwapCase>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(GLContextTest, TheContextIsDescribedAsTheDriverReportsIt) {
  // Asks for the best multisampling on offer; the 4 samples expected at the end depend on it.
  app.m_requestedSamples = -1;
  create();
  const GLContextInfo& info = app.contextInfo();
  EXPECT_EQ(info.majorVersion, 3);
  EXPECT_EQ(info.minorVersion, 2);
  // Core profile and forward compatibility are what the 3.2 attribute list asked for, here read
  // back from the context itself.
  EXPECT_EQ(info.profileMask, GL_CONTEXT_CORE_PROFILE_BIT);
  EXPECT_EQ(info.flags, GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT);
  EXPECT_EQ(info.depthBits, 24);
  EXPECT_EQ(info.stencilBits, 8);
  EXPECT_EQ(info.samples, 4) << "the multisampled format was chosen";
}

TEST_F(GLContextTest, AThreeZeroContextHasNoProfile) {
  script::current().contextVersions = {{3, 0}};
  create();
  EXPECT_EQ(app.contextInfo().majorVersion, 3);
  EXPECT_EQ(app.contextInfo().minorVersion, 0);
  EXPECT_EQ(app.contextInfo().profileMask, 0) << "not asked: a 3.0 context has no profile";
  // The flags are still read for 3.0, where forward compatibility was requested as well.
  EXPECT_TRUE(app.contextInfo().forwardCompatible());
  // 0x9126 is the profile mask, which OpenGL knows only from 3.2 on; asking a 3.0 context for it
  // would raise an OpenGL error. The -1 means that the call is not in the log.
  EXPECT_EQ(script::find("glGetIntegerv(0x9126"), -1);
}

}  // namespace
