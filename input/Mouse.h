/// @file
/// Mouse: cursor, wheel, smoothed movement and the buttons, snapshotted once a frame.
#pragma once

#include "../platform/win32.h"

/// The process-wide mouse state: the cursor position and the wheel from the window's messages,
/// smoothed relative movement from raw input, and a snapshot of the three buttons taken once a
/// frame, before GL3Application::update(), beside the previous frame's.
///
/// The state follows the window while it is active; a scene only reads it.
class Mouse {
 public:
  /// The three buttons.
  enum Button {
    LeftButton = 0,   ///< the left button
    RightButton = 1,  ///< the right button
    MiddleButton = 2  ///< the middle button (the wheel pressed)
  };

  /// The one object, which exists before the entry point runs.
  static Mouse& instance();

  /// Follows the window (the framework calls it when the window becomes active): registers for
  /// raw mouse input the first time and restarts the smoothing and the button snapshots. False
  /// for a null window or when the registration fails.
  bool attach(HWND hwnd);
  /// Stops following the window (the framework calls it when the window becomes inactive).
  void detach();
  /// Takes in one of the window's messages (raw input, cursor moves, the wheel); the framework
  /// hands it every message.
  void handleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  /// Takes this frame's button snapshot and the wheel movement since the last one. The
  /// framework's frame loop calls it; a scene does not.
  void poll();

  /// True while the button is down in this frame's snapshot.
  bool isButtonDown(Button button) const;
  /// True when the button is down in this frame's snapshot and was up in the previous one.
  bool buttonWentDown(Button button) const;
  /// Relative x movement (device units, right positive) of the last raw mouse message, smoothed
  /// over the recent ones. Not cleared when the mouse stops.
  float xDelta() const;
  /// Relative y movement (device units, down positive), as xDelta().
  float yDelta() const;
  /// @brief The mouse's x movement since the last frame, right positive: the raw movements of
  /// every raw mouse message summed, unsmoothed; 0 when the mouse did not move.
  ///
  /// Relative devices report device units (mickeys: pixels at the system's default speed,
  /// before pointer acceleration). For an absolute pointer (a tablet, a virtual machine's or a
  /// remote desktop's pointer, or positions set by a program) it is the change of position in
  /// screen pixels, taken from the cursor's moves where the pointer sends no raw motion at all.
  /// Read it in GL3Application::update(): `m_yaw += mouse.xMovement() * 0.1f;` turns as far as
  /// the hand moved and stops when it stops.
  /// @return the summed movement; 0 while the window is inactive (no frames run then).
  /// @since 0.1.0
  int xMovement() const;
  /// @brief The mouse's y movement since the last frame, down positive, as xMovement().
  /// @return the summed movement.
  /// @since 0.1.0
  int yMovement() const;
  /// Wheel movement during the last frame, in notches: positive away from the user, fractional
  /// for fine wheels.
  float wheelDelta() const;
  /// The cursor's x in client coordinates (pixels from the left; negative left of the window).
  int cursorX() const;
  /// The cursor's y in client coordinates (pixels from the top; negative above the window).
  int cursorY() const;
  /// The window followed, or null while detached.
  HWND attachedWindow() const;

 private:
  friend struct MouseSmoothing;

  Mouse();
  ~Mouse();
  Mouse(const Mouse&) = delete;
  Mouse& operator=(const Mouse&) = delete;

  // The two smoothing steps of each raw movement; each leaves its result in m_smoothedX/Y.
  void smoothWithHistory(float dx, float dy);
  void averageWithPrevious(float dx, float dy);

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

  // Movement since the last poll, and the last poll's; where absolute positions and cursor
  // moves were last, for the differences that stand in for relative movement.
  void addMovement(int dx, int dy);
  void followRawMovement();
  void followCursorMovement();
  int m_movementIncoming[2];
  int m_movement[2];
  int m_lastAbsolute[2];
  bool m_haveAbsolute;
  int m_lastCursor[2];
  bool m_haveCursor;
  bool m_rawSinceCursorMove;
};
