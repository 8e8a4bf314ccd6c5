// user32 beyond what the framework calls, for scenes: the window's text (sent as WM_SETTEXT and
// WM_GETTEXT, which the procedure sees and the default procedure carries out), parents and
// owners, and calling a subclassed window's previous procedure.
#include <algorithm>
#include <cstring>

#include "platform/scripted/scripted_internal.h"

namespace script {
namespace detail {

// Stores and returns window titles, and answers questions about the parent chain. The exported
// text functions check the handle, then send a message whose result they return; this handler does
// the work once the message reaches it. Any message other than set or get falls to the length
// branch, so only the three text messages belong here.
LRESULT defaultWindowText(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* window = liveWindow(hwnd);
  if (!window) return 0;
  switch (msg) {
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      window->title = text ? text : "";
      return TRUE;
    }
    case WM_GETTEXT: {
      char* buffer = reinterpret_cast<char*>(lParam);
      if (!buffer || wParam == 0) return 0;
      // One byte is kept for the terminator: title "Hello" with wParam 4 copies "Hel" and returns
      // 3. A zero wParam would wrap here, hence the earlier return.
      const std::size_t count = std::min<std::size_t>(window->title.size(), wParam - 1);
      std::memcpy(buffer, window->title.data(), count);
      buffer[count] = '\0';
      return static_cast<LRESULT>(count);
    }
    default:
      return static_cast<LRESULT>(window->title.size());
  }
}

}  // namespace detail
}  // namespace script

using namespace script::detail;

extern "C" {

BOOL WINAPI SetWindowTextA(HWND hwnd, LPCSTR text) {
  CallScope call("SetWindowTextA", "%s, %s", nameOf(hwnd).text, text ? text : "NULL");
  if (call.fails() || !liveWindow(hwnd)) return FALSE;
  return sendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int WINAPI GetWindowTextA(HWND hwnd, LPSTR text, int size) {
  CallScope call("GetWindowTextA", "%s, %d", nameOf(hwnd).text, size);
  // Cleared before the checks, so a failed call still leaves an empty string.
  if (text && size > 0) text[0] = '\0';
  // A negative size must stop here, since the unsigned WPARAM would make it huge.
  if (call.fails() || !liveWindow(hwnd) || !text || size <= 0) return 0;
  return static_cast<int>(
      sendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}

int WINAPI GetWindowTextLengthA(HWND hwnd) {
  CallScope call("GetWindowTextLengthA", "%s", nameOf(hwnd).text);
  if (call.fails() || !liveWindow(hwnd)) return 0;
  return static_cast<int>(sendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CallScope call("CallWindowProcA", "%s, %s", nameOf(hwnd).text, messageName(msg).text);
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

HWND WINAPI GetParent(HWND hwnd) {
  CallScope call("GetParent", "%s", nameOf(hwnd).text);
  const Window* window = liveWindow(hwnd);
  // Without either style the result is NULL, even if a parent is stored.
  if (!window || !(window->style & (WS_CHILD | WS_POPUP))) return NULL;
  return liveWindow(window->parent) ? window->parent : NULL;
}

BOOL WINAPI IsChild(HWND parent, HWND hwnd) {
  CallScope call("IsChild", "%s, %s", nameOf(parent).text, nameOf(hwnd).text);
  // Climbs through WS_CHILD windows only, so grandchildren count but a popup ends the walk.
  for (const Window* w = liveWindow(hwnd); w && (w->style & WS_CHILD); w = liveWindow(w->parent)) {
    // A NULL parent can match a child storing none; that still gives FALSE.
    if (w->parent == parent) return parent != NULL;
  }
  return FALSE;
}

}  // extern "C"
