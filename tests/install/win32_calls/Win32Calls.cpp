// A scene that calls Win32 as a Windows scene does: it subclasses its window and chains to the
// framework's procedure (CallWindowProcA), hides the cursor (ShowCursor) and holds it in the
// client area (ClipCursor, ClientToScreen), and shows where the cursor is in its title
// (GetCursorPos, SetWindowTextA): "Win32 calls: cursor X,Y shown N". Escape quits.
#include <orlumen/orlumen.h>

#include <cstdio>
#include <cstring>

namespace {

WNDPROC framework = NULL;

// Every message passes through here on its way to the framework, the title's WM_SETTEXT too.
LRESULT CALLBACK chained(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcA(framework, hwnd, msg, wParam, lParam);
}

}  // namespace

class Win32Calls : public GL3Application {
 public:
  Win32Calls() { m_windowTitle = "Win32 calls: starting"; }

 protected:
  void init(int, char**) override {
    framework = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(chained)));
    m_displayCount = ShowCursor(FALSE);
  }

  void update(float) override {
    if (!m_clipped) {
      RECT client;
      GetClientRect(m_hWnd, &client);
      POINT topLeft = {client.left, client.top};
      POINT bottomRight = {client.right, client.bottom};
      ClientToScreen(m_hWnd, &topLeft);
      ClientToScreen(m_hWnd, &bottomRight);
      RECT clip = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
      m_clipped = ClipCursor(&clip) != FALSE;
    }
    POINT cursor = {0, 0};
    GetCursorPos(&cursor);
    char title[96];
    std::snprintf(title, sizeof(title), "Win32 calls: cursor %ld,%ld shown %d",
                  static_cast<long>(cursor.x), static_cast<long>(cursor.y), m_displayCount);
    if (std::strcmp(title, m_title) != 0) {
      std::memcpy(m_title, title, sizeof(title));
      SetWindowTextA(m_hWnd, m_title);
    }
    if (Keyboard::instance().keyWentDown(VK_ESCAPE)) quit(0);
  }

  void shutdown() override {
    ClipCursor(NULL);
    ShowCursor(TRUE);
  }

 private:
  bool m_clipped = false;
  int m_displayCount = 0;
  char m_title[96] = "";
};

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return Win32Calls().run(); }
