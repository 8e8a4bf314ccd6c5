// A hidden window with a plain pixel format and a legacy context, so that extension lists and
// wglChoosePixelFormatARB can be asked before the application's own context exists. Each module
// that needs one owns its own DummyGLWindow; their uses never overlap.
#pragma once

#include "platform/win32.h"

struct DummyGLWindow {
  WNDCLASSEXA windowClass;
  HWND hWnd;
  HDC hDC;  // set on WM_CREATE, cleared on WM_DESTROY
  HGLRC hRC;
};

// Registers "DummyGLWindowClass", creates the window, sets its pixel format and makes a legacy
// context current on it. Call destroyDummyWindow afterwards whatever the result.
bool createDummyWindow(DummyGLWindow& window);
// Closes the window through a nested message loop (which also dispatches every other queued
// message of the thread), which deletes the context and releases the device context, then
// unregisters the class.
void destroyDummyWindow(DummyGLWindow& window);

LRESULT CALLBACK dummyWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
