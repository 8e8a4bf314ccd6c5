// Mouse: the process-wide mouse state: cursor position and wheel from window messages, smoothed
// relative movement from raw input, and a per-frame snapshot of the three buttons.
#pragma once

#include "platform/win32.h"

class Mouse {
 public:
  enum Button { LeftButton = 0, RightButton = 1, MiddleButton = 2 };

  static Mouse& instance();

  bool attach(HWND hwnd);
  void detach();
  void handleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  void poll();

  void smoothWithHistory(float dx, float dy);
  void averageWithPrevious(float dx, float dy);

  bool isButtonDown(Button button) const;
  bool buttonWentDown(Button button) const;
  float xDelta() const;  // smoothed relative movement of the last raw message
  float yDelta() const;
  float smoothedX() const;  // result of the last smoothing step
  float smoothedY() const;
  float wheelDelta() const;  // notches during the last frame
  int cursorX() const;
  int cursorY() const;
  HWND attachedWindow() const;

 private:
  Mouse();
  ~Mouse();
  Mouse(const Mouse&) = delete;
  Mouse& operator=(const Mouse&) = delete;

  HWND m_hWnd;
  int m_cursorX;
  int m_cursorY;
  int m_historySize;
  int m_averageSlot;
  int m_wheelTotal;
  int m_wheelTotalAtPoll;
  float m_wheelDelta;
  float m_deltaX;
  float m_deltaY;
  float m_historyWeight;
  float m_smoothedX;
  float m_smoothedY;
  float m_moveHistory[10][2];
  float m_lastTwoX[2];
  float m_lastTwoY[2];
  bool m_buttonSnapshots[2][3];
  bool* m_currentButtons;
  bool* m_previousButtons;
  RAWINPUT m_rawInput;
};
