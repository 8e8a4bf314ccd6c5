// The screen as Windows' one monitor (MonitorFromWindow, GetMonitorInfoA), the device
// capabilities a program asks of a device context (GetDeviceCaps), and DPI awareness.
//
// The logical DPI (LOGPIXELSX, LOGPIXELSY) is 96, what Windows reports at 100 % scaling: the X
// screen's stated size in millimetres is not consulted, as it is often made up (Xvfb, many
// drivers) and a program's layout would then change with it.
// clang-format off
#include "platform/x11/x11_internal.h"  // first: it orders the Win32 and X11 headers
// clang-format on

namespace x11 {
namespace {

constexpr int kLogicalDpi = 96;

char theMonitor;

HMONITOR monitorHandle() { return reinterpret_cast<HMONITOR>(&theMonitor); }

RECT screenRect() {
  Display* d = display();
  if (!d) return RECT{0, 0, 0, 0};
  return RECT{0, 0, DisplayWidth(d, screen()), DisplayHeight(d, screen())};
}

}  // namespace
}  // namespace x11

HMONITOR WINAPI MonitorFromWindow(HWND hwnd, DWORD flags) {
  x11::WindowRecord* w = x11::findWindow(hwnd);
  if (!w || flags != MONITOR_DEFAULTTONULL) return x11::monitorHandle();
  // Only MONITOR_DEFAULTTONULL tells a window off the screen apart.
  const RECT s = x11::screenRect();
  const bool meets =
      w->x < s.right && w->y < s.bottom && w->x + w->width > s.left && w->y + w->height > s.top;
  return meets ? x11::monitorHandle() : nullptr;
}

BOOL WINAPI GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info) {
  if (monitor != x11::monitorHandle() || !info || info->cbSize < sizeof(MONITORINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->rcMonitor = x11::screenRect();
  info->rcWork = info->rcMonitor;
  info->dwFlags = MONITORINFOF_PRIMARY;
  return TRUE;
}

BOOL WINAPI SetProcessDPIAware(void) { return TRUE; }

int WINAPI GetDeviceCaps(HDC, int index) {
  Display* d = x11::display();
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      return x11::kLogicalDpi;
    case HORZRES:
      return d ? DisplayWidth(d, x11::screen()) : 0;
    case VERTRES:
      return d ? DisplayHeight(d, x11::screen()) : 0;
    case BITSPIXEL:
      // A 24-bit X visual is stored in 32 bits, which is what Windows reports for it.
      return d ? (DefaultDepth(d, x11::screen()) == 24 ? 32 : DefaultDepth(d, x11::screen())) : 0;
    default:
      return 0;
  }
}
