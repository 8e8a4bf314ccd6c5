// The frame loop on the scripted platform: the drain, the order of the per-frame steps, the sleep
// while inactive, the end at WM_QUIT and the full-screen start.
#include "input/Keyboard.h"
#include "tests/scripted/ScriptedTest.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Runs mainLoop on the scripted platform and compares the calls left in the script's trace with an
// expected list. The loop returns only at a quit, so each test plans its run beforehand: with
// queued messages, with closeAfterSwaps, or with onUpdate and onIdle callbacks that act from
// inside the loop. The fixture creates the window and the GL context and then clears the trace, so
// the comparison begins with the loop itself. frame() supplies the expected steps of one frame,
// and kFrameCalls filters the trace.
class MainLoopTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    // A skip in the base SetUp returns from that function alone, so it has to be checked here
    // before a window is created.
    if (IsSkipped()) return;
    ASSERT_TRUE(app.createWindow());
    app.createGLContext();
    script::clearCalls();
  }

  ScriptedApplication app;
};

// The calls of one produced frame, the first one (which also starts the frame timer) or a later.
std::vector<std::string> frame(bool first) {
  std::vector<std::string> calls = {"GetKeyState", "GetKeyState", "GetKeyState",
                                    "GetKeyboardState"};
  // Starting the timer reads the counter once and the frame's measurement reads it again, which
  // makes ten calls in the first frame and eight in a later one.
  if (first) calls.insert(calls.end(), {"QueryPerformanceFrequency", "QueryPerformanceCounter"});
  calls.insert(calls.end(), {"QueryPerformanceCounter", "update", "render", "SwapBuffers"});
  return calls;
}

const std::initializer_list<const char*> kFrameCalls = {"GetKeyState",
                                                        "GetKeyboardState",
                                                        "QueryPerformanceFrequency",
                                                        "QueryPerformanceCounter",
                                                        "update",
                                                        "render",
                                                        "SwapBuffers",
                                                        "WaitMessage",
                                                        "DispatchMessageA"};

TEST_F(MainLoopTest, DrainsTheQueueThenRunsTheFrameStepsInOrder) {
  for (int i = 0; i < 3; ++i) PostMessageA(app.m_hWnd, WM_USER, i, 0);
  // The window closes after the second swap: 3 dispatches, 10 and 8 frame calls and one last
  // dispatch, 22 names in all.
  script::current().closeAfterSwaps = 2;
  EXPECT_EQ(app.mainLoop(), 0);

  std::vector<std::string> expected = {"DispatchMessageA", "DispatchMessageA", "DispatchMessageA"};
  for (const std::string& call : frame(true)) expected.push_back(call);
  for (const std::string& call : frame(false)) expected.push_back(call);
  expected.push_back("DispatchMessageA");  // the WM_CLOSE
  EXPECT_THAT(script::names(kFrameCalls), ElementsAreArray(expected));
  EXPECT_THAT(traceFrom("GetKeyState", {"GetKeyState"}),
              ElementsAre("GetKeyState(0x01)", "GetKeyState(0x02)", "GetKeyState(0x04)",
                          "GetKeyState(0x01)", "GetKeyState(0x02)", "GetKeyState(0x04)"));
  EXPECT_THAT(script::trace({"SwapBuffers"}), ElementsAre("SwapBuffers(dc1)", "SwapBuffers(dc1)"));
}

TEST_F(MainLoopTest, TheFirstFrameTimeIsCloseToZero) {
  // The 10 ticks from the timer's start to the first frame count as 1e-6 s, the 166667 ticks to
  // the second frame as 0.0166667 s.
  script::current().counterValues = {1000, 1010, 1010 + 166667};
  script::current().closeAfterSwaps = 2;
  app.mainLoop();
  ASSERT_EQ(app.elapsed.size(), 2u);
  EXPECT_NEAR(app.elapsed[0], 1e-6f, 1e-7f) << "only the time between the timer's own two reads";
  // The reported time is a mean over both frames, about 0.00833 s, not the second interval alone.
  EXPECT_NEAR(app.elapsed[1], (1e-6f + 0.0166667f) / 2, 1e-6f);
}

TEST_F(MainLoopTest, AQuitInTheMiddleOfABatchEndsTheLoopAtOnce) {
  // Posted from within the first update, so the batch waits in the queue until the drain after
  // that frame.
  app.onUpdate = [](ScriptedApplication& a) {
    PostMessageA(a.m_hWnd, WM_CHAR, 'a', 0);
    PostMessageA(a.m_hWnd, WM_QUIT, 9, 0);
    PostMessageA(a.m_hWnd, WM_CHAR, 'b', 0);
  };
  Keyboard::instance().m_lastCharacter = 0;
  EXPECT_EQ(app.mainLoop(), 9);
  EXPECT_EQ(script::count("update"), 1);
  EXPECT_EQ(script::count("SwapBuffers"), 1) << "no frame after the quit";
  EXPECT_EQ(Keyboard::instance().m_lastCharacter, static_cast<unsigned>('a'));
  ASSERT_EQ(script::queuedMessages(), 1);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_CHAR));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('b'));
}

TEST_F(MainLoopTest, AnInactiveWindowSleepsWithoutFrames) {
  script::Script& script = script::current();
  script.activateOnShow = false;
  int idles = 0;
  // Nothing else would end the wait on an empty queue, so each idle call delivers the next event.
  script.onIdle = [this, &idles] {
    ++idles;
    if (idles == 1) PostMessageA(app.m_hWnd, WM_MOUSEMOVE, 0, 0);  // wakes it, changes nothing
    if (idles == 2) script::activate(app.m_hWnd);  // the user switches to the window
    if (idles == 3) PostMessageA(app.m_hWnd, WM_CLOSE, 0, 0);
  };
  app.onUpdate = [](ScriptedApplication& a) {
    // Losing activation during update does not cut the frame short: its render and swap are still
    // expected before the next WaitMessage.
    if (script::count("update") == 2) script::deactivate(a.m_hWnd);  // and away again
  };
  EXPECT_EQ(app.mainLoop(), 0);

  // Activation reaches the window without a dispatched message, so the first frame follows the
  // second WaitMessage directly.
  std::vector<std::string> expected = {"WaitMessage", "DispatchMessageA", "WaitMessage"};
  for (const std::string& call : frame(true)) expected.push_back(call);
  for (const std::string& call : frame(false)) expected.push_back(call);
  expected.push_back("WaitMessage");
  expected.push_back("DispatchMessageA");  // the WM_CLOSE
  EXPECT_THAT(script::names(kFrameCalls), ElementsAreArray(expected));
}

class StartFullScreenTest : public MainLoopTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StartFullScreenTest, TogglesBeforeShowingTheWindow) {
  app.m_startFullScreen = GetParam();
  script::current().closeAfterSwaps = 1;
  bool visibleBeforeShow = false;
  script::after("SetWindowPos", 2, [this, &visibleBeforeShow] {
    visibleBeforeShow = (script::window(app.m_hWnd)->style & WS_VISIBLE) != 0;
  });
  app.mainLoop();

  std::vector<std::string> expected;
  if (GetParam())
    expected = {"SetWindowPos(w1, HWND_TOPMOST, 0, 0, 0, 0, 0x63)",
                "SetWindowPos(w1, HWND_TOPMOST, 0, 0, 1920, 1080, 0x40)"};
  expected.insert(expected.end(), {"ShowWindow(w1, 10)", "UpdateWindow(w1)"});
  // Up to the start of the frames (closing the full-screen window later minimises it).
  std::vector<std::string> start = script::trace({"SetWindowPos", "ShowWindow", "UpdateWindow"});
  // Cuts the trace to 4 calls for full screen or 2 for a window; min keeps resize from padding a
  // short trace with empty strings.
  start.resize(std::min(start.size(), expected.size()));
  EXPECT_THAT(start, ElementsAreArray(expected));
  EXPECT_EQ(app.m_isFullScreen, GetParam());
  EXPECT_EQ(visibleBeforeShow, GetParam()) << "entering full screen shows the window";
}

INSTANTIATE_TEST_SUITE_P(Both, StartFullScreenTest, ::testing::Bool());

}  // namespace
