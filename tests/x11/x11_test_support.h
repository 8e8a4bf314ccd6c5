// What the X11 platform tests share: a fixture with a window class whose procedure records every
// message, a message pump with a deadline, and "the user": a second X connection that presses
// keys and moves the pointer through XTest, as xdotool would.
#pragma once

// clang-format off
// GoogleTest before Xlib, whose None and Bool macros would clash with its names.
#include <gtest/gtest.h>
#include "platform/x11/x11_internal.h"
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
// clang-format on

#include <algorithm>
#include <functional>
#include <vector>

namespace x11test {

constexpr DWORD kWindowedStyle =
    WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kWindowedExStyle = WS_EX_OVERLAPPEDWINDOW;
constexpr DWORD kFullScreenStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr const char* kClassName = "X11TestWindowClass";

// The parameters are kept as raw numbers. An lParam that pointed at a structure, as with
// WM_CREATE, must not be followed later, since the structure lives only while the message is
// handled.
struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// A static local of an inline function gives one list for the whole program, so the window
// procedure and the tests share it. SetUp empties it.
inline std::vector<Seen>& seen() {
  static std::vector<Seen> messages;
  return messages;
}

// What the recording procedure answers for a message instead of DefWindowProcA (tests set it).
inline std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)>& procedureHook() {
  static std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)> hook;
  return hook;
}

// Recording comes before the hook, so a message is listed even when the hook answers it, and ahead
// of messages sent while it is handled. If the hook returns false, its result is dropped and
// DefWindowProcA answers.
inline LRESULT CALLBACK recordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  seen().push_back(Seen{hwnd, msg, wParam, lParam});
  LRESULT result = 0;
  if (procedureHook() && procedureHook()(hwnd, msg, wParam, lParam, result)) return result;
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

inline int countSeen(HWND hwnd, UINT msg) {
  int n = 0;
  for (const Seen& s : seen()) n += (s.hwnd == hwnd && s.msg == msg) ? 1 : 0;
  return n;
}

// Searches from the newest entry back. The pointer aims into the vector, so the next recorded
// message may invalidate it: read it before pumping again.
inline const Seen* lastSeen(HWND hwnd, UINT msg) {
  for (auto it = seen().rbegin(); it != seen().rend(); ++it) {
    if (it->hwnd == hwnd && it->msg == msg) return &*it;
  }
  return nullptr;
}

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Geometry& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

inline std::ostream& operator<<(std::ostream& out, const Geometry& g) {
  return out << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
}

class X11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp with user_ still null, which is how TearDown knows there is
    // nothing to undo.
    if (!x11::display()) GTEST_SKIP() << "needs an X display (DISPLAY)";
    user_ = XOpenDisplay(nullptr);
    ASSERT_NE(user_, nullptr);
    WNDCLASSEXA c{};
    c.cbSize = sizeof(WNDCLASSEXA);
    c.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    c.lpfnWndProc = recordingProc;
    c.hInstance = GetModuleHandleA(nullptr);
    c.lpszClassName = kClassName;
    ASSERT_NE(RegisterClassExA(&c), 0);
    seen().clear();
    procedureHook() = nullptr;
  }

  void TearDown() override {
    if (!user_) return;
    // A hook may hold references to locals of the finished test body, so it goes before
    // DestroyWindow sends more messages.
    procedureHook() = nullptr;
    for (HWND hwnd : created_) {
      if (IsWindow(hwnd)) DestroyWindow(hwnd);
    }
    // Keys and buttons are held in the X server, so one left down would carry over into the next
    // test.
    releaseEverything();
    MSG msg;
    pumpFor(50);
    // Discards, without dispatching, whatever is still queued after the 50 ms of pumping.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    UnregisterClassA(kClassName, GetModuleHandleA(nullptr));
    XCloseDisplay(user_);
    user_ = nullptr;
  }

  HWND create(DWORD style = kWindowedStyle, DWORD exStyle = kWindowedExStyle, int x = 0, int y = 0,
              int width = 0, int height = 0, LPVOID param = nullptr) {
    HWND hwnd = CreateWindowExA(exStyle, kClassName, "Orlumen test", style, x, y, width, height,
                                nullptr, nullptr, GetModuleHandleA(nullptr), param);
    if (hwnd) created_.push_back(hwnd);
    return hwnd;
  }

  // A window placed as the framework places its own (half the screen, centred), shown, and
  // active once its WM_ACTIVATE has been dispatched.
  HWND createActiveWindow() {
    HWND hwnd = create();
    if (!hwnd) return nullptr;
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // On a 1920x1080 screen this gives 960x540 at (480, 270).
    MoveWindow(hwnd, (sw - sw / 2) / 2, (sh - sh / 2) / 2, sw / 2, sh / 2, TRUE);
    ShowWindow(hwnd, SW_SHOWDEFAULT);
    EXPECT_TRUE(waitForActivation(hwnd));
    return hwnd;
  }

  bool waitForActivation(HWND hwnd) {
    return pumpUntil([&] { return GetForegroundWindow() == hwnd && activeSeen(hwnd); });
  }

  static bool activeSeen(HWND hwnd) {
    const Seen* s = lastSeen(hwnd, WM_ACTIVATE);
    // The low word holds the activation state. Only the newest WM_ACTIVATE counts, so a window
    // activated and then deactivated gives false.
    return s && LOWORD(s->wParam) != WA_INACTIVE;
  }

  // Reads and dispatches messages as a program's loop does until `done` holds.
  bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
    // The tick count may wrap: from 0xFFFFFF00, 3000 ms later is 0xAB8, and the unsigned
    // difference cast to int is still 3000.
    const DWORD deadline = x11::tickCount() + static_cast<DWORD>(timeoutMs);
    for (;;) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        // Checked after each message, so pumping stops right at the one that fulfils the condition
        // and later messages stay queued.
        if (done()) return true;
      }
      // Checked with no message too, because a condition may depend on server state alone.
      if (done()) return true;
      const int left = static_cast<int>(deadline - x11::tickCount());
      if (left <= 0) return false;
      XSync(user_, False);
      // Waits at most 20 ms at a time, so such conditions are polled even when no event arrives.
      x11::waitForConnection(std::min(left, 20));
    }
  }

  void pumpFor(int ms) {
    pumpUntil([] { return false; }, ms);
  }

  // Waits until a message `msg` waits in the queue, taking nothing out.
  bool waitForQueued(UINT msg, MSG& out, int timeoutMs = 3000) {
    const DWORD deadline = x11::tickCount() + static_cast<DWORD>(timeoutMs);
    while (!PeekMessageA(&out, nullptr, msg, msg, PM_NOREMOVE)) {
      const int left = static_cast<int>(deadline - x11::tickCount());
      if (left <= 0) return false;
      XSync(user_, False);
      x11::waitForConnection(std::min(left, 20));
    }
    return true;
  }

  // Counts from the last time seen() was cleared, so earlier messages count too. To wait for a new
  // one, clear the list or raise the count.
  bool waitForSeen(HWND hwnd, UINT msg, int count = 1) {
    return pumpUntil([&] { return countSeen(hwnd, msg) >= count; });
  }

  // The user's hands.
  void key(KeySym keysym, bool down) {
    // The keycode names a physical key without modifiers: XK_a and XK_A press the same one, and
    // Shift must be pressed separately.
    const KeyCode code = XKeysymToKeycode(user_, keysym);
    ASSERT_NE(code, 0) << "no key for keysym " << keysym;
    XTestFakeKeyEvent(user_, code, down, CurrentTime);
    XSync(user_, False);
    if (down) {
      held_.push_back(keysym);
    } else {
      held_.erase(std::remove(held_.begin(), held_.end(), keysym), held_.end());
    }
  }
  void tap(KeySym keysym) {
    key(keysym, true);
    key(keysym, false);
  }
  void button(unsigned int number, bool down) {
    XTestFakeButtonEvent(user_, number, down, CurrentTime);
    XSync(user_, False);
    if (down) {
      heldButtons_.push_back(number);
    } else {
      heldButtons_.erase(std::remove(heldButtons_.begin(), heldButtons_.end(), number),
                         heldButtons_.end());
    }
  }
  void movePointer(int x, int y) {
    // Screen -1 means the one the pointer is on.
    XTestFakeMotionEvent(user_, -1, x, y, CurrentTime);
    XSync(user_, False);
  }
  void releaseEverything() {
    // Loops over a copy, because key() erases from held_ as it releases.
    for (KeySym k : std::vector<KeySym>(held_)) key(k, false);
    for (unsigned int b : std::vector<unsigned int>(heldButtons_)) button(b, false);
  }

  // Where the server has the window, on the screen.
  Geometry serverGeometry(::Window window) {
    ::Window rootWindow = 0, child = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    // Makes the server process the program's own pending requests before the other connection
    // asks.
    XSync(x11::display(), False);
    if (!XGetGeometry(user_, window, &rootWindow, &x, &y, &width, &height, &border, &depth)) {
      return Geometry{-1, -1, -1, -1};
    }
    // XGetGeometry gives a position relative to the parent, which may be a window manager's frame,
    // so x and y are replaced by root coordinates.
    XTranslateCoordinates(user_, window, rootWindow, 0, 0, &x, &y, &child);
    return Geometry{x, y, static_cast<int>(width), static_cast<int>(height)};
  }

  bool waitForGeometry(::Window window, const Geometry& wanted) {
    return pumpUntil([&] { return serverGeometry(window) == wanted; });
  }

  Display* user_ = nullptr;
  std::vector<HWND> created_;
  std::vector<KeySym> held_;
  std::vector<unsigned int> heldButtons_;
};

}  // namespace x11test
