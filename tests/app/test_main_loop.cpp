// The frame loop on the real window system and OpenGL driver: what runs per frame and in which
// order, the end at the quit message, and no frames while the window is inactive.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "input/Keyboard.h"
#include "tests/support/ExposedApplication.h"

namespace {

// Records the frame calls as "u" (update) and "r" (render); a hook decides what a frame does.
class FrameRecordingApplication : public ExposedApplication {
 public:
  std::string calls;
  int frames = 0;
  // Starts below zero, so the check for at least 0.0 fails if no update ever ran.
  float firstElapsed = -1.0f;
  std::function<void(FrameRecordingApplication&)> onUpdate;

  void start() {
    ASSERT_TRUE(createWindow());
    createGLContext();
    calls.reserve(64);
  }
  void finish() {
    discardWindow();
    destroyGLContext();
  }

 protected:
  void update(float elapsedTimeSec) override {
    // Only the first frame's time is kept; the test is made before the counter goes up.
    if (frames == 0) firstElapsed = elapsedTimeSec;
    ++frames;
    calls += 'u';
    // The hook runs after the frame is counted, so it sees 1 in the first frame. Calling an empty
    // std::function would throw, hence the test.
    if (onUpdate) onUpdate(*this);
  }
  void render() override { calls += 'r'; }
};

// GoogleTest builds a new fixture for each test, so each one starts with its own window, an empty
// call record and no hook.
class MainLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { app.start(); }
  void TearDown() override { app.finish(); }

  FrameRecordingApplication app;
};

TEST_F(MainLoopTest, ShowsTheWindowAndRunsWholeFramesUntilTheQuitMessage) {
  bool visibleAndActive = true;
  app.onUpdate = [&](FrameRecordingApplication& a) {
    visibleAndActive = visibleAndActive && IsWindowVisible(a.m_hWnd) && a.m_isActive;
    // Frame 3 sets the code and queues the close; its render still follows, giving three "ur"
    // pairs and the result 5.
    if (a.frames == 3) {
      a.m_exitCode = 5;
      PostMessageA(a.m_hWnd, WM_CLOSE, 0, 0);
    }
  };
  EXPECT_EQ(app.mainLoop(), 5);
  EXPECT_EQ(app.calls, "ururur") << "the closing frame still renders, and nothing follows it";
  EXPECT_TRUE(visibleAndActive);
  EXPECT_FALSE(app.m_isFullScreen);
  EXPECT_GE(app.firstElapsed, 0.0f);
  EXPECT_LT(app.firstElapsed, 0.1f) << "the first frame time spans only the timer's set-up";
}

TEST_F(MainLoopTest, QuitInTheMiddleOfABatchEndsTheLoopAndLeavesTheRestQueued) {
  // Queues three messages in one frame: the loop must handle 'a', stop at the quit message with
  // code 9, and leave 'b' untouched.
  app.onUpdate = [](FrameRecordingApplication& a) {
    PostMessageA(a.m_hWnd, WM_CHAR, 'a', 0);
    PostMessageA(a.m_hWnd, WM_QUIT, 9, 0);
    PostMessageA(a.m_hWnd, WM_CHAR, 'b', 0);
  };
  // The keyboard is one shared instance, so a character left by an earlier test is cleared first.
  Keyboard::instance().m_lastCharacter = 0;
  EXPECT_EQ(app.mainLoop(), 9);
  EXPECT_EQ(app.calls, "ur");
  EXPECT_EQ(Keyboard::instance().m_lastCharacter, static_cast<unsigned>('a'));

  MSG msg;
  // Finding 'b' proves it was never dispatched, and PM_REMOVE takes it off the queue.
  ASSERT_TRUE(PeekMessageA(&msg, app.m_hWnd, WM_CHAR, WM_CHAR, PM_REMOVE));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('b'));
}

TEST_F(MainLoopTest, AnInactiveWindowProducesNoFrames) {
  std::thread closer;
  app.onUpdate = [&closer](FrameRecordingApplication& a) {
    if (a.frames != 2) return;
    // SendMessageA returns only after the window procedure has run, so the window is inactive
    // before frame 2 goes on to its render.
    SendMessageA(a.m_hWnd, WM_ACTIVATE, WA_INACTIVE, 0);
    // The close arrives while the loop sleeps in WaitMessage.
    HWND hwnd = a.m_hWnd;
    closer = std::thread([hwnd] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      PostMessageA(hwnd, WM_CLOSE, 0, 0);
    });
  };
  EXPECT_EQ(app.mainLoop(), 0);
  // Without this join, destroying the still joinable thread would terminate the process.
  closer.join();
  EXPECT_EQ(app.calls, "urur");
  EXPECT_FALSE(app.m_isActive);
}

TEST_F(MainLoopTest, StartsInFullScreenWhenAsked) {
  app.m_startFullScreen = true;
  LONG style = 0;
  RECT rect = RECT();
  // Style and rectangle are read inside the frame, while the window still exists; after mainLoop
  // returns it has been closed.
  app.onUpdate = [&](FrameRecordingApplication& a) {
    style = GetWindowLongA(a.m_hWnd, GWL_STYLE);
    GetWindowRect(a.m_hWnd, &rect);
    PostMessageA(a.m_hWnd, WM_CLOSE, 0, 0);
  };
  EXPECT_EQ(app.mainLoop(), 0);
  EXPECT_TRUE(app.m_isFullScreen);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & WS_CAPTION);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, 1920);
  EXPECT_EQ(rect.bottom, 1080);
}

}  // namespace
