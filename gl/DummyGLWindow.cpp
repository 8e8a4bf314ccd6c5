#include "gl/DummyGLWindow.h"

namespace {

const char kDummyWindowClassName[] = "DummyGLWindowClass";

}  // namespace

bool createDummyWindow(DummyGLWindow& window) {
  HINSTANCE instance = GetModuleHandleA(NULL);

  window.windowClass = WNDCLASSEXA();
  window.windowClass.cbSize = sizeof(WNDCLASSEXA);
  window.windowClass.style = CS_OWNDC;
  window.windowClass.lpfnWndProc = dummyWindowProc;
  window.windowClass.hInstance = instance;
  window.windowClass.lpszClassName = kDummyWindowClassName;
  if (!RegisterClassExA(&window.windowClass)) return false;

  // The record travels as the creation parameter: both modules share this window procedure, and
  // WM_CREATE already has to store the device context in the right one. The handle stays null
  // until CreateWindowExA returns (see WM_DESTROY).
  window.hWnd = NULL;
  window.hWnd = CreateWindowExA(0, kDummyWindowClassName, "", WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, NULL,
                                NULL, instance, &window);
  if (!window.hWnd) return false;

  PIXELFORMATDESCRIPTOR pfd = PIXELFORMATDESCRIPTOR();
  pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 24;
  pfd.cDepthBits = 16;
  pfd.iLayerType = PFD_MAIN_PLANE;
  // A zero index needs no test of its own: SetPixelFormat refuses it.
  int pixelFormat = ChoosePixelFormat(window.hDC, &pfd);
  if (!SetPixelFormat(window.hDC, pixelFormat, &pfd)) return false;

  window.hRC = wglCreateContext(window.hDC);
  if (!window.hRC) return false;
  return wglMakeCurrent(window.hDC, window.hRC) != FALSE;
}

void destroyDummyWindow(DummyGLWindow& window) {
  if (window.hWnd) {
    PostMessageA(window.hWnd, WM_CLOSE, 0, 0);
    // WM_CLOSE destroys the window; its WM_DESTROY posts the quit message that ends this loop.
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    window.hWnd = NULL;
  }
  UnregisterClassA(kDummyWindowClassName, GetModuleHandleA(NULL));
}

LRESULT CALLBACK dummyWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DummyGLWindow* window;
  if (message == WM_NCCREATE) {
    window = static_cast<DummyGLWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
  } else {
    window = reinterpret_cast<DummyGLWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  }
  if (!window) return DefWindowProcA(hwnd, message, wParam, lParam);

  switch (message) {
    case WM_CREATE:
      window->hDC = GetDC(hwnd);
      if (!window->hDC) return -1;
      break;

    case WM_DESTROY:
      if (window->hDC) {
        if (window->hRC) {
          wglMakeCurrent(window->hDC, NULL);
          wglDeleteContext(window->hRC);
          window->hRC = NULL;
        }
        ReleaseDC(hwnd, window->hDC);
        window->hDC = NULL;
      }
      // A window whose WM_CREATE failed is destroyed inside CreateWindowExA, before its handle
      // was stored; no loop in destroyDummyWindow will take a quit message for it, and one left
      // in the queue would end the next message loop of the thread (the application's frame loop
      // or the error message box) at once.
      if (window->hWnd) PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}
