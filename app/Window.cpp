#include "app/GL3Application.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"

namespace {

// A caption, a system menu and a minimise box: the window can be neither resized nor maximised.
const DWORD kWindowedStyle =
    WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
const DWORD kWindowedExStyle = WS_EX_OVERLAPPEDWINDOW;
const LONG kFullScreenStyle = static_cast<LONG>(WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);

}  // namespace

bool GL3Application::createWindow() {
  if (!RegisterClassExA(&m_windowClass)) return false;

  // The size the scene asked for: the messages of the creation overwrite the fields.
  const int wantedWidth = m_windowWidth;
  const int wantedHeight = m_windowHeight;

  // The object travels as the creation parameter, so that the messages sent during creation
  // already reach it (see staticWindowProc).
  m_hWnd = CreateWindowExA(kWindowedExStyle, m_windowClass.lpszClassName, m_windowTitle,
                           kWindowedStyle, 0, 0, 0, 0, NULL, NULL, m_windowClass.hInstance, this);
  if (!m_hWnd) {
    UnregisterClassA(m_windowClass.lpszClassName, m_hInstance);
    return false;
  }

  // The client size the scene asked for, centred; half the screen in each dimension it left 0.
  int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  int width = wantedWidth > 0 ? wantedWidth : screenWidth / 2;
  int height = wantedHeight > 0 ? wantedHeight : screenHeight / 2;
  int left = (screenWidth - width) / 2;
  int top = (screenHeight - height) / 2;
  RECT rect;
  SetRect(&rect, left, top, left + width, top + height);
  AdjustWindowRectEx(&rect, kWindowedStyle, FALSE, kWindowedExStyle);
  MoveWindow(m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);

  GetClientRect(m_hWnd, &rect);
  m_windowWidth = rect.right - rect.left;
  m_windowHeight = rect.bottom - rect.top;
  return true;
}

LRESULT CALLBACK GL3Application::staticWindowProc(HWND hwnd, UINT msg, WPARAM wParam,
                                                  LPARAM lParam) {
  GL3Application* app;
  if (msg == WM_NCCREATE) {
    app = static_cast<GL3Application*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(app));
  } else {
    app = reinterpret_cast<GL3Application*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  }
  // Messages before WM_NCCREATE have no object yet.
  if (!app) return DefWindowProcA(hwnd, msg, wParam, lParam);

  // Valid while CreateWindowExA is still running, before it returns the handle.
  app->m_hWnd = hwnd;
  // The scene's look comes first; what it takes never reaches the framework's own handling.
  LRESULT result = 0;
  if (app->windowMessage(hwnd, msg, wParam, lParam, &result)) return result;
  return app->handleMessage(hwnd, msg, wParam, lParam);
}

LRESULT GL3Application::handleMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Mouse::instance().handleMessage(msg, wParam, lParam);
  if (msg == WM_CHAR) Keyboard::instance().m_lastCharacter = static_cast<unsigned int>(wParam);
  Keyboard::instance().handleMessage(msg, wParam, lParam);

  switch (msg) {
    case WM_DESTROY:
      PostQuitMessage(m_exitCode);
      return 0;

    case WM_SIZE:
      // Every size change, minimising (0 x 0) included.
      m_windowWidth = LOWORD(lParam);
      m_windowHeight = HIWORD(lParam);
      break;

    case WM_ACTIVATE:
      // The whole wParam: a non-zero high word means minimised, which changes nothing here.
      if (wParam == WA_INACTIVE) {
        // A full-screen window left in front of the desktop would cover whatever was switched
        // to. DestroyWindow hides the window before it takes the activation away; minimising
        // then would show a window again that is halfway through its destruction, so only a
        // visible window is minimised.
        if (m_isFullScreen && IsWindowVisible(hwnd)) ShowWindow(hwnd, SW_MINIMIZE);
        Mouse::instance().detach();
        m_isActive = false;
      } else if (wParam == WA_ACTIVE || wParam == WA_CLICKACTIVE) {
        Mouse::instance().attach(hwnd);
        m_isActive = true;
      }
      break;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void GL3Application::toggleFullScreen() {
  m_isFullScreen = !m_isFullScreen;

  // The WM_SIZE messages these calls send leave the client size reported last in
  // m_windowWidth and m_windowHeight.
  if (m_isFullScreen) {
    m_savedExStyle = GetWindowLongA(m_hWnd, GWL_EXSTYLE);
    m_savedStyle = GetWindowLongA(m_hWnd, GWL_STYLE);
    GetWindowRect(m_hWnd, &m_savedWindowRect);

    // A borderless topmost window of the screen's size; the display mode stays as it is.
    SetWindowLongA(m_hWnd, GWL_EXSTYLE, 0);
    SetWindowLongA(m_hWnd, GWL_STYLE, kFullScreenStyle);
    SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    m_windowWidth = GetSystemMetrics(SM_CXSCREEN);
    m_windowHeight = GetSystemMetrics(SM_CYSCREEN);
    SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, m_windowWidth, m_windowHeight, SWP_SHOWWINDOW);
  } else {
    SetWindowLongA(m_hWnd, GWL_EXSTYLE, m_savedExStyle);
    SetWindowLongA(m_hWnd, GWL_STYLE, m_savedStyle);
    SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    m_windowWidth = m_savedWindowRect.right - m_savedWindowRect.left;
    m_windowHeight = m_savedWindowRect.bottom - m_savedWindowRect.top;
    SetWindowPos(m_hWnd, HWND_NOTOPMOST, m_savedWindowRect.left, m_savedWindowRect.top,
                 m_windowWidth, m_windowHeight, SWP_SHOWWINDOW);
  }
}
