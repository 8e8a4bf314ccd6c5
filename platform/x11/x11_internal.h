// State shared between the files of the X11 platform: the one display connection and what the
// window code and the WGL code need to know of each other's windows.
#pragma once

#include <X11/Xlib.h>

#include "platform/win32.h"

namespace x11 {

// The process's X connection, opened on first use. Null when no display can be opened (reported
// once on standard error).
Display* display();
int screen();

// A window's device context: one per window, for the window's whole life (CS_OWNDC).
HWND windowFromDC(HDC hdc);

// The top-level X window of a Win32 window (its client area; the frame belongs to the window
// manager, if any). 0 for an unknown handle.
::Window xwindow(HWND hwnd);

// The drawable OpenGL renders into. An X window's visual is fixed when it is made, so
// SetPixelFormat creates a child window with the chosen visual covering the client area and
// registers it here; the window code keeps it the client area's size and destroys it with the
// window. 0 until a pixel format is set.
::Window drawable(HWND hwnd);
void setDrawable(HWND hwnd, ::Window child, int pixelFormat);
int pixelFormat(HWND hwnd);  // 0 until set

}  // namespace x11
