// user32 windows: classes, creation and destruction, styles, placement, showing, activation and
// the window's device context.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/scripted/scripted_internal.h"

namespace script {
namespace detail {

namespace {

// Keeps window records in the shared state and sends the messages user32 would send when they
// change, so the program's window procedures react as on a desktop. CreateWindowExA copies the
// procedure of a registered class into a record, sends the creation messages, then works out the
// client area and shows the window; later calls edit the record and go through updateClientArea,
// activateWindow, deactivateWindow or destroyWindow. A handler may call back into these functions,
// so new sizes and the new active window are stored before the messages about them go out.
// Destroyed windows stay in the table with alive cleared.
const HINSTANCE kNoInstance = NULL;
// Made-up non-null values: they can be compared and passed back but point at nothing.
const HICON kIcon = reinterpret_cast<HICON>(static_cast<std::uintptr_t>(0x50001));
const HCURSOR kCursor = reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(0x50002));

const char* indexName(int index) {
  switch (index) {
    case GWL_STYLE:
      return "GWL_STYLE";
    case GWL_EXSTYLE:
      return "GWL_EXSTYLE";
    case GWLP_USERDATA:
      return "GWLP_USERDATA";
    case GWLP_WNDPROC:
      return "GWLP_WNDPROC";
    case GWLP_HINSTANCE:
      return "GWLP_HINSTANCE";
  }
  return "?";
}

const char* metricName(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return "SM_CXSCREEN";
    case SM_CYSCREEN:
      return "SM_CYSCREEN";
  }
  return "?";
}

bool isMinimised(const Window& window) { return (window.style & WS_MINIMIZE) != 0; }
bool isVisible(const Window& window) { return (window.style & WS_VISIBLE) != 0; }

// The system keeps WS_EX_TOPMOST itself: SetWindowLongA cannot change it, SetWindowPos can.
LONG keepTopmost(LONG newExStyle, LONG oldExStyle) {
  // Takes every bit but topmost from the new value: writing 0x200 over an old 0x8 gives 0x208, and
  // writing 0x8 over 0 gives 0.
  return (newExStyle & ~WS_EX_TOPMOST) | (oldExStyle & WS_EX_TOPMOST);
}

void show(Window& window) {
  if (isVisible(window)) return;
  // Set before the message, so a handler that calls IsWindowVisible already gets TRUE. A window
  // that is visible already gets no second WM_SHOWWINDOW.
  window.style |= static_cast<LONG>(WS_VISIBLE);
  sendMessage(window.handle, WM_SHOWWINDOW, TRUE, 0);
}

}  // namespace

// Gives the frame's thickness on each side as non-negative amounts. One border kind applies, the
// first that matches, so a sizable window with a caption gets the sizing frame only; the client
// edge is added on top. AdjustWindowRectEx and updateClientArea both use it, which keeps the two
// calculations in step.
void frameInsets(LONG style, LONG exStyle, BOOL menu, RECT& insets) {
  const DWORD bits = static_cast<DWORD>(style);
  int side = 0;
  if (bits & WS_THICKFRAME)
    side += kSizingFrame;
  else if (bits & WS_DLGFRAME)  // WS_CAPTION includes it
    side += kFixedFrame;
  else if (bits & WS_BORDER)
    side += kBorder;
  if (static_cast<DWORD>(exStyle) & WS_EX_CLIENTEDGE) side += kClientEdge;
  insets.left = insets.top = insets.right = insets.bottom = side;
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, and both must be set. A plain non-zero test
  // would give a caption to a window that has just one of them.
  if ((bits & WS_CAPTION) == WS_CAPTION) insets.top += kCaption;
  if (menu) insets.top += kMenuBar;
}

// Derives the client area from the outer rectangle and reports changes with WM_MOVE and WM_SIZE.
// It reads frameStyle and frameExStyle, not the current styles, so a style edit does not resize
// the client area until SetWindowPos applies it. alwaysSend reports even unchanged values, which
// creation, minimising and restoring rely on.
void updateClientArea(Window& window, bool alwaysSend) {
  RECT insets;
  frameInsets(window.frameStyle, window.frameExStyle, FALSE, insets);
  int width = 0;
  int height = 0;
  if (!isMinimised(window)) {
    // A window smaller than its frame gets an empty client area: 10 wide with 8 on each side would
    // be -6 and becomes 0.
    width = std::max<int>(0, window.rect.right - window.rect.left - insets.left - insets.right);
    height = std::max<int>(0, window.rect.bottom - window.rect.top - insets.top - insets.bottom);
  }
  const int left = window.rect.left + insets.left;
  const int top = window.rect.top + insets.top;
  const bool moved = left != window.clientLeft || top != window.clientTop;
  const bool resized = width != window.clientWidth || height != window.clientHeight;
  // Stored before sending, so a handler that calls GetClientRect sees the new size, and a nested
  // move or resize compares against current values.
  window.clientLeft = left;
  window.clientTop = top;
  window.clientWidth = width;
  window.clientHeight = height;

  const HWND hwnd = window.handle;
  // The position is packed as two 16-bit halves, x in the low one: left -8 and top 5 give
  // 0x0005FFF8. Receivers must sign-extend each half to get -8 back. A minimised window reports no
  // move.
  if ((moved || alwaysSend) && !isMinimised(window))
    sendMessage(hwnd, WM_MOVE, 0, static_cast<LPARAM>((left & 0xFFFF) | ((top & 0xFFFF) << 16)));
  if (resized || alwaysSend) {
    const WPARAM kind = isMinimised(window) ? SIZE_MINIMIZED : SIZE_RESTORED;
    // Width goes in the low half and height in the high half: 800 by 600 gives 0x02580320. A
    // minimised window reports 0 by 0.
    sendMessage(hwnd, WM_SIZE, kind,
                static_cast<LPARAM>((width & 0xFFFF) | ((height & 0xFFFF) << 16)));
  }
}

void activateWindow(HWND hwnd, bool minimised) {
  State& s = state();
  // Activating the active window again sends nothing, so callers need not check first.
  if (s.active == hwnd) return;
  const HWND previous = s.active;
  s.active = hwnd;
  // The old window hears of its loss before the new one hears of its gain, and each message
  // carries the other window's handle. No message goes to a previous window that is gone or was
  // never there.
  if (liveWindow(previous))
    sendMessage(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hwnd));
  // The high word of wParam carries the minimised state: WA_ACTIVE with it is 0x10001.
  const WPARAM wParam = WA_ACTIVE | (minimised ? 0x10000 : 0);
  sendMessage(hwnd, WM_ACTIVATE, wParam, reinterpret_cast<LPARAM>(previous));
}

void deactivateWindow(HWND hwnd, bool minimised) {
  State& s = state();
  // Clears the active window only if it is this one; the message goes out either way.
  if (s.active == hwnd) s.active = NULL;
  sendMessage(hwnd, WM_ACTIVATE, WA_INACTIVE | (minimised ? 0x10000 : 0), 0);
}

void destroyWindow(HWND hwnd) {
  Window* window = liveWindow(hwnd);
  // A second call for the same window ends here, for instance when a handler has already destroyed
  // it.
  if (!window) return;
  // Hidden first; the active window loses the activation before it hears of its destruction.
  window->style &= ~static_cast<LONG>(WS_VISIBLE);
  if (state().active == hwnd) deactivateWindow(hwnd, false);
  sendMessage(hwnd, WM_DESTROY, 0, 0);
  sendMessage(hwnd, WM_NCDESTROY, 0, 0);
  // Cleared only after both messages, so the handle still works for the procedure while it cleans
  // up.
  window->alive = false;
  // The posted messages of a destroyed window go with it.
  std::vector<MSG>& queue = state().queue;
  queue.erase(std::remove_if(queue.begin(), queue.end(),
                             [hwnd](const MSG& msg) { return msg.hwnd == hwnd; }),
              queue.end());
}

}  // namespace detail

using namespace detail;

// Unlike activateWindow, this sends WM_ACTIVATE even if the window is active already, does not
// tell the previous window, and passes no other window in lParam.
void activate(HWND hwnd, bool minimised) {
  state().active = hwnd;
  sendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE | (minimised ? 0x10000 : 0), 0);
}

void deactivate(HWND hwnd, bool minimised) { deactivateWindow(hwnd, minimised); }

}  // namespace script

using namespace script;
using namespace script::detail;

extern "C" {

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass) {
  CallScope call("RegisterClassExA", "%s, 0x%x",
                 windowClass && windowClass->lpszClassName ? windowClass->lpszClassName : "NULL",
                 windowClass ? windowClass->style : 0u);
  State& s = state();
  if (call.fails()) return 0;
  // 64-bit Windows (and Wine) take only the structure's own size.
  if (!windowClass || windowClass->cbSize != sizeof(WNDCLASSEXA) || !windowClass->lpszClassName ||
      !windowClass->lpfnWndProc) {
    s.lastError = ERROR_INVALID_PARAMETER;
    call.result("0");
    return 0;
  }
  // Checked before the insertion below, because operator[] would return the existing entry and the
  // new description would overwrite it.
  if (s.classes.find(std::string_view(windowClass->lpszClassName)) != s.classes.end()) {
    s.lastError = ERROR_CLASS_ALREADY_EXISTS;
    call.result("0");
    return 0;
  }
  WindowClass& entry = s.classes[windowClass->lpszClassName];
  entry.name = windowClass->lpszClassName;
  entry.description = *windowClass;
  // The caller's name need not outlive the call, so the stored description points at the entry's
  // own copy.
  entry.description.lpszClassName = entry.name.c_str();
  // The new class is counted already, so the first one gets 0xC001.
  const ATOM atom = static_cast<ATOM>(0xC000 + s.classes.size());
  call.result("0x%x", atom);
  return atom;
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE) {
  CallScope call("UnregisterClassA", "%s", className ? className : "NULL");
  State& s = state();
  if (call.fails() || !className) return FALSE;
  auto it = s.classes.find(std::string_view(className));
  if (it == s.classes.end()) {
    s.lastError = ERROR_CLASS_DOES_NOT_EXIST;
    call.result("FALSE");
    return FALSE;
  }
  for (const auto& entry : s.windows) {
    // Destroyed windows are still in the table; without the alive test a class could not be
    // unregistered once it had ever been used.
    if (entry.second.alive && entry.second.className == className) {
      s.lastError = ERROR_CLASS_HAS_WINDOWS;
      call.result("FALSE");
      return FALSE;
    }
  }
  s.classes.erase(it);
  call.result("TRUE");
  return TRUE;
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
  CallScope call("CreateWindowExA", "0x%x, %s, %s, 0x%x, %d, %d, %d, %d, %s, %s, %s, %s", exStyle,
                 className ? className : "NULL", windowName ? windowName : "NULL", style, x, y,
                 width, height, nameOf(parent).text, menu ? "menu" : "NULL",
                 instance ? "instance" : "NULL", param ? "param" : "NULL");
  State& s = state();
  if (call.fails()) {
    call.result("NULL");
    return NULL;
  }
  // A null name is treated like an unknown class and must not be turned into a string_view.
  auto found = className ? s.classes.find(std::string_view(className)) : s.classes.end();
  if (found == s.classes.end()) {
    s.lastError = ERROR_CANNOT_FIND_WND_CLASS;
    call.result("NULL");
    return NULL;
  }

  // The number is used up even if creation fails later on, so a failed window's handle does not
  // come back for another one.
  const int index = s.nextWindow++;
  // The reference is used across messages whose handlers may create or destroy windows. It stays
  // good because destroying a window does not erase its entry.
  Window& window = s.windows[index];
  window.index = index;
  window.handle = windowHandle(index);
  window.alive = true;
  window.className = found->second.name;
  // A std::string must not be built from a null pointer.
  window.title = windowName ? windowName : "";
  // The window starts hidden whatever the caller asked for; show() sets WS_VISIBLE after the
  // creation messages, and would do nothing if the bit were set already.
  window.style = static_cast<LONG>(style & ~WS_VISIBLE);
  window.exStyle = static_cast<LONG>(exStyle);
  // A default x also overrides y, so CW_USEDEFAULT with y 50 gives 0, 0. In the same way, a
  // default width makes the height 0.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) width = height = 0;
  window.rect = RECT{x, y, x + width, y + height};
  window.proc = found->second.description.lpfnWndProc;
  window.instance = instance;
  window.parent = parent;
  // The frame is fixed here and follows later style changes only through SWP_FRAMECHANGED.
  window.frameStyle = window.style;
  window.frameExStyle = window.exStyle;
  const HWND hwnd = window.handle;

  // Lives on the stack for the two creation messages only, so a handler must copy what it wants to
  // keep. It carries the resolved position and size, but the style as the caller gave it, with
  // WS_VISIBLE if requested.
  CREATESTRUCTA create;
  create.lpCreateParams = param;
  create.hInstance = instance;
  create.hMenu = menu;
  create.hwndParent = parent;
  create.cy = height;
  create.cx = width;
  create.y = y;
  create.x = x;
  create.style = static_cast<LONG>(style);
  create.lpszName = windowName;
  create.lpszClass = className;
  create.dwExStyle = exStyle;
  // Zero refuses the window. WM_CREATE was not sent yet, so only WM_NCDESTROY follows, not
  // WM_DESTROY.
  if (!sendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
    sendMessage(hwnd, WM_NCDESTROY, 0, 0);
    window.alive = false;
    call.result("NULL");
    return NULL;
  }
  // Only -1 rejects here, and the window then goes through the full destruction. If the handler
  // has destroyed it already, destroyWindow does nothing.
  if (sendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    destroyWindow(hwnd);
    call.result("NULL");
    return NULL;
  }
  if (!liveWindow(hwnd)) {  // destroyed by its own creation messages
    call.result("NULL");
    return NULL;
  }
  // Forced, so a new window gets its first WM_MOVE and WM_SIZE even when the values equal those
  // already in the record. They come before WM_SHOWWINDOW and WM_ACTIVATE.
  updateClientArea(window, true);
  if (style & WS_VISIBLE) {
    show(window);
    if (s.script.activateOnShow) activateWindow(hwnd, false);
  }
  call.result("%s", nameOf(hwnd).text);
  return hwnd;
}

BOOL WINAPI DestroyWindow(HWND hwnd) {
  CallScope call("DestroyWindow", "%s", nameOf(hwnd).text);
  if (call.fails() || !liveWindow(hwnd)) return FALSE;
  destroyWindow(hwnd);
  return TRUE;
}

LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CallScope call("DefWindowProcA", "%s, %s, 0x%llx, 0x%llx", nameOf(hwnd).text,
                 messageName(msg).text, static_cast<unsigned long long>(wParam),
                 static_cast<unsigned long long>(lParam));
  switch (msg) {
    // A zero here would make CreateWindowExA give up, so a procedure that passes WM_NCCREATE on
    // relies on this TRUE.
    case WM_NCCREATE:
      return TRUE;
    // Closing means destroying by default; a procedure that wants to keep its window handles
    // WM_CLOSE itself and does not pass it on.
    case WM_CLOSE:
      destroyWindow(hwnd);
      return 0;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      return defaultWindowText(hwnd, msg, wParam, lParam);
  }
  // Also the answer for WM_CREATE, where 0 lets creation continue.
  return 0;
}

BOOL WINAPI IsWindow(HWND hwnd) {
  CallScope call("IsWindow", "%s", nameOf(hwnd).text);
  return liveWindow(hwnd) ? TRUE : FALSE;
}

BOOL WINAPI IsWindowVisible(HWND hwnd) {
  CallScope call("IsWindowVisible", "%s", nameOf(hwnd).text);
  const Window* window = liveWindow(hwnd);
  return window && isVisible(*window) ? TRUE : FALSE;
}

LONG WINAPI GetWindowLongA(HWND hwnd, int index) {
  CallScope call("GetWindowLongA", "%s, %s", nameOf(hwnd).text, indexName(index));
  const Window* window = liveWindow(hwnd);
  if (call.fails() || !window) return 0;
  LONG value = 0;
  switch (index) {
    case GWL_STYLE:
      value = window->style;
      break;
    case GWL_EXSTYLE:
      value = window->exStyle;
      break;
    case GWLP_USERDATA:
      value = static_cast<LONG>(window->userData);  // the low 32 bits of a pointer-sized slot
      break;
    // The pointer-sized values, such as the procedure, can be read only through GetWindowLongPtrA.
    // A return of 0 may also be a real value, so the last error tells the difference.
    default:
      state().lastError = ERROR_INVALID_INDEX;
      break;
  }
  call.result("0x%x", static_cast<unsigned>(value));
  return value;
}

LONG WINAPI SetWindowLongA(HWND hwnd, int index, LONG value) {
  CallScope call("SetWindowLongA", "%s, %s, 0x%x", nameOf(hwnd).text, indexName(index),
                 static_cast<unsigned>(value));
  Window* window = liveWindow(hwnd);
  if (call.fails() || !window) return 0;
  LONG previous = 0;
  switch (index) {
    case GWL_STYLE:
      // WS_VISIBLE is part of the style: setting a style without it hides the window's flag.
      previous = window->style;
      // Only the record changes: no message is sent and the client area stays as it is.
      window->style = value;
      break;
    case GWL_EXSTYLE:
      previous = window->exStyle;
      window->exStyle = keepTopmost(value, window->exStyle);
      break;
    case GWLP_USERDATA:
      previous = static_cast<LONG>(window->userData);
      // Replaces the whole pointer-sized slot with the sign-extended 32-bit value, so 64-bit
      // pointers have to go through SetWindowLongPtrA.
      window->userData = value;
      break;
    default:
      state().lastError = ERROR_INVALID_INDEX;
      break;
  }
  return previous;
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND hwnd, int index) {
  CallScope call("GetWindowLongPtrA", "%s, %s", nameOf(hwnd).text, indexName(index));
  const Window* window = liveWindow(hwnd);
  if (call.fails() || !window) return 0;
  switch (index) {
    case GWLP_USERDATA:
      return window->userData;
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(window->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(window->instance);
    case GWL_STYLE:
      // Styles are signed 32-bit values and widen with their sign: WS_POPUP, 0x80000000, reads
      // back as 0xFFFFFFFF80000000 on a 64-bit build. Callers should narrow the result before
      // comparing it.
      return window->style;
    case GWL_EXSTYLE:
      return window->exStyle;
  }
  state().lastError = ERROR_INVALID_INDEX;
  return 0;
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  CallScope call("SetWindowLongPtrA", "%s, %s, %s", nameOf(hwnd).text, indexName(index),
                 value ? "value" : "0");
  Window* window = liveWindow(hwnd);
  if (call.fails() || !window) return 0;
  LONG_PTR previous = 0;
  switch (index) {
    case GWLP_USERDATA:
      previous = window->userData;
      window->userData = value;
      break;
    case GWLP_WNDPROC:
      // The old procedure is returned so that a subclassing caller can forward messages to it and
      // put it back later. The class and its other windows keep theirs.
      previous = reinterpret_cast<LONG_PTR>(window->proc);
      window->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWL_STYLE:
      previous = window->style;
      window->style = static_cast<LONG>(value);
      break;
    case GWL_EXSTYLE:
      previous = window->exStyle;
      window->exStyle = keepTopmost(static_cast<LONG>(value), window->exStyle);
      break;
    default:
      state().lastError = ERROR_INVALID_INDEX;
      break;
  }
  return previous;
}

int WINAPI GetSystemMetrics(int index) {
  CallScope call("GetSystemMetrics", "%s", metricName(index));
  const Script& script = state().script;
  // Metrics other than the two screen sizes read as 0.
  int value = 0;
  if (index == SM_CXSCREEN) value = script.screenWidth;
  if (index == SM_CYSCREEN) value = script.screenHeight;
  call.result("%d", value);
  return value;
}

BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  CallScope call("SetRect", "%d, %d, %d, %d", left, top, right, bottom);
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

// Grows a client rectangle to the outer one by the amounts that updateClientArea takes off again.
// A window without a menu, created with the adjusted size and the same styles, therefore gets
// exactly the client size asked for. With WS_BORDER alone, {0, 0, 800, 600} grows by kBorder on
// each side.
BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  CallScope call("AdjustWindowRectEx", "{%d, %d, %d, %d}, 0x%x, %s, 0x%x", rect ? rect->left : 0,
                 rect ? rect->top : 0, rect ? rect->right : 0, rect ? rect->bottom : 0, style,
                 menu ? "TRUE" : "FALSE", exStyle);
  if (call.fails() || !rect) return FALSE;
  RECT insets;
  frameInsets(static_cast<LONG>(style), static_cast<LONG>(exStyle), menu, insets);
  rect->left -= insets.left;
  rect->top -= insets.top;
  rect->right += insets.right;
  rect->bottom += insets.bottom;
  call.result("{%d, %d, %d, %d}", rect->left, rect->top, rect->right, rect->bottom);
  return TRUE;
}

BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  CallScope call("MoveWindow", "%s, %d, %d, %d, %d, %s", nameOf(hwnd).text, x, y, width, height,
                 repaint ? "TRUE" : "FALSE");
  Window* window = liveWindow(hwnd);
  if (call.fails() || !window) return FALSE;
  // Width and height become right and bottom edges: 10, 20, 300, 200 is stored as {10, 20, 310,
  // 220}.
  window->rect = RECT{x, y, x + width, y + height};
  // Not forced: moving a window to where it already is sends nothing.
  updateClientArea(*window, false);
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
  CallScope call("GetClientRect", "%s", nameOf(hwnd).text);
  const Window* window = liveWindow(hwnd);
  if (call.fails() || !window || !rect) return FALSE;
  *rect = RECT{0, 0, window->clientWidth, window->clientHeight};
  call.result("{0, 0, %d, %d}", rect->right, rect->bottom);
  return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
  CallScope call("GetWindowRect", "%s", nameOf(hwnd).text);
  const Window* window = liveWindow(hwnd);
  if (call.fails() || !window || !rect) return FALSE;
  *rect = window->rect;
  call.result("{%d, %d, %d, %d}", rect->left, rect->top, rect->right, rect->bottom);
  return TRUE;
}

BOOL WINAPI SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  CallScope call("SetWindowPos", "%s, %s, %d, %d, %d, %d, 0x%x", nameOf(hwnd).text,
                 nameOf(insertAfter).text, x, y, cx, cy, flags);
  Window* window = liveWindow(hwnd);
  if (call.fails() || !window) return FALSE;
  // No stacking order is kept; the two special handles only switch the topmost bit, and other
  // values of insertAfter change nothing.
  if (!(flags & SWP_NOZORDER)) {
    if (insertAfter == HWND_TOPMOST) window->exStyle |= WS_EX_TOPMOST;
    if (insertAfter == HWND_NOTOPMOST) window->exStyle &= ~static_cast<LONG>(WS_EX_TOPMOST);
  }
  RECT& rect = window->rect;
  // The new RECT is complete before it is assigned, so the old edges still give the size: {10, 20,
  // 110, 70} moved to 0, 0 becomes {0, 0, 100, 50}.
  if (!(flags & SWP_NOMOVE))
    rect = RECT{x, y, x + rect.right - rect.left, y + rect.bottom - rect.top};
  // Comes after the move, so the size is measured from the new corner.
  if (!(flags & SWP_NOSIZE)) rect = RECT{rect.left, rect.top, rect.left + cx, rect.top + cy};
  // Only now does the frame follow the styles that SetWindowLongA changed.
  if (flags & SWP_FRAMECHANGED) {
    window->frameStyle = window->style;
    window->frameExStyle = window->exStyle;
  }
  if (flags & SWP_SHOWWINDOW) window->style |= static_cast<LONG>(WS_VISIBLE);
  if (flags & SWP_HIDEWINDOW) {
    window->style &= ~static_cast<LONG>(WS_VISIBLE);
    if (state().active == hwnd) deactivateWindow(hwnd, false);
  }
  // Called once, after the rectangle and the frame are final, so a move, a resize and a frame
  // change together give at most one WM_MOVE and one WM_SIZE from here.
  updateClientArea(*window, false);
  if (!(flags & SWP_NOACTIVATE) && isVisible(*window) && state().script.activateOnShow)
    activateWindow(hwnd, false);
  return TRUE;
}

BOOL WINAPI ShowWindow(HWND hwnd, int command) {
  CallScope call("ShowWindow", "%s, %d", nameOf(hwnd).text, command);
  Window* window = liveWindow(hwnd);
  if (!window) return FALSE;
  // Taken before anything changes, because the return value tells whether the window was visible
  // before, not whether the call worked: the first showing of a hidden window returns FALSE.
  const BOOL wasVisible = isVisible(*window) ? TRUE : FALSE;
  if (call.fails()) return wasVisible;
  const bool activates = state().script.activateOnShow;
  switch (command) {
    case SW_HIDE:
      if (wasVisible) {
        window->style &= ~static_cast<LONG>(WS_VISIBLE);
        sendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
      }
      if (state().active == hwnd) deactivateWindow(hwnd, false);
      break;
    // The three commands differ in activation: SW_MINIMIZE takes it from the window,
    // SW_SHOWMINIMIZED gives it if the script activates on show, and SW_SHOWMINNOACTIVE leaves it
    // alone.
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      show(*window);
      // A window that is minimised already gets no second WM_SIZE.
      if (!isMinimised(*window)) {
        if (command == SW_MINIMIZE && state().active == hwnd) deactivateWindow(hwnd, true);
        window->style |= static_cast<LONG>(WS_MINIMIZE);
        // The style bit has to be set first, as it is what makes this report SIZE_MINIMIZED with
        // an empty client area. Forcing matters when the client area was empty before, since
        // nothing would count as changed.
        updateClientArea(*window, true);
      }
      if (command == SW_SHOWMINIMIZED && activates) activateWindow(hwnd, true);
      break;
    default: {
      show(*window);
      // Only these commands bring a window back from the minimised state; SW_SHOW on a minimised
      // window leaves it minimised.
      const bool restores = command == SW_RESTORE || command == SW_SHOWNORMAL ||
                            command == SW_SHOWDEFAULT || command == SW_SHOWMAXIMIZED;
      if (restores && isMinimised(*window)) {
        window->style &= ~static_cast<LONG>(WS_MINIMIZE);
        // With the bit cleared, the client size is worked out again from the outer rectangle,
        // which minimising did not touch.
        updateClientArea(*window, true);
      }
      const bool noActivate = command == SW_SHOWNOACTIVATE || command == SW_SHOWNA;
      if (!noActivate && activates) activateWindow(hwnd, false);
      break;
    }
  }
  return wasVisible;
}

BOOL WINAPI UpdateWindow(HWND hwnd) {
  CallScope call("UpdateWindow", "%s", nameOf(hwnd).text);
  return liveWindow(hwnd) ? TRUE : FALSE;
}

HWND WINAPI GetForegroundWindow(void) {
  CallScope call("GetForegroundWindow", "%s", "");
  // The active window and the foreground window are one and the same here.
  return state().active;
}

BOOL WINAPI SetForegroundWindow(HWND hwnd) {
  CallScope call("SetForegroundWindow", "%s", nameOf(hwnd).text);
  if (call.fails() || !liveWindow(hwnd)) return FALSE;
  // An explicit request, so it activates whatever the script's activateOnShow says.
  activateWindow(hwnd, false);
  return TRUE;
}

// The name is recorded as a number, because the predefined icons are small ids cast to pointers,
// and reading one as a string would fail.
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
  CallScope call("LoadIconA", "%s, %u", instance == kNoInstance ? "NULL" : "instance",
                 static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name)));
  return call.fails() ? NULL : kIcon;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
  CallScope call("LoadCursorA", "%s, %u", instance == kNoInstance ? "NULL" : "instance",
                 static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name)));
  return call.fails() ? NULL : kCursor;
}

HDC WINAPI GetDC(HWND hwnd) {
  CallScope call("GetDC", "%s", nameOf(hwnd).text);
  Window* window = liveWindow(hwnd);
  if (call.fails() || !window) {
    call.result("NULL");
    return NULL;
  }
  // Counts the DCs handed out, for ReleaseDC to check. The handle depends only on the window's
  // index, so repeated calls return the same HDC.
  ++window->dcReferences;
  const HDC hdc = dcHandle(window->index);
  call.result("%s", nameOf(hdc).text);
  return hdc;
}

int WINAPI ReleaseDC(HWND hwnd, HDC hdc) {
  CallScope call("ReleaseDC", "%s, %s", nameOf(hwnd).text, nameOf(hdc).text);
  Window* window = liveWindow(hwnd);
  // Refuses a DC that belongs to another window, and a release without a matching GetDC, which
  // would take the count below zero.
  if (call.fails() || !window || windowOfDC(hdc) != window || window->dcReferences == 0) {
    call.result("0");
    return 0;
  }
  --window->dcReferences;
  call.result("1");
  return 1;
}

}  // extern "C"
