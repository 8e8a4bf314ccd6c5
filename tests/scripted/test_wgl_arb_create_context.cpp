// wglCreateContextAttribsARB on the scripted platform: the temporary legacy context it makes when
// none is current, its use of a current one, and the assertion for a driver without it.
#include <optional>

#include "gl/WGL_ARB_create_context.h"
#include "tests/scripted/ScriptedTest.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Names and values in pairs, ended by the single 0; without it a reader of the list would run past
// its end. The first test expects these seven values in its trace, so a change here has to be made
// there too.
const int kCore32[] = {WGL_CONTEXT_MAJOR_VERSION_ARB,
                       3,
                       WGL_CONTEXT_MINOR_VERSION_ARB,
                       2,
                       WGL_CONTEXT_PROFILE_MASK_ARB,
                       WGL_CONTEXT_CORE_PROFILE_BIT_ARB,
                       0};

class CreateContextTest : public FrameworkTest {
 protected:
  // Call this after the test has made its CurrentContext, so that the first window is the one with
  // dc1. A second call would replace the window of the first, since emplace destroys what the
  // optional holds.
  HDC secondWindow(int pixelFormat) {
    m_second.emplace(64, 64, "ScriptedTestWindow");
    m_second->setPixelFormat(pixelFormat);
    return m_second->dc;
  }

 private:
  std::optional<TestWindow> m_second;  // made after the script's reset, as the second window
};

TEST_F(CreateContextTest, WithoutACurrentContextItWorksUnderATemporaryOneOnTheSameDC) {
  CurrentContext window;
  // rc1 is released here but stays alive, which is why the temporary context is rc2 and the result
  // rc3.
  wglMakeCurrent(NULL, NULL);
  script::clearCalls();
  const HGLRC context = wglCreateContextAttribsARB(window.dc, NULL, kCore32);
  EXPECT_EQ(script::name(context), "rc3");
  EXPECT_THAT(script::trace(),
              ElementsAre("wglGetCurrentContext() -> NULL", "wglCreateContext(dc1) -> rc2",
                          "wglMakeCurrent(dc1, rc2)",
                          "wglGetProcAddress(wglCreateContextAttribsARB) -> found",
                          "wglCreateContextAttribsARB(dc1, NULL, {0x2091, 3, 0x2092, 2, 0x9126, 1, "
                          "0}) -> rc3",
                          "wglMakeCurrent(dc1, NULL)", "wglDeleteContext(rc2)"));
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
}

TEST_F(CreateContextTest, WithACurrentContextItMovesThatContextToTheDC) {
  CurrentContext window;
  const HDC other = secondWindow(1);
  script::clearCalls();
  const HGLRC context = wglCreateContextAttribsARB(other, NULL, kCore32);
  EXPECT_NE(context, nullptr);
  // One wglMakeCurrent and neither of the other two calls: no temporary context is made, and the
  // current one is not put back on its old DC.
  EXPECT_THAT(script::names({"wglCreateContext", "wglDeleteContext", "wglMakeCurrent"}),
              ElementsAre("wglMakeCurrent"));
  EXPECT_EQ(wglGetCurrentContext(), window.context) << "the previous context stays current";
  EXPECT_EQ(wglGetCurrentDC(), other) << "now on the new DC";
}

struct RefusalCase {
  const char* name;
  void (*script)();
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class RefusalTest : public CreateContextTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, GivesNullWithoutAskingTheDriverAndLeavesNoContext) {
  CurrentContext window;
  wglMakeCurrent(NULL, NULL);
  // The failure is set up only now, because CurrentContext needs the same calls to succeed when it
  // builds rc1.
  GetParam().script();
  EXPECT_EQ(wglCreateContextAttribsARB(window.dc, NULL, kCore32), nullptr);
  EXPECT_EQ(script::count("wglCreateContextAttribsARB"), 0);
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  // Only the test's own rc1 is left. In the TemporaryContextNotCurrent case rc2 had already been
  // made, so its absence shows that it was deleted on the way out.
  EXPECT_THAT(script::held(), ElementsAre("window w1 (ScriptedTestWindow)", "DC dc1 of w1",
                                          "class ScriptedTestWindow", "context rc1"));
}

INSTANTIATE_TEST_SUITE_P(Steps, RefusalTest,
                         ::testing::Values(RefusalCase{"NoTemporaryContext",
                                                       [] { script::fail("wglCreateContext"); }},
                                           RefusalCase{"TemporaryContextNotCurrent",
                                                       [] { script::fail("wglMakeCurrent"); }}),
                         [](const ::testing::TestParamInfo<RefusalCase>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(CreateContextTest, ACurrentContextThatCannotMoveGivesNull) {
  // Format numbers start at 1 and follow the vector, so the appended format is number 3. The
  // second window gets it, and a context can be made current only on a DC whose pixel format
  // matches its own.
  script::current().pixelFormats.push_back(script::msaaFormat(4));  // formats 1, 2 and 3
  CurrentContext window;
  const HDC other = secondWindow(3);
  EXPECT_EQ(wglCreateContextAttribsARB(other, NULL, kCore32), nullptr);
  EXPECT_EQ(script::count("wglGetProcAddress"), 0);
}

TEST_F(CreateContextTest, ADriverWithoutTheEntryPointEndsTheProcess) {
  script::current().hasCreateContextAttribs = false;
  CurrentContext window;
  // EXPECT_DEATH runs the call in a child process, so the abort does not end the test run. The
  // pattern accepts any line number, so the assertion may move within its file.
  EXPECT_DEATH(wglCreateContextAttribsARB(window.dc, NULL, kCore32),
               "WGL_ARB_create_context\\.cpp:[0-9]+: .*Assertion `pfnCreateContextAttribsARB != 0' "
               "failed");
}

TEST_F(CreateContextTest, AListedExtensionWithoutItsEntryPointEndsContextCreation) {
  script::current().hasCreateContextAttribs = false;
  ScriptedApplication app;
  ASSERT_TRUE(app.createWindow());
  EXPECT_DEATH(app.createGLContext(), "Assertion `pfnCreateContextAttribsARB != 0' failed");
}

}  // namespace
