// The scene's look at the window's messages (windowMessage) on the real window system: a message
// it takes never reaches the framework and returns the scene's result, one it passes on is
// handled as ever, and the messages of the window's creation reach it while CreateWindowExA runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "input/Keyboard.h"
#include "tests/support/ExposedApplication.h"

namespace {

class HookedApplication : public ExposedApplication {
 public:
  std::map<UINT, LRESULT> takes;
  std::vector<UINT> seen;
  bool wrongWindow = false;

 protected:
  bool windowMessage(HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* result) override {
    if (hwnd != m_hWnd || !result || *result != 0) wrongWindow = true;
    seen.push_back(msg);
    auto taken = takes.find(msg);
    if (taken == takes.end()) return false;
    *result = taken->second;
    return true;
  }
};

bool contains(const std::vector<UINT>& messages, UINT msg) {
  return std::find(messages.begin(), messages.end(), msg) != messages.end();
}

class MessageHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.createWindow());
    hwnd = app.m_hWnd;
    app.seen.clear();
  }
  void TearDown() override {
    EXPECT_FALSE(app.wrongWindow) << "the hook was given another window, or a result already set";
    app.discardWindow();
  }

  HookedApplication app;
  HWND hwnd = NULL;
};

TEST_F(MessageHookTest, ATakenMessageNeverReachesTheFrameworkAndReturnsTheScenesResult) {
  app.takes[WM_SIZE] = 0x1234;
  EXPECT_EQ(SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, (300 << 16) | 400), 0x1234);
  EXPECT_EQ(app.m_windowWidth, 960);
  EXPECT_EQ(app.m_windowHeight, 540);

  // Through the queue as the frame loop takes it.
  app.takes[WM_CHAR] = 0;
  Keyboard::instance().m_lastCharacter = 0;
  ASSERT_TRUE(PostMessageA(hwnd, WM_CHAR, 'q', 0x00100001));
  ExposedApplication::drainMessages();
  EXPECT_EQ(Keyboard::instance().m_lastCharacter, 0u);

  app.takes[WM_DESTROY] = 0;
  app.m_exitCode = 5;
  SendMessageA(hwnd, WM_DESTROY, 0, 0);
  EXPECT_FALSE(takeQuitMessage()) << "the framework would have posted it";
  EXPECT_TRUE(contains(app.seen, WM_SIZE) && contains(app.seen, WM_CHAR) &&
              contains(app.seen, WM_DESTROY));
}

TEST_F(MessageHookTest, APassedMessageGetsTheFrameworksHandlingAfterTheHook) {
  app.takes[WM_MOUSEMOVE] = 0;  // another message taken changes nothing for these
  EXPECT_EQ(SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, (300 << 16) | 400), 0);
  EXPECT_EQ(app.m_windowWidth, 400);
  EXPECT_EQ(app.m_windowHeight, 300);

  Keyboard::instance().m_lastCharacter = 0;
  ASSERT_TRUE(PostMessageA(hwnd, WM_CHAR, 'q', 0x00100001));
  ExposedApplication::drainMessages();
  EXPECT_EQ(Keyboard::instance().m_lastCharacter, static_cast<unsigned int>('q'));

  app.m_exitCode = 5;
  EXPECT_EQ(SendMessageA(hwnd, WM_DESTROY, 0, 0), 0);
  int code = -1;
  EXPECT_TRUE(takeQuitMessage(&code));
  EXPECT_EQ(code, 5);
  EXPECT_TRUE(contains(app.seen, WM_SIZE) && contains(app.seen, WM_CHAR) &&
              contains(app.seen, WM_DESTROY));
}

TEST(MessageHookCreation, SeesTheCreationMessagesFromWmNcCreateOn) {
  HookedApplication app;
  ASSERT_TRUE(app.createWindow());
  ASSERT_FALSE(app.seen.empty());
  EXPECT_EQ(app.seen.front(), static_cast<UINT>(WM_NCCREATE));
  const auto create = std::find(app.seen.begin(), app.seen.end(), static_cast<UINT>(WM_CREATE));
  EXPECT_NE(create, app.seen.end());
  EXPECT_FALSE(app.wrongWindow);
  app.discardWindow();
}

TEST(MessageHookCreation, TakingWmCreateWithFailureFailsTheWindowInsideCreateWindowEx) {
  HookedApplication app;
  app.takes[WM_CREATE] = -1;
  EXPECT_FALSE(app.createWindow());
  EXPECT_EQ(app.m_hWnd, nullptr);
  EXPECT_FALSE(isClassRegistered("GL3ApplicationWindowClass"));
  // The window is gone before CreateWindowExA returns. (Wine sends it WM_NCDESTROY alone, the
  // X11 platform WM_DESTROY first, whose quit message is dropped here.)
  EXPECT_EQ(app.seen.back(), static_cast<UINT>(WM_NCDESTROY));
  takeQuitMessage();
  ExposedApplication::drainMessages();
}

}  // namespace
