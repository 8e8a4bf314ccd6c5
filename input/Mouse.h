/// @file
/// @brief Mouse: cursor, wheel, smoothed movement and the buttons, snapshotted once a frame.
///
/// A program does not include this file itself: `#include <orlumen/orlumen.h>` brings it.
#pragma once

#include "../platform/win32.h"

/// @brief The process-wide mouse state: the cursor position and the wheel from the window's
/// messages, smoothed relative movement from raw input, and a snapshot of the three buttons
/// taken once a frame, before GL3Application::update(), beside the previous frame's.
/// @headerfile orlumen.h <orlumen/orlumen.h>
///
/// The state follows the window while it is active; a scene only reads it.
///
/// @since 0.1.0
class Mouse {
 public:
  /// @brief The three buttons.
  /// @since 0.1.0
  enum Button {
    LeftButton = 0,   ///< the left button
    RightButton = 1,  ///< the right button
    MiddleButton = 2  ///< the middle button (the wheel pressed)
  };

  /// @brief The one object, which exists before the entry point runs.
  /// @return the process's mouse state
  /// @when Any time; a scene reads it in GL3Application::update().
  /// @since 0.1.0
  static Mouse& instance();

  /// @brief Follows the window: registers for raw mouse input the first time and restarts the
  /// smoothing and the button snapshots.
  ///
  /// A second call while attached registers nothing and keeps the window followed; the
  /// smoothing and the snapshots restart all the same.
  /// @param hwnd the window to follow
  /// @return true when the window is followed; false for a null window or when the raw-input
  ///   registration fails (nothing changes then)
  /// @when Called by the window's message handling when the window becomes active; a scene does
  ///   not call it.
  /// @since 0.1.0
  bool attach(HWND hwnd);
  /// @brief Stops following the window.
  ///
  /// The raw-input registration stays; the next attach() registers again for its window.
  /// @when Called by the window's message handling when the window becomes inactive; a scene
  ///   does not call it.
  /// @since 0.1.0
  void detach();
  /// @brief Takes in one of the window's messages: raw input (`WM_INPUT`), cursor moves
  /// (`WM_MOUSEMOVE`) and the wheel (`WM_MOUSEWHEEL`); any other message changes nothing.
  ///
  /// Raw input that cannot be read, or is not the mouse's, is ignored.
  /// @param msg the message
  /// @param wParam the message's first parameter
  /// @param lParam the message's second parameter
  /// @when Called by the window's message handling with every message; a scene does not call
  ///   it.
  /// @since 0.1.0
  void handleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  /// @brief Takes this frame's button snapshot and the wheel movement since the last one.
  /// @when Called by the frame loop once a frame, first of the frame's steps; a scene does not
  ///   call it.
  /// @since 0.1.0
  void poll();

  /// @brief True while the button is down in this frame's snapshot.
  /// @param button the button
  /// @return true when the button is down in this frame's snapshot (as of the last message
  ///   taken from the queue); a press and release between two frames is not seen
  /// @when In GL3Application::update() (or render()).
  /// @since 0.1.0
  bool isButtonDown(Button button) const;
  /// @brief True when the button is down in this frame's snapshot and was up in the previous
  /// one.
  /// @param button the button
  /// @return true in the first frame that sees the button down after it was up
  /// @when In GL3Application::update() (or render()).
  /// @since 0.1.0
  bool buttonWentDown(Button button) const;
  /// @brief Relative x movement (device units, right positive) of the last raw mouse message,
  /// smoothed over the recent ones. Not cleared when the mouse stops.
  ///
  /// Each raw message's movement is weighted with the nine before it (the newest about 80 %,
  /// each older one a fifth of the one after it), then averaged with the previous message's; the
  /// smoothing restarts from zero each time the window becomes active, so the first movements
  /// after that are damped. Several raw messages within a frame each replace the value.
  /// @return the smoothed movement; it keeps its value until the next raw mouse message
  /// @when In GL3Application::update() (or render()).
  /// @since 0.1.0
  float xDelta() const;
  /// @brief Relative y movement (device units, down positive), as xDelta().
  /// @return the smoothed movement; it keeps its value until the next raw mouse message
  /// @when In GL3Application::update() (or render()).
  /// @since 0.1.0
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
  /// @when In GL3Application::update() (or render()).
  /// @since 0.1.0
  int xMovement() const;
  /// @brief The mouse's y movement since the last frame, down positive, as xMovement().
  /// @return the summed movement.
  /// @when In GL3Application::update() (or render()).
  /// @since 0.1.0
  int yMovement() const;
  /// @brief Wheel movement during the last frame, in notches: positive away from the user,
  /// fractional for fine wheels.
  /// @return the wheel's movement between the last two snapshots, in notches of 120 units
  /// @when In GL3Application::update() (or render()).
  /// @since 0.1.0
  float wheelDelta() const;
  /// @brief The cursor's x in client coordinates (pixels from the left; negative left of the
  /// window).
  /// @return x of the last cursor move the window received, 0 before the first
  /// @when Any time; a scene reads it in GL3Application::update().
  /// @since 0.1.0
  int cursorX() const;
  /// @brief The cursor's y in client coordinates (pixels from the top; negative above the
  /// window).
  /// @return y of the last cursor move the window received, 0 before the first
  /// @when Any time; a scene reads it in GL3Application::update().
  /// @since 0.1.0
  int cursorY() const;
  /// @brief The window followed, or null while detached.
  /// @return the window given to the attach() in force, or null
  /// @when Any time.
  /// @since 0.1.0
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
