#include "input/Mouse.h"

#include <cstring>

// Taken during static initialisation so the object exists before the entry point runs.
static Mouse& s_mouse = Mouse::instance();

Mouse& Mouse::instance() {
  static Mouse mouse;
  return mouse;
}

Mouse::Mouse()
    : m_hWnd(nullptr),
      m_cursorX(0),
      m_cursorY(0),
      m_historySize(10),
      m_averageSlot(0),
      m_wheelTotal(0),
      m_wheelTotalAtPoll(0),
      m_wheelDelta(0.0f),
      m_deltaX(0.0f),
      m_deltaY(0.0f),
      m_historyWeight(0.2f),
      m_smoothedX(0.0f),
      m_smoothedY(0.0f),
      m_moveHistory(),
      m_lastTwoX(),
      m_lastTwoY(),
      m_buttonSnapshots(),
      m_currentButtons(m_buttonSnapshots[0]),
      m_previousButtons(m_buttonSnapshots[1]),
      m_rawInput(),
      m_movementIncoming(),
      m_movement(),
      m_lastAbsolute(),
      m_haveAbsolute(false),
      m_lastCursor(),
      m_haveCursor(false),
      m_rawSinceCursorMove(false) {}

Mouse::~Mouse() { m_hWnd = nullptr; }

bool Mouse::attach(HWND hwnd) {
  if (hwnd == nullptr) return false;
  if (m_hWnd == nullptr) {
    RAWINPUTDEVICE device;
    device.usUsagePage = 0x01;  // generic desktop controls
    device.usUsage = 0x02;      // mouse
    device.dwFlags = 0;
    device.hwndTarget = hwnd;
    if (!RegisterRawInputDevices(&device, 1, sizeof(RAWINPUTDEVICE))) return false;
    m_hWnd = hwnd;
  }

  // Movement from before the window was last active must not leak into the new smoothing.
  m_smoothedX = 0.0f;
  m_smoothedY = 0.0f;
  m_lastTwoX[0] = m_lastTwoX[1] = 0.0f;
  m_lastTwoY[0] = m_lastTwoY[1] = 0.0f;
  m_averageSlot = 0;
  std::memset(m_moveHistory, 0, sizeof(m_moveHistory));
  std::memset(m_buttonSnapshots, 0, sizeof(m_buttonSnapshots));
  m_currentButtons = m_buttonSnapshots[0];
  m_previousButtons = m_buttonSnapshots[1];
  // Positions from before are no reference for the next moves.
  m_haveAbsolute = false;
  m_haveCursor = false;
  return true;
}

// The raw-input registration stays; the next attach registers again for its own window.
void Mouse::detach() { m_hWnd = nullptr; }

void Mouse::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INPUT: {
      UINT size = sizeof(RAWINPUT);
      const UINT copied = GetRawInputData(reinterpret_cast<HRAWINPUT>(lParam), RID_INPUT,
                                          &m_rawInput, &size, sizeof(RAWINPUTHEADER));
      // On failure the record still holds the previous message, whose movement must not be
      // applied a second time.
      if (copied == static_cast<UINT>(-1) || copied < sizeof(RAWINPUTHEADER)) return;
      if (m_rawInput.header.dwType != RIM_TYPEMOUSE) return;
      followRawMovement();
      // Taken as relative movement whatever the motion flags say.
      m_deltaX = static_cast<float>(m_rawInput.data.mouse.lLastX);
      m_deltaY = static_cast<float>(m_rawInput.data.mouse.lLastY);
      smoothWithHistory(m_deltaX, m_deltaY);
      m_deltaX = m_smoothedX;
      m_deltaY = m_smoothedY;
      averageWithPrevious(m_deltaX, m_deltaY);
      m_deltaX = m_smoothedX;
      m_deltaY = m_smoothedY;
      return;
    }
    case WM_MOUSEMOVE:
      // Signed: positions left of or above the client area are negative.
      m_cursorX = static_cast<short>(LOWORD(lParam));
      m_cursorY = static_cast<short>(HIWORD(lParam));
      followCursorMovement();
      return;
    case WM_MOUSEWHEEL:
      m_wheelTotal += static_cast<short>(HIWORD(wParam));
      return;
    default:
      return;
  }
}

void Mouse::poll() {
  bool* const older = m_previousButtons;
  m_previousButtons = m_currentButtons;
  m_currentButtons = older;
  m_currentButtons[LeftButton] = (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
  m_currentButtons[RightButton] = (GetKeyState(VK_RBUTTON) & 0x8000) != 0;
  m_currentButtons[MiddleButton] = (GetKeyState(VK_MBUTTON) & 0x8000) != 0;

  const int delta = m_wheelTotal - m_wheelTotalAtPoll;
  m_wheelTotalAtPoll = m_wheelTotal;
  m_wheelDelta = static_cast<float>(delta) / 120.0f;

  m_movement[0] = m_movementIncoming[0];
  m_movement[1] = m_movementIncoming[1];
  m_movementIncoming[0] = m_movementIncoming[1] = 0;
}

void Mouse::addMovement(int dx, int dy) {
  m_movementIncoming[0] += dx;
  m_movementIncoming[1] += dy;
}

void Mouse::followRawMovement() {
  const RAWMOUSE& mouse = m_rawInput.data.mouse;
  m_rawSinceCursorMove = true;
  if (!(mouse.usFlags & MOUSE_MOVE_ABSOLUTE)) {
    addMovement(static_cast<int>(mouse.lLastX), static_cast<int>(mouse.lLastY));
    return;
  }
  // Absolute positions come normalised to 0..65535 across the primary screen: their differences
  // in pixels are the movement.
  const long long width = GetSystemMetrics(SM_CXSCREEN);
  const long long height = GetSystemMetrics(SM_CYSCREEN);
  const int x = static_cast<int>(mouse.lLastX * width / 65535);
  const int y = static_cast<int>(mouse.lLastY * height / 65535);
  if (m_haveAbsolute) addMovement(x - m_lastAbsolute[0], y - m_lastAbsolute[1]);
  m_lastAbsolute[0] = x;
  m_lastAbsolute[1] = y;
  m_haveAbsolute = true;
}

// A pointer that sends no raw motion (an absolute one, on some systems) still moves the cursor:
// a cursor move with no raw message since the one before is taken as the movement.
void Mouse::followCursorMovement() {
  if (m_haveCursor && !m_rawSinceCursorMove)
    addMovement(m_cursorX - m_lastCursor[0], m_cursorY - m_lastCursor[1]);
  m_lastCursor[0] = m_cursorX;
  m_lastCursor[1] = m_cursorY;
  m_haveCursor = true;
  m_rawSinceCursorMove = false;
}

// Each sum and weight is a float variable so that it is rounded after every step.
void Mouse::smoothWithHistory(float dx, float dy) {
  for (int i = m_historySize - 1; i > 0; --i) {
    m_moveHistory[i][0] = m_moveHistory[i - 1][0];
    m_moveHistory[i][1] = m_moveHistory[i - 1][1];
  }
  m_moveHistory[0][0] = dx;
  m_moveHistory[0][1] = dy;

  float sumX = 0.0f;
  float sumY = 0.0f;
  float sumW = 0.0f;
  float w = 1.0f;
  for (int i = 0; i < m_historySize; ++i) {
    const float weightedX = m_moveHistory[i][0] * w;
    const float weightedY = m_moveHistory[i][1] * w;
    sumX = sumX + weightedX;
    sumY = sumY + weightedY;
    sumW = sumW + w;
    w = w * m_historyWeight;
  }
  m_smoothedX = sumX / sumW;
  m_smoothedY = sumY / sumW;
}

void Mouse::averageWithPrevious(float dx, float dy) {
  m_lastTwoX[m_averageSlot] = dx;
  m_lastTwoY[m_averageSlot] = dy;
  m_averageSlot = 1 - m_averageSlot;
  const float sumX = m_lastTwoX[0] + m_lastTwoX[1];
  const float sumY = m_lastTwoY[0] + m_lastTwoY[1];
  m_smoothedX = sumX * 0.5f;
  m_smoothedY = sumY * 0.5f;
}

bool Mouse::isButtonDown(Button button) const { return m_currentButtons[button]; }

bool Mouse::buttonWentDown(Button button) const {
  return m_currentButtons[button] && !m_previousButtons[button];
}

float Mouse::xDelta() const { return m_deltaX; }
float Mouse::yDelta() const { return m_deltaY; }
int Mouse::xMovement() const { return m_movement[0]; }
int Mouse::yMovement() const { return m_movement[1]; }
float Mouse::wheelDelta() const { return m_wheelDelta; }
int Mouse::cursorX() const { return m_cursorX; }
int Mouse::cursorY() const { return m_cursorY; }
HWND Mouse::attachedWindow() const { return m_hWnd; }
