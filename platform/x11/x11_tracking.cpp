// TrackMouseEvent: WM_MOUSELEAVE when the pointer leaves the client area, and WM_MOUSEHOVER when
// it rests there, as Windows posts them.
//
// The X server tells of the pointer leaving a window (LeaveNotify); moving into the window's own
// GL child is not leaving it, and a grab starting is not either. While the window holds the
// capture the pointer may roam, and the leave is told once the capture ends with the pointer
// outside. Tracking stops after each WM_MOUSELEAVE, so a program asks again on its next
// WM_MOUSEMOVE. Asked for while the pointer is already outside, it is posted at once (Wine posts
// nothing then): the WM_MOUSEMOVE a program asks on may be read after the pointer left, and the
// program would never hear of it.
//
// Hovering is resting within the hover rectangle (SPI_GETMOUSEHOVERWIDTH x ..HEIGHT) centred where
// the pointer was when tracking was asked for, or where it last moved out of the rectangle, for
// the hover time: each move out of it starts the wait again from there. There is no timer: the
// message queue asks how long it may sleep (hoverWait) and has the deadline checked as it is
// read (hoverCheck), which costs nothing while no hover is tracked. WM_MOUSEHOVER ends hover
// tracking, as leaving the window does; leave tracking goes on independently, and asking for one
// keeps the other (Wine's TrackMouseEvent replaces what it tracks with what it is asked for).
// clang-format off
#include "platform/x11/x11_pointer.h"  // first: x11_internal.h orders the Win32 and X11 headers
// clang-format on

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace x11 {
namespace {

constexpr UINT kNonClientMouseLeave = 0x02A2;  // WM_NCMOUSELEAVE

struct Tracking {
  HWND window = nullptr;
  DWORD flags = 0;      // TME_LEAVE, TME_HOVER
  DWORD hoverTime = 0;  // milliseconds, as TME_QUERY reports it
  // While hovering is tracked: the rectangle's centre on the screen, and when the hover is due
  // (milliseconds of the monotonic clock: the hover time may be any DWORD, beyond what tickCount's
  // 32 bits can count ahead without wrapping).
  POINT centre{};
  std::int64_t due = 0;
};

Tracking& tracking() {
  static Tracking t;
  return t;
}

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Where the pointer is, asked of the server.
struct Place {
  bool inside = false;  // in the window's client area
  int x = 0, y = 0;     // in the client area
  int rootX = 0, rootY = 0;
};

Place pointerPlace(const WindowRecord& w) {
  Place p;
  Display* d = display();
  if (!d || !w.xwindow || !w.visible) return p;
  ::Window rootReturn = 0, child = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(d, w.xwindow, &rootReturn, &child, &p.rootX, &p.rootY, &p.x, &p.y, &mask)) {
    return p;  // on another screen
  }
  p.inside = p.x >= 0 && p.y >= 0 && p.x < w.width && p.y < w.height;
  return p;
}

bool pointerInside(const WindowRecord& w) { return pointerPlace(w).inside; }

void leave(HWND hwnd) {
  Tracking& t = tracking();
  t.window = nullptr;
  t.flags = 0;
  PostMessageA(hwnd, WM_MOUSELEAVE, 0, 0);
}

void endHover() {
  Tracking& t = tracking();
  t.flags &= ~static_cast<DWORD>(TME_HOVER);
  if (!t.flags) t.window = nullptr;
}

void startHoverWait(int rootX, int rootY) {
  Tracking& t = tracking();
  t.centre = POINT{rootX, rootY};
  t.due = nowMs() + t.hoverTime;
}

bool inHoverRectangle(int rootX, int rootY) {
  const Tracking& t = tracking();
  return std::abs(rootX - t.centre.x) <= static_cast<int>(kHoverWidth / 2) &&
         std::abs(rootY - t.centre.y) <= static_cast<int>(kHoverHeight / 2);
}

// The buttons and keys a mouse message tells of, as they are now.
WPARAM mouseKeyState() {
  const struct {
    int key;
    WPARAM flag;
  } keys[] = {{VK_LBUTTON, MK_LBUTTON},   {VK_RBUTTON, MK_RBUTTON},   {VK_MBUTTON, MK_MBUTTON},
              {VK_XBUTTON1, MK_XBUTTON1}, {VK_XBUTTON2, MK_XBUTTON2}, {VK_SHIFT, MK_SHIFT},
              {VK_CONTROL, MK_CONTROL}};
  WPARAM state = 0;
  for (const auto& k : keys) {
    if (asyncKeyState(k.key) & 0x80) state |= k.flag;
  }
  return state;
}

}  // namespace

void handleLeave(WindowRecord& w, const XCrossingEvent& event) {
  if (event.window != w.xwindow || event.detail == NotifyInferior || event.mode == NotifyGrab) {
    return;
  }
  const Tracking& t = tracking();
  if (t.window != w.hwnd) return;
  // Hovering is over the client area only, whoever holds the capture.
  if (t.flags & TME_HOVER) endHover();
  if (!(t.flags & TME_LEAVE) || captureWindow() == w.hwnd) return;
  leave(w.hwnd);
}

void captureReleased(HWND hwnd) {
  const Tracking& t = tracking();
  WindowRecord* w = findWindow(hwnd);
  if (w && t.window == hwnd && (t.flags & TME_LEAVE) && !pointerInside(*w)) leave(hwnd);
}

void pointerMoved(const WindowRecord& w, int rootX, int rootY) {
  const Tracking& t = tracking();
  if (!(t.flags & TME_HOVER) || t.window != w.hwnd) return;
  if (!inHoverRectangle(rootX, rootY)) startHoverWait(rootX, rootY);
}

int hoverWait() {
  const Tracking& t = tracking();
  if (!(t.flags & TME_HOVER)) return -1;
  const std::int64_t left = t.due - nowMs();
  return static_cast<int>(std::clamp<std::int64_t>(left, 0, std::numeric_limits<int>::max()));
}

void hoverCheck() {
  const Tracking& t = tracking();
  if (!(t.flags & TME_HOVER) || t.due > nowMs()) return;
  const HWND hwnd = t.window;
  const WindowRecord* w = findWindow(hwnd);
  // The moves the queue has seen tell where the pointer is over the window, but not whether it
  // is still there when it left the program's windows (asked for from outside, or the capture
  // let it roam): the server knows.
  const Place p = w ? pointerPlace(*w) : Place();
  if (p.inside && !inHoverRectangle(p.rootX, p.rootY)) {
    startHoverWait(p.rootX, p.rootY);  // moves not yet read
    return;
  }
  endHover();
  if (!p.inside) return;
  PostMessageA(hwnd, WM_MOUSEHOVER, mouseKeyState(),
               static_cast<LPARAM>(static_cast<DWORD>((p.x & 0xFFFF) | ((p.y & 0xFFFF) << 16))));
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
    track->dwHoverTime = live ? t.hoverTime : 0;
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
  if (wanted & TME_HOVER) {
    // Asked again, the wait starts again from where the pointer is now.
    t.hoverTime = track->dwHoverTime == HOVER_DEFAULT || track->dwHoverTime == 0
                      ? x11::kHoverTimeMs
                      : track->dwHoverTime;
    const POINT at = x11::cursorPosition();
    x11::startHoverWait(at.x, at.y);
  } else if (!(t.flags & TME_HOVER)) {
    t.hoverTime = x11::kHoverTimeMs;
  }
  return TRUE;
}
