// TrackMouseEvent: WM_MOUSELEAVE when the pointer leaves the client area, as Windows posts it.
//
// The X server tells of the pointer leaving a window (LeaveNotify); moving into the window's own
// GL child is not leaving it, and a grab starting is not either. While the window holds the
// capture the pointer may roam, and the leave is told once the capture ends with the pointer
// outside. Tracking stops after each WM_MOUSELEAVE, so a program asks again on its next
// WM_MOUSEMOVE. Asked for while the pointer is already outside, it is posted at once (Wine posts
// nothing then): the WM_MOUSEMOVE a program asks on may be read after the pointer left, and the
// program would never hear of it. Hover tracking (TME_HOVER) is accepted, but WM_MOUSEHOVER is
// never sent.
// clang-format off
#include "platform/x11/x11_pointer.h"  // first: x11_internal.h orders the Win32 and X11 headers
// clang-format on

#include <X11/Xlib.h>

namespace x11 {
namespace {

constexpr UINT kNonClientMouseLeave = 0x02A2;  // WM_NCMOUSELEAVE

struct Tracking {
  HWND window = nullptr;
  DWORD flags = 0;  // TME_LEAVE, TME_HOVER
};

Tracking& tracking() {
  static Tracking t;
  return t;
}

bool pointerInside(const WindowRecord& w) {
  Display* d = display();
  if (!d || !w.xwindow || !w.visible) return false;
  ::Window rootReturn = 0, child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(d, w.xwindow, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask)) {
    return false;  // on another screen
  }
  return x >= 0 && y >= 0 && x < w.width && y < w.height;
}

void leave(HWND hwnd) {
  Tracking& t = tracking();
  t.window = nullptr;
  t.flags = 0;
  PostMessageA(hwnd, WM_MOUSELEAVE, 0, 0);
}

}  // namespace

void handleLeave(WindowRecord& w, const XCrossingEvent& event) {
  if (event.window != w.xwindow || event.detail == NotifyInferior || event.mode == NotifyGrab) {
    return;
  }
  const Tracking& t = tracking();
  if (t.window != w.hwnd || !(t.flags & TME_LEAVE) || captureWindow() == w.hwnd) return;
  leave(w.hwnd);
}

void captureReleased(HWND hwnd) {
  const Tracking& t = tracking();
  WindowRecord* w = findWindow(hwnd);
  if (w && t.window == hwnd && (t.flags & TME_LEAVE) && !pointerInside(*w)) leave(hwnd);
}

}  // namespace x11

BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT track) {
  if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  x11::Tracking& t = x11::tracking();
  if (track->dwFlags & TME_QUERY) {
    const bool live = t.window && x11::findWindow(t.window);
    track->dwFlags = live ? t.flags : 0;
    track->hwndTrack = live ? t.window : nullptr;
    track->dwHoverTime = HOVER_DEFAULT;
    return TRUE;
  }
  x11::WindowRecord* w = x11::windowForCall(track->hwndTrack);
  if (!w) return FALSE;
  const DWORD wanted = track->dwFlags & (TME_LEAVE | TME_HOVER);
  if (track->dwFlags & TME_NONCLIENT) {
    // There is no non-client area here: the pointer is never in it.
    if (!(track->dwFlags & TME_CANCEL) && (wanted & TME_LEAVE)) {
      PostMessageA(track->hwndTrack, x11::kNonClientMouseLeave, 0, 0);
    }
    return TRUE;
  }
  if (track->dwFlags & TME_CANCEL) {
    if (t.window == track->hwndTrack) {
      t.flags &= ~wanted;
      if (!t.flags) t.window = nullptr;
    }
    return TRUE;
  }
  if ((wanted & TME_LEAVE) && !x11::pointerInside(*w) && x11::captureWindow() != w->hwnd) {
    // Asked for while outside: Windows tells at once.
    x11::leave(track->hwndTrack);
    return TRUE;
  }
  if (t.window != track->hwndTrack) t.flags = 0;
  t.window = track->hwndTrack;
  t.flags |= wanted;
  return TRUE;
}
