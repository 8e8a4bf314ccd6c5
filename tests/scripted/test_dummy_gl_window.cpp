// The hidden dummy window on the scripted platform: what it builds, and that its destruction
// releases exactly what a creation that stopped at any step had acquired.
#include "gl/DummyGLWindow.h"
#include "input/Keyboard.h"
#include "tests/scripted/ScriptedTest.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class DummyGLWindowTest : public FrameworkTest {
 protected:
  DummyGLWindow window = DummyGLWindow();
};

TEST_F(DummyGLWindowTest, MakesAHiddenWindowWithAPlainFormatAndALegacyContextCurrent) {
  ASSERT_TRUE(createDummyWindow(window));
  // ShowWindow is among the names asked for but not among the calls expected, so the match fails
  // if the window is ever shown.
  EXPECT_THAT(
      script::trace({"RegisterClassExA", "ChoosePixelFormat", "SetPixelFormat", "wglCreateContext",
                     "ShowWindow"}),
      ElementsAre("RegisterClassExA(DummyGLWindowClass, 0x20) -> 0xc001",
                  "ChoosePixelFormat(dc1, flags 0x24, colour 24, depth 16, stencil 0) -> 1",
                  "SetPixelFormat(dc1, 1, flags 0x24) -> TRUE", "wglCreateContext(dc1) -> rc1"));
  EXPECT_EQ(script::name(window.hDC), "dc1");
  EXPECT_EQ(wglGetCurrentContext(), window.hRC);
  EXPECT_EQ(wglGetCurrentDC(), window.hDC);
  EXPECT_FALSE(script::window(window.hWnd)->style & WS_VISIBLE);

  destroyDummyWindow(window);
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  EXPECT_EQ(window.hWnd, nullptr);
  EXPECT_EQ(window.hDC, nullptr);
  EXPECT_EQ(window.hRC, nullptr);
  EXPECT_THAT(script::held(), IsEmpty());
  EXPECT_FALSE(script::quitPending()) << "the loop took its own quit message";
}

// windowMade tells whether the window outlived its creation, not whether CreateWindowExA was
// reached: when GetDC fails, WM_CREATE returns -1 and the system destroys the window itself.
// contextMade is true only for the step after wglCreateContext.
struct StepCase {
  const char* step;  // the call that fails
  int nth;
  bool windowMade;
  bool contextMade;
};

void PrintTo(const StepCase& c, std::ostream* out) { *out << c.step; }

class DummyFailureTest : public DummyGLWindowTest,
                         public ::testing::WithParamInterface<StepCase> {};

TEST_P(DummyFailureTest, DestroyReleasesWhatWasMadeAndALaterCreationSucceeds) {
  const StepCase& c = GetParam();
  // Only the nth call fails, so the second creation further down gets through the same step
  // without a script reset.
  script::fail(c.step, c.nth);
  EXPECT_FALSE(createDummyWindow(window));
  destroyDummyWindow(window);

  // These counts must be read before the second creation, whose destruction adds calls of its own.
  EXPECT_EQ(script::count("wglDeleteContext"), c.contextMade ? 1 : 0) << "deletes only what exists";
  EXPECT_EQ(script::count("PostMessageA"), c.windowMade ? 1 : 0);
  if (c.windowMade) {
    // The device context has to be released while its window still exists, and the quit message
    // then ends the closing loop.
    EXPECT_THAT(traceFrom("WM_DESTROY", {"ReleaseDC", "PostQuitMessage"}),
                ElementsAre("ReleaseDC(w1, dc1) -> 1", "PostQuitMessage(0)"));
  }
  EXPECT_THAT(script::held(), IsEmpty());
  EXPECT_FALSE(script::quitPending())
      << "a quit message left behind would end the next message loop of the thread";
  EXPECT_EQ(script::queuedMessages(), 0);

  EXPECT_TRUE(createDummyWindow(window)) << "the class can be registered again";
  destroyDummyWindow(window);
  EXPECT_THAT(script::held(), IsEmpty());
}

// The cases follow the order of creation, each stopping one step later than the one before.
INSTANTIATE_TEST_SUITE_P(Steps, DummyFailureTest,
                         ::testing::Values(StepCase{"RegisterClassExA", 1, false, false},
                                           StepCase{"CreateWindowExA", 1, false, false},
                                           StepCase{"GetDC", 1, false, false},  // WM_CREATE: -1
                                           StepCase{"SetPixelFormat", 1, true, false},
                                           StepCase{"wglCreateContext", 1, true, false},
                                           StepCase{"wglMakeCurrent", 1, true, true}),
                         [](const ::testing::TestParamInfo<StepCase>& param) {
                           return std::string(param.param.step);
                         });

TEST_F(DummyGLWindowTest, TheClosingLoopDispatchesWhatIsQueuedForOtherWindows) {
  ScriptedApplication app;
  ASSERT_TRUE(app.createWindow());
  ASSERT_TRUE(createDummyWindow(window));
  // Queued ahead of whatever destroyDummyWindow posts, so the closing loop meets this message
  // first. A loop that dropped messages for other windows would lose the keystroke.
  PostMessageA(app.m_hWnd, WM_CHAR, 'x', 0);
  // The keyboard is shared by the whole process. Posting dispatches nothing yet, so after this
  // reset an 'x' can only have come through the closing loop.
  Keyboard::instance().m_lastCharacter = 0;
  destroyDummyWindow(window);
  EXPECT_EQ(Keyboard::instance().m_lastCharacter, static_cast<unsigned>('x'));
  // Closing the dummy window must leave the application's own window standing.
  EXPECT_TRUE(IsWindow(app.m_hWnd));
}

}  // namespace
