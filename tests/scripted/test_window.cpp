// The application window on the scripted platform: creation and placement, the message handler
// and the full-screen round trip, down to the exact window calls.
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "tests/scripted/ScriptedTest.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Writes a rectangle the way the trace does, as {left, top, right, bottom}. RECT has no == of its
// own, so the tests also compare rectangles through this text.
std::string rectText(const RECT& r) {
  return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + "}";
}

class WindowTest : public FrameworkTest {
 protected:
  // Has to return void, because ASSERT_TRUE leaves the function with a plain return. The calls are
  // cleared last, so a test's trace starts with a window that is already shown.
  void createShownWindow() {
    ASSERT_TRUE(app.createWindow());
    ShowWindow(app.m_hWnd, SW_SHOWDEFAULT);
    script::clearCalls();
  }

  ScriptedApplication app;
};

struct PlacementCase {
  int screenWidth;
  int screenHeight;
  RECT client;  // screen coordinates
};

void PrintTo(const PlacementCase& c, std::ostream* out) {
  *out << c.screenWidth << "x" << c.screenHeight;
}

class PlacementTest : public WindowTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, TheClientAreaIsHalfTheScreenAndCentred) {
  const PlacementCase& c = GetParam();
  script::current().screenWidth = c.screenWidth;
  script::current().screenHeight = c.screenHeight;
  ASSERT_TRUE(app.createWindow());

  // The window is created with no place or size. MoveWindow supplies them later, once the outer
  // rectangle has been worked out from the wanted client area.
  EXPECT_THAT(
      script::trace({"CreateWindowExA"}),
      ElementsAre("CreateWindowExA(0x300, GL3ApplicationWindowClass, Orlumen, 0x6ca0000, 0, "
                  "0, 0, 0, NULL, NULL, instance, param) -> w1"));
  const std::vector<std::string> placement =
      script::trace({"SetRect", "AdjustWindowRectEx", "MoveWindow", "GetClientRect"});
  ASSERT_EQ(placement.size(), 4u);
  EXPECT_EQ(placement[0], "SetRect(" + std::to_string(c.client.left) + ", " +
                              std::to_string(c.client.top) + ", " + std::to_string(c.client.right) +
                              ", " + std::to_string(c.client.bottom) + ")");
  // The answer is cut out of the trace itself, 3 characters past the start of the arrow, so the
  // test does not fix the width of the borders. Its value is then checked against the rectangle
  // the window really has.
  const std::string adjusted = placement[1].substr(placement[1].find("-> ") + 3);
  EXPECT_EQ(placement[1], "AdjustWindowRectEx(" + rectText(c.client) +
                              ", 0x6ca0000, FALSE, 0x300) -> " + adjusted);
  const RECT outer = script::window(app.m_hWnd)->rect;
  EXPECT_EQ(rectText(outer), adjusted) << "moved to the rectangle AdjustWindowRectEx gave";
  // MoveWindow takes a width and a height, not the right and bottom edges, hence the differences.
  EXPECT_EQ(placement[2], "MoveWindow(w1, " + std::to_string(outer.left) + ", " +
                              std::to_string(outer.top) + ", " +
                              std::to_string(outer.right - outer.left) + ", " +
                              std::to_string(outer.bottom - outer.top) + ", TRUE)");
  const int width = c.client.right - c.client.left;
  const int height = c.client.bottom - c.client.top;
  EXPECT_EQ(placement[3], "GetClientRect(w1) -> {0, 0, " + std::to_string(width) + ", " +
                              std::to_string(height) + "}");

  const script::WindowState window = *script::window(app.m_hWnd);
  EXPECT_EQ(window.clientLeft, c.client.left);
  EXPECT_EQ(window.clientTop, c.client.top);
  EXPECT_EQ(app.m_windowWidth, width);
  EXPECT_EQ(app.m_windowHeight, height);
  // The stored value is the address as a GL3Application pointer, so the test converts to the base
  // class before comparing; the address of the derived object need not be the same number.
  EXPECT_EQ(window.userData, reinterpret_cast<LONG_PTR>(static_cast<GL3Application*>(&app)));
  EXPECT_FALSE(window.style & WS_VISIBLE) << "mainLoop shows it";
}

// The halves round down. For 1366 x 767 the client area is 683 x 383; its left edge is (1366 -
// 683) / 2 = 341, its top (767 - 383) / 2 = 192, and adding the size gives 1024 and 575. A width
// of 1023 gives 511, with the left edge at 256 and the right at 767.
INSTANTIATE_TEST_SUITE_P(Screens, PlacementTest,
                         ::testing::Values(PlacementCase{1920, 1080, {480, 270, 1440, 810}},
                                           PlacementCase{1366, 767, {341, 192, 1024, 575}},
                                           PlacementCase{1023, 767, {256, 192, 767, 575}}));

struct RequestedSizeCase {
  const char* name;
  int width;    // m_windowWidth before createWindow
  int height;   // m_windowHeight before createWindow
  RECT client;  // on a 1920 x 1080 screen
};

void PrintTo(const RequestedSizeCase& c, std::ostream* out) { *out << c.name; }

class RequestedSizeTest : public WindowTest,
                          public ::testing::WithParamInterface<RequestedSizeCase> {};

TEST_P(RequestedSizeTest, TheAskedSizeIsCentredAndZeroTakesHalfTheScreen) {
  const RequestedSizeCase& c = GetParam();
  // Before createWindow these two fields hold the request; afterwards they hold the client size
  // the window really got.
  app.m_windowWidth = c.width;
  app.m_windowHeight = c.height;
  ASSERT_TRUE(app.createWindow());
  const script::WindowState window = *script::window(app.m_hWnd);
  EXPECT_EQ(window.clientLeft, c.client.left);
  EXPECT_EQ(window.clientTop, c.client.top);
  EXPECT_EQ(app.m_windowWidth, c.client.right - c.client.left);
  EXPECT_EQ(app.m_windowHeight, c.client.bottom - c.client.top);
  EXPECT_EQ(window.clientWidth, app.m_windowWidth);
  EXPECT_EQ(window.clientHeight, app.m_windowHeight);
}

// Width and height are settled separately, and a value of 0 or less counts as not asked for.
// HeightOnly takes 1920 / 2 = 960 for the width and puts the top at (1080 - 601) / 2 = 239, so the
// bottom is 239 + 601 = 840.
INSTANTIATE_TEST_SUITE_P(
    Requests, RequestedSizeTest,
    ::testing::Values(RequestedSizeCase{"None", 0, 0, {480, 270, 1440, 810}},
                      RequestedSizeCase{"Both", 800, 600, {560, 240, 1360, 840}},
                      RequestedSizeCase{"WidthOnly", 800, 0, {560, 270, 1360, 810}},
                      RequestedSizeCase{"HeightOnly", 0, 601, {480, 239, 1440, 840}},
                      RequestedSizeCase{"Negative", -5, -1, {480, 270, 1440, 810}},
                      RequestedSizeCase{"TheScreen", 1920, 1080, {0, 0, 1920, 1080}}),
    [](const ::testing::TestParamInfo<RequestedSizeCase>& param) {
      return std::string(param.param.name);
    });

struct ActivateCase {
  const char* name;
  WPARAM wParam;
  bool visible;
  bool fullScreen;
  bool activeBefore;
  bool activeAfter;
  bool attachedAfter;
  bool minimises;
};

void PrintTo(const ActivateCase& c, std::ostream* out) { *out << c.name; }

class ActivateTest : public WindowTest, public ::testing::WithParamInterface<ActivateCase> {};

TEST_P(ActivateTest, FollowsTheWholeWParam) {
  const ActivateCase& c = GetParam();
  ASSERT_TRUE(app.createWindow());
  // SW_SHOWNA shows the window without activating it. The fields are set after that, so the
  // starting state is the one the case names, whatever creation and showing did to it.
  if (c.visible) ShowWindow(app.m_hWnd, SW_SHOWNA);
  app.m_isFullScreen = c.fullScreen;
  app.m_isActive = c.activeBefore;
  // The mouse has to agree with activeBefore, because a registration is expected below only when
  // the message attaches a mouse that was detached. The calls are cleared afterwards so that this
  // attach is not counted.
  if (c.activeBefore)
    Mouse::instance().attach(app.m_hWnd);
  else
    Mouse::instance().detach();
  script::clearCalls();

  SendMessageA(app.m_hWnd, WM_ACTIVATE, c.wParam, 0);
  EXPECT_EQ(app.m_isActive, c.activeAfter);
  EXPECT_EQ(Mouse::instance().attachedWindow(), c.attachedAfter ? app.m_hWnd : nullptr);
  if (c.minimises)
    EXPECT_THAT(script::trace({"ShowWindow"}), ElementsAre("ShowWindow(w1, 6)"));
  else
    EXPECT_THAT(script::trace({"ShowWindow"}), IsEmpty());
  const bool registers = c.attachedAfter && !c.activeBefore;
  EXPECT_EQ(script::trace({"RegisterRawInputDevices"}).size(), registers ? 1u : 0u);
  EXPECT_NE(script::find("DefWindowProcA(w1, WM_ACTIVATE"), -1) << "the default handling follows";
}

// WM_ACTIVATE carries the activation in the low word of wParam and the minimised flag in the high
// word, but the value is judged as a whole. Plain 0 deactivates, 1 and 2 activate. 0x10000 has a
// low word of 0 yet leaves an active window active, and 0x10001 leaves an inactive one inactive.
INSTANTIATE_TEST_SUITE_P(
    States, ActivateTest,
    ::testing::Values(
        ActivateCase{"InactiveWindowed", 0, true, false, true, false, false, false},
        ActivateCase{"InactiveFullScreen", 0, true, true, true, false, false, true},
        // A window being destroyed is hidden before it loses the activation; it
        // is not shown again, minimised.
        ActivateCase{"InactiveHidden", 0, false, true, true, false, false, false},
        ActivateCase{"Active", 1, true, false, false, true, true, false},
        ActivateCase{"ClickActive", 2, true, true, false, true, true, false},
        ActivateCase{"MinimisedInactive", 0x10000, true, true, true, true, true, false},
        ActivateCase{"MinimisedActive", 0x10001, true, false, false, false, false, false}),
    [](const ::testing::TestParamInfo<ActivateCase>& param) {
      return std::string(param.param.name);
    });

TEST_F(WindowTest, ACharacterIsKeptAndStillGetsTheDefaultHandling) {
  ASSERT_TRUE(app.createWindow());
  SendMessageA(app.m_hWnd, WM_CHAR, 'a', 0);
  EXPECT_EQ(Keyboard::instance().m_lastCharacter, 97u);
  EXPECT_NE(script::find("DefWindowProcA(w1, WM_CHAR, 0x61, 0x0)"), -1);
  SendMessageA(app.m_hWnd, WM_KEYDOWN, VK_SHIFT, 0);
  EXPECT_EQ(Keyboard::instance().m_lastCharacter, 97u) << "other key messages leave it";
}

TEST_F(WindowTest, SizeMessagesSetTheClientSizeAsUnsignedHalves) {
  ASSERT_TRUE(app.createWindow());
  // The low word is the width and the high word the height: 0x04380780 splits into 0x0780 = 1920
  // and 0x0438 = 1080. The last case would give -1 for both if the halves were read as signed.
  const struct {
    LPARAM lParam;
    int width;
    int height;
  } cases[] = {
      {0x04380780, 1920, 1080}, {0, 0, 0}, {static_cast<LPARAM>(0xFFFFFFFF), 65535, 65535}};
  for (const auto& c : cases) {
    SendMessageA(app.m_hWnd, WM_SIZE, SIZE_RESTORED, c.lParam);
    EXPECT_EQ(app.m_windowWidth, c.width) << std::hex << c.lParam;
    EXPECT_EQ(app.m_windowHeight, c.height) << std::hex << c.lParam;
  }
}

TEST_F(WindowTest, DestroyPostsTheQuitMessageWithTheExitCodeAndSkipsTheDefaultHandling) {
  ASSERT_TRUE(app.createWindow());
  app.m_exitCode = 7;
  script::clearCalls();
  // DestroyWindow sends WM_DESTROY straight to the window procedure, so the message has been
  // handled by the time the call returns.
  DestroyWindow(app.m_hWnd);
  EXPECT_THAT(script::trace({"WM_DESTROY", "PostQuitMessage"}),
              ElementsAre("WM_DESTROY(w1, 0x0, 0x0) -> 0", "PostQuitMessage(7)"));
  EXPECT_EQ(script::find("DefWindowProcA(w1, WM_DESTROY"), -1);
  int exitCode = 0;
  // Besides checking the code, this takes the quit message out of the queue.
  EXPECT_TRUE(takeQuitMessage(&exitCode));
  EXPECT_EQ(exitCode, 7);
}

TEST_F(WindowTest, AMessageForAWindowWithoutAnObjectGetsTheDefaultHandlingOnly) {
  ASSERT_TRUE(app.createWindow());
  SetWindowLongPtrA(app.m_hWnd, GWLP_USERDATA, 0);
  // A marker that must survive: the lParam below would set 32 x 16 if the message reached the
  // application object.
  app.m_windowWidth = 12;
  script::clearCalls();
  EXPECT_EQ(ExposedApplication::staticWindowProc(app.m_hWnd, WM_SIZE, 0, 0x00100020), 0);
  EXPECT_EQ(app.m_windowWidth, 12);
  EXPECT_THAT(script::trace({"DefWindowProcA"}),
              ElementsAre("DefWindowProcA(w1, WM_SIZE, 0x0, 0x100020)"));
}

TEST_F(WindowTest, FullScreenAndBackRestoresStylesPlaceAndSize) {
  createShownWindow();
  // A copy, because the state behind the pointer changes with the toggles and the old values are
  // needed up to the end.
  const script::WindowState windowed = *script::window(app.m_hWnd);
  const std::string style = "0x16ca0000";  // the windowed style with WS_VISIBLE

  app.toggleFullScreen();
  // The styles and the rectangle are read before the first write, since afterwards they would
  // describe the full-screen window and the way back would be lost. The screen size is needed only
  // for the second SetWindowPos, which covers the whole screen.
  EXPECT_THAT(
      script::trace({"GetWindowLongA", "GetWindowRect", "SetWindowLongA", "SetWindowPos",
                     "GetSystemMetrics"}),
      ElementsAre(
          "GetWindowLongA(w1, GWL_EXSTYLE) -> 0x300", "GetWindowLongA(w1, GWL_STYLE) -> " + style,
          "GetWindowRect(w1) -> " + rectText(windowed.rect), "SetWindowLongA(w1, GWL_EXSTYLE, 0x0)",
          "SetWindowLongA(w1, GWL_STYLE, 0x86000000)",
          "SetWindowPos(w1, HWND_TOPMOST, 0, 0, 0, 0, 0x63)",
          "GetSystemMetrics(SM_CXSCREEN) -> 1920", "GetSystemMetrics(SM_CYSCREEN) -> 1080",
          "SetWindowPos(w1, HWND_TOPMOST, 0, 0, 1920, 1080, 0x40)"));
  const script::WindowState full = *script::window(app.m_hWnd);
  EXPECT_TRUE(app.m_isFullScreen);
  EXPECT_EQ(rectText(full.rect), "{0, 0, 1920, 1080}");
  EXPECT_EQ(full.clientWidth, 1920) << "borderless";
  EXPECT_TRUE(full.exStyle & WS_EX_TOPMOST);
  EXPECT_EQ(app.m_windowWidth, 1920);
  EXPECT_EQ(app.m_windowHeight, 1080);

  script::clearCalls();
  app.toggleFullScreen();
  const RECT& saved = windowed.rect;
  // The way back reads nothing from the window and uses only what was saved. HWND_NOTOPMOST is
  // needed because the topmost state is changed through SetWindowPos, not by writing the extended
  // style. The saved edges are turned into a width and a height for the last call.
  EXPECT_THAT(
      script::trace({"GetWindowLongA", "GetWindowRect", "SetWindowLongA", "SetWindowPos",
                     "GetSystemMetrics"}),
      ElementsAre("SetWindowLongA(w1, GWL_EXSTYLE, 0x300)",
                  "SetWindowLongA(w1, GWL_STYLE, " + style + ")",
                  "SetWindowPos(w1, HWND_NOTOPMOST, 0, 0, 0, 0, 0x63)",
                  "SetWindowPos(w1, HWND_NOTOPMOST, " + std::to_string(saved.left) + ", " +
                      std::to_string(saved.top) + ", " + std::to_string(saved.right - saved.left) +
                      ", " + std::to_string(saved.bottom - saved.top) + ", 0x40)"));
  const script::WindowState back = *script::window(app.m_hWnd);
  EXPECT_FALSE(app.m_isFullScreen);
  EXPECT_EQ(rectText(back.rect), rectText(windowed.rect));
  EXPECT_EQ(back.style, windowed.style);
  EXPECT_EQ(back.exStyle, windowed.exStyle) << "no longer topmost";
  EXPECT_EQ(app.m_windowWidth, 960) << "the client size the last WM_SIZE reported";
  EXPECT_EQ(app.m_windowHeight, 540);
}

TEST_F(WindowTest, SwitchingAwayFromFullScreenMinimisesAndStopsTheFrames) {
  createShownWindow();
  app.toggleFullScreen();
  // Kept for comparison after the switch: minimising must not overwrite the rectangle that the
  // return to windowed mode relies on.
  const RECT saved = app.m_savedWindowRect;
  ASSERT_TRUE(app.m_isActive);
  script::clearCalls();

  script::deactivate(app.m_hWnd);
  EXPECT_THAT(script::trace({"ShowWindow"}), ElementsAre("ShowWindow(w1, 6)"));
  EXPECT_TRUE(script::window(app.m_hWnd)->style & WS_MINIMIZE);
  EXPECT_FALSE(app.m_isActive);
  EXPECT_TRUE(app.m_isFullScreen);
  EXPECT_EQ(rectText(app.m_savedWindowRect), rectText(saved));
  EXPECT_EQ(Mouse::instance().attachedWindow(), nullptr);
}

}  // namespace
