// What the pointer's files (x11_cursor.cpp, x11_capture.cpp, x11_tracking.cpp, x11_clicks.cpp)
// share with the window, message and mouse code.
#pragma once

#include "platform/x11/x11_internal.h"

namespace x11 {

// ---- The cursor's shape (x11_cursor.cpp) --------------------------------------------------------

// Sends WM_SETCURSOR for a mouse message about to be handed out by PeekMessageA, as Windows does
// when it takes a mouse message from the queue (not while the mouse is captured).
void beforeMouseMessage(const MSG& msg);
// The default window procedure's WM_SETCURSOR: the class's cursor in the client area.
LRESULT defaultSetCursor(HWND hwnd, LPARAM lParam);
// Shows the program's cursor (or none) on a window made after the cursor was set.
void applyCursor(WindowRecord& w);

// ---- Capture and confinement (x11_capture.cpp) --------------------------------------------------

// The window holding the capture (SetCapture), or null.
HWND captureWindow();

// ---- Leaving and hovering (x11_tracking.cpp) ----------------------------------------------------

// LeaveNotify on a window: WM_MOUSELEAVE where TrackMouseEvent asked for it.
void handleLeave(WindowRecord& w, const XCrossingEvent& event);
// The capture ended: a tracked window the pointer left meanwhile hears of it now.
void captureReleased(HWND hwnd);

// The system's hover rectangle and time (SystemParametersInfoA's SPI_GETMOUSEHOVER*).
constexpr UINT kHoverWidth = 4;
constexpr UINT kHoverHeight = 4;
constexpr UINT kHoverTimeMs = 400;

// The pointer moved over a window, to (rootX, rootY) on the screen.
void pointerMoved(const WindowRecord& w, int rootX, int rootY);
// Milliseconds until a tracked hover is due (0: due now), or -1 with no hover tracked: how long
// a wait for messages may sleep.
int hoverWait();
// Posts WM_MOUSEHOVER once the hover is due (asking the server where the pointer is then);
// nothing, and no system call, before.
void hoverCheck();

// ---- Double clicks (x11_clicks.cpp) -------------------------------------------------------------

// The message a button press makes: `downMessage` (WM_LBUTTONDOWN, ...), or its double-click
// message when the window's class has CS_DBLCLKS and the press completes a double click.
// `time` is the server's time of the press, `x` and `y` its place on the screen.
UINT clickMessage(const WindowRecord& w, UINT downMessage, WPARAM xButton, int x, int y,
                  unsigned long time);

}  // namespace x11
