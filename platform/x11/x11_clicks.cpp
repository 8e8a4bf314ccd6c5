// Double clicks, as Windows makes them for a window whose class has CS_DBLCLKS: a press of the
// same button on the same window within the double-click time (GetDoubleClickTime) of the
// previous press, and within the double-click rectangle (SM_CXDOUBLECLK x SM_CYDOUBLECLK) centred
// on it, comes as WM_LBUTTONDBLCLK (and its kin) in place of WM_LBUTTONDOWN. The press after a
// double click starts anew: a third click is a plain press again.
// clang-format off
#include "platform/x11/x11_pointer.h"  // first: x11_internal.h orders the Win32 and X11 headers
// clang-format on

#include <cstdlib>

namespace x11 {
namespace {

constexpr UINT kDoubleClickMs = 500;
constexpr int kDoubleClickWidth = 4;
constexpr int kDoubleClickHeight = 4;

struct LastPress {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM xButton = 0;
  int x = 0, y = 0;
  unsigned long time = 0;
};

LastPress& lastPress() {
  static LastPress p;
  return p;
}

UINT doubleClickOf(UINT downMessage) {
  switch (downMessage) {
    case WM_LBUTTONDOWN:
      return WM_LBUTTONDBLCLK;
    case WM_RBUTTONDOWN:
      return WM_RBUTTONDBLCLK;
    case WM_MBUTTONDOWN:
      return WM_MBUTTONDBLCLK;
    case WM_XBUTTONDOWN:
      return WM_XBUTTONDBLCLK;
    default:
      return 0;
  }
}

}  // namespace

UINT clickMessage(const WindowRecord& w, UINT downMessage, WPARAM xButton, int x, int y,
                  unsigned long time) {
  LastPress& last = lastPress();
  const bool classWants = w.windowClass && (w.windowClass->description.style & CS_DBLCLKS);
  // The server's clock is 32 bits of milliseconds and wraps; the difference does not mind.
  const unsigned long elapsed = (time - last.time) & 0xFFFFFFFFul;
  const bool completes = classWants && last.hwnd == w.hwnd && last.message == downMessage &&
                         last.xButton == xButton && elapsed <= kDoubleClickMs &&
                         std::abs(x - last.x) <= kDoubleClickWidth / 2 &&
                         std::abs(y - last.y) <= kDoubleClickHeight / 2;
  if (completes) {
    last = LastPress();
    return doubleClickOf(downMessage);
  }
  last = LastPress{w.hwnd, downMessage, xButton, x, y, time};
  return downMessage;
}

}  // namespace x11

UINT WINAPI GetDoubleClickTime(void) { return x11::kDoubleClickMs; }
