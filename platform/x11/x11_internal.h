// State shared between the files of the X11 platform: the one display connection, the window
// records, the message queue, and what the window code and the WGL code need to know of each
// other's windows.
//
// Threads: the program runs its windows on one thread, so the window list, the message queue and
// the key state are process-wide rather than per thread. Every function here, and every user32
// function built on them, must be called from that one thread, except PostMessageA and
// PostQuitMessage, which may come from any thread and wake the windows' thread as on Windows.
#pragma once

// clang-format off
// The Win32 declarations first: Xlib's Status macro would rewrite GDI+'s Status type.
#include "platform/win32.h"
#include <X11/Xlib.h>
// clang-format on

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace x11 {

// ---- The connection (x11_display.cpp) ----------------------------------------------------------

// The process's X connection, opened on first use. Null when no display can be opened (reported
// once on standard error). X protocol errors never end the process: they are recorded (see
// lastErrorCode) and the request that caused them has no effect, as a Win32 call on a stale
// handle would fail quietly. Code that must know whether a request failed calls XSync and
// compares lastErrorCode before and after, or installs its own handler for the duration.
Display* display();
int screen();
::Window root();
unsigned char lastErrorCode();

struct Atoms {
  Atom WM_PROTOCOLS;
  Atom WM_DELETE_WINDOW;
  Atom WM_STATE;
  Atom NET_WM_PING;
  Atom NET_WM_STATE;
  Atom NET_WM_STATE_ABOVE;
  Atom NET_WM_STATE_FULLSCREEN;
  Atom NET_WM_STATE_HIDDEN;
  Atom NET_WM_NAME;
  Atom NET_WM_WINDOW_TYPE;
  Atom NET_WM_WINDOW_TYPE_NORMAL;
  Atom NET_WM_WINDOW_TYPE_DIALOG;
  Atom NET_ACTIVE_WINDOW;
  Atom NET_SUPPORTED;
  Atom NET_WM_PID;
  Atom MOTIF_WM_HINTS;
  Atom UTF8_STRING;
};
const Atoms& atoms();

// True while some client (a window manager) redirects the root window's structure requests:
// then map and configure requests of top-level windows are the manager's to carry out.
bool windowManagerRunning();
// Whether the running manager lists `atom` in _NET_SUPPORTED.
bool windowManagerSupports(Atom atom);

// Blocks until an event is in Xlib's queue or data arrives on the connection, or `timeoutMs`
// passed (-1: no limit). Flushes the output first. Returns false on timeout.
bool waitForConnection(int timeoutMs);
// Blocks until more arrives than Xlib's queue holds (for loops that leave other windows' events
// there): data on the connection, or events its own flush has read. Returns false on timeout.
bool pollConnection(int timeoutMs);

// Waits (at most `timeoutMs`) until an event of `type` for `window` is in Xlib's queue, without
// taking it out, so that the event loop still sees it.
bool waitForEvent(::Window window, int type, int timeoutMs);

// Milliseconds of the monotonic clock, the time base of MSG.time.
DWORD tickCount();

// ---- Windows (x11_window.cpp) ------------------------------------------------------------------

struct WindowClass {
  std::string name;
  ATOM atom = 0;
  WNDCLASSEXA description{};
  int windowCount = 0;
};

struct WindowRecord {
  HWND hwnd = nullptr;
  HDC hdc = nullptr;
  WindowClass* windowClass = nullptr;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  HWND owner = nullptr;
  HMENU menu = nullptr;
  DWORD style = 0;    // without WS_VISIBLE and WS_MINIMIZE, which follow the window's state
  DWORD exStyle = 0;  // WS_EX_TOPMOST follows SetWindowPos
  LONG_PTR userData = 0;
  std::vector<unsigned char> extraBytes;
  std::string title;

  ::Window xwindow = 0;   // the top-level X window: the client area
  ::Window xparent = 0;   // its X parent: the root, or a window manager's frame
  ::Window drawable = 0;  // the GL child window set by SetPixelFormat
  XID glxDrawable = 0;    // the GLX window over it, which contexts are made current on
  int pixelFormat = 0;

  // The client area on the screen as the program sees it. An X window is at least 1 x 1, so a
  // window made 0 x 0 is 1 x 1 on the server and still reports 0 x 0.
  int x = 0, y = 0, width = 0, height = 0;

  bool visible = false;     // shown by ShowWindow/SetWindowPos and not hidden since
  bool mapped = false;      // the server says it is mapped
  bool iconified = false;   // the window manager holds it iconic
  bool fullScreen = false;  // a caption-less pop-up covering the whole screen
  bool destroying = false;
  // Shown to be activated, and not yet the focus: the focus is asked for again once the window
  // is mapped (a manager may map it after ShowWindow has stopped waiting).
  bool wantsFocus = false;
  RECT restoreRect{};  // placement before full screen
  // Configure events with a serial below this tell of states the window has since left: it is
  // the program's last configure request, or the last time the server was asked where the
  // window is, whichever came later.
  unsigned long knownSerial = 0;
  // The program's last request, until the server (or the manager) carries it out or
  // `pendingUntil` (tickCount) has passed; the places reported meanwhile are passing states.
  RECT pendingRect{};
  DWORD pendingUntil = 0;  // 0: nothing pending

  // What was last told to the window manager, so unchanged hints are not sent again (each change
  // makes a manager redecorate the window).
  long motifHints[5] = {-1, -1, -1, -1, -1};
  int hintedWidth = -1, hintedHeight = -1;
  bool hintedFixed = false;
  bool stateAbove = false, stateFullScreen = false;
};

WindowRecord* findWindow(HWND hwnd);
// The window a user32 call names, or null with ERROR_INVALID_WINDOW_HANDLE set, as user32 answers
// a handle that is not (or no longer) a window.
WindowRecord* windowForCall(HWND hwnd);
// Whether `hwnd` is a window, for callers on any thread (PostMessageA).
bool isLiveWindow(HWND hwnd);
WindowRecord* findWindowByX(::Window window);  // the top-level window or its GL child
const std::vector<std::unique_ptr<WindowRecord>>& windows();

// The window with the keyboard focus (the active window), or null.
HWND focusWindow();

// Calls the window's procedure (SendMessage within the thread). 0 for an unknown window.
LRESULT sendToWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// X events about a window's structure, focus and properties, and client messages.
void handleWindowEvent(WindowRecord& window, XEvent& event);
// Takes the server's present word for placements the window manager left unanswered in time
// (see pendingUntil).
void settlePlacements();

// ---- The message queue (x11_messages.cpp) ------------------------------------------------------

// A message as it waits in the queue, with what taking it out changes in the thread's input
// state: Windows updates GetKeyState as messages are retrieved, not as the keys move.
struct QueuedMessage {
  MSG msg{};
  std::uint8_t virtualKey = 0;  // the key or button whose state changes (0: none)
  bool keyDown = false;
  bool syncKeys = false;        // activation: the whole state becomes `keymap` and `pointerMask`
  std::uint32_t character = 0;  // a key press: the character it types (TranslateMessage), 0 none
  unsigned int pointerMask = 0;
  char keymap[32] = {};
  RAWINPUT raw{};  // WM_INPUT: the record GetRawInputData hands out
};

// Windows keeps three kinds apart and retrieves them in this order: messages sent by the system
// (here the notifications made from X events: size, move, activation, close), posted messages,
// the quit message, and input (keys, mouse, raw input).
enum class QueueKind { Sent, Posted, Input };

bool enqueue(QueueKind kind, const QueuedMessage& message);
// A mouse move replaces a mouse move that is still the last input message of the same window.
bool enqueueMouseMove(const QueuedMessage& message);
void dropWindowMessages(HWND hwnd);
// Whether the queues have room for the messages one more X event can make.
bool queueHasRoom();

// The latest pointer position on the screen, for MSG.pt.
POINT cursorPosition();
void setCursorPosition(int x, int y);

// ---- Keyboard (x11_keyboard.cpp) ---------------------------------------------------------------

void handleKeyEvent(WindowRecord& window, XKeyEvent& event);
void refreshKeyboardMapping(XMappingEvent& event);
// The keymap and pointer state for an activation: queries the server, updates the asynchronous
// state at once and fills `message` so that taking it out updates the thread's state.
void captureKeyState(QueuedMessage& message);
// Applies what `message` changes in the thread's key state (called as it is taken out).
void applyKeyState(const QueuedMessage& message);
BYTE asyncKeyState(int virtualKey);
void setAsyncKeyState(int virtualKey, bool down);
// Win32 virtual key of an X key: `specific` tells left and right apart (VK_LSHIFT), `generic`
// is what WM_KEYDOWN carries (VK_SHIFT). 0 for keys without one.
struct VirtualKey {
  std::uint8_t specific = 0;
  std::uint8_t generic = 0;
  bool extended = false;
};
VirtualKey virtualKeyFromKeysym(KeySym keysym, unsigned int keycode);
// What TranslateMessage needs to know about the key message taken out last.
void rememberKeyMessage(const QueuedMessage& message);
std::uint32_t characterForKeyMessage(const MSG& msg);

// ---- Mouse (x11_mouse.cpp) ---------------------------------------------------------------------

void handlePointerEvent(WindowRecord& window, XEvent& event);
void handleGenericEvent(XGenericEventCookie& cookie);
// Raw input: the record of the WM_INPUT message taken out last stays readable until the next.
void rememberRawInput(const QueuedMessage& message);
// Forgets a registration whose target is gone.
void windowDestroyed(HWND hwnd);

// ---- What the WGL code (wgl_glx.cpp) shares with the window code -------------------------------

// A window's device context: one per window, for the window's whole life (CS_OWNDC). Null for a
// device context that is unknown or whose window was destroyed.
HWND windowFromDC(HDC hdc);

// The top-level X window of a Win32 window (its client area; the frame belongs to the window
// manager, if any). 0 for an unknown handle.
::Window xwindow(HWND hwnd);

// The drawable OpenGL renders into. An X window's visual is fixed when it is made, so
// SetPixelFormat creates a child window with the chosen visual covering the client area and
// registers it here; the window code keeps it the client area's size and destroys it with the
// window (DestroyWindow destroys the child and then the top-level window, with no GL call: a
// context still current on it stays current on a destroyed drawable until it is released). 0
// until a pixel format is set, and again once the window is destroyed.
::Window drawable(HWND hwnd);
void setDrawable(HWND hwnd, ::Window child, int pixelFormat);
int pixelFormat(HWND hwnd);  // 0 until set

// The GLX window (glXCreateWindow) made over the drawable, which contexts render into. Mesa keeps
// a GLX window's buffers for as long as the GLX window lives, where a context released from a
// plain X window takes that window's buffers with it, and the next context on the window builds
// them anew (some 60 ms for a multisampled one on llvmpipe). 0 until a pixel format is set, and
// again once the window is destroyed: DestroyWindow hands it to destroyGlxDrawable (the WGL
// code's) before the child window goes.
XID glxDrawable(HWND hwnd);
void setGlxDrawable(HWND hwnd, XID glxWindow);
void destroyGlxDrawable(XID glxWindow);

}  // namespace x11
