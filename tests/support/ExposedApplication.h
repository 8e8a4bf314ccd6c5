// GL3Application with its protected operations and fields opened up for the framework's tests,
// and the clean-up a test needs where run() did not tear down (window left alive, class left
// registered), so that the next test in the same process can register the class again.
#pragma once

#include "app/GL3Application.h"

class ExposedApplication : public GL3Application {
 public:
  using GL3Application::createGLContext;
  using GL3Application::createWindow;
  using GL3Application::destroyGLContext;
  using GL3Application::handleMessage;
  using GL3Application::mainLoop;
  using GL3Application::quit;
  using GL3Application::staticWindowProc;
  using GL3Application::toggleFullScreen;

  using GL3Application::getCompileLog;
  using GL3Application::getLinkLog;
  using GL3Application::loadShaderProgram;
  using GL3Application::contextInfo;
  using GL3Application::loadTexture;

  using GL3Application::m_compileLog;
  using GL3Application::m_exitCode;
  using GL3Application::m_hDC;
  using GL3Application::m_hInstance;
  using GL3Application::m_hRC;
  using GL3Application::m_hWnd;
  using GL3Application::m_isActive;
  using GL3Application::m_isFullScreen;
  using GL3Application::m_linkLog;
  using GL3Application::m_maxAnisotropy;
  using GL3Application::m_requestedAnisotropy;
  using GL3Application::m_requestedSamples;
  using GL3Application::m_requestedSwapInterval;
  using GL3Application::m_savedExStyle;
  using GL3Application::m_savedStyle;
  using GL3Application::m_savedWindowRect;
  using GL3Application::m_startFullScreen;
  using GL3Application::m_textures;
  using GL3Application::m_windowClass;
  using GL3Application::m_windowHeight;
  using GL3Application::m_windowTitle;
  using GL3Application::m_windowWidth;

  // Destroys the window if it still exists, takes every message left in the queue (the quit
  // message of WM_DESTROY included) and unregisters the class.
  void discardWindow() {
    if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    m_hWnd = NULL;
    drainMessages();
    UnregisterClassA(m_windowClass.lpszClassName, m_hInstance);
  }

  static void drainMessages() {
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
};

// Whether a class of this name is registered now: registering it again fails exactly then.
inline bool isClassRegistered(const char* className) {
  WNDCLASSEXA probe = WNDCLASSEXA();
  probe.cbSize = sizeof(WNDCLASSEXA);
  probe.lpfnWndProc = DefWindowProcA;
  probe.hInstance = GetModuleHandleA(NULL);
  probe.lpszClassName = className;
  if (!RegisterClassExA(&probe)) return true;
  UnregisterClassA(className, probe.hInstance);
  return false;
}

// Takes a pending quit message, if there is one; its code lands in exitCode.
inline bool takeQuitMessage(int* exitCode = nullptr) {
  MSG msg;
  if (!PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) return false;
  if (exitCode) *exitCode = static_cast<int>(msg.wParam);
  return true;
}
