// GL3Application's life cycle on the scripted platform: what run() acquires and releases, in
// which order, and how each kind of failure ends.
#include "tests/scripted/ScriptedTest.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const char kCaption[] = "GL3Application Unhandled Exception";

class GL3ApplicationTest : public FrameworkTest {
 protected:
  // GoogleTest builds a new fixture for each test, so no handles or callbacks carry over from one
  // run to the next.
  ScriptedApplication app;
};

// Overrides nothing, so that running it shows what the base class does by itself.
class PlainApplication : public GL3Application {};

// The run showed exactly one box: the failure's text, with the error icon and no owner window.
void expectTheOneErrorBox(const std::string& text) {
  // Guards the index below. A failed ASSERT leaves only this helper, not the test that called it.
  ASSERT_EQ(script::messageBoxes().size(), 1u);
  const script::MessageBoxRecord& box = script::messageBoxes()[0];
  EXPECT_EQ(box.text, text);
  EXPECT_EQ(box.caption, kCaption);
  EXPECT_EQ(box.type, 0x10u);
  EXPECT_EQ(box.owner, nullptr);
}

TEST_F(GL3ApplicationTest, ANormalRunAcquiresInOrderAndReleasesInReverse) {
  // Ends the run after one presented frame, which keeps the trace to a single SwapBuffers.
  script::current().closeAfterSwaps = 1;
  EXPECT_EQ(app.run(), 0);
  // Class, window and DC occur twice, once for the application and once for the dummy window
  // nested inside. The outer ones are released in the opposite order to their creation, with GDI+
  // around everything.
  EXPECT_THAT(script::names({"GdiplusStartup", "GdiplusShutdown", "RegisterClassExA",
                             "CreateWindowExA", "GetDC", "init", "ShowWindow", "SwapBuffers",
                             "shutdown", "wglDeleteContext", "ReleaseDC", "UnregisterClassA"}),
              ElementsAre("GdiplusStartup", "RegisterClassExA", "CreateWindowExA", "GetDC",
                          // The dummy window of the extension set comes and goes before the
                          // application's own context exists.
                          "RegisterClassExA", "CreateWindowExA", "GetDC", "wglDeleteContext",
                          "ReleaseDC", "UnregisterClassA",
                          "wglDeleteContext",  // the temporary context of the 3.2 try
                          "init", "ShowWindow", "SwapBuffers", "shutdown", "wglDeleteContext",
                          "ReleaseDC", "UnregisterClassA", "GdiplusShutdown"));
  EXPECT_THAT(script::trace({"GdiplusStartup"}), ElementsAre("GdiplusStartup(version 1)"));
  // This looks at the unfiltered log: no recorded call of any kind may follow GdiplusShutdown.
  EXPECT_EQ(script::calls().back().name, "GdiplusShutdown");
  // The run takes no arguments, so init must receive the C runtime's own globals.
  EXPECT_EQ(app.initArgc, __argc);
  EXPECT_EQ(app.initArgv, __argv);
  EXPECT_THAT(script::messageBoxes(), IsEmpty());
  EXPECT_THAT(script::held(), IsEmpty());
}

TEST_F(GL3ApplicationTest, AClassThatOverridesNothingClearsEveryFrameAndEndsWithZero) {
  script::current().closeAfterSwaps = 3;
  PlainApplication plain;
  EXPECT_EQ(plain.run(), 0);
  // The same four calls repeat once per frame, three times in all. The mask 0x4500 joins the
  // colour (0x4000), stencil (0x400) and depth (0x100) bits.
  EXPECT_THAT(script::trace({"glViewport", "glClearColor", "glClear", "SwapBuffers"}),
              ElementsAre("glViewport(0, 0, 960, 540)", "glClearColor(0.3, 0.5, 0.9, 0)",
                          "glClear(0x4500)", "SwapBuffers(dc1)",  //
                          "glViewport(0, 0, 960, 540)", "glClearColor(0.3, 0.5, 0.9, 0)",
                          "glClear(0x4500)", "SwapBuffers(dc1)",  //
                          "glViewport(0, 0, 960, 540)", "glClearColor(0.3, 0.5, 0.9, 0)",
                          "glClear(0x4500)", "SwapBuffers(dc1)"));
  EXPECT_EQ(script::glCallsWithoutContext(), 0);
}

class ExitCodeTest : public GL3ApplicationTest, public ::testing::WithParamInterface<int> {};

TEST_P(ExitCodeTest, RunReturnsTheCodeTheQuitMessageCarries) {
  app.onUpdate = [](ScriptedApplication& a) {
    // Has to be set before the window is destroyed, because the destruction hands this value to
    // PostQuitMessage.
    a.m_exitCode = GetParam();
    PostMessageA(a.m_hWnd, WM_CLOSE, 0, 0);
  };
  EXPECT_EQ(app.run(), GetParam());
  EXPECT_THAT(traceFrom("init(", {"PostQuitMessage"}),
              ElementsAre("PostQuitMessage(" + std::to_string(GetParam()) + ")"));
}

// Applies to both parameterised tests of this fixture. The -3 checks that a negative code survives
// the message's unsigned wParam and comes back as the same int.
INSTANTIATE_TEST_SUITE_P(Codes, ExitCodeTest, ::testing::Values(0, 5, -3));

// quit closes the window as a scene did by hand: the frame it was called in still renders, and
// the window's destruction carries the code to run's result.
TEST_P(ExitCodeTest, QuitClosesTheWindowAndRunReturnsItsCode) {
  int updates = 0;
  app.onUpdate = [&updates](ScriptedApplication& a) {
    // Quitting in the second update leaves one undisturbed frame for comparison. WM_CLOSE is only
    // posted, so the second frame still renders before the message is handled.
    if (++updates == 2) a.quit(GetParam());
  };
  EXPECT_EQ(app.run(), GetParam());
  EXPECT_EQ(updates, 2) << "no frame after the one that quit";
  EXPECT_THAT(
      traceFrom("init(", {"update", "render", "PostMessageA", "PostQuitMessage"}),
      ElementsAre(::testing::StartsWith("update("), "render()", ::testing::StartsWith("update("),
                  ::testing::MatchesRegex("PostMessageA\\(.*, WM_CLOSE, 0x0, 0x0\\)"), "render()",
                  "PostQuitMessage(" + std::to_string(GetParam()) + ")"));
}

class WindowFailureTest : public GL3ApplicationTest,
                          public ::testing::WithParamInterface<const char*> {};

TEST_P(WindowFailureTest, EndsWithOneAndSaysSoWithoutInitOrShutdown) {
  // Either step may fail here, the registration or the creation, and the outcome must be the same.
  script::fail(GetParam());
  EXPECT_EQ(app.run(), 1);
  EXPECT_EQ(script::count("init"), 0);
  // Unlike a failed context creation, a failed window does not lead to shutdown().
  EXPECT_EQ(script::count("shutdown"), 0);
  EXPECT_EQ(script::count("GetDC"), 0) << "no context creation";
  expectTheOneErrorBox("Unable to create the application window.");
  // The box comes before GDI+ is shut down, and GDI+ is shut down although the run failed.
  EXPECT_THAT(script::names({"MessageBoxA", "GdiplusShutdown"}),
              ElementsAre("MessageBoxA", "GdiplusShutdown"));
  EXPECT_EQ(script::calls().front().name, "GdiplusStartup");
  EXPECT_FALSE(script::isClassRegistered("GL3ApplicationWindowClass"))
      << "a failed creation undoes its own registration";
  EXPECT_THAT(script::held(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Steps, WindowFailureTest,
                         ::testing::Values("RegisterClassExA", "CreateWindowExA"));

TEST_F(GL3ApplicationTest, ContextCreationFailureShutsDownOnceTearsDownAndShowsTheMessage) {
  script::fail("GetDC");
  EXPECT_EQ(app.run(), 1);
  // shutdown runs here although init did not, so an override must cope with resources that were
  // not created and with no OpenGL context. ReleaseDC is absent because no DC was obtained.
  EXPECT_THAT(script::names({"init", "shutdown", "ReleaseDC", "UnregisterClassA", "MessageBoxA",
                             "GdiplusShutdown", "ShowWindow"}),
              ElementsAre("shutdown", "UnregisterClassA", "MessageBoxA", "GdiplusShutdown"));
  expectTheOneErrorBox("GetDC() failed.");
}

TEST_F(GL3ApplicationTest, InitFailureShutsDownTearsDownAndShowsTheMessageWithTheWindowHidden) {
  std::string context;
  bool contextCurrentInShutdown = false;
  app.onInit = [&context](ScriptedApplication& a) {
    // The name is taken while the context exists, because the teardown clears m_hRC before run
    // returns.
    context = script::name(a.m_hRC);
    throw std::runtime_error("init says no");
  };
  app.onShutdown = [&contextCurrentInShutdown](ScriptedApplication& a) {
    // Recorded from inside the callback, since afterwards the handle is gone. An override may
    // still delete its OpenGL objects at this point.
    contextCurrentInShutdown = a.m_hRC != NULL && wglGetCurrentContext() == a.m_hRC;
  };
  EXPECT_EQ(app.run(), 1);
  // Starting at init leaves out the dummy and temporary contexts, so the teardown shown belongs to
  // the application's own context.
  EXPECT_THAT(
      traceFrom("init(", {"init", "shutdown", "wglMakeCurrent", "wglDeleteContext", "ReleaseDC",
                          "UnregisterClassA", "MessageBoxA", "GdiplusShutdown"}),
      ElementsAre("init()", "shutdown()", "wglMakeCurrent(dc1, NULL)",
                  "wglDeleteContext(" + context + ")", "ReleaseDC(w1, dc1) -> 1",
                  // The window still exists, so Windows keeps its class registered.
                  "UnregisterClassA(GL3ApplicationWindowClass) -> FALSE",
                  "MessageBoxA(NULL, init says no, " + std::string(kCaption) + ", 0x10)",
                  "GdiplusShutdown(token)"));
  EXPECT_TRUE(contextCurrentInShutdown);
  EXPECT_EQ(script::count("ShowWindow"), 0) << "the window is never shown";
  EXPECT_FALSE(script::window(app.m_hWnd)->style & WS_VISIBLE);
  ASSERT_EQ(script::messageBoxes().size(), 1u);
  EXPECT_FALSE(script::messageBoxes()[0].quitPending)
      << "a quit message left behind would close the message box at once";
}

TEST_F(GL3ApplicationTest, AShutdownThatThrowsIsCalledASecondTimeAndTheFailureIsShown) {
  // Lets the loop end normally, so that the first exception comes from shutdown itself.
  script::current().closeAfterSwaps = 1;
  int shutdowns = 0;
  app.onShutdown = [&shutdowns](ScriptedApplication&) {
    // Only the first call throws. The handler for that failure calls shutdown again, so an
    // override must tolerate a second call after an incomplete first one.
    if (++shutdowns == 1) throw std::runtime_error("shutdown says no");
  };
  EXPECT_EQ(app.run(), 1);
  EXPECT_EQ(shutdowns, 2);
  ASSERT_EQ(script::messageBoxes().size(), 1u);
  EXPECT_EQ(script::messageBoxes()[0].text, "shutdown says no");
}

TEST_F(GL3ApplicationTest, AFailureThatIsNoStdExceptionLeavesRunAfterShutdown) {
  app.onInit = [](ScriptedApplication&) { throw 42; };
  // Only standard exceptions become a message box and exit code 1. An int passes through to the
  // caller, but shutdown has been called once by then.
  EXPECT_THROW(app.run(), int);
  EXPECT_EQ(script::count("shutdown"), 1);
  EXPECT_THAT(script::messageBoxes(), IsEmpty());
}

}  // namespace
