// Windows over X: classes, creation and its messages, the user-data slot, placement as the
// framework does it, the window manager's hints, showing, closing and full screen, and placement
// and activation against a manager that answers late, out of turn or not at all.
// clang-format off
#include "tests/x11/x11_test_support.h"  // first: it orders GoogleTest, Win32 and X11
// clang-format on

#include <X11/Xatom.h>
#include <poll.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

using x11test::Geometry;
using x11test::kClassName;
using x11test::kFullScreenStyle;
using x11test::kWindowedExStyle;
using x11test::kWindowedStyle;
using x11test::seen;

// A window manager of the test's own, on a connection and a thread of its own, for what a real
// one does only now and then: answering late, in its own order, or not at all. It maps what asks
// to be mapped (after `mapDelayMs`, if set) and carries out configure requests as ICCCM 4.1.5
// describes (the change, then a synthetic ConfigureNotify giving the place on the screen), unless
// it is holding them. It neither reparents nor speaks EWMH, so the program gives the focus
// itself. It cannot start where another manager runs.
class TestWindowManager {
 public:
  // Covers the tests that return early from a failed ASSERT: destroying a std::thread that is
  // still joinable ends the process.
  ~TestWindowManager() { stop(); }

  // Returns false if another manager runs or no display opens. After that the manager is in charge
  // until stop() or destruction, so it has to start before the windows it is to manage are made.
  bool start() {
    // The server lets one client at a time select SubstructureRedirectMask on the root; a second
    // would get an X error, so this is asked beforehand.
    if (x11::windowManagerRunning()) return false;
    display_ = XOpenDisplay(nullptr);
    if (!display_) return false;
    XSelectInput(display_, DefaultRootWindow(display_),
                 SubstructureRedirectMask | SubstructureNotifyMask);
    // The selection must be in force before the program maps or places anything, or those requests
    // would go past the manager.
    XSync(display_, False);
    thread_ = std::thread([this] { run(); });
    return x11::windowManagerRunning();
  }

  // May be called twice: after the join the thread is no longer joinable and the second call
  // returns.
  void stop() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(lock_);
      stopping_ = true;
    }
    // run() looks at the flag once a round and sleeps 5 ms at most, so the join is short. The
    // connection is closed after it because the thread uses it up to its end.
    thread_.join();
    XCloseDisplay(display_);
    display_ = nullptr;
  }

  // Applies to map requests read from now on; a window already waiting keeps the time it was
  // given.
  void setMapDelay(int ms) {
    onThread([&] { mapDelayMs_ = ms; });
  }
  // From now on (or no longer), once what the program has asked for so far is dealt with.
  void hold(bool holding = true) {
    XSync(x11::display(), False);
    // The order matters. The program's sync brought its requests to the server, this one brings
    // the resulting events into the manager's queue, and handleEvents() treats them under the old
    // setting before it changes. Otherwise an earlier placement could be held and spoil
    // heldCount(). Ending the hold does not carry out what is already held.
    onThread([&] {
      XSync(display_, False);
      handleEvents();
      holding_ = holding;
    });
  }
  // Carries out the `index`th request held (0: the oldest) and forgets it.
  void carryOutHeld(std::size_t index) {
    // The later requests move down by one, so carrying out two in order means passing 0 twice. A
    // failed ASSERT_LT leaves just this task, not the calling test.
    onThread([&] {
      ASSERT_LT(index, held_.size());
      carryOut(held_[index]);
      held_.erase(held_.begin() + static_cast<long>(index));
    });
  }
  std::size_t heldCount() {
    std::size_t n = 0;
    onThread([&] { n = held_.size(); });
    return n;
  }
  // Forgets the held requests without a word, leaving the windows as they are.
  void dropHeld() {
    onThread([&] { held_.clear(); });
  }
  // What the manager says of a window, true or not.
  void tell(::Window window, const Geometry& g) {
    // Nothing changes on the server: the event alone goes out, which lets a test feed the program
    // a stale account.
    onThread([&] { sendConfigureNotify(window, g); });
  }
  // The manager places a window of its own accord.
  void place(::Window window, const Geometry& g) {
    onThread([&] {
      XMoveResizeWindow(display_, window, g.x, g.y, static_cast<unsigned>(g.width),
                        static_cast<unsigned>(g.height));
      sendConfigureNotify(window, g);
    });
  }

 private:
  // Runs `task` on the manager's thread and waits for it, so that one thread alone uses the
  // manager's connection.
  void onThread(const std::function<void()>& task) {
    std::unique_lock<std::mutex> lock(lock_);
    bool done = false;
    tasks_.push_back([&] {
      task();
      // When the caller goes on, the server has already carried out what the task asked for.
      XSync(display_, False);
      // `done` changes under the lock the waiter checks it with, so the wake-up cannot fall
      // between its check and its sleep.
      std::lock_guard<std::mutex> doneLock(lock_);
      done = true;
      doneChanged_.notify_all();
    });
    doneChanged_.wait(lock, [&] { return done; });
  }

  // One round runs the waiting tasks, then the events, then the maps that have come due, and then
  // sleeps until there is more to read or 5 ms have passed.
  void run() {
    for (;;) {
      std::deque<std::function<void()>> tasks;
      {
        std::lock_guard<std::mutex> lock(lock_);
        if (stopping_) return;
        // Taken out under the lock but run without it, since a task locks `lock_` itself to report
        // that it is done.
        tasks.swap(tasks_);
      }
      for (auto& task : tasks) task();
      handleEvents();
      for (auto it = mapsDue_.begin(); it != mapsDue_.end();) {
        // The signed difference survives the tick counter's wrap: with a due time of 5 and a
        // present time of 0xFFFFFFF0 it is -21, so not yet due, where a plain comparison would say
        // long past.
        if (static_cast<int>(x11::tickCount() - it->first) < 0) {
          ++it;
          continue;
        }
        // The request comes from the client that holds the redirection, so the server maps the
        // window and does not send another MapRequest.
        XMapWindow(display_, it->second);
        it = mapsDue_.erase(it);
      }
      // poll() knows nothing of Xlib's output buffer; unflushed map requests would stay in it
      // while the thread sleeps.
      XFlush(display_);
      pollfd fd{ConnectionNumber(display_), POLLIN, 0};
      // The limit is needed because neither a new task nor a map coming due makes the connection
      // readable.
      poll(&fd, 1, 5);
    }
  }

  // XPending above zero means XNextEvent will not block. Other events, such as the notifications
  // the root selection brings, are read and dropped.
  void handleEvents() {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == MapRequest) {
        // Maps go through the list even without a delay: with 0 ms the window is due at once and
        // is mapped later in the same round.
        mapsDue_.push_back(
            {x11::tickCount() + static_cast<DWORD>(mapDelayMs_), event.xmaprequest.window});
      } else if (event.type == ConfigureRequest) {
        if (holding_) {
          held_.push_back(event.xconfigurerequest);
        } else {
          carryOut(event.xconfigurerequest);
        }
      }
    }
  }

  // Copies the fields without looking at which were set, since `value_mask` tells the server which
  // of them count.
  void carryOut(const XConfigureRequestEvent& request) {
    XWindowChanges changes{};
    changes.x = request.x;
    changes.y = request.y;
    changes.width = request.width;
    changes.height = request.height;
    changes.border_width = request.border_width;
    changes.sibling = request.above;
    changes.stack_mode = request.detail;
    XConfigureWindow(display_, request.window, static_cast<unsigned>(request.value_mask), &changes);
    ::Window rootWindow = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    // The geometry is read back because a request may name only some of the fields: a mere move
    // leaves width and height to be found out. The windows stay children of the root, so x and y
    // are places on the screen. No event is sent if the query fails.
    if (XGetGeometry(display_, request.window, &rootWindow, &x, &y, &width, &height, &border,
                     &depth)) {
      sendConfigureNotify(request.window,
                          Geometry{x, y, static_cast<int>(width), static_cast<int>(height)});
    }
  }

  // Tells the window's listeners about a geometry without setting it. The caller answers for
  // whether it is true: carryOut() reads it from the server, tell() passes on what it is given.
  void sendConfigureNotify(::Window window, const Geometry& g) {
    XEvent event{};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.event = window;
    event.xconfigure.window = window;
    event.xconfigure.x = g.x;
    event.xconfigure.y = g.y;
    event.xconfigure.width = g.width;
    event.xconfigure.height = g.height;
    XSendEvent(display_, window, False, StructureNotifyMask, &event);
  }

  // Opened by start() and closed by stop(); in between it belongs to the manager's thread.
  Display* display_ = nullptr;
  std::thread thread_;
  // Guards `tasks_`, `stopping_` and the `done` flag of a waiting onThread().
  std::mutex lock_;
  std::condition_variable doneChanged_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  // The manager's thread alone uses these.
  bool holding_ = false;
  int mapDelayMs_ = 0;
  // Oldest first, the order carryOutHeld() counts in.
  std::vector<XConfigureRequestEvent> held_;
  // The tick at which a window is to be mapped, and the window.
  std::vector<std::pair<DWORD, ::Window>> mapsDue_;
};

class X11Window : public x11test::X11Test {
 protected:
  // Reads up to 64 values of a property of any type. An absent property, or one whose format is
  // not 32, gives an empty list, so callers check the size before they index.
  std::vector<long> longProperty(::Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    XSync(x11::display(), False);  // the program's requests first
    if (XGetWindowProperty(user_, window, property, 0, 64, False, AnyPropertyType, &type, &format,
                           &count, &remaining, &data) == Success &&
        data && format == 32) {
      // Xlib hands out format 32 items as C longs, which are 8 bytes on 64-bit Linux, and not as
      // 32-bit integers.
      const long* list = reinterpret_cast<const long*>(data);
      values.assign(list, list + count);
    }
    if (data) XFree(data);
    return values;
  }

  // _NET_WM_STATE is a list of atoms, so the name is turned into an atom first and then looked for
  // among the values.
  bool hasNetWmState(::Window window, const char* state) {
    const Atom wanted = XInternAtom(user_, state, False);
    for (long value : longProperty(window, XInternAtom(user_, "_NET_WM_STATE", False))) {
      if (static_cast<Atom>(value) == wanted) return true;
    }
    return false;
  }

  Geometry screen() {
    return Geometry{0, 0, DisplayWidth(user_, DefaultScreen(user_)),
                    DisplayHeight(user_, DefaultScreen(user_))};
  }
};

TEST_F(X11Window, RegisterClassChecksSizeAndName) {
  WNDCLASSEXA c{};
  c.cbSize = 48;  // the 32-bit size
  c.lpfnWndProc = x11test::recordingProc;
  c.lpszClassName = "X11TestOtherClass";
  EXPECT_EQ(RegisterClassExA(&c), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  c.cbSize = sizeof(WNDCLASSEXA);
  // Class names are compared without regard to case, so this one is taken already.
  c.lpszClassName = "x11testwindowCLASS";  // the fixture's, in other case
  EXPECT_EQ(RegisterClassExA(&c), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));

  c.lpszClassName = "X11TestOtherClass";
  EXPECT_NE(RegisterClassExA(&c), 0);
  EXPECT_TRUE(UnregisterClassA("X11TestOtherClass", nullptr));
  // The second attempt fails because the first really removed the class.
  EXPECT_FALSE(UnregisterClassA("X11TestOtherClass", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
  EXPECT_NE(RegisterClassExA(&c), 0) << "a class can be registered again once it is gone";
  EXPECT_TRUE(UnregisterClassA("X11TestOtherClass", nullptr));
}

TEST_F(X11Window, ClassWithWindowsCannotBeUnregistered) {
  HWND hwnd = create();
  ASSERT_NE(hwnd, nullptr);
  // The refusal must leave the class whole: the same call succeeds below once the window is
  // destroyed.
  EXPECT_FALSE(UnregisterClassA(kClassName, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
  EXPECT_TRUE(DestroyWindow(hwnd));
  EXPECT_TRUE(UnregisterClassA(kClassName, nullptr));
  WNDCLASSEXA c{};
  c.cbSize = sizeof(WNDCLASSEXA);
  c.lpfnWndProc = x11test::recordingProc;
  c.lpszClassName = kClassName;
  ASSERT_NE(RegisterClassExA(&c), 0);  // for TearDown
}

TEST_F(X11Window, UnknownClassMakesNoWindow) {
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", kWindowedStyle, 0, 0, 10, 10, nullptr, nullptr,
                            nullptr, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST_F(X11Window, CreationSendsNcCreateThenCreateWithTheParameter) {
  int object = 0;
  LPVOID params[2] = {nullptr, nullptr};
  // The hook sees a message while it is being handled and returns false to let it take its normal
  // course. The user data is stored in WM_NCCREATE, the earliest message, and must still be there
  // when creation is over.
  x11test::procedureHook() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM lParam, LRESULT&) {
    if (msg == WM_NCCREATE) {
      params[0] = reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams;
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(params[0]));
    } else if (msg == WM_CREATE) {
      params[1] = reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams;
    }
    return false;
  };
  HWND hwnd = create(kWindowedStyle, kWindowedExStyle, 0, 0, 0, 0, &object);
  ASSERT_NE(hwnd, nullptr);
  std::vector<UINT> order;
  for (const auto& s : seen()) order.push_back(s.msg);
  // WM_SIZE and WM_MOVE are part of creation even though place and size are all 0.
  EXPECT_EQ(order, (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
  EXPECT_EQ(params[0], &object);
  EXPECT_EQ(params[1], &object);
  EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&object));
  EXPECT_FALSE(IsWindowVisible(hwnd)) << "created hidden";
}

TEST_F(X11Window, MinusOneFromCreateFailsCreation) {
  // Returning true makes `result` the answer to the message, so WM_CREATE alone is answered with
  // -1 here.
  x11test::procedureHook() = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT& result) {
    if (msg != WM_CREATE) return false;
    result = -1;
    return true;
  };
  EXPECT_EQ(create(), nullptr);
  ASSERT_GE(seen().size(), 2u);
  // create() returned no handle, so it is taken from the first message recorded. The window
  // existed by then and has to go through WM_DESTROY and WM_NCDESTROY like any other.
  const HWND failed = seen().front().hwnd;
  EXPECT_EQ(x11test::countSeen(failed, WM_DESTROY), 1);
  EXPECT_EQ(seen().back().msg, static_cast<UINT>(WM_NCDESTROY));
  EXPECT_FALSE(IsWindow(failed));
  EXPECT_EQ(x11::xwindow(failed), 0u);
}

TEST_F(X11Window, FalseFromNcCreateFailsCreation) {
  x11test::procedureHook() = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT& result) {
    if (msg != WM_NCCREATE) return false;
    result = FALSE;
    return true;
  };
  EXPECT_EQ(create(), nullptr);
  // Refused at the first message, the creation does not get as far as WM_CREATE.
  EXPECT_EQ(x11test::countSeen(seen().front().hwnd, WM_CREATE), 0);
}

TEST_F(X11Window, UserDataHoldsAWholePointer) {
  HWND hwnd = create();
  ASSERT_NE(hwnd, nullptr);
  // Needs more than 32 bits, so a slot that kept just the lower half would give back 0x9ABCDEF0.
  const LONG_PTR value = static_cast<LONG_PTR>(0x123456789ABCDEF0ull);
  EXPECT_EQ(SetWindowLongPtrA(hwnd, GWLP_USERDATA, value), 0);
  EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_USERDATA), value);
  EXPECT_EQ(SetWindowLongPtrA(hwnd, GWLP_USERDATA, 5), value) << "returns the previous value";
}

TEST_F(X11Window, StyleLongsFollowVisibilityAndTopmost) {
  HWND hwnd = create();
  ASSERT_NE(hwnd, nullptr);
  // The style starts without WS_VISIBLE; ShowWindow adds the bit below without touching the
  // others.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)), kWindowedStyle);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)), kWindowedExStyle);
  ShowWindow(hwnd, SW_SHOW);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)), kWindowedStyle | WS_VISIBLE);
  SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)),
            kWindowedExStyle | WS_EX_TOPMOST);
  // Writing 0 clears the other extended bits but not WS_EX_TOPMOST, which goes when HWND_NOTOPMOST
  // is asked for.
  SetWindowLongA(hwnd, GWL_EXSTYLE, 0);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)),
            static_cast<DWORD>(WS_EX_TOPMOST))
      << "only SetWindowPos changes the topmost state";
  SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindowLongA(hwnd, GWL_EXSTYLE), 0);
}

TEST_F(X11Window, ScreenMetricsAreTheXScreen) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screen().width);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), screen().height);
}

// The framework's createWindow: a 0 x 0 window, then a client area of half the screen, centred,
// through AdjustWindowRectEx and MoveWindow.
TEST_F(X11Window, FrameworkPlacementGivesHalfTheScreenCentred) {
  HWND hwnd = create();
  ASSERT_NE(hwnd, nullptr);
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  const int halfWidth = sw / 2, halfHeight = sh / 2;
  RECT rect;
  // On a 1920 x 1080 screen the halves are 960 and 540, so the rectangle runs from (480, 270) to
  // (1440, 810). Right and bottom are left and top plus the half, which keeps the size exact when
  // a division rounds.
  SetRect(&rect, (sw - halfWidth) / 2, (sh - halfHeight) / 2, (sw - halfWidth) / 2 + halfWidth,
          (sh - halfHeight) / 2 + halfHeight);
  AdjustWindowRectEx(&rect, kWindowedStyle, FALSE, kWindowedExStyle);
  MoveWindow(hwnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
  RECT client;
  ASSERT_TRUE(GetClientRect(hwnd, &client));
  EXPECT_EQ(client.right - client.left, halfWidth);
  EXPECT_EQ(client.bottom - client.top, halfHeight);
  // The window is still hidden and nothing has been pumped, so this WM_SIZE can have come from
  // MoveWindow itself.
  const x11test::Seen* size = x11test::lastSeen(hwnd, WM_SIZE);
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->lParam, static_cast<LPARAM>(halfWidth | (halfHeight << 16)))
      << "MoveWindow reports the new size at once";

  ShowWindow(hwnd, SW_SHOWDEFAULT);
  const Geometry centred{(sw - halfWidth) / 2, (sh - halfHeight) / 2, halfWidth, halfHeight};
  EXPECT_TRUE(waitForGeometry(x11::xwindow(hwnd), centred))
      << "the server has " << serverGeometry(x11::xwindow(hwnd)) << ", wanted " << centred;
  if (sw == 1920 && sh == 1080) {
    EXPECT_EQ(centred, (Geometry{480, 270, 960, 540}));
  }
  RECT window;
  GetWindowRect(hwnd, &window);
  // The window's rectangle begins where the server has the client area, so a window manager's
  // frame is no part of it.
  EXPECT_EQ(window.left, centred.x);
  EXPECT_EQ(window.top, centred.y);
}

TEST_F(X11Window, ZeroSizedWindowIsOnePixelOnTheServer) {
  HWND hwnd = create(WS_OVERLAPPEDWINDOW, 0);
  ASSERT_NE(hwnd, nullptr);
  RECT client, window;
  GetClientRect(hwnd, &client);
  GetWindowRect(hwnd, &window);
  EXPECT_EQ(client.right, 0);
  EXPECT_EQ(client.bottom, 0);
  EXPECT_EQ(window.right - window.left, 0);
  // X refuses windows of no width or height, so the server holds 1 x 1 while the Win32 calls go on
  // reporting 0.
  EXPECT_EQ(serverGeometry(x11::xwindow(hwnd)).width, 1);
  EXPECT_EQ(serverGeometry(x11::xwindow(hwnd)).height, 1);
}

TEST_F(X11Window, WindowedStyleCannotBeResizedOrMaximised) {
  HWND hwnd = create();
  ASSERT_NE(hwnd, nullptr);
  MoveWindow(hwnd, 100, 100, 640, 360, TRUE);
  const ::Window xw = x11::xwindow(hwnd);
  XSizeHints hints{};
  long supplied = 0;
  XSync(x11::display(), False);
  ASSERT_TRUE(XGetWMNormalHints(user_, xw, &hints, &supplied));
  EXPECT_TRUE(hints.flags & PMinSize);
  EXPECT_TRUE(hints.flags & PMaxSize);
  // Equal least and greatest sizes are how a window tells an X window manager that it cannot be
  // resized.
  EXPECT_EQ(hints.min_width, 640);
  EXPECT_EQ(hints.max_width, 640);
  EXPECT_EQ(hints.min_height, 360);
  EXPECT_EQ(hints.max_height, 360);
  // With StaticGravity a position means that of the client area itself, so a frame put around it
  // does not shift it.
  EXPECT_EQ(hints.win_gravity, StaticGravity);

  const auto motif = longProperty(xw, XInternAtom(user_, "_MOTIF_WM_HINTS", False));
  ASSERT_EQ(motif.size(), 5u);
  // Both are sets of bits, but numbered differently: bit 3 is minimise among the functions and the
  // title among the decorations.
  const long functions = motif[1], decorations = motif[2];
  EXPECT_FALSE(functions & (1 << 1)) << "resize";
  EXPECT_FALSE(functions & (1 << 4)) << "maximise";
  EXPECT_TRUE(functions & (1 << 3)) << "minimise";
  EXPECT_TRUE(functions & (1 << 5)) << "close";
  EXPECT_TRUE(decorations & (1 << 3)) << "title";
  EXPECT_TRUE(decorations & (1 << 5)) << "minimise button";
  EXPECT_FALSE(decorations & (1 << 6)) << "maximise button";
}

TEST_F(X11Window, ShowingActivates) {
  HWND hwnd = create();
  ASSERT_NE(hwnd, nullptr);
  MoveWindow(hwnd, 200, 200, 320, 200, TRUE);
  EXPECT_FALSE(ShowWindow(hwnd, SW_SHOWDEFAULT)) << "was hidden";
  EXPECT_TRUE(IsWindowVisible(hwnd));
  // As on Windows, the activation is done when ShowWindow returns.
  EXPECT_EQ(GetForegroundWindow(), hwnd);
  const x11test::Seen* activate = x11test::lastSeen(hwnd, WM_ACTIVATE);
  ASSERT_NE(activate, nullptr);
  EXPECT_EQ(activate->wParam, static_cast<WPARAM>(WA_ACTIVE));
  // The server's own focus events arrive during this time; they must not cause a second
  // WM_ACTIVATE.
  pumpFor(100);
  EXPECT_EQ(x11test::countSeen(hwnd, WM_ACTIVATE), 1) << "the X events repeat nothing";
  ::Window focus = 0;
  int revert = 0;
  // Asked over the user's connection, so this is the server's focus and not the program's belief
  // about it.
  XGetInputFocus(user_, &focus, &revert);
  EXPECT_EQ(focus, x11::xwindow(hwnd));
}

TEST_F(X11Window, AnotherWindowTakingTheFocusDeactivates) {
  HWND first = createActiveWindow();
  HWND second = create();
  ASSERT_NE(second, nullptr);
  MoveWindow(second, 10, 10, 200, 100, TRUE);
  ShowWindow(second, SW_SHOW);
  ASSERT_TRUE(waitForActivation(second));
  // The last WM_ACTIVATE counts, since the first window also received one when it became active.
  const x11test::Seen* last = x11test::lastSeen(first, WM_ACTIVATE);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->wParam, static_cast<WPARAM>(WA_INACTIVE));
}

TEST_F(X11Window, WmCloseDestroysThroughTheDefaultProcedure) {
  HWND hwnd = createActiveWindow();
  // Fetched beforehand, because a destroyed handle no longer leads to its X window.
  const ::Window xw = x11::xwindow(hwnd);
  PostMessageA(hwnd, WM_CLOSE, 0, 0);
  ASSERT_TRUE(waitForSeen(hwnd, WM_NCDESTROY));
  std::vector<UINT> tail;
  for (const auto& s : seen()) {
    // Picked out because losing the activation puts other messages between these.
    if (s.msg == WM_CLOSE || s.msg == WM_DESTROY || s.msg == WM_NCDESTROY) tail.push_back(s.msg);
  }
  EXPECT_EQ(tail, (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(IsWindow(hwnd));
  XWindowAttributes attributes;
  XSync(x11::display(), False);
  EXPECT_FALSE(XGetWindowAttributes(user_, xw, &attributes)) << "the X window is gone";
}

TEST_F(X11Window, CloseButtonArrivesAsWmClose) {
  HWND hwnd = createActiveWindow();
  XEvent event{};
  // The message a window manager sends when the close button is pressed: WM_PROTOCOLS with
  // WM_DELETE_WINDOW as its first value.
  event.xclient.type = ClientMessage;
  event.xclient.window = x11::xwindow(hwnd);
  event.xclient.message_type = XInternAtom(user_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(user_, "WM_DELETE_WINDOW", False));
  // With no event mask the server delivers the event to the client that created the window,
  // whatever that client has selected.
  XSendEvent(user_, x11::xwindow(hwnd), False, NoEventMask, &event);
  XSync(user_, False);
  ASSERT_TRUE(waitForSeen(hwnd, WM_DESTROY));
  EXPECT_EQ(x11test::countSeen(hwnd, WM_CLOSE), 1);
}

TEST_F(X11Window, DeviceContextIsOnePerWindow) {
  HWND a = create(), b = create();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  HDC dc = GetDC(a);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDC(a), dc);
  EXPECT_NE(GetDC(b), dc);
  EXPECT_EQ(x11::windowFromDC(dc), a);
  EXPECT_EQ(ReleaseDC(a, dc), 1);
  EXPECT_EQ(x11::windowFromDC(dc), a) << "the window's own DC outlives ReleaseDC";
  DestroyWindow(a);
  // The DC ends with its window, so the old handle leads nowhere and a new one is not given out.
  EXPECT_EQ(x11::windowFromDC(dc), nullptr);
  EXPECT_EQ(GetDC(a), nullptr);
}

// SetPixelFormat's child window: kept the client area's size, destroyed with the window.
TEST_F(X11Window, GlChildFollowsTheClientAreaAndDiesWithTheWindow) {
  HWND hwnd = create();
  ASSERT_NE(hwnd, nullptr);
  MoveWindow(hwnd, 50, 60, 300, 200, TRUE);
  Display* d = x11::display();
  // Made 10 x 10 on purpose: the 300 expected below can come from registering it alone.
  const ::Window child = XCreateSimpleWindow(d, x11::xwindow(hwnd), 0, 0, 10, 10, 0, 0, 0);
  XMapWindow(d, child);
  x11::setDrawable(hwnd, child, 3);
  EXPECT_EQ(x11::drawable(hwnd), child);
  EXPECT_EQ(x11::pixelFormat(hwnd), 3);
  EXPECT_EQ(serverGeometry(child).width, 300) << "sized when registered";

  // The two zeros are ignored because of SWP_NOMOVE.
  SetWindowPos(hwnd, nullptr, 0, 0, 400, 250, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(serverGeometry(child).width, 400);
  EXPECT_EQ(serverGeometry(child).height, 250);

  // A resize from outside the program (a window manager) arrives as ConfigureNotify.
  ShowWindow(hwnd, SW_SHOW);
  // The windowed style fixes the size through equal limits, and a manager would hold the window to
  // them. The limits are moved to 420 x 260 first so that the resize is let through.
  XSizeHints hints{};
  hints.flags = PMinSize | PMaxSize;
  hints.min_width = hints.max_width = 420;
  hints.min_height = hints.max_height = 260;
  XSetWMNormalHints(user_, x11::xwindow(hwnd), &hints);
  XResizeWindow(user_, x11::xwindow(hwnd), 420, 260);
  XSync(user_, False);
  // The child is checked after the wait because the program resizes it while handling the event,
  // not when the server resizes the window.
  ASSERT_TRUE(pumpUntil([&] {
    const x11test::Seen* s = x11test::lastSeen(hwnd, WM_SIZE);
    return s && s->lParam == static_cast<LPARAM>(420 | (260 << 16));
  })) << "WM_SIZE with the new client size";
  EXPECT_EQ(serverGeometry(child).width, 420);
  RECT client;
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, 420);

  // The child goes too, and the window must forget it: drawable() then gives 0.
  DestroyWindow(hwnd);
  XSync(x11::display(), False);
  XWindowAttributes attributes;
  EXPECT_FALSE(XGetWindowAttributes(user_, child, &attributes));
  EXPECT_EQ(x11::drawable(hwnd), 0u);
}

// The framework's toggleFullScreen, both ways.
TEST_F(X11Window, FullScreenRoundTrip) {
  HWND hwnd = createActiveWindow();
  const ::Window xw = x11::xwindow(hwnd);
  RECT saved;
  GetWindowRect(hwnd, &saved);
  const Geometry windowed{saved.left, saved.top, saved.right - saved.left,
                          saved.bottom - saved.top};
  // Waits until the server has the starting place, so that a late first placement is not taken for
  // part of the round trip.
  ASSERT_TRUE(waitForGeometry(xw, windowed));

  // The saved styles are the real ones of the shown window, WS_VISIBLE included, and are written
  // back as they are.
  const LONG savedExStyle = GetWindowLongA(hwnd, GWL_EXSTYLE);
  const LONG savedStyle = GetWindowLongA(hwnd, GWL_STYLE);
  SetWindowLongA(hwnd, GWL_EXSTYLE, 0);
  SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(kFullScreenStyle));
  // The first call brings the new styles and the topmost state into force without moving anything;
  // the second gives the window the screen's size.
  SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, sw, sh, SWP_SHOWWINDOW);

  RECT full;
  GetWindowRect(hwnd, &full);
  EXPECT_EQ(full.left, 0);
  EXPECT_EQ(full.top, 0);
  EXPECT_EQ(full.right, sw);
  EXPECT_EQ(full.bottom, sh);
  // GetWindowRect answers at once from the program's side, while the server may have to wait for a
  // window manager, hence a wait here and none above.
  EXPECT_TRUE(waitForGeometry(xw, screen())) << "server: " << serverGeometry(xw);
  const auto motif = longProperty(xw, XInternAtom(user_, "_MOTIF_WM_HINTS", False));
  ASSERT_EQ(motif.size(), 5u);
  EXPECT_EQ(motif[2], 0) << "no decorations";
  // These states are kept by a window manager; without one the geometry and the missing
  // decorations have to do.
  if (x11::windowManagerRunning()) {
    EXPECT_TRUE(pumpUntil([&] { return hasNetWmState(xw, "_NET_WM_STATE_FULLSCREEN"); }));
    EXPECT_TRUE(hasNetWmState(xw, "_NET_WM_STATE_ABOVE"));
  }
  // Waits for the latest WM_SIZE to carry this size, width in the low word and height in the high
  // one.
  auto lastSizeIs = [&](int width, int height) {
    return pumpUntil([&] {
      const x11test::Seen* size = x11test::lastSeen(hwnd, WM_SIZE);
      return size && size->lParam == static_cast<LPARAM>(width | (height << 16));
    });
  };
  EXPECT_TRUE(lastSizeIs(sw, sh)) << "WM_SIZE reports the screen";

  // The way back takes the same steps: styles, then the frame and the topmost state, then the
  // saved rectangle.
  SetWindowLongA(hwnd, GWL_EXSTYLE, savedExStyle);
  SetWindowLongA(hwnd, GWL_STYLE, savedStyle);
  SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
  SetWindowPos(hwnd, HWND_NOTOPMOST, saved.left, saved.top, saved.right - saved.left,
               saved.bottom - saved.top, SWP_SHOWWINDOW);
  RECT back;
  GetWindowRect(hwnd, &back);
  EXPECT_EQ(back.left, saved.left);
  EXPECT_EQ(back.top, saved.top);
  EXPECT_EQ(back.right, saved.right);
  EXPECT_EQ(back.bottom, saved.bottom);
  EXPECT_TRUE(waitForGeometry(xw, windowed)) << "server: " << serverGeometry(xw);
  pumpFor(200);  // late events from the window manager must not move it again
  EXPECT_EQ(serverGeometry(xw), windowed);
  GetWindowRect(hwnd, &back);
  EXPECT_EQ(back.left, saved.left);
  EXPECT_EQ(back.right, saved.right);
  EXPECT_EQ(GetWindowLongA(hwnd, GWL_EXSTYLE), savedExStyle) << "no longer topmost";
  if (x11::windowManagerRunning()) {
    EXPECT_FALSE(hasNetWmState(xw, "_NET_WM_STATE_FULLSCREEN"));
    EXPECT_FALSE(hasNetWmState(xw, "_NET_WM_STATE_ABOVE"));
  }
  EXPECT_TRUE(lastSizeIs(windowed.width, windowed.height));
}

// The place asked for last holds from the moment SetWindowPos returns. A manager's answers to
// earlier requests that arrive after it are history, and so are the manager's own accounts of
// the window that lag behind what it has done.
TEST_F(X11Window, LateAnswersToEarlierPlacementsDoNotUndoTheLatest) {
  TestWindowManager manager;
  if (!manager.start()) GTEST_SKIP() << "another window manager runs on this display";
  HWND hwnd = createActiveWindow();
  const ::Window xw = x11::xwindow(hwnd);
  const Geometry earlier{100, 100, 400, 300}, latest{200, 150, 500, 350};
  // Begins after the window is active, so the requests counted below come from the two MoveWindow
  // calls.
  manager.hold();
  MoveWindow(hwnd, earlier.x, earlier.y, earlier.width, earlier.height, TRUE);
  MoveWindow(hwnd, latest.x, latest.y, latest.width, latest.height, TRUE);
  // The program's view of the window, to be set against serverGeometry(), which is the server's.
  auto reported = [&] {
    RECT r;
    GetWindowRect(hwnd, &r);
    return Geometry{r.left, r.top, r.right - r.left, r.bottom - r.top};
  };
  EXPECT_EQ(reported(), latest) << "at once, before any answer";
  ASSERT_TRUE(pumpUntil([&] { return manager.heldCount() == 2; }));
  // Messages recorded from this index on came after both MoveWindow calls had returned.
  const std::size_t before = seen().size();

  manager.carryOutHeld(0);  // the earlier one, late: the server really has it there for a while
  pumpFor(150);
  EXPECT_EQ(reported(), latest) << "a passing state while the latest request is on its way";

  // Again index 0: the earlier request has been taken off the list.
  manager.carryOutHeld(0);  // the latest
  ASSERT_TRUE(waitForGeometry(xw, latest));
  pumpFor(100);
  EXPECT_EQ(reported(), latest);

  // The server keeps the window at (200, 150). A program that believed the event without asking
  // would report (100, 100).
  manager.tell(xw, earlier);  // the manager's account, behind the times
  pumpFor(150);
  EXPECT_EQ(reported(), latest) << "the server has the window where it was asked to be";
  EXPECT_EQ(serverGeometry(xw), latest);
  for (std::size_t i = before; i < seen().size(); ++i) {
    const UINT msg = seen()[i].msg;
    EXPECT_FALSE(seen()[i].hwnd == hwnd && (msg == WM_SIZE || msg == WM_MOVE))
        << "WM_SIZE and WM_MOVE came with MoveWindow, and only then";
  }
}

// What the manager decides becomes the window's once it has had time to answer: a place other
// than the one asked for, or no answer at all, which leaves the window where it was.
TEST_F(X11Window, APlacementTheManagerTurnsDownEndsWhereTheServerHasTheWindow) {
  TestWindowManager manager;
  if (!manager.start()) GTEST_SKIP() << "another window manager runs on this display";
  struct Case {
    const char* what;
    bool answered;
  };
  const Case cases[] = {{"answered with another place", true}, {"left unanswered", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND hwnd = createActiveWindow();
    const ::Window xw = x11::xwindow(hwnd);
    // `was` is what the server has before the request, and the place to return to if no answer
    // comes.
    const Geometry was = serverGeometry(xw), asked{300, 200, 400, 300}, decided{320, 240, 400, 300};
    manager.hold();
    MoveWindow(hwnd, asked.x, asked.y, asked.width, asked.height, TRUE);
    ASSERT_TRUE(pumpUntil([&] { return manager.heldCount() == 1; }));
    // Forgotten before the manager acts, so place() is its only word on the matter; in the
    // unanswered case nothing follows at all.
    manager.dropHeld();
    if (c.answered) manager.place(xw, decided);
    const Geometry expected = c.answered ? decided : was;
    // MoveWindow has already sent a WM_MOVE for (300, 200), so the wait is for a later one: to
    // (320, 240) if answered, otherwise back to the old place.
    EXPECT_TRUE(pumpUntil([&] {
      const x11test::Seen* move = x11test::lastSeen(hwnd, WM_MOVE);
      return move && move->lParam == static_cast<LPARAM>(expected.x | (expected.y << 16));
    })) << "WM_MOVE to where the server has the window: "
        << serverGeometry(xw);
    // Not waited for: by the time the WM_MOVE is seen, the latest WM_SIZE has to be right as well.
    const x11test::Seen* size = x11test::lastSeen(hwnd, WM_SIZE);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->lParam, static_cast<LPARAM>(expected.width | (expected.height << 16)));
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_EQ((Geometry{r.left, r.top, r.right - r.left, r.bottom - r.top}), expected);
    // Destroyed before the hold ends, so that the next case starts with no old window and with a
    // manager that carries out its first placement.
    DestroyWindow(hwnd);
    manager.hold(false);
  }
}

// ShowWindow waits a while for the manager to map the window; a manager slower than that still
// sees the window activated once it is mapped.
TEST_F(X11Window, AWindowMappedLateIsActivatedWhenItIsMapped) {
  TestWindowManager manager;
  if (!manager.start()) GTEST_SKIP() << "another window manager runs on this display";
  // Chosen to be longer than ShowWindow waits, so that the map comes after it has returned.
  manager.setMapDelay(1800);
  HWND hwnd = create();
  ASSERT_NE(hwnd, nullptr);
  MoveWindow(hwnd, 200, 200, 320, 200, TRUE);
  ShowWindow(hwnd, SW_SHOWDEFAULT);
  // Visible in the Win32 sense as soon as ShowWindow returns, whether or not the server has mapped
  // the window.
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_TRUE(waitForActivation(hwnd));
  // The wait that ran out and the later map must not each bring an activation.
  EXPECT_EQ(x11test::countSeen(hwnd, WM_ACTIVATE), 1);
}

// The focus moved by someone else: into the GL child, to PointerRoot with the pointer over the
// window (its keys would still go there, but no window was given the focus), and back. A window
// manager would give the focus back to the window at once, so with one only the child's steps
// are taken.
TEST_F(X11Window, TheServersFocusDecidesWhateverTheFocusEventsSay) {
  HWND hwnd = createActiveWindow();
  const ::Window xw = x11::xwindow(hwnd);
  Display* d = x11::display();
  const ::Window child = XCreateSimpleWindow(d, xw, 0, 0, 10, 10, 0, 0, 0);
  XMapWindow(d, child);
  x11::setDrawable(hwnd, child, 3);
  // The focus is set over another connection, and the server refuses it to a window that is not
  // yet viewable, so the child must be mapped there first.
  XSync(d, False);
  RECT r;
  GetWindowRect(hwnd, &r);
  // With the focus at PointerRoot, keys go to the window under the pointer. Placed here, the
  // pointer makes that step a real test.
  movePointer((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  struct Step {
    const char* what;
    ::Window focus;
    bool active;
  };
  const bool managed = x11::windowManagerRunning();
  // The order makes the focus go into the child both from the window itself, where nothing should
  // change, and from the root, where the window has to become active again.
  const Step steps[] = {{"the GL child", child, true},
                        {"PointerRoot", PointerRoot, false},
                        {"the window", xw, true},
                        {"the root", DefaultRootWindow(user_), false},
                        {"the GL child from outside", child, true}};
  for (const Step& step : steps) {
    if (managed && !step.active) continue;
    SCOPED_TRACE(step.what);
    XSetInputFocus(user_, step.focus, RevertToParent, CurrentTime);
    XSync(user_, False);
    // Both must agree: what GetForegroundWindow says and what the last activation messages told
    // the window.
    EXPECT_TRUE(pumpUntil([&] {
      return (GetForegroundWindow() == hwnd) == step.active && activeSeen(hwnd) == step.active;
    }));
    // Focus events can come in groups; a later one must not turn the answer round.
    pumpFor(50);
    EXPECT_EQ(GetForegroundWindow() == hwnd, step.active) << "and it stays so";
  }
}

// Minimised at once, as on Windows; a window manager iconifies it, and without one it is
// unmapped until it is shown again.
TEST_F(X11Window, MinimisingAndRestoring) {
  HWND hwnd = createActiveWindow();
  const ::Window xw = x11::xwindow(hwnd);
  ShowWindow(hwnd, SW_MINIMIZE);
  // Read without pumping: ShowWindow itself has to send the message, with a size of 0 x 0.
  const x11test::Seen* size = x11test::lastSeen(hwnd, WM_SIZE);
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->wParam, static_cast<WPARAM>(SIZE_MINIMIZED));
  EXPECT_EQ(size->lParam, 0);
  EXPECT_TRUE(GetWindowLongA(hwnd, GWL_STYLE) & WS_MINIMIZE);
  EXPECT_TRUE(IsWindowVisible(hwnd)) << "a minimised window is still a visible one";
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  // The server's side is waited for, since a window manager may take its time to iconify the
  // window.
  EXPECT_TRUE(pumpUntil([&] {
    XWindowAttributes attributes;
    return XGetWindowAttributes(user_, xw, &attributes) && attributes.map_state != IsViewable;
  })) << "out of sight";
  pumpFor(100);
  EXPECT_TRUE(GetWindowLongA(hwnd, GWL_STYLE) & WS_MINIMIZE) << "the X events agree";

  ShowWindow(hwnd, SW_RESTORE);
  size = x11test::lastSeen(hwnd, WM_SIZE);
  EXPECT_EQ(size->wParam, static_cast<WPARAM>(SIZE_RESTORED));
  RECT client;
  GetClientRect(hwnd, &client);
  // Compared with the client area as it now is, so the restored size and the one reported by
  // WM_SIZE cannot differ. The check below rules out that both are 0.
  EXPECT_EQ(size->lParam, static_cast<LPARAM>(client.right | (client.bottom << 16)));
  EXPECT_GT(client.right, 0);
  EXPECT_FALSE(GetWindowLongA(hwnd, GWL_STYLE) & WS_MINIMIZE);
  EXPECT_TRUE(waitForActivation(hwnd));
}

// The focus events of a minimisation still on their way must not undo a restore that came first
// (a deactivated full-screen window would minimise itself again).
TEST_F(X11Window, RestoringAtOnceIsNotUndoneByLateFocusEvents) {
  HWND hwnd = createActiveWindow();
  ShowWindow(hwnd, SW_MINIMIZE);
  ShowWindow(hwnd, SW_RESTORE);
  // Nothing has been pumped since the minimisation, so its focus events may still be unread while
  // the window is already in the foreground again.
  ASSERT_EQ(GetForegroundWindow(), hwnd);
  // Messages from this index on are those the late events cause.
  const std::size_t restoredAt = seen().size();
  pumpFor(300);
  EXPECT_EQ(GetForegroundWindow(), hwnd);
  // A window manager may really iconify the window and then restore it, in that order.
  if (x11::windowManagerRunning()) return;
  for (std::size_t i = restoredAt; i < seen().size(); ++i) {
    EXPECT_FALSE(seen()[i].msg == WM_ACTIVATE && LOWORD(seen()[i].wParam) == WA_INACTIVE)
        << "deactivated after the restore";
  }
}

// DestroyWindow hides the window, then takes the activation away, then destroys it.
TEST_F(X11Window, DestroyingTheActiveWindowHidesItFirst) {
  HWND hwnd = createActiveWindow();
  // Starts as true so that the test also fails if no deactivation comes.
  bool visibleWhenDeactivated = true;
  x11test::procedureHook() = [&](HWND h, UINT msg, WPARAM wParam, LPARAM, LRESULT&) {
    if (msg == WM_ACTIVATE && wParam == WA_INACTIVE) visibleWhenDeactivated = IsWindowVisible(h);
    return false;
  };
  // Leaves out what creation and activation recorded, so the list below holds the destruction
  // alone.
  seen().clear();
  DestroyWindow(hwnd);
  std::vector<UINT> order;
  for (const auto& s : seen()) order.push_back(s.msg);
  // The window hears of losing the activation and the focus while its handle still works, and
  // WM_NCDESTROY is the last message.
  EXPECT_EQ(order, (std::vector<UINT>{WM_ACTIVATE, WM_KILLFOCUS, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(visibleWhenDeactivated);
  EXPECT_EQ(GetForegroundWindow(), nullptr);
}

}  // namespace
