// gdi32: pixel formats (one per window, for good) and the buffer swap.
#include "platform/scripted/scripted_internal.h"

using namespace script;
using namespace script::detail;

namespace {

int formatCount() { return static_cast<int>(current().pixelFormats.size()); }

}  // namespace

extern "C" {

// The descriptor is recorded and its nSize checked, but it is not matched against the offered
// formats: the answer is the script's choosePixelFormatResult, 1 by default. That value is not
// compared with formatCount(), so a script can hand out an index that SetPixelFormat then refuses.
// 0 means failure.
int WINAPI ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* descriptor) {
  CallScope call("ChoosePixelFormat", "%s, flags 0x%x, colour %u, depth %u, stencil %u",
                 nameOf(hdc).text, descriptor ? descriptor->dwFlags : 0u,
                 descriptor ? descriptor->cColorBits : 0u, descriptor ? descriptor->cDepthBits : 0u,
                 descriptor ? descriptor->cStencilBits : 0u);
  if (call.fails() || !windowOfDC(hdc) || !descriptor ||
      descriptor->nSize != sizeof(PIXELFORMATDESCRIPTOR)) {
    call.result("0");
    return 0;
  }
  call.result("%d", current().choosePixelFormatResult);
  return current().choosePixelFormatResult;
}

// Formats are numbered from 1, so with the two default formats 1 and 2 are accepted and 0 and 3
// refused. The stored index is what GetPixelFormat reports and what SwapBuffers requires to be
// set.
BOOL WINAPI SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* descriptor) {
  CallScope call("SetPixelFormat", "%s, %d, flags 0x%x", nameOf(hdc).text, format,
                 descriptor ? descriptor->dwFlags : 0u);
  Window* window = windowOfDC(hdc);
  // A window's pixel format is set once; only the same format may be set again.
  if (call.fails() || !window || format < 1 || format > formatCount() ||
      (window->pixelFormat != 0 && window->pixelFormat != format)) {
    call.result("FALSE");
    return FALSE;
  }
  window->pixelFormat = format;
  call.result("TRUE");
  return TRUE;
}

// 0 stands both for a DC without a window and for a window whose format has not been set.
int WINAPI GetPixelFormat(HDC hdc) {
  CallScope call("GetPixelFormat", "%s", nameOf(hdc).text);
  const Window* window = windowOfDC(hdc);
  return window ? window->pixelFormat : 0;
}

// Returns the highest format index, which is also how a caller learns the number of formats: a
// null descriptor or too small a size skips the filling and still gets the count.
int WINAPI DescribePixelFormat(HDC hdc, int format, UINT bytes, PIXELFORMATDESCRIPTOR* descriptor) {
  CallScope call("DescribePixelFormat", "%s, %d", nameOf(hdc).text, format);
  if (!windowOfDC(hdc)) return 0;
  if (descriptor && bytes >= sizeof(PIXELFORMATDESCRIPTOR)) {
    // The index matters only when a descriptor is to be filled; a pure count query may pass any
    // number.
    if (format < 1 || format > formatCount()) return 0;
    const script::DriverFormat& offered =
        current().pixelFormats[static_cast<std::size_t>(format - 1)];
    *descriptor = PIXELFORMATDESCRIPTOR();
    descriptor->nSize = sizeof(PIXELFORMATDESCRIPTOR);
    descriptor->nVersion = 1;
    descriptor->dwFlags = PFD_SUPPORT_OPENGL | (offered.drawToWindow ? PFD_DRAW_TO_WINDOW : 0) |
                          (offered.doubleBuffer ? PFD_DOUBLEBUFFER : 0);
    descriptor->iPixelType = PFD_TYPE_RGBA;
    descriptor->cColorBits = static_cast<BYTE>(offered.colorBits);
    descriptor->cAlphaBits = static_cast<BYTE>(offered.alphaBits);
    descriptor->cDepthBits = static_cast<BYTE>(offered.depthBits);
    descriptor->cStencilBits = static_cast<BYTE>(offered.stencilBits);
  }
  return formatCount();
}

// A swap that fails, or one on a window without a pixel format, is not counted, so it moves
// neither closeAfterSwaps nor swapLimit closer.
BOOL WINAPI SwapBuffers(HDC hdc) {
  CallScope call("SwapBuffers", "%s", nameOf(hdc).text);
  Window* window = windowOfDC(hdc);
  if (call.fails() || !window || window->pixelFormat == 0) return FALSE;
  State& s = state();
  const int swaps = ++s.swaps;
  // Taken before the hook runs: the hook may run any code, and window is not used after it.
  const HWND hwnd = window->handle;
  // Called in place rather than copied: a copy could allocate in every frame.
  if (s.script.onSwapBuffers) s.script.onSwapBuffers(swaps);
  // Equality makes this fire once; 0 never matches because the count starts at 1.
  if (swaps == s.script.closeAfterSwaps) postMessage(hwnd, WM_CLOSE, 0, 0);
  // Sets the quit state directly, and the extra scope leaves a "<swap limit>" entry in the record,
  // which tells this end from an ordinary close.
  if (swaps == s.script.swapLimit) {
    CallScope limit("<swap limit>", "%d", swaps);
    s.quitPending = true;
    s.quitCode = kStarvedExitCode;
  }
  return TRUE;
}

}  // extern "C"
