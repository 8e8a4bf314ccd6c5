// user32's pointer calls, for scenes: the cursor's place (which only the program moves here), its
// shape and display count, confinement, capture and leave tracking, with Windows' rules: the
// place stays on the screen and within the confinement, SetCapture tells the window that loses
// the capture (WM_CAPTURECHANGED), TrackMouseEvent for a pointer already outside posts
// WM_MOUSELEAVE at once, as the X11 platform does.
#include <algorithm>
#include <cstdint>

#include "platform/scripted/scripted_internal.h"

namespace script {
namespace detail {
namespace {

// LoadCursorA's one cursor (scripted_window.cpp), the arrow until the program sets another.
const HCURSOR kArrow = reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(0x50002));

// Built anew on each call, so a script may change the screen size at any time. As usual for a
// RECT, right and bottom lie just outside.
RECT screen() { return RECT{0, 0, state().script.screenWidth, state().script.screenHeight}; }

// Takes screen coordinates. The right and bottom edges are outside: a client area at 100 with
// width 50 covers 100 to 149.
bool inside(const Window& window, POINT p) {
  return p.x >= window.clientLeft && p.y >= window.clientTop &&
         p.x < window.clientLeft + window.clientWidth &&
         p.y < window.clientTop + window.clientHeight;
}

}  // namespace
}  // namespace detail
}  // namespace script

using namespace script::detail;

extern "C" {

BOOL WINAPI GetCursorPos(LPPOINT point) {
  CallScope call("GetCursorPos", "%s", "");
  if (call.fails() || !point) return FALSE;
  *point = state().pointer.position;
  call.result("{%ld, %ld}", static_cast<long>(point->x), static_cast<long>(point->y));
  return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y) {
  CallScope call("SetCursorPos", "%d, %d", x, y);
  if (call.fails()) return FALSE;
  Pointer& p = state().pointer;
  const RECT bounds = p.clipped ? p.clip : screen();
  // Right is exclusive, so a confinement from 100 to 200 moves x = 250 to 199. The max keeps the
  // upper bound from falling below the lower one, which std::clamp forbids, when the rectangle is
  // empty.
  p.position.x = std::clamp<LONG>(x, bounds.left, std::max(bounds.left, bounds.right - 1));
  p.position.y = std::clamp<LONG>(y, bounds.top, std::max(bounds.top, bounds.bottom - 1));
  return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point) {
  CallScope call("ScreenToClient", "%s", nameOf(hwnd).text);
  const Window* window = liveWindow(hwnd);
  if (call.fails() || !window || !point) return FALSE;
  point->x -= window->clientLeft;
  point->y -= window->clientTop;
  return TRUE;
}

BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point) {
  CallScope call("ClientToScreen", "%s", nameOf(hwnd).text);
  const Window* window = liveWindow(hwnd);
  if (call.fails() || !window || !point) return FALSE;
  point->x += window->clientLeft;
  point->y += window->clientTop;
  return TRUE;
}

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  CallScope call("SetCursor", "%s", cursor ? "cursor" : "NULL");
  Pointer& p = state().pointer;
  // cursorSet separates a program that has set no cursor yet from one that has set NULL to hide
  // it; only the first gets the arrow.
  const HCURSOR previous = p.cursorSet ? p.cursor : kArrow;
  p.cursor = cursor;
  p.cursorSet = true;
  return previous;
}

HCURSOR WINAPI GetCursor(void) {
  CallScope call("GetCursor", "%s", "");
  const Pointer& p = state().pointer;
  return p.cursorSet ? p.cursor : kArrow;
}

int WINAPI ShowCursor(BOOL show) {
  CallScope call("ShowCursor", "%s", show ? "TRUE" : "FALSE");
  int& count = state().pointer.displayCount;
  // A counter and not a switch: two hiding calls need two showing calls. On Windows the cursor is
  // visible while the count is at least 0.
  count += show ? 1 : -1;
  call.result("%d", count);
  return count;
}

BOOL WINAPI ClipCursor(const RECT* rect) {
  CallScope call("ClipCursor", "%s", rect ? "rect" : "NULL");
  if (call.fails()) return FALSE;
  Pointer& p = state().pointer;
  if (!rect) {
    p.clipped = false;
    return TRUE;
  }
  const RECT s = screen();
  RECT r{std::max(rect->left, s.left), std::max(rect->top, s.top), std::min(rect->right, s.right),
         std::min(rect->bottom, s.bottom)};
  // A rectangle whose edges are crossed becomes an empty one: left 300 and right 200 end as 300
  // and 300. The clamping here and in SetCursorPos relies on this order.
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  p.clip = r;
  p.clipped = true;
  // The confinement takes effect at once and does not wait for the next move.
  p.position.x = std::clamp<LONG>(p.position.x, r.left, std::max(r.left, r.right - 1));
  p.position.y = std::clamp<LONG>(p.position.y, r.top, std::max(r.top, r.bottom - 1));
  return TRUE;
}

BOOL WINAPI GetClipCursor(LPRECT rect) {
  CallScope call("GetClipCursor", "%s", "");
  if (!rect) return FALSE;
  const Pointer& p = state().pointer;
  *rect = p.clipped ? p.clip : screen();
  return TRUE;
}

HWND WINAPI SetCapture(HWND hwnd) {
  CallScope call("SetCapture", "%s", nameOf(hwnd).text);
  Pointer& p = state().pointer;
  // A window destroyed while it held the capture counts as no owner, so nothing is sent to it.
  const HWND previous = liveWindow(p.capture) ? p.capture : NULL;
  if (!liveWindow(hwnd)) return previous;
  // Stored before the message goes out, so that a handler calling GetCapture already sees the new
  // owner. Setting the capture to its present owner sends nothing.
  p.capture = hwnd;
  if (previous && previous != hwnd)
    sendMessage(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return previous;
}

BOOL WINAPI ReleaseCapture(void) {
  CallScope call("ReleaseCapture", "%s", "");
  Pointer& p = state().pointer;
  const HWND previous = liveWindow(p.capture) ? p.capture : NULL;
  // Cleared before sending: a handler that calls ReleaseCapture again finds no owner, and the two
  // cannot call each other endlessly.
  p.capture = NULL;
  if (previous) sendMessage(previous, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND WINAPI GetCapture(void) {
  CallScope call("GetCapture", "%s", "");
  const HWND capture = state().pointer.capture;
  return liveWindow(capture) ? capture : NULL;
}

BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT track) {
  CallScope call("TrackMouseEvent", "0x%x, %s", track ? static_cast<unsigned>(track->dwFlags) : 0u,
                 track ? nameOf(track->hwndTrack).text : "NULL");
  State& s = state();
  if (call.fails() || !track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
    s.lastError = ERROR_INVALID_PARAMETER;
    return FALSE;
  }
  Pointer& p = s.pointer;
  // A query takes precedence over the other flags and answers in the caller's own structure; a
  // tracked window that has been destroyed is reported as none.
  if (track->dwFlags & TME_QUERY) {
    const bool live = liveWindow(p.tracked) != nullptr;
    track->dwFlags = live ? TME_LEAVE : 0;
    track->hwndTrack = live ? p.tracked : NULL;
    track->dwHoverTime = HOVER_DEFAULT;
    return TRUE;
  }
  const Window* window = liveWindow(track->hwndTrack);
  if (!window) return FALSE;
  // Requests without TME_LEAVE, such as one for hovering alone, succeed and have no effect.
  if (!(track->dwFlags & TME_LEAVE)) return TRUE;
  if (track->dwFlags & TME_CANCEL) {
    // A cancel for one window leaves the tracking of another in place.
    if (p.tracked == track->hwndTrack) p.tracked = NULL;
    return TRUE;
  }
  // A window that holds the capture counts as having the pointer wherever it is. Otherwise the
  // leave is posted right away and the tracking is over, so the program has to ask again, as on
  // Windows.
  if (!inside(*window, p.position) && p.capture != track->hwndTrack) {
    p.tracked = NULL;
    postMessage(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
    return TRUE;
  }
  // There is one tracked window at a time; a new request replaces the old one.
  p.tracked = track->hwndTrack;
  return TRUE;
}

UINT WINAPI GetDoubleClickTime(void) {
  CallScope call("GetDoubleClickTime", "%s", "");
  // In milliseconds, the default on Windows.
  return 500;
}

}  // extern "C"
