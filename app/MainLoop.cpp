#include "app/FrameTimer.h"
#include "app/GL3Application.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"

int GL3Application::mainLoop() {
  // Switching to full screen also shows the window.
  if (m_startFullScreen && !m_isFullScreen) toggleFullScreen();

  MSG msg = MSG();
  // The show state the launching program asked for, not WinMain's argument.
  ShowWindow(m_hWnd, SW_SHOWDEFAULT);
  UpdateWindow(m_hWnd);

  for (;;) {
    // Drain the queue completely before any frame work; what follows WM_QUIT stays queued.
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }

    // In the background the loop sleeps: no input, no timer sample, no frame.
    if (!m_isActive) {
      WaitMessage();
      continue;
    }

    Mouse::instance().poll();
    Keyboard::instance().poll();
    float elapsedTimeSec = measureFrameTime();
    update(elapsedTimeSec);
    render();
    SwapBuffers(m_hDC);
  }
}
