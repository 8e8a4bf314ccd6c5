// Mouse against the real window system: raw-input registration on real windows, the thread's
// key state for the buttons (SetKeyboardState), and window messages handed in directly. Natively
// the same runs on the scripted platform, which answers the key state and raw input.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "input/Mouse.h"
#include "input/MouseSmoothing.h"

namespace {

// Shared by both windows. Each fixture class below is a suite of its own that registers this name
// and unregisters it again, so the name must be free whenever a suite starts.
constexpr const char* kClassName = "OrlumenMouseTestWindow";

// Messages dispatched to either test window reach the one Mouse object, whichever window it is
// attached to; the default procedure still gets them afterwards.
LRESULT CALLBACK routeToMouse(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Mouse::instance().handleMessage(msg, wParam, lParam);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Replaces the thread's whole key table, so keys not listed are released and an empty list
// releases everything. The high bit, 0x80, is the one that marks a key as down.
void setKeyState(std::initializer_list<int> downKeys) {
  BYTE keys[256];
  std::memset(keys, 0, sizeof(keys));
  for (int key : downKeys) keys[key] = 0x80;
  SetKeyboardState(keys);
}

#ifdef _WIN32
// The scripted platform that these tests run on natively keeps no registrations to read back.
HWND registeredMouseTarget() {
  RAWINPUTDEVICE devices[8];
  UINT capacity = 8;
  const UINT count = GetRegisteredRawInputDevices(devices, &capacity, sizeof(RAWINPUTDEVICE));
  for (UINT i = 0; i < count && i < 8; ++i) {
    // Usage page 1 with usage 2 is the generic desktop mouse in the HID tables.
    if (devices[i].usUsagePage == 0x01 && devices[i].usUsage == 0x02) {
      // Zero flags leave the ordinary mouse messages coming and deliver raw input only while the
      // target has the foreground.
      EXPECT_EQ(devices[i].dwFlags, 0u);
      return devices[i].hwndTarget;
    }
  }
  return nullptr;
}
#endif

// The signed delta goes in the high word and the key flags in the low one. Casting through WORD
// first keeps a negative delta to 16 bits: -120 becomes 0xFF88, so the result is 0xFF880000
// without sign bits above it.
WPARAM wheelWParam(short delta, WORD keyFlags = 0) {
  return (static_cast<WPARAM>(static_cast<WORD>(delta)) << 16) | keyFlags;
}

// Packs x into the low word and y into the high word. The parameters are unsigned, so a negative
// coordinate is written as its bit pattern, 0xFFFF for -1.
LPARAM pointLParam(WORD x, WORD y) {
  return static_cast<LPARAM>((static_cast<DWORD>(y) << 16) | x);
}

// Each test starts attached to a hidden window, with no buttons held and no wheel movement
// pending; the object itself lives for the whole process.
class MouseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSEXA windowClass;
    std::memset(&windowClass, 0, sizeof(windowClass));
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = routeToMouse;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kClassName;
    RegisterClassExA(&windowClass);
    s_window = createWindow();
    s_otherWindow = createWindow();
  }

  // Detaching first keeps the mouse, which outlives the suite, from holding a destroyed window.
  // Both windows must be gone before the class can be unregistered, and the next suite registers
  // the same name again.
  static void TearDownTestSuite() {
    Mouse::instance().detach();
    DestroyWindow(s_window);
    DestroyWindow(s_otherWindow);
    UnregisterClassA(kClassName, GetModuleHandleA(nullptr));
  }

  static HWND createWindow() {
    return CreateWindowExA(0, kClassName, "", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  }

  // An attached mouse keeps its window when attach is called again, so it has to be detached first
  // to end up on s_window whatever the previous test left behind.
  void SetUp() override {
    ASSERT_NE(s_window, nullptr);
    ASSERT_NE(s_otherWindow, nullptr);
    mouse.detach();
    ASSERT_TRUE(mouse.attach(s_window));
    setKeyState({});
    // Attaching does not drop pending wheel movement. The first poll reports whatever an earlier
    // test left, the second finds nothing more, and wheelDelta() starts at 0.
    mouse.poll();
    mouse.poll();
  }

  void TearDown() override {
    setKeyState({});
    mouse.detach();
  }

  // What handleMessage does with one raw movement, step by step.
  void smooth(float dx, float dy) {
    // The history step leaves its result in smoothedX and smoothedY; the averaging step takes it
    // from there and overwrites it with the mean, so the order matters.
    MouseSmoothing::smoothWithHistory(mouse, dx, dy);
    MouseSmoothing::averageWithPrevious(mouse, MouseSmoothing::smoothedX(mouse),
                                        MouseSmoothing::smoothedY(mouse));
  }

  static HWND s_window;
  static HWND s_otherWindow;
  Mouse& mouse = Mouse::instance();
};

HWND MouseTest::s_window = nullptr;
HWND MouseTest::s_otherWindow = nullptr;

// A refused attach must not reset the smoothing: an emptied history would give 0 below instead of
// 1.6. Only the history step runs for the second movement, so no averaging halves the value.
TEST_F(MouseTest, AttachRejectsANullWindowAndChangesNothing) {
  smooth(10.0f, 0.0f);
  EXPECT_FALSE(mouse.attach(nullptr));
  EXPECT_EQ(mouse.attachedWindow(), s_window);
  // The history still holds the movement: 10 x 0.2 over the weight sum.
  MouseSmoothing::smoothWithHistory(mouse, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(MouseSmoothing::smoothedX(mouse), 1.6f);

  mouse.detach();
  EXPECT_FALSE(mouse.attach(nullptr));
  EXPECT_EQ(mouse.attachedWindow(), nullptr);
}

// A second attach reports success although it keeps the first window, so a true result alone does
// not tell which window is in use.
TEST_F(MouseTest, AttachKeepsTheFirstWindowUntilDetached) {
  EXPECT_TRUE(mouse.attach(s_otherWindow));
  EXPECT_EQ(mouse.attachedWindow(), s_window);
  mouse.detach();
  EXPECT_EQ(mouse.attachedWindow(), nullptr);
  EXPECT_TRUE(mouse.attach(s_otherWindow));
  EXPECT_EQ(mouse.attachedWindow(), s_otherWindow);
}

#ifdef _WIN32
TEST_F(MouseTest, AttachRegistersOnlyWhileDetached) {
  EXPECT_EQ(registeredMouseTarget(), s_window);

  EXPECT_TRUE(mouse.attach(s_otherWindow));
  EXPECT_EQ(mouse.attachedWindow(), s_window);
  EXPECT_EQ(registeredMouseTarget(), s_window);

  // Detaching keeps the registration; the next attach registers for its own window.
  mouse.detach();
  EXPECT_EQ(mouse.attachedWindow(), nullptr);
  EXPECT_EQ(registeredMouseTarget(), s_window);
  EXPECT_TRUE(mouse.attach(s_otherWindow));
  EXPECT_EQ(mouse.attachedWindow(), s_otherWindow);
  EXPECT_EQ(registeredMouseTarget(), s_otherWindow);
}
#endif

// Raw movements fed one after the other right after attaching, and the smoothed result after
// each of them (both smoothing steps, as a raw mouse message applies them).
struct SmoothingCase {
  // Becomes the suffix of the generated test's name, so it has to be unique within its table and
  // made of letters and digits.
  const char* name;
  std::vector<std::pair<float, float>> moves;
  std::vector<std::pair<float, float>> expected;
};

class MouseSmoothingTest : public MouseTest, public ::testing::WithParamInterface<SmoothingCase> {};

// The moves of a case build on each other: each expected pair depends on all the moves before it,
// starting from the empty history that SetUp leaves.
TEST_P(MouseSmoothingTest, FollowsTheHistoryAndTheTwoSampleAverage) {
  const SmoothingCase& c = GetParam();
  ASSERT_EQ(c.moves.size(), c.expected.size());
  for (std::size_t i = 0; i < c.moves.size(); ++i) {
    smooth(c.moves[i].first, c.moves[i].second);
    EXPECT_FLOAT_EQ(MouseSmoothing::smoothedX(mouse), c.expected[i].first) << "move " << i;
    EXPECT_FLOAT_EQ(MouseSmoothing::smoothedY(mouse), c.expected[i].second) << "move " << i;
  }
}

// In ConstantMoveConverges the history step gives 5 / 1.25 = 4, then (5 + 1) / 1.25 = 4.8, then
// 6.2 / 1.25 = 4.96. Averaging each with the one before gives 2, 4.4 and 4.88.
INSTANTIATE_TEST_SUITE_P(
    Moves, MouseSmoothingTest,
    ::testing::Values(
        // 10 / 1.2499998 (the float sum of the ten weights), halved by the average with 0.
        SmoothingCase{"SingleMoveIsDamped", {{10.0f, 0.0f}}, {{4.000001f, 0.0f}}},
        SmoothingCase{"ConstantMoveConverges",
                      {{5.0f, 5.0f}, {5.0f, 5.0f}, {5.0f, 5.0f}, {5.0f, 5.0f}},
                      {{2.0f, 2.0f}, {4.4f, 4.4f}, {4.88f, 4.88f}, {4.976f, 4.976f}}},
        SmoothingCase{"AxesAreIndependent",
                      {{-8.0f, 4.0f}, {0.0f, 0.0f}},
                      // (-6.4, 3.2) then (-6.4 + -1.28) / 2, (3.2 + 0.64) / 2
                      {{-3.2000008f, 1.6000004f}, {-3.8400009f, 1.9200004f}}}),
    [](const ::testing::TestParamInfo<SmoothingCase>& testCase) { return testCase.param.name; });

// Ten equal moves fill the history, so the tenth history result is the first full 5. The average
// also takes in the result before it, which is why the output is exact one message later.
TEST_F(MouseTest, ConstantMoveIsExactFromTheEleventhMessage) {
  for (int i = 1; i <= 10; ++i) smooth(5.0f, -5.0f);
  for (int i = 11; i <= 16; ++i) {
    smooth(5.0f, -5.0f);
    EXPECT_EQ(MouseSmoothing::smoothedX(mouse), 5.0f) << "message " << i;
    EXPECT_EQ(MouseSmoothing::smoothedY(mouse), -5.0f) << "message " << i;
  }
}

// The newest move weighs 1 and each older one 0.2 times the next. Nine zero moves push the 10 to
// the oldest place, and one more drops it. The averaging step is left out because it would carry
// the previous result over.
TEST_F(MouseTest, HistoryHoldsTenMoves) {
  MouseSmoothing::smoothWithHistory(mouse, 10.0f, 0.0f);
  for (int i = 0; i < 9; ++i) MouseSmoothing::smoothWithHistory(mouse, 0.0f, 0.0f);
  EXPECT_GT(MouseSmoothing::smoothedX(mouse), 0.0f);  // still there with weight 0.2^9
  MouseSmoothing::smoothWithHistory(mouse, 0.0f, 0.0f);
  EXPECT_EQ(MouseSmoothing::smoothedX(mouse), 0.0f);
}

// The mean is taken with the previous input, not the previous result: the second call gives (6 +
// 2) / 2 = 4, where averaging with the earlier output of 1 would give 3.5. The first call averages
// with 0.
TEST_F(MouseTest, AverageAlternatesBetweenTwoSlots) {
  const float inputs[][2] = {{2.0f, 4.0f}, {6.0f, 8.0f}, {10.0f, 0.0f}, {0.0f, 0.0f}};
  const float expected[][2] = {{1.0f, 2.0f}, {4.0f, 6.0f}, {8.0f, 4.0f}, {5.0f, 0.0f}};
  for (int i = 0; i < 4; ++i) {
    MouseSmoothing::averageWithPrevious(mouse, inputs[i][0], inputs[i][1]);
    EXPECT_EQ(MouseSmoothing::smoothedX(mouse), expected[i][0]) << "call " << i;
    EXPECT_EQ(MouseSmoothing::smoothedY(mouse), expected[i][1]) << "call " << i;
  }
}

// The result must equal that of a single move on a fresh mouse. Leftover history or a leftover
// average slot would pull x towards 7 and y towards -3.
TEST_F(MouseTest, AttachRestartsTheSmoothing) {
  for (int i = 0; i < 5; ++i) smooth(7.0f, -3.0f);
  ASSERT_TRUE(mouse.attach(s_window));  // already attached: nothing registered, state reset
  smooth(10.0f, 0.0f);
  EXPECT_FLOAT_EQ(MouseSmoothing::smoothedX(mouse), 4.000001f);
  EXPECT_EQ(MouseSmoothing::smoothedY(mouse), 0.0f);
}

// The handles do not come from a real WM_INPUT message, so there is no record to read. Such a
// message must not count as a movement of zero either.
TEST_F(MouseTest, UnreadableRawInputIsIgnored) {
  smooth(10.0f, 0.0f);
  const float deltaX = mouse.xDelta();
  const float deltaY = mouse.yDelta();
  const LPARAM bogusHandles[] = {0, static_cast<LPARAM>(0x7fff1234)};
  for (LPARAM handle : bogusHandles) {
    mouse.handleMessage(WM_INPUT, 0, handle);
    EXPECT_EQ(mouse.xDelta(), deltaX);
    EXPECT_EQ(mouse.yDelta(), deltaY);
    EXPECT_FLOAT_EQ(MouseSmoothing::smoothedX(mouse), 4.000001f);
  }
  // Neither the history nor the average slots moved.
  smooth(0.0f, 0.0f);
  // The history gives 10 x 0.2 / 1.25 = 1.6, averaged with the earlier 8.000002. One zero move
  // slipped in before would have made it (0.32 + 1.6) / 2 = 0.96.
  EXPECT_FLOAT_EQ(MouseSmoothing::smoothedX(mouse), (1.6f + 8.000002f) * 0.5f);
}

struct WheelCase {
  const char* name;
  std::vector<WPARAM> messages;
  // One notch is 120 wheel units, positive when the wheel turns away from the user.
  float notches;
};

class MouseWheelTest : public MouseTest, public ::testing::WithParamInterface<WheelCase> {};

// Wheel messages add up until a poll takes the sum and starts again from zero, so the second poll
// reports nothing.
TEST_P(MouseWheelTest, PollReportsTheNotchesSinceThePreviousPoll) {
  for (WPARAM wParam : GetParam().messages) mouse.handleMessage(WM_MOUSEWHEEL, wParam, 0);
  EXPECT_EQ(mouse.wheelDelta(), 0.0f);  // only polls update it
  mouse.poll();
  EXPECT_EQ(mouse.wheelDelta(), GetParam().notches);
  mouse.poll();
  EXPECT_EQ(mouse.wheelDelta(), 0.0f);
}

// Deltas are summed with their sign and fractions are kept: -120 and -240 make -360 / 120 = -3
// notches, and three deltas of 1 make 3 / 120 = 0.025.
INSTANTIATE_TEST_SUITE_P(
    Messages, MouseWheelTest,
    ::testing::Values(
        WheelCase{"ThreeNotchesAway", {wheelWParam(120), wheelWParam(120), wheelWParam(120)}, 3.0f},
        WheelCase{"HalfNotch", {wheelWParam(60)}, 0.5f},
        WheelCase{"TowardsTheUser", {wheelWParam(-120), wheelWParam(-240)}, -3.0f},
        WheelCase{"BackAndForth", {wheelWParam(120), wheelWParam(-120)}, 0.0f},
        WheelCase{"KeyFlagsInTheLowWordIgnored", {wheelWParam(120, 0x0009)}, 1.0f},
        WheelCase{"FineDeltas", {wheelWParam(1), wheelWParam(1), wheelWParam(1)}, 0.025f}),
    [](const ::testing::TestParamInfo<WheelCase>& testCase) { return testCase.param.name; });

struct CursorCase {
  const char* name;
  LPARAM lParam;
  int x;
  int y;
};

class MouseCursorTest : public MouseTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(MouseCursorTest, MouseMoveGivesSignedClientCoordinates) {
  mouse.handleMessage(WM_MOUSEMOVE, 0, GetParam().lParam);
  EXPECT_EQ(mouse.cursorX(), GetParam().x);
  EXPECT_EQ(mouse.cursorY(), GetParam().y);
}

// Each word is read as a signed 16-bit number: 0xFFF6 is 65526 - 65536 = -10. Reading it unsigned
// would put the cursor far below the window instead of just above it.
INSTANTIATE_TEST_SUITE_P(
    Positions, MouseCursorTest,
    ::testing::Values(CursorCase{"Inside", pointLParam(16, 32), 16, 32},
                      CursorCase{"LeftOfTheClientArea", pointLParam(0xFFFF, 7), -1, 7},
                      CursorCase{"AboveTheClientArea", pointLParam(300, 0xFFF6), 300, -10},
                      CursorCase{"Extremes", pointLParam(0x7FFF, 0x8000), 32767, -32768}),
    [](const ::testing::TestParamInfo<CursorCase>& testCase) { return testCase.param.name; });

// Every message carries a valid wheel delta and a different position, so one handled by mistake
// would show up in the checks. WM_MOUSEWHEEL + 1 covers the neighbour of a handled message.
TEST_F(MouseTest, OtherMessagesChangeNothing) {
  mouse.handleMessage(WM_MOUSEMOVE, 0, pointLParam(5, 6));
  const UINT others[] = {WM_LBUTTONDOWN, WM_KEYDOWN, WM_NULL, WM_MOUSEWHEEL + 1};
  for (UINT msg : others) mouse.handleMessage(msg, wheelWParam(120), pointLParam(50, 60));
  mouse.poll();
  EXPECT_EQ(mouse.cursorX(), 5);
  EXPECT_EQ(mouse.cursorY(), 6);
  EXPECT_EQ(mouse.wheelDelta(), 0.0f);
}

// Unlike the smoothing and the buttons, the cursor position and the unpolled wheel movement
// survive detaching and attaching: 240 / 120 = 2 notches still arrive with the next poll.
TEST_F(MouseTest, AttachKeepsCursorAndWheel) {
  mouse.handleMessage(WM_MOUSEMOVE, 0, pointLParam(40, 50));
  mouse.handleMessage(WM_MOUSEWHEEL, wheelWParam(240), 0);
  mouse.detach();
  ASSERT_TRUE(mouse.attach(s_window));
  EXPECT_EQ(mouse.cursorX(), 40);
  EXPECT_EQ(mouse.cursorY(), 50);
  mouse.poll();
  EXPECT_EQ(mouse.wheelDelta(), 2.0f);
}

struct ButtonCase {
  Mouse::Button button;
  int virtualKey;
  const char* name;
};

class MouseButtonTest : public MouseTest, public ::testing::WithParamInterface<ButtonCase> {};

// A button went down only if it is down in this poll and was up in the one before, so holding it
// reports the press once and releasing it reports none.
TEST_P(MouseButtonTest, HeldOverPollsWentDownOnlyInTheFirst) {
  const ButtonCase& c = GetParam();
  setKeyState({c.virtualKey});
  mouse.poll();
  EXPECT_TRUE(mouse.isButtonDown(c.button));
  EXPECT_TRUE(mouse.buttonWentDown(c.button));
  for (int i = 0; i < 2; ++i) {
    mouse.poll();
    EXPECT_TRUE(mouse.isButtonDown(c.button));
    EXPECT_FALSE(mouse.buttonWentDown(c.button));
  }
  // Only this button.
  for (Mouse::Button other : {Mouse::LeftButton, Mouse::RightButton, Mouse::MiddleButton}) {
    if (other != c.button) {
      EXPECT_FALSE(mouse.isButtonDown(other));
    }
  }
  setKeyState({});
  mouse.poll();
  EXPECT_FALSE(mouse.isButtonDown(c.button));
  EXPECT_FALSE(mouse.buttonWentDown(c.button));
}

// Buttons are sampled from the key state at each poll, so a press that is over by then leaves no
// trace.
TEST_P(MouseButtonTest, PressedAndReleasedBetweenPollsIsNotSeen) {
  setKeyState({GetParam().virtualKey});
  setKeyState({});
  mouse.poll();
  EXPECT_FALSE(mouse.isButtonDown(GetParam().button));
  EXPECT_FALSE(mouse.buttonWentDown(GetParam().button));
}

// Two polls with the key held put the press in both the current and the previous snapshot. After
// attaching, the button reads as up until the next poll, which then reports the still-held key as
// a new press.
TEST_P(MouseButtonTest, AttachClearsBothSnapshots) {
  setKeyState({GetParam().virtualKey});
  mouse.poll();
  mouse.poll();
  ASSERT_TRUE(mouse.attach(s_window));
  EXPECT_FALSE(mouse.isButtonDown(GetParam().button));
  mouse.poll();
  EXPECT_TRUE(mouse.buttonWentDown(GetParam().button));
}

INSTANTIATE_TEST_SUITE_P(Buttons, MouseButtonTest,
                         ::testing::Values(ButtonCase{Mouse::LeftButton, VK_LBUTTON, "Left"},
                                           ButtonCase{Mouse::RightButton, VK_RBUTTON, "Right"},
                                           ButtonCase{Mouse::MiddleButton, VK_MBUTTON, "Middle"}),
                         [](const ::testing::TestParamInfo<ButtonCase>& testCase) {
                           return testCase.param.name;
                         });

}  // namespace
