// A plain window of a test's own class with its device context and, where asked, a pixel format
// and a legacy OpenGL context current on it: what a test needs to reach WGL and the GL entry
// points without the framework's window and context code. It has no frame, so that its client
// area is the size asked for, and it is never shown.
#pragma once

#include "platform/win32.h"

class TestWindow {
 public:
  explicit TestWindow(int width = 64, int height = 64,
                      const char* className = "OrlumenTestWindow") {
    WNDCLASSEXA windowClass = WNDCLASSEXA();
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = className;
    RegisterClassExA(&windowClass);  // fails harmlessly when an earlier window registered it
    hwnd = CreateWindowExA(0, className, "", WS_POPUP, 0, 0, width, height, NULL, NULL,
                           windowClass.hInstance, NULL);
    if (hwnd) dc = GetDC(hwnd);
  }
  ~TestWindow() {
    deleteContext();
    if (dc) ReleaseDC(hwnd, dc);
    if (hwnd) DestroyWindow(hwnd);
  }
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  // The index alone decides; the descriptor is only a record for the caller.
  bool setPixelFormat(int pixelFormat) {
    PIXELFORMATDESCRIPTOR pfd = PIXELFORMATDESCRIPTOR();
    pfd.nSize = sizeof(pfd);
    pfd.nVersion = 1;
    return SetPixelFormat(dc, pixelFormat, &pfd) != FALSE;
  }

  // The descriptor most programs ask with: double-buffered 24-bit colour, 24-bit depth, 8-bit
  // stencil.
  bool setOrdinaryPixelFormat() {
    PIXELFORMATDESCRIPTOR pfd = PIXELFORMATDESCRIPTOR();
    pfd.nSize = sizeof(pfd);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 24;
    pfd.cDepthBits = 24;
    pfd.cStencilBits = 8;
    pfd.iLayerType = PFD_MAIN_PLANE;
    return SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd) != FALSE;
  }

  // A new legacy context in place of the one made before, current on the window.
  bool makeLegacyContextCurrent() {
    deleteContext();
    context = wglCreateContext(dc);
    return context && wglMakeCurrent(dc, context);
  }

  void deleteContext() {
    if (!context) return;
    if (wglGetCurrentContext() == context) wglMakeCurrent(NULL, NULL);
    wglDeleteContext(context);
    context = NULL;
  }

  HWND hwnd = NULL;
  HDC dc = NULL;
  HGLRC context = NULL;
};
