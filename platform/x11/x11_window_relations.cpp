// Windows' relations: parents and owners (GetParent, IsChild), and calling a window procedure
// that a subclassing procedure replaced (CallWindowProcA).
//
// A window made with a parent keeps it: a WS_CHILD window's parent is its parent, a WS_POPUP
// window's is its owner, and an overlapped window has none, as GetParent answers on Windows.
// clang-format off
#include "platform/x11/x11_internal.h"  // first: it orders the Win32 and X11 headers
// clang-format on

HWND WINAPI GetParent(HWND hwnd) {
  x11::WindowRecord* w = x11::windowForCall(hwnd);
  if (!w) return nullptr;
  if (w->style & (WS_CHILD | WS_POPUP)) return x11::findWindow(w->owner) ? w->owner : nullptr;
  return nullptr;
}

BOOL WINAPI IsChild(HWND parent, HWND hwnd) {
  // Up the chain of child windows only: an owned pop-up is no child of its owner.
  for (x11::WindowRecord* w = x11::findWindow(hwnd); w && (w->style & WS_CHILD);
       w = x11::findWindow(w->owner)) {
    if (w->owner == parent) return parent != nullptr;
  }
  return FALSE;
}

LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  return proc(hwnd, msg, wParam, lParam);
}
