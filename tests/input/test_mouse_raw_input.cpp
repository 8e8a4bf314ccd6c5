// Mouse fed by the system's real raw input: movement injected with SendInput reaches the
// foreground window as WM_INPUT, whose window procedure hands every message to the mouse.
// It takes the foreground, and with it the display's focus, so it is an executable of its own that
// holds the display lock of the end-to-end cases. Natively it runs on the scripted platform,
// where the movement is a raw-input record of the script, posted as WM_INPUT.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "input/Mouse.h"

#ifndef _WIN32
#include "platform/scripted/script.h"
#endif

namespace {

constexpr const char* kClassName = "OrlumenMouseRawInputTestWindow";

LRESULT CALLBACK routeToMouse(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Mouse::instance().handleMessage(msg, wParam, lParam);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class MouseRawInputTest : public ::testing::Test {
 protected:
  enum class Move { Done, LostForeground, NoInput };

  void SetUp() override {
    WNDCLASSEXA windowClass;
    std::memset(&windowClass, 0, sizeof(windowClass));
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = routeToMouse;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kClassName;
    RegisterClassExA(&windowClass);
    m_window = CreateWindowExA(0, kClassName, "", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(m_window, nullptr);
    ShowWindow(m_window, SW_SHOW);
    UpdateWindow(m_window);
    mouse.detach();
    ASSERT_TRUE(mouse.attach(m_window));
  }

  void TearDown() override {
    mouse.detach();
    DestroyWindow(m_window);
    UnregisterClassA(kClassName, GetModuleHandleA(nullptr));
  }

  // Programs running beside the test may take the foreground, and with it the raw input.
  bool takeForeground() {
    SetForegroundWindow(m_window);
    for (int i = 0; i < 100 && GetForegroundWindow() != m_window; ++i) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      Sleep(10);
    }
    return GetForegroundWindow() == m_window;
  }

  // Sends one relative movement (at most 6 units stays unaccelerated) and dispatches until its
  // WM_INPUT arrived or a second went by.
  Move move(LONG dx, LONG dy) {
    if (GetForegroundWindow() != m_window) return Move::LostForeground;
#ifdef _WIN32
    INPUT input;
    std::memset(&input, 0, sizeof(input));
    input.type = INPUT_MOUSE;
    input.mi.dx = dx;
    input.mi.dy = dy;
    input.mi.dwFlags = MOUSEEVENTF_MOVE;
    if (SendInput(1, &input, sizeof(input)) != 1) return Move::NoInput;
#else
    RAWINPUT record;
    std::memset(&record, 0, sizeof(record));
    record.header.dwType = RIM_TYPEMOUSE;
    record.header.dwSize = sizeof(record);
    record.data.mouse.lLastX = dx;
    record.data.mouse.lLastY = dy;
    std::vector<RAWINPUT>& records = script::current().rawInput;
    records.push_back(record);
    PostMessageA(m_window, WM_INPUT, RIM_INPUT, static_cast<LPARAM>(records.size()));
#endif
    for (int i = 0; i < 100; ++i) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        const bool raw = msg.message == WM_INPUT;
        DispatchMessageA(&msg);
        if (raw) return Move::Done;
      }
      Sleep(10);
    }
    return GetForegroundWindow() == m_window ? Move::NoInput : Move::LostForeground;
  }

  HWND m_window = nullptr;
  Mouse& mouse = Mouse::instance();
};

TEST_F(MouseRawInputTest, RawMovementIsSmoothed) {
  // Eleven moves of (5, -5), attaching again, then one move of (4, 0); the deltas after each.
  // Losing the foreground on the way loses a message, so the sequence starts over.
  std::vector<std::pair<float, float>> deltas;
  float deltaXAfterAttach = 0.0f;
  Move result = Move::LostForeground;
  for (int attempt = 0; attempt < 5 && result == Move::LostForeground; ++attempt) {
    if (!takeForeground()) continue;
    ASSERT_TRUE(mouse.attach(m_window));  // restarts the smoothing
    deltas.clear();
    result = Move::Done;
    for (int i = 0; i < 11 && result == Move::Done; ++i) {
      result = move(5, -5);
      deltas.emplace_back(mouse.xDelta(), mouse.yDelta());
    }
    if (result != Move::Done) continue;
    ASSERT_TRUE(mouse.attach(m_window));
    deltaXAfterAttach = mouse.xDelta();
    result = move(4, 0);
    deltas.emplace_back(mouse.xDelta(), mouse.yDelta());
  }
  ASSERT_EQ(result, Move::Done) << "no WM_INPUT for an injected movement";

  const float expected[] = {2.0f, 4.4f, 4.88f, 4.976f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(deltas[i].first, expected[i]) << "move " << i;
    EXPECT_FLOAT_EQ(deltas[i].second, -expected[i]) << "move " << i;
  }
  EXPECT_EQ(deltas[10].first, 5.0f);
  EXPECT_EQ(deltas[10].second, -5.0f);
  // Attaching restarts the smoothing but keeps the deltas until the next raw message.
  EXPECT_EQ(deltaXAfterAttach, 5.0f);
  EXPECT_FLOAT_EQ(deltas[11].first, 4.0f / 1.2499998f * 0.5f);
  EXPECT_EQ(deltas[11].second, 0.0f);
}

}  // namespace
