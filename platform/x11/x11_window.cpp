// Win32 windows over X: the class registry, window records, styles and placement, showing and
// activating, destroying, and the default window procedure.
//
// Placement model: the top-level X window is the client area, and the frame, if any, belongs to
// the window manager. The program's window rectangle therefore has a frame of zero:
// AdjustWindowRectEx leaves a rectangle as it is, GetWindowRect is the client area on the
// screen, and MoveWindow/SetWindowPos place the client area. The size hints ask the manager for
// static gravity, so that the client lands exactly where it was asked to with or without a frame
// around it, and GetWindowRect and SetWindowPos round-trip exactly.
//
// The window's record is the program's: SetWindowPos and MoveWindow change it and send WM_MOVE
// and WM_SIZE before they return, as on Windows, and GetWindowRect and GetClientRect read it.
// Configure events are weighed against it. Those from before the program's last request are
// history; while the request is on its way, the places a manager passes through are not
// reported; and a place other than the record's is taken from the server's present word, asked
// for, never from the event, which may tell of a state already left (a manager's late answer to
// an earlier request). A request left unanswered for a second becomes the server's present word.
//
// Activation is synchronous, as on Windows: ShowWindow, SetWindowPos with SWP_SHOWWINDOW and
// SetForegroundWindow ask for the focus, wait (briefly) until the server reports it, and send
// WM_ACTIVATE before they return; hiding and minimising deactivate at once. Any focus event read
// later, whatever its detail, makes the window with the server's present focus the active one,
// so stale events change nothing; a window a manager maps after the wait asks again then.
// clang-format off
#include "platform/x11/x11_internal.h"  // first: it orders the Win32 and X11 headers
// clang-format on
#include "platform/x11/x11_pointer.h"
#include "platform/x11/x11_title.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace x11 {
namespace {

// _MOTIF_WM_HINTS, as window managers read it.
constexpr long kMotifFunctions = 1L << 0;
constexpr long kMotifDecorations = 1L << 1;
constexpr long kFunctionResize = 1L << 1;
constexpr long kFunctionMove = 1L << 2;
constexpr long kFunctionMinimize = 1L << 3;
constexpr long kFunctionMaximize = 1L << 4;
constexpr long kFunctionClose = 1L << 5;
constexpr long kDecorBorder = 1L << 1;
constexpr long kDecorResizeHandle = 1L << 2;
constexpr long kDecorTitle = 1L << 3;
constexpr long kDecorMenu = 1L << 4;
constexpr long kDecorMinimize = 1L << 5;
constexpr long kDecorMaximize = 1L << 6;

constexpr long kNetWmStateRemove = 0;
constexpr long kNetWmStateAdd = 1;
constexpr long kSourceApplication = 1;

// How long a window manager has to carry out a placement before the places it reports count as
// its own decision.
constexpr DWORD kPlacementAnswerMs = 1000;

struct State {
  std::vector<std::unique_ptr<WindowClass>> classes;
  // Changed on the windows' thread only, under the lock, so that other threads may look up a
  // handle under it (PostMessageA).
  std::mutex windowsLock;
  std::vector<std::unique_ptr<WindowRecord>> windows;
  ATOM nextAtom = 0xC000;
  std::uintptr_t nextHandle = 0x10000;
  HWND focus = nullptr;
};

State& state() {
  static State s;
  return s;
}

bool isAtom(LPCSTR name) { return reinterpret_cast<std::uintptr_t>(name) <= 0xFFFF; }

// Class names are compared without regard to case, as Windows does.
WindowClass* findClass(LPCSTR name) {
  if (!name) return nullptr;
  for (auto& c : state().classes) {
    if (isAtom(name) ? c->atom == static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name))
                     : strcasecmp(c->name.c_str(), name) == 0) {
      return c.get();
    }
  }
  return nullptr;
}

int serverSize(int size) { return std::clamp(size, 1, 32767); }

LPARAM packPoint(int low, int high) {
  return static_cast<LPARAM>(static_cast<DWORD>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}

DWORD visibleStyle(const WindowRecord& w) {
  return w.style | (w.visible ? WS_VISIBLE : 0) | (w.iconified ? WS_MINIMIZE : 0);
}

int screenWidth() { return display() ? DisplayWidth(display(), screen()) : 0; }
int screenHeight() { return display() ? DisplayHeight(display(), screen()) : 0; }

// A caption-less pop-up covering the whole screen is what Windows treats as full screen; on X
// it becomes the manager's full-screen state, or without a manager simply a window at (0, 0) of
// the screen's size above the others.
bool coversScreen(const WindowRecord& w, int x, int y, int width, int height) {
  if (!(w.style & WS_POPUP) || (w.style & (WS_CAPTION | WS_THICKFRAME))) return false;
  return x <= 0 && y <= 0 && x + width >= screenWidth() && y + height >= screenHeight();
}

QueuedMessage notification(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  QueuedMessage q;
  q.msg.hwnd = hwnd;
  q.msg.message = msg;
  q.msg.wParam = wParam;
  q.msg.lParam = lParam;
  q.msg.time = tickCount();
  q.msg.pt = cursorPosition();
  return q;
}

WPARAM sizeType(const WindowRecord& w) { return w.iconified ? SIZE_MINIMIZED : SIZE_RESTORED; }

LPARAM sizeParam(const WindowRecord& w) { return w.iconified ? 0 : packPoint(w.width, w.height); }

void sendToWindowManager(const WindowRecord& w, Atom type, long a, long b, long c = 0) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = w.xwindow;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = a;
  event.xclient.data.l[1] = b;
  event.xclient.data.l[2] = c;
  event.xclient.data.l[3] = kSourceApplication;
  XSendEvent(display(), root(), False, SubstructureNotifyMask | SubstructureRedirectMask, &event);
}

// ---- What the window manager is told ------------------------------------------------------------

void applyMotifHints(WindowRecord& w) {
  long functions = kFunctionMinimize;  // programs may always minimise, whatever the style
  long decorations = 0;
  const bool caption = (w.style & WS_CAPTION) == WS_CAPTION;
  if (!w.fullScreen) {
    if (caption) {
      functions |= kFunctionMove;
      decorations |= kDecorTitle | kDecorBorder;
    }
    if (w.style & (WS_BORDER | WS_DLGFRAME)) decorations |= kDecorBorder;
    if (w.style & WS_THICKFRAME) {
      functions |= kFunctionResize;
      decorations |= kDecorResizeHandle | kDecorBorder;
    }
    if (caption && (w.style & WS_SYSMENU)) {
      decorations |= kDecorMenu;
      if (w.style & WS_MINIMIZEBOX) decorations |= kDecorMinimize;
      if (w.style & WS_MAXIMIZEBOX) {
        functions |= kFunctionMaximize;
        decorations |= kDecorMaximize;
      }
    }
  }
  if ((w.style & WS_SYSMENU) || !caption) functions |= kFunctionClose;
  const long hints[5] = {kMotifFunctions | kMotifDecorations, functions, decorations, 0, 0};
  if (std::equal(hints, hints + 5, w.motifHints)) return;
  std::copy(hints, hints + 5, w.motifHints);
  XChangeProperty(display(), w.xwindow, atoms().MOTIF_WM_HINTS, atoms().MOTIF_WM_HINTS, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(hints), 5);
}

// Without a sizing border a window has one size: the one the program gives it.
void applySizeHints(WindowRecord& w, int clientWidth, int clientHeight) {
  const bool fixed = !(w.style & WS_THICKFRAME) || w.fullScreen;
  const int width = serverSize(clientWidth), height = serverSize(clientHeight);
  if (w.hintedWidth >= 0 && fixed == w.hintedFixed &&
      (!fixed || (width == w.hintedWidth && height == w.hintedHeight))) {
    return;
  }
  XSizeHints* hints = XAllocSizeHints();
  if (!hints) return;
  hints->flags = USPosition | PPosition | PSize | PWinGravity;
  hints->x = w.x;
  hints->y = w.y;
  hints->width = width;
  hints->height = height;
  hints->win_gravity = StaticGravity;
  if (fixed) {
    hints->flags |= PMinSize | PMaxSize;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
  }
  XSetWMNormalHints(display(), w.xwindow, hints);
  XFree(hints);
  w.hintedFixed = fixed;
  w.hintedWidth = width;
  w.hintedHeight = height;
}

void applyNetWmState(WindowRecord& w) {
  const bool above = (w.exStyle & WS_EX_TOPMOST) != 0;
  const bool fullScreen = w.fullScreen;
  if (above == w.stateAbove && fullScreen == w.stateFullScreen) return;
  const Atoms& a = atoms();
  if (!w.visible) {
    // A withdrawn window states its wishes in the property, which the manager reads on mapping.
    Atom list[2];
    int count = 0;
    if (above) list[count++] = a.NET_WM_STATE_ABOVE;
    if (fullScreen) list[count++] = a.NET_WM_STATE_FULLSCREEN;
    XChangeProperty(display(), w.xwindow, a.NET_WM_STATE, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(list), count);
  } else {
    if (above != w.stateAbove) {
      sendToWindowManager(w, a.NET_WM_STATE, above ? kNetWmStateAdd : kNetWmStateRemove,
                          static_cast<long>(a.NET_WM_STATE_ABOVE));
    }
    if (fullScreen != w.stateFullScreen) {
      sendToWindowManager(w, a.NET_WM_STATE, fullScreen ? kNetWmStateAdd : kNetWmStateRemove,
                          static_cast<long>(a.NET_WM_STATE_FULLSCREEN));
    }
  }
  w.stateAbove = above;
  w.stateFullScreen = fullScreen;
}

void applyWindowManagerHints(WindowRecord& w) {
  applyMotifHints(w);
  applySizeHints(w, w.width, w.height);
  applyNetWmState(w);
}

void setInitialState(WindowRecord& w, int initialState) {
  XWMHints* hints = XAllocWMHints();
  if (!hints) return;
  hints->flags = InputHint | StateHint;
  hints->input = True;
  hints->initial_state = initialState;
  XSetWMHints(display(), w.xwindow, hints);
  XFree(hints);
}

void setIdentity(WindowRecord& w) {
  Display* d = display();
  const Atoms& a = atoms();
  applyTitle(w);

  std::string program = "orlumen";
  if (__argv && __argv[0] && __argv[0][0]) {
    program = __argv[0];
    const auto slash = program.rfind('/');
    if (slash != std::string::npos) program.erase(0, slash + 1);
  }
  XClassHint classHint;
  classHint.res_name = program.data();
  classHint.res_class = w.windowClass->name.data();
  XSetClassHint(d, w.xwindow, &classHint);

  Atom protocols[2] = {a.WM_DELETE_WINDOW, a.NET_WM_PING};
  XSetWMProtocols(d, w.xwindow, protocols, 2);
  setInitialState(w, NormalState);

  const long pid = static_cast<long>(getpid());
  XChangeProperty(d, w.xwindow, a.NET_WM_PID, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  char host[256] = {};
  if (gethostname(host, sizeof(host) - 1) == 0) {
    XChangeProperty(d, w.xwindow, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(host),
                    static_cast<int>(std::strlen(host)));
  }
  XChangeProperty(d, w.xwindow, a.NET_WM_WINDOW_TYPE, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&a.NET_WM_WINDOW_TYPE_NORMAL), 1);
}

// ---- Placement, showing, activation -------------------------------------------------------------

// `request`: ask the server even when the record already holds the place, which a window
// manager may have changed meanwhile.
void placeWindow(WindowRecord& w, int x, int y, int width, int height, bool request) {
  const bool moved = x != w.x || y != w.y;
  const bool sized = width != w.width || height != w.height;
  if (!moved && !sized && !request) return;
  w.x = x;
  w.y = y;
  w.width = width;
  w.height = height;
  // A fixed-size window's hints must allow the new size before the manager sees the request.
  applySizeHints(w, width, height);
  Display* d = display();
  XMoveResizeWindow(d, w.xwindow, x, y, serverSize(width), serverSize(height));
  // The request's own serial. Taken before the request it could lag behind: when the GL driver
  // has used the connection through XCB, Xlib catches up on the count as it sends.
  w.knownSerial = NextRequest(d) - 1;
  w.pendingRect = RECT{x, y, x + width, y + height};
  w.pendingUntil = tickCount() + kPlacementAnswerMs;
  if (!w.pendingUntil) w.pendingUntil = 1;  // 0 means nothing pending
  if (sized && w.drawable) {
    XResizeWindow(display(), w.drawable, serverSize(width), serverSize(height));
  }
  const HWND hwnd = w.hwnd;
  if (moved) sendToWindow(hwnd, WM_MOVE, 0, packPoint(x, y));
  WindowRecord* still = findWindow(hwnd);
  if (sized && still) sendToWindow(hwnd, WM_SIZE, sizeType(*still), sizeParam(*still));
}

WPARAM minimizedFlag(const WindowRecord& w) { return w.iconified ? 0x10000u : 0u; }

// The window activated last is the one that was asked for last, or one the user chose since.
void forgetFocusRequests() {
  for (auto& w : state().windows) w->wantsFocus = false;
}

// Windows activates synchronously: when ShowWindow or SetForegroundWindow returns, the window
// that lost the activation and the one that got it have handled their WM_ACTIVATE. The X events
// that follow find the state already so and change nothing.
void activateNow(WindowRecord& w) {
  State& s = state();
  forgetFocusRequests();
  if (s.focus == w.hwnd) return;
  const HWND hwnd = w.hwnd;
  const HWND previous = s.focus;
  s.focus = hwnd;
  if (findWindow(previous)) {
    sendToWindow(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hwnd));
    sendToWindow(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  }
  WindowRecord* now = findWindow(hwnd);
  if (!now || s.focus != hwnd) return;
  // A key already held when the window gets the focus counts as down, as on Windows.
  QueuedMessage keys;
  captureKeyState(keys);
  applyKeyState(keys);
  sendToWindow(hwnd, WM_ACTIVATE, WA_ACTIVE | minimizedFlag(*now),
               reinterpret_cast<LPARAM>(previous));
  if (findWindow(hwnd) && s.focus == hwnd) {
    sendToWindow(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  }
}

void deactivateNow(WindowRecord& w) {
  State& s = state();
  if (s.focus != w.hwnd) return;
  s.focus = nullptr;
  const HWND hwnd = w.hwnd;
  sendToWindow(hwnd, WM_ACTIVATE, WA_INACTIVE | minimizedFlag(w), 0);
  if (findWindow(hwnd)) sendToWindow(hwnd, WM_KILLFOCUS, 0, 0);
}

// The window of the program that has the server's focus (the top-level window or its GL child),
// or null when the focus is elsewhere, on the root, PointerRoot or None. With PointerRoot the
// keys go to whatever window the pointer is in, but no window has been given the focus, and on
// Windows none would be active.
WindowRecord* serverFocusWindow() {
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(display(), &focus, &revert);
  WindowRecord* w = findWindowByX(focus);
  return (w && !w->destroying && w->visible && !w->iconified) ? w : nullptr;
}

bool hasServerFocus(const WindowRecord& w) { return serverFocusWindow() == &w; }

bool focusViaManager() {
  return windowManagerRunning() && windowManagerSupports(atoms().NET_ACTIVE_WINDOW);
}

bool isViewable(const WindowRecord& w) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display(), w.xwindow, &attributes) &&
         attributes.map_state == IsViewable;
}

// Focus can only go to a viewable window: asked for before a manager has mapped the window, it
// fails (BadMatch) and is asked for again on MapNotify.
void requestFocus(WindowRecord& w, bool viaManager) {
  if (viaManager) {
    sendToWindowManager(w, atoms().NET_ACTIVE_WINDOW, kSourceApplication, CurrentTime);
  } else if (isViewable(w)) {
    XSetInputFocus(display(), w.xwindow, RevertToParent, CurrentTime);
  }
  XFlush(display());
}

// Windows activates synchronously: the focus is asked for and waited for (briefly), and the
// window is active once the server says it has the focus, whatever focus events have been read
// by then. A manager may refuse or take its time; the window then becomes active when the focus
// arrives, as on Windows when another program holds the foreground.
void activateWindow(WindowRecord& w) {
  const bool viaManager = focusViaManager();
  if (!viaManager) XRaiseWindow(display(), w.xwindow);
  w.wantsFocus = true;
  requestFocus(w, viaManager);
  const DWORD deadline = tickCount() + 500;
  DWORD askedAt = tickCount();
  for (;;) {
    if (hasServerFocus(w)) {
      activateNow(w);
      return;
    }
    const DWORD now = tickCount();
    const int left = static_cast<int>(deadline - now);
    if (left <= 0) return;
    // Without a manager nobody else gives the focus: a request the server ignored (the window
    // not yet viewable, a focus change in effect with a later time stamp) is made again.
    if (!viaManager && now - askedAt >= 50) {
      requestFocus(w, false);
      askedAt = now;
    }
    // In short steps: a reply read meanwhile may have brought the FocusIn into Xlib's buffers
    // rather than leaving it on the connection, where poll() would see it.
    pollConnection(std::min(left, 10));
  }
}

void setIconic(WindowRecord& w, bool iconic) {
  if (w.iconified == iconic) return;
  w.iconified = iconic;
  sendToWindow(w.hwnd, WM_SIZE, sizeType(w), sizeParam(w));
}

void showWindow(WindowRecord& w, bool activate) {
  const HWND hwnd = w.hwnd;
  if (!w.visible) {
    applyWindowManagerHints(w);
    w.visible = true;
    XMapWindow(display(), w.xwindow);
    // Focus can only go to a viewable window.
    waitForEvent(w.xwindow, MapNotify, 1000);
  } else if (w.iconified) {
    // Mapping an iconic window restores it (ICCCM 4.1.4); without a manager it was unmapped.
    XMapWindow(display(), w.xwindow);
    setIconic(w, false);
  }
  WindowRecord* still = findWindow(hwnd);
  // Asking for the focus the window has would make some managers send it out and back again.
  if (still && activate && focusWindow() != hwnd) activateWindow(*still);
}

void hideWindow(WindowRecord& w) {
  w.wantsFocus = false;
  if (!w.visible) return;
  w.visible = false;
  XWithdrawWindow(display(), w.xwindow, screen());
  // Withdrawn, the window states its wishes anew in the property on the next mapping.
  w.stateAbove = w.stateFullScreen = false;
  XFlush(display());
  // Hidden, it gives up the activation (after it is hidden, as on Windows).
  deactivateNow(w);
}

// Minimised at once, as on Windows (WS_MINIMIZE, WM_SIZE with SIZE_MINIMIZED). The manager then
// iconifies the window; without one, there is nothing to show an icon, and the window is only
// unmapped until it is shown again.
void minimizeWindow(WindowRecord& w) {
  const HWND hwnd = w.hwnd;
  w.wantsFocus = false;
  if (!w.visible) {
    setInitialState(w, IconicState);
    applyWindowManagerHints(w);
    w.visible = true;
    XMapWindow(display(), w.xwindow);
    setInitialState(w, NormalState);  // read by the manager only when it maps the window
  } else if (windowManagerRunning()) {
    XIconifyWindow(display(), w.xwindow, screen());
  } else {
    XUnmapWindow(display(), w.xwindow);
  }
  XFlush(display());
  setIconic(w, true);
  if (WindowRecord* still = findWindow(hwnd)) deactivateNow(*still);
}

void readWmState(WindowRecord& w) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  bool iconic = w.iconified;
  if (XGetWindowProperty(display(), w.xwindow, atoms().WM_STATE, 0, 2, False, atoms().WM_STATE,
                         &type, &format, &count, &remaining, &data) == Success) {
    if (data && format == 32 && count >= 1) {
      iconic = reinterpret_cast<const long*>(data)[0] == IconicState;
    } else if (type == None) {
      iconic = false;  // withdrawn
    }
  }
  if (data) XFree(data);
  if (iconic == w.iconified) return;
  w.iconified = iconic;
  enqueue(QueueKind::Sent, notification(w.hwnd, WM_SIZE, sizeType(w), sizeParam(w)));
}

struct Placement {
  int x = 0, y = 0, width = 0, height = 0;
};

bool samePlacement(const Placement& p, const RECT& r) {
  return p.x == r.left && p.y == r.top && p.width == serverSize(r.right - r.left) &&
         p.height == serverSize(r.bottom - r.top);
}

RECT recordRect(const WindowRecord& w) { return RECT{w.x, w.y, w.x + w.width, w.y + w.height}; }

// Where the server has the window now, on the screen. Every configure event from before the
// question is then history.
bool queryPlacement(WindowRecord& w, Placement& p) {
  Display* d = display();
  ::Window rootWindow = 0, child = 0;
  int x = 0, y = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(d, w.xwindow, &rootWindow, &x, &y, &width, &height, &border, &depth)) {
    return false;
  }
  w.knownSerial = LastKnownRequestProcessed(d);
  if (!XTranslateCoordinates(d, w.xwindow, rootWindow, 0, 0, &x, &y, &child)) return false;
  p = Placement{x, y, static_cast<int>(width), static_cast<int>(height)};
  return true;
}

// The server's word becomes the program's, as a user's drag would.
void takePlacement(WindowRecord& w, const Placement& p) {
  if (p.width != serverSize(w.width) || p.height != serverSize(w.height)) {
    w.width = p.width;
    w.height = p.height;
    if (w.drawable) XResizeWindow(display(), w.drawable, w.width, w.height);
    enqueue(QueueKind::Sent, notification(w.hwnd, WM_SIZE, sizeType(w), sizeParam(w)));
  }
  if (p.x != w.x || p.y != w.y) {
    w.x = p.x;
    w.y = p.y;
    enqueue(QueueKind::Sent, notification(w.hwnd, WM_MOVE, 0, packPoint(w.x, w.y)));
  }
}

// The server's present word, asked for. A configure event may describe a state the window has
// already left by the time it is read (a manager answering an earlier request late, for one), so
// a place that differs from the record is never taken from the event itself.
void takePresentPlacement(WindowRecord& w) {
  Placement present;
  if (queryPlacement(w, present) && !samePlacement(present, recordRect(w))) {
    takePlacement(w, present);
  }
}

void handleConfigure(WindowRecord& w, const XConfigureEvent& event) {
  if (event.window != w.xwindow) return;
  // Events from before the program's last request tell of places it has since left.
  if (event.serial < w.knownSerial) return;
  // A real event of a reparented window gives the place in the manager's frame, which says
  // nothing of the place on the screen; the manager's own (synthetic) event gives that.
  Placement seen{event.x, event.y, event.width, event.height};
  bool asked = false;
  if (!event.send_event && w.xparent != root()) {
    if (!queryPlacement(w, seen)) return;
    asked = true;
  }
  if (w.pendingUntil) {
    if (samePlacement(seen, w.pendingRect)) {
      w.pendingUntil = 0;
      return;
    }
    // A manager may pass through other places on its way to the one asked for (leaving full
    // screen, for one); those are not the window's, as they are not on Windows.
    if (static_cast<int>(w.pendingUntil - tickCount()) > 0) return;
    w.pendingUntil = 0;
  }
  if (samePlacement(seen, recordRect(w))) return;
  if (asked) {
    takePlacement(w, seen);
  } else {
    takePresentPlacement(w);
  }
}

void activate(WindowRecord& w) {
  State& s = state();
  forgetFocusRequests();
  if (s.focus == w.hwnd) return;
  if (WindowRecord* previous = findWindow(s.focus)) {
    enqueue(QueueKind::Sent, notification(previous->hwnd, WM_ACTIVATE, WA_INACTIVE, 0));
  }
  s.focus = w.hwnd;
  QueuedMessage m = notification(w.hwnd, WM_ACTIVATE, WA_ACTIVE | minimizedFlag(w), 0);
  // A key already held when the window gets the focus counts as down, as on Windows.
  captureKeyState(m);
  enqueue(QueueKind::Sent, m);
  enqueue(QueueKind::Sent, notification(w.hwnd, WM_SETFOCUS, 0, 0));
}

void deactivate(WindowRecord& w) {
  State& s = state();
  if (s.focus != w.hwnd) return;
  s.focus = nullptr;
  enqueue(QueueKind::Sent, notification(w.hwnd, WM_ACTIVATE, WA_INACTIVE | minimizedFlag(w), 0));
  enqueue(QueueKind::Sent, notification(w.hwnd, WM_KILLFOCUS, 0, 0));
}

// Any focus event, whatever its mode and detail, only says that the focus moved: where it is
// now, the server says. Events read late (the program may have moved the focus itself since, and
// told its windows at once) then change nothing, and no event needs to be the one that tells.
// Focus moving between a window and its GL child keeps the window active.
void followServerFocus() {
  State& s = state();
  if (WindowRecord* target = serverFocusWindow()) {
    activate(*target);
  } else if (WindowRecord* current = findWindow(s.focus)) {
    deactivate(*current);
  }
}

void handleClientMessage(WindowRecord& w, XClientMessageEvent& event) {
  const Atoms& a = atoms();
  if (event.message_type != a.WM_PROTOCOLS) return;
  const Atom protocol = static_cast<Atom>(event.data.l[0]);
  if (protocol == a.WM_DELETE_WINDOW) {
    enqueue(QueueKind::Sent, notification(w.hwnd, WM_CLOSE, 0, 0));
  } else if (protocol == a.NET_WM_PING) {
    XEvent reply{};
    reply.xclient = event;
    reply.xclient.window = root();
    XSendEvent(display(), root(), False, SubstructureNotifyMask | SubstructureRedirectMask, &reply);
  }
}

void destroyRecord(WindowRecord& w) {
  State& s = state();
  const HWND hwnd = w.hwnd;
  if (w.glxDrawable) destroyGlxDrawable(w.glxDrawable);
  if (w.drawable) XDestroyWindow(display(), w.drawable);
  XDestroyWindow(display(), w.xwindow);
  XFlush(display());
  dropWindowMessages(hwnd);
  windowDestroyed(hwnd);
  w.windowClass->windowCount--;
  std::lock_guard<std::mutex> lock(s.windowsLock);
  s.windows.erase(std::remove_if(s.windows.begin(), s.windows.end(),
                                 [&](const auto& r) { return r->hwnd == hwnd; }),
                  s.windows.end());
}

}  // namespace

// ---- Shared with the other files of the platform ------------------------------------------------

void settlePlacements() {
  for (auto& w : state().windows) {
    if (!w->pendingUntil || static_cast<int>(w->pendingUntil - tickCount()) > 0) continue;
    // Unanswered, or answered with another place: the manager has decided. It need not say
    // so at all when it leaves the window as it was.
    w->pendingUntil = 0;
    takePresentPlacement(*w);
  }
}

WindowRecord* findWindow(HWND hwnd) {
  if (!hwnd) return nullptr;
  for (auto& w : state().windows) {
    if (w->hwnd == hwnd) return w.get();
  }
  return nullptr;
}

WindowRecord* windowForCall(HWND hwnd) {
  WindowRecord* w = findWindow(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

bool isLiveWindow(HWND hwnd) {
  std::lock_guard<std::mutex> lock(state().windowsLock);
  return findWindow(hwnd) != nullptr;
}

WindowRecord* findWindowByX(::Window window) {
  if (!window) return nullptr;
  for (auto& w : state().windows) {
    if (w->xwindow == window || w->drawable == window) return w.get();
  }
  return nullptr;
}

const std::vector<std::unique_ptr<WindowRecord>>& windows() { return state().windows; }

HWND focusWindow() { return state().focus; }

LRESULT sendToWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WindowRecord* w = findWindow(hwnd);
  if (!w) return 0;
  return w->proc ? w->proc(hwnd, msg, wParam, lParam) : DefWindowProcA(hwnd, msg, wParam, lParam);
}

void handleWindowEvent(WindowRecord& w, XEvent& event) {
  switch (event.type) {
    case ConfigureNotify:
      handleConfigure(w, event.xconfigure);
      break;
    case MapNotify:
      if (event.xmap.window != w.xwindow) break;
      w.mapped = true;
      if (w.wantsFocus && state().focus != w.hwnd) requestFocus(w, focusViaManager());
      break;
    case UnmapNotify:
      if (event.xunmap.window == w.xwindow) w.mapped = false;
      break;
    case ReparentNotify:
      if (event.xreparent.window == w.xwindow) w.xparent = event.xreparent.parent;
      break;
    case PropertyNotify:
      if (event.xproperty.atom == atoms().WM_STATE) readWmState(w);
      break;
    case FocusIn:
    case FocusOut:
      followServerFocus();
      break;
    case ClientMessage:
      handleClientMessage(w, event.xclient);
      break;
    default:
      break;
  }
}

HWND windowFromDC(HDC hdc) {
  if (!hdc) return nullptr;
  for (auto& w : state().windows) {
    if (w->hdc == hdc) return w->hwnd;
  }
  return nullptr;
}

::Window xwindow(HWND hwnd) {
  WindowRecord* w = findWindow(hwnd);
  return w ? w->xwindow : 0;
}

::Window drawable(HWND hwnd) {
  WindowRecord* w = findWindow(hwnd);
  return w ? w->drawable : 0;
}

void setDrawable(HWND hwnd, ::Window child, int format) {
  WindowRecord* w = findWindow(hwnd);
  if (!w) return;
  w->drawable = child;
  w->pixelFormat = format;
  if (child) XMoveResizeWindow(display(), child, 0, 0, serverSize(w->width), serverSize(w->height));
}

int pixelFormat(HWND hwnd) {
  WindowRecord* w = findWindow(hwnd);
  return w ? w->pixelFormat : 0;
}

XID glxDrawable(HWND hwnd) {
  WindowRecord* w = findWindow(hwnd);
  return w ? w->glxDrawable : 0;
}

void setGlxDrawable(HWND hwnd, XID glxWindow) {
  if (WindowRecord* w = findWindow(hwnd)) w->glxDrawable = glxWindow;
}

}  // namespace x11

using x11::WindowClass;
using x11::WindowRecord;

// ---- Classes ------------------------------------------------------------------------------------

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass) {
  if (!windowClass || windowClass->cbSize != sizeof(WNDCLASSEXA) || !windowClass->lpfnWndProc ||
      !windowClass->lpszClassName || x11::isAtom(windowClass->lpszClassName) ||
      windowClass->cbWndExtra < 0 || windowClass->cbClsExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (x11::findClass(windowClass->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto& s = x11::state();
  auto c = std::make_unique<WindowClass>();
  c->name = windowClass->lpszClassName;
  c->atom = s.nextAtom++;
  c->description = *windowClass;
  c->description.lpszClassName = c->name.c_str();
  c->description.lpszMenuName = nullptr;
  s.classes.push_back(std::move(c));
  return s.classes.back()->atom;
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE) {
  WindowClass* c = x11::findClass(className);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (c->windowCount > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  auto& classes = x11::state().classes;
  classes.erase(std::remove_if(classes.begin(), classes.end(),
                               [&](const auto& entry) { return entry.get() == c; }),
                classes.end());
  return TRUE;
}

// ---- Windows ------------------------------------------------------------------------------------

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
  WindowClass* c = x11::findClass(className);
  if (!c) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  Display* d = x11::display();
  if (!d) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // Overlapped windows always have a caption on Windows.
  if (!(style & (WS_POPUP | WS_CHILD))) style |= WS_CAPTION | WS_CLIPSIBLINGS;
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) {
    width = x11::screenWidth() / 2;
    height = x11::screenHeight() / 2;
  }
  width = std::max(width, 0);
  height = std::max(height, 0);

  auto& s = x11::state();
  auto record = std::make_unique<WindowRecord>();
  WindowRecord& w = *record;
  w.hwnd = reinterpret_cast<HWND>(s.nextHandle);
  w.hdc = reinterpret_cast<HDC>(s.nextHandle + 1);
  s.nextHandle += 0x10;  // handles are never reused, so a stale one stays invalid
  w.windowClass = c;
  w.proc = c->description.lpfnWndProc;
  w.instance = instance;
  w.owner = parent;
  w.menu = menu;
  w.style = style & ~static_cast<DWORD>(WS_VISIBLE | WS_MINIMIZE);
  w.exStyle = exStyle;
  w.extraBytes.assign(static_cast<std::size_t>(c->description.cbWndExtra), 0);
  w.title = windowName ? windowName : "";
  w.x = x;
  w.y = y;
  w.width = width;
  w.height = height;
  w.xparent = x11::root();

  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(d, x11::screen());
  attributes.border_pixel = 0;
  attributes.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                          PointerMotionMask | EnterWindowMask | LeaveWindowMask |
                          StructureNotifyMask |
                          FocusChangeMask | PropertyChangeMask;
  w.xwindow = XCreateWindow(d, x11::root(), x, y, x11::serverSize(width), x11::serverSize(height),
                            0, CopyFromParent, InputOutput, CopyFromParent,
                            CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
  if (!w.xwindow) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  x11::setIdentity(w);
  x11::applyWindowManagerHints(w);
  x11::applyCursor(w);
  c->windowCount++;
  const HWND hwnd = w.hwnd;
  {
    std::lock_guard<std::mutex> lock(s.windowsLock);
    s.windows.push_back(std::move(record));
  }

  CREATESTRUCTA create{
      param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
      windowName, className, exStyle};
  if (!x11::sendToWindow(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
    if (WindowRecord* failed = x11::findWindow(hwnd)) {
      failed->destroying = true;
      x11::sendToWindow(hwnd, WM_NCDESTROY, 0, 0);
      x11::destroyRecord(*failed);
    }
    return nullptr;
  }
  if (x11::sendToWindow(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!x11::findWindow(hwnd)) return nullptr;  // destroyed by its own procedure
  x11::sendToWindow(hwnd, WM_SIZE, SIZE_RESTORED, x11::packPoint(width, height));
  x11::sendToWindow(hwnd, WM_MOVE, 0, x11::packPoint(x, y));
  if ((style & WS_VISIBLE) && x11::findWindow(hwnd)) ShowWindow(hwnd, SW_SHOW);
  return x11::findWindow(hwnd) ? hwnd : nullptr;
}

BOOL WINAPI DestroyWindow(HWND hwnd) {
  WindowRecord* w = x11::findWindow(hwnd);
  if (!w || w->destroying) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  w->destroying = true;
  // As on Windows, the window is hidden, then loses the activation, then learns it is destroyed.
  x11::hideWindow(*w);
  x11::deactivateNow(*w);
  x11::sendToWindow(hwnd, WM_DESTROY, 0, 0);
  x11::sendToWindow(hwnd, WM_NCDESTROY, 0, 0);
  x11::destroyRecord(*w);
  return TRUE;
}

LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE:
      return TRUE;
    case WM_SETTEXT:
      return x11::defaultSetText(hwnd, reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT:
      return x11::defaultGetText(hwnd, wParam, reinterpret_cast<LPSTR>(lParam));
    case WM_GETTEXTLENGTH:
      return x11::defaultGetTextLength(hwnd);
    case WM_SETCURSOR:
      return x11::defaultSetCursor(hwnd, lParam);
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4) SendMessageA(hwnd, WM_CLOSE, 0, 0);  // Alt+F4
      return 0;
    default:
      return 0;
  }
}

BOOL WINAPI IsWindow(HWND hwnd) { return x11::findWindow(hwnd) != nullptr; }

BOOL WINAPI IsWindowVisible(HWND hwnd) {
  WindowRecord* w = x11::findWindow(hwnd);
  return w && w->visible;
}

// ---- Window longs -------------------------------------------------------------------------------

LONG_PTR WINAPI GetWindowLongPtrA(HWND hwnd, int index) {
  WindowRecord* w = x11::windowForCall(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_USERDATA:
      return w->userData;
    case GWL_STYLE:
      return static_cast<LONG>(x11::visibleStyle(*w));
    case GWL_EXSTYLE:
      return static_cast<LONG>(w->exStyle);
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    default:
      break;
  }
  if (index >= 0 && static_cast<std::size_t>(index) + sizeof(LONG_PTR) <= w->extraBytes.size()) {
    LONG_PTR value;
    std::memcpy(&value, w->extraBytes.data() + index, sizeof(value));
    return value;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  WindowRecord* w = x11::windowForCall(hwnd);
  if (!w) return 0;
  const LONG_PTR previous = GetWindowLongPtrA(hwnd, index);
  SetLastError(ERROR_SUCCESS);  // a previous value of 0 is then told apart from a failure
  switch (index) {
    case GWLP_USERDATA:
      w->userData = value;
      return previous;
    case GWL_STYLE:
      // Visibility and minimisation follow ShowWindow; the frame follows SWP_FRAMECHANGED.
      w->style = static_cast<DWORD>(value) & ~static_cast<DWORD>(WS_VISIBLE | WS_MINIMIZE);
      return previous;
    case GWL_EXSTYLE:
      // The topmost state follows SetWindowPos alone.
      w->exStyle = (static_cast<DWORD>(value) & ~static_cast<DWORD>(WS_EX_TOPMOST)) |
                   (w->exStyle & WS_EX_TOPMOST);
      return previous;
    case GWLP_WNDPROC:
      w->proc = reinterpret_cast<WNDPROC>(value);
      return previous;
    case GWLP_HINSTANCE:
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return previous;
    default:
      break;
  }
  if (index >= 0 && static_cast<std::size_t>(index) + sizeof(LONG_PTR) <= w->extraBytes.size()) {
    std::memcpy(w->extraBytes.data() + index, &value, sizeof(value));
    return previous;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

LONG WINAPI GetWindowLongA(HWND hwnd, int index) {
  return static_cast<LONG>(GetWindowLongPtrA(hwnd, index));
}

LONG WINAPI SetWindowLongA(HWND hwnd, int index, LONG value) {
  return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
}

// ---- Metrics and placement ----------------------------------------------------------------------

int WINAPI GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return x11::screenWidth();
    case SM_CYSCREEN:
      return x11::screenHeight();
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;  // the rectangle x11_clicks.cpp measures double clicks with
    default:
      return 0;
  }
}

// The settings a program reads only; nothing here can change them.
BOOL WINAPI SystemParametersInfoA(UINT action, UINT, LPVOID value, UINT) {
  UINT answer = 0;
  switch (action) {
    case SPI_GETMOUSEHOVERWIDTH:
      answer = x11::kHoverWidth;
      break;
    case SPI_GETMOUSEHOVERHEIGHT:
      answer = x11::kHoverHeight;
      break;
    case SPI_GETMOUSEHOVERTIME:
      answer = x11::kHoverTimeMs;
      break;
    default:
      SetLastError(ERROR_INVALID_SPI_VALUE);
      return FALSE;
  }
  if (!value) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  *static_cast<UINT*>(value) = answer;
  return TRUE;
}

BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD, BOOL, DWORD) {
  // The frame is the window manager's: the window rectangle is the client rectangle.
  return rect != nullptr;
}

BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
  WindowRecord* w = x11::windowForCall(hwnd);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, w->width, w->height};
  return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
  WindowRecord* w = x11::windowForCall(hwnd);
  if (!w || !rect) return FALSE;
  *rect = RECT{w->x, w->y, w->x + w->width, w->y + w->height};
  return TRUE;
}

BOOL WINAPI SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  WindowRecord* w = x11::windowForCall(hwnd);
  if (!w) return FALSE;
  Display* d = x11::display();
  bool raise = false;
  if (!(flags & SWP_NOZORDER)) {
    if (insertAfter == HWND_TOPMOST) {
      w->exStyle |= WS_EX_TOPMOST;
      raise = true;
    } else if (insertAfter == HWND_NOTOPMOST) {
      w->exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
    } else if (insertAfter == HWND_BOTTOM) {
      XLowerWindow(d, w->xwindow);
    } else {
      raise = true;
    }
  }
  int nx = (flags & SWP_NOMOVE) ? w->x : x;
  int ny = (flags & SWP_NOMOVE) ? w->y : y;
  int nw = (flags & SWP_NOSIZE) ? w->width : std::max(cx, 0);
  int nh = (flags & SWP_NOSIZE) ? w->height : std::max(cy, 0);

  const bool fullScreen = x11::coversScreen(*w, nx, ny, nw, nh);
  if (fullScreen != w->fullScreen) {
    if (fullScreen) {
      w->restoreRect = RECT{w->x, w->y, w->x + w->width, w->y + w->height};
    } else if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) == (SWP_NOMOVE | SWP_NOSIZE)) {
      // A style change alone ends full screen where the window was before it, as a window
      // manager would restore it; the framework then sets that same rectangle itself.
      nx = w->restoreRect.left;
      ny = w->restoreRect.top;
      nw = w->restoreRect.right - w->restoreRect.left;
      nh = w->restoreRect.bottom - w->restoreRect.top;
    }
    w->fullScreen = fullScreen;
  }
  if (fullScreen) {
    nx = ny = 0;
    nw = x11::screenWidth();
    nh = x11::screenHeight();
  }

  // The manager keeps the place a window had when it entered full screen and restores it when
  // it leaves, so the state changes before the place does.
  const HWND handle = w->hwnd;
  x11::applyMotifHints(*w);
  x11::applySizeHints(*w, nw, nh);
  x11::applyNetWmState(*w);
  const bool request = (flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE);
  x11::placeWindow(*w, nx, ny, nw, nh, request);  // sends WM_MOVE and WM_SIZE
  w = x11::findWindow(handle);
  if (!w) return TRUE;  // destroyed by its procedure
  if (flags & SWP_HIDEWINDOW) {
    x11::hideWindow(*w);
  } else if (flags & SWP_SHOWWINDOW) {
    x11::showWindow(*w, !(flags & SWP_NOACTIVATE));
  }
  if (raise && w->visible) XRaiseWindow(d, w->xwindow);
  XFlush(d);
  return TRUE;
}

BOOL WINAPI ShowWindow(HWND hwnd, int command) {
  WindowRecord* w = x11::windowForCall(hwnd);
  if (!w) return FALSE;
  const BOOL wasVisible = w->visible;
  switch (command) {
    case SW_HIDE:
      x11::hideWindow(*w);
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      x11::minimizeWindow(*w);
      break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
      x11::showWindow(*w, false);
      break;
    default:  // SW_SHOWNORMAL, SW_SHOW, SW_SHOWMAXIMIZED, SW_RESTORE, SW_SHOWDEFAULT
      x11::showWindow(*w, true);
      break;
  }
  return wasVisible;
}

BOOL WINAPI UpdateWindow(HWND hwnd) {
  // Nothing is painted by the system here; the program draws with OpenGL.
  if (!x11::findWindow(hwnd)) return FALSE;
  XFlush(x11::display());
  return TRUE;
}

HWND WINAPI GetForegroundWindow(void) { return x11::focusWindow(); }

BOOL WINAPI SetForegroundWindow(HWND hwnd) {
  WindowRecord* w = x11::findWindow(hwnd);
  if (!w || !w->visible) return FALSE;
  x11::activateWindow(*w);
  return TRUE;
}

// ---- Device contexts ----------------------------------------------------------------------------

// The screen's device context (GetDC(NULL)): nothing draws with it, a program asks it for the
// screen's capabilities (GetDeviceCaps).
char screenDC;

HDC WINAPI GetDC(HWND hwnd) {
  if (!hwnd) return reinterpret_cast<HDC>(&screenDC);
  WindowRecord* w = x11::findWindow(hwnd);
  return w ? w->hdc : nullptr;
}

int WINAPI ReleaseDC(HWND hwnd, HDC hdc) {
  if (!hwnd) return hdc == reinterpret_cast<HDC>(&screenDC) ? 1 : 0;
  // The window's own device context lives as long as the window.
  WindowRecord* w = x11::findWindow(hwnd);
  return (w && w->hdc == hdc) ? 1 : 0;
}

HICON WINAPI LoadIconA(HINSTANCE, LPCSTR) {
  static char icon;
  return reinterpret_cast<HICON>(&icon);
}
