// Where the pointer is and which window hears of it: the cursor's place (GetCursorPos,
// SetCursorPos, ScreenToClient, ClientToScreen), the capture (SetCapture) and the confinement
// (ClipCursor), both carried out by one pointer grab.
//
// Captured, every mouse message goes to the capture window, in its client coordinates, wherever
// the pointer is: the grab reports the pointer to that window alone. Confined, the pointer stays
// in the rectangle: the grab confines it to an input-only window of that rectangle, kept below
// every other window so that it never takes the pointer's events from them; without a capture
// the grab reports events over the program's own windows to them as usual.
// clang-format off
#include "platform/x11/x11_pointer.h"  // first: x11_internal.h orders the Win32 and X11 headers
// clang-format on

#include <X11/Xlib.h>

#include <algorithm>

namespace x11 {
namespace {

struct PointerState {
  HWND capture = nullptr;
  bool clipped = false;
  RECT clip{};
  ::Window confinement = 0;  // the input-only window of `clip`, while clipped
  bool grabbed = false;
};

PointerState& pointer() {
  static PointerState p;
  return p;
}

constexpr unsigned int kPointerEvents =
    ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;

RECT screenRect() {
  Display* d = display();
  if (!d) return RECT{0, 0, 0, 0};
  return RECT{0, 0, DisplayWidth(d, screen()), DisplayHeight(d, screen())};
}

void placeConfinement(Display* d, const RECT& r) {
  PointerState& p = pointer();
  const int width = std::max<int>(1, r.right - r.left);
  const int height = std::max<int>(1, r.bottom - r.top);
  if (!p.confinement) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    p.confinement = XCreateWindow(d, root(), r.left, r.top, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), 0, 0, InputOnly, CopyFromParent,
                                  CWOverrideRedirect, &attributes);
    XMapWindow(d, p.confinement);
  } else {
    XMoveResizeWindow(d, p.confinement, r.left, r.top, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
  }
  XLowerWindow(d, p.confinement);
}

// One grab serves both: the capture window's, confined to the clip rectangle where there is one.
void updateGrab() {
  Display* d = display();
  if (!d) return;
  PointerState& p = pointer();
  const ::Window captured = p.capture ? xwindow(p.capture) : 0;
  if (p.clipped) placeConfinement(d, p.clip);
  if (!captured && !p.clipped) {
    if (p.grabbed) XUngrabPointer(d, CurrentTime);
    p.grabbed = false;
    if (p.confinement) {
      XDestroyWindow(d, p.confinement);
      p.confinement = 0;
    }
    XFlush(d);
    return;
  }
  // The confinement window must be viewable before it can confine.
  XSync(d, False);
  const ::Window grabWindow = captured ? captured : p.confinement;
  const int status =
      XGrabPointer(d, grabWindow, captured ? False : True, kPointerEvents, GrabModeAsync,
                   GrabModeAsync, p.clipped ? p.confinement : None, None, CurrentTime);
  p.grabbed = status == GrabSuccess;
  XFlush(d);
}

}  // namespace

HWND captureWindow() {
  PointerState& p = pointer();
  if (p.capture && !findWindow(p.capture)) {
    // Destroyed: the grab went with its window.
    p.capture = nullptr;
    p.grabbed = false;
    if (p.clipped) updateGrab();
  }
  return p.capture;
}

}  // namespace x11

BOOL WINAPI GetCursorPos(LPPOINT point) {
  if (!point) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Display* d = x11::display();
  ::Window rootReturn = 0, child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int mask = 0;
  if (d && XQueryPointer(d, x11::root(), &rootReturn, &child, &rootX, &rootY, &x, &y, &mask)) {
    *point = POINT{rootX, rootY};
    x11::setCursorPosition(rootX, rootY);
  } else {
    *point = x11::cursorPosition();
  }
  return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y) {
  Display* d = x11::display();
  if (!d) return FALSE;
  // Kept within the confinement, and on the screen, as Windows keeps it.
  x11::PointerState& p = x11::pointer();
  const RECT bounds = p.clipped ? p.clip : x11::screenRect();
  x = std::clamp<int>(x, bounds.left, std::max<int>(bounds.left, bounds.right - 1));
  y = std::clamp<int>(y, bounds.top, std::max<int>(bounds.top, bounds.bottom - 1));
  XWarpPointer(d, None, x11::root(), 0, 0, 0, 0, x, y);
  XFlush(d);
  x11::setCursorPosition(x, y);
  return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point) {
  x11::WindowRecord* w = x11::windowForCall(hwnd);
  if (!w || !point) return FALSE;
  point->x -= w->x;
  point->y -= w->y;
  return TRUE;
}

BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point) {
  x11::WindowRecord* w = x11::windowForCall(hwnd);
  if (!w || !point) return FALSE;
  point->x += w->x;
  point->y += w->y;
  return TRUE;
}

BOOL WINAPI ClipCursor(const RECT* rect) {
  x11::PointerState& p = x11::pointer();
  if (!rect) {
    p.clipped = false;
  } else {
    // Windows keeps the rectangle on the screen, and an empty one holds the pointer on a point.
    const RECT screen = x11::screenRect();
    RECT r{std::max(rect->left, screen.left), std::max(rect->top, screen.top),
           std::min(rect->right, screen.right), std::min(rect->bottom, screen.bottom)};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    p.clip = r;
    p.clipped = true;
  }
  x11::updateGrab();
  return TRUE;
}

BOOL WINAPI GetClipCursor(LPRECT rect) {
  if (!rect) return FALSE;
  const x11::PointerState& p = x11::pointer();
  *rect = p.clipped ? p.clip : x11::screenRect();
  return TRUE;
}

HWND WINAPI SetCapture(HWND hwnd) {
  const HWND previous = x11::captureWindow();
  if (!x11::findWindow(hwnd)) return previous;
  x11::pointer().capture = hwnd;
  x11::updateGrab();
  if (previous && previous != hwnd) {
    x11::sendToWindow(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  }
  return previous;
}

BOOL WINAPI ReleaseCapture(void) {
  const HWND previous = x11::captureWindow();
  if (!previous) return TRUE;
  x11::pointer().capture = nullptr;
  x11::updateGrab();
  x11::sendToWindow(previous, WM_CAPTURECHANGED, 0, 0);
  x11::captureReleased(previous);
  return TRUE;
}

HWND WINAPI GetCapture(void) { return x11::captureWindow(); }
