// The application window on the real window system: creation and placement, the message
// handler, and the full-screen round trip.
#include <gtest/gtest.h>

#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "tests/support/ExposedApplication.h"

namespace {

// Checks the application window against the live window system, by reading styles, rectangles and
// class data back from it and comparing them with the application object's own fields. The fixture
// creates one window per test and discards it afterwards. Most tests feed messages straight into
// handleMessage, so the handler's effect shows without a message loop; the full-screen tests
// toggle or destroy the real window and let the system send its own messages. Keyboard and Mouse
// are shared instances that outlive a test, so tests reset what they touch.
const LONG kWindowedStyle = 0x06CA0000;
const LONG kWindowedExStyle = 0x300;
// The value does not fit a positive LONG, so it is cast to compare equal to the signed result of
// GetWindowLongA. WS_VISIBLE is not part of these style constants; tests add it once the window is
// shown.
const LONG kFullScreenStyle = static_cast<LONG>(0x86000000u);

LONG styleOf(HWND hwnd) { return GetWindowLongA(hwnd, GWL_STYLE); }
LONG exStyleOf(HWND hwnd) { return GetWindowLongA(hwnd, GWL_EXSTYLE); }

// Gives the outer rectangle in screen coordinates, frame included, unlike GetClientRect, which
// measures only the inside.
RECT windowRectOf(HWND hwnd) {
  RECT rect = RECT();
  GetWindowRect(hwnd, &rect);
  return rect;
}

::testing::AssertionResult sameRect(const RECT& actual, const RECT& expected) {
  if (actual.left == expected.left && actual.top == expected.top &&
      actual.right == expected.right && actual.bottom == expected.bottom)
    return ::testing::AssertionSuccess();
  // Returning an AssertionResult instead of a bool lets EXPECT_TRUE print both rectangles when
  // they differ.
  return ::testing::AssertionFailure()
         << "(" << actual.left << ", " << actual.top << ")-(" << actual.right << ", "
         << actual.bottom << ") instead of (" << expected.left << ", " << expected.top << ")-("
         << expected.right << ", " << expected.bottom << ")";
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Expected positions are written out for this screen size, so another resolution stops the
    // test here instead of failing in every rectangle. A fatal failure in SetUp skips the test
    // body, but TearDown still runs.
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920) << "the tests expect a 1920 x 1080 screen";
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080) << "the tests expect a 1920 x 1080 screen";
    ASSERT_TRUE(app.createWindow());
    hwnd = app.m_hWnd;
  }
  void TearDown() override { app.discardWindow(); }

  ExposedApplication app;
  // A copy of the handle taken after creation, so a test can still ask about the window once it
  // has been destroyed.
  HWND hwnd = NULL;
};

TEST_F(WindowTest, CreatesAHiddenFixedSizeWindowWithHalfTheScreenCentred) {
  ASSERT_NE(hwnd, nullptr);
  EXPECT_FALSE(IsWindowVisible(hwnd));
  EXPECT_EQ(styleOf(hwnd), kWindowedStyle);
  EXPECT_EQ(exStyleOf(hwnd), kWindowedExStyle);

  EXPECT_EQ(app.m_windowWidth, 960);
  EXPECT_EQ(app.m_windowHeight, 540);
  RECT client = RECT();
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right - client.left, 960);
  EXPECT_EQ(client.bottom - client.top, 540);

  // The frame around a client area at (480, 270) of 960 x 540.
  RECT expected;
  // Centring gives left (1920 - 960) / 2 = 480 and top (1080 - 540) / 2 = 270, hence right 1440
  // and bottom 810. AdjustWindowRectEx then grows this client area by the frame, which depends on
  // both styles.
  SetRect(&expected, 480, 270, 1440, 810);
  AdjustWindowRectEx(&expected, kWindowedStyle, FALSE, kWindowedExStyle);
  EXPECT_TRUE(sameRect(windowRectOf(hwnd), expected));
}

TEST_F(WindowTest, RegistersTheClassAndTiesTheWindowToItsObject) {
  EXPECT_TRUE(isClassRegistered("GL3ApplicationWindowClass"));
  EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&app));
  // Unhandled messages get the default processing; on Windows, the length of the title.
  const UINT getTextLength = 0x000E;
  EXPECT_EQ(app.handleMessage(hwnd, getTextLength, 0, 0),
            DefWindowProcA(hwnd, getTextLength, 0, 0));
#ifdef _WIN32
  EXPECT_EQ(app.handleMessage(hwnd, getTextLength, 0, 0), 7);
#endif
}

// Uses no fixture because it needs two applications at once: the first keeps the window class
// registered, so the second cannot register the same name.
TEST(WindowCreation, FailsWithoutAWindowWhenTheClassCannotBeRegistered) {
  ExposedApplication first;
  ASSERT_TRUE(first.createWindow());
  ExposedApplication second;
  EXPECT_FALSE(second.createWindow());
  EXPECT_EQ(second.m_hWnd, nullptr);
  first.discardWindow();
}

TEST_F(WindowTest, CharacterIsStoredAndStillGetsTheDefaultProcessing) {
  // Cleared first, because the shared keyboard could still hold a character from an earlier test.
  Keyboard::instance().m_lastCharacter = 0;
  LRESULT result = app.handleMessage(hwnd, WM_CHAR, 97, 0x001E0001);
  EXPECT_EQ(Keyboard::instance().m_lastCharacter, 97u);
  EXPECT_EQ(result, DefWindowProcA(hwnd, WM_CHAR, 97, 0x001E0001));
}

struct SizeCase {
  const char* name;
  // WM_SIZE packs the client width into the low word and the height into the high word: (600 <<
  // 16) | 800 means 800 x 600. Read as signed halves, 0xFFFF8000 would give -32768 and -1.
  LPARAM lParam;
  int width;
  int height;
};

class WindowSizeTest : public WindowTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(WindowSizeTest, TracksTheReportedClientSize) {
  app.handleMessage(hwnd, WM_SIZE, SIZE_RESTORED, GetParam().lParam);
  EXPECT_EQ(app.m_windowWidth, GetParam().width);
  EXPECT_EQ(app.m_windowHeight, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, WindowSizeTest,
    ::testing::Values(SizeCase{"Ordinary", (600 << 16) | 800, 800, 600},
                      SizeCase{"Minimised", 0, 0, 0},
                      // Both halves unsigned: no sign extension of the high bit.
                      SizeCase{"HighBitsSet", static_cast<LPARAM>(0xFFFF8000u), 32768, 65535}),
    [](const ::testing::TestParamInfo<SizeCase>& param) { return param.param.name; });

struct ActivateCase {
  const char* name;
  // The state set up by a first message before the tested one, chosen so that a wrongly handled
  // message shows as a difference.
  bool startActive;
  WPARAM wParam;
  bool active;
  bool mouseAttached;
};

class WindowActivateTest : public WindowTest, public ::testing::WithParamInterface<ActivateCase> {};

TEST_P(WindowActivateTest, FollowsTheWholeWParam) {
  const ActivateCase& c = GetParam();
  // The high word says the window is minimised; make it so, or the default processing of an
  // activation would focus (and so really activate) a window that is not.
  const bool minimised = HIWORD(c.wParam) != 0;
  if (minimised) ShowWindow(hwnd, SW_SHOWMINNOACTIVE);
  app.handleMessage(hwnd, WM_ACTIVATE, c.startActive ? WA_ACTIVE : WA_INACTIVE, 0);
  ASSERT_EQ(app.m_isActive, c.startActive);

  // Only the second message is under test. With 0x10001 the low word says active but the high word
  // is 1, so the inactive state from the first message must survive.
  app.handleMessage(hwnd, WM_ACTIVATE, c.wParam, 0);
  EXPECT_EQ(app.m_isActive, c.active);
  EXPECT_EQ(Mouse::instance().attachedWindow(), c.mouseAttached ? hwnd : nullptr);
  if (!minimised) {
    EXPECT_FALSE(styleOf(hwnd) & WS_MINIMIZE) << "only a full-screen window is minimised";
  }
  // The mouse instance is shared, so it must not stay attached to a window that TearDown is about
  // to discard.
  Mouse::instance().detach();
}

INSTANTIATE_TEST_SUITE_P(
    States, WindowActivateTest,
    ::testing::Values(ActivateCase{"Inactive", true, 0, false, false},
                      ActivateCase{"Active", false, 1, true, true},
                      ActivateCase{"ClickActive", false, 2, true, true},
                      // A non-zero high word (minimised) changes neither the state nor the mouse.
                      ActivateCase{"ActiveWhileMinimised", false, 0x10001, false, false},
                      ActivateCase{"InactiveWhileMinimised", true, 0x10000, true, true}),
    [](const ::testing::TestParamInfo<ActivateCase>& param) { return param.param.name; });

TEST_F(WindowTest, DestroyPostsTheQuitMessageWithTheExitCodeAndSkipsTheDefault) {
  app.m_exitCode = 42;
  // The handler is called directly, so the window itself survives and TearDown still has it to
  // discard.
  EXPECT_EQ(app.handleMessage(hwnd, WM_DESTROY, 0, 0), 0);
  int code = -1;
  ASSERT_TRUE(takeQuitMessage(&code));
  EXPECT_EQ(code, 42);
}

TEST_F(WindowTest, FullScreenRoundTripRestoresTheWindow) {
  const RECT windowed = windowRectOf(hwnd);

  app.toggleFullScreen();
  EXPECT_TRUE(app.m_isFullScreen);
  EXPECT_EQ(styleOf(hwnd), kFullScreenStyle | WS_VISIBLE);
  EXPECT_EQ(exStyleOf(hwnd), WS_EX_TOPMOST);
  RECT screen;
  SetRect(&screen, 0, 0, 1920, 1080);
  EXPECT_TRUE(sameRect(windowRectOf(hwnd), screen));
  EXPECT_EQ(app.m_windowWidth, 1920);
  EXPECT_EQ(app.m_windowHeight, 1080);
  // The saved style has no WS_VISIBLE because the window was still hidden when it was toggled. The
  // return trip shows the window all the same, as the style check below expects.
  EXPECT_EQ(app.m_savedStyle, kWindowedStyle);
  EXPECT_EQ(app.m_savedExStyle, kWindowedExStyle);
  EXPECT_TRUE(sameRect(app.m_savedWindowRect, windowed));

  app.toggleFullScreen();
  EXPECT_FALSE(app.m_isFullScreen);
  EXPECT_EQ(styleOf(hwnd), kWindowedStyle | WS_VISIBLE);
  EXPECT_EQ(exStyleOf(hwnd), kWindowedExStyle) << "no longer topmost";
  EXPECT_TRUE(sameRect(windowRectOf(hwnd), windowed));
  // The outer size set last, then overwritten by the client size the system reported.
  EXPECT_EQ(app.m_windowWidth, 960);
  EXPECT_EQ(app.m_windowHeight, 540);
}

TEST_F(WindowTest, DeactivatingAFullScreenWindowMinimisesIt) {
  app.toggleFullScreen();
  // Makes the application active first, so that the following WA_INACTIVE is a real change of
  // state.
  app.handleMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, 0);

  app.handleMessage(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_TRUE(styleOf(hwnd) & WS_MINIMIZE);
  EXPECT_FALSE(app.m_isActive);
  EXPECT_TRUE(app.m_isFullScreen) << "still full screen, to be restored as such";
  EXPECT_EQ(Mouse::instance().attachedWindow(), nullptr);
}

// Closing the program in full screen: DestroyWindow hides the window, which then loses the
// activation; it must not come back minimised while it is being destroyed (minimising would
// report a 0 x 0 client size on the way).
TEST_F(WindowTest, DestroyingAFullScreenWindowDoesNotMinimiseIt) {
  app.toggleFullScreen();
  ASSERT_TRUE(IsWindowVisible(hwnd));
  // The window has to be in the foreground and active here; otherwise destroying it would cause no
  // deactivation and the test would prove nothing.
  ASSERT_EQ(GetForegroundWindow(), hwnd);
  ASSERT_TRUE(app.m_isActive);
  app.m_exitCode = 3;

  // DestroyWindow delivers its messages to the window before it returns, so the state can be
  // checked right away without pumping messages.
  EXPECT_TRUE(DestroyWindow(hwnd));
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(app.m_isActive) << "the destruction deactivated it";
  EXPECT_EQ(app.m_windowWidth, 1920);
  EXPECT_EQ(app.m_windowHeight, 1080);
  int code = -1;
  EXPECT_TRUE(takeQuitMessage(&code));
  EXPECT_EQ(code, 3);
}

}  // namespace
