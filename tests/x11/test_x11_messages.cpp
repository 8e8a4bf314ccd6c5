// The message queue: order of posted messages, input and WM_QUIT, filters, waiting without
// spinning, dispatch, and the nested GetMessageA loop that closes a dummy window.
// clang-format off
#include "tests/x11/x11_test_support.h"  // first: it orders GoogleTest, Win32 and X11
// clang-format on

#include <sys/resource.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

// GCC takes the replaced operators below for a mismatch with the library's own.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

// Drives the message queue from the test's own thread, from other threads and through X input, and
// checks what comes out and in which order. Most tests post messages and compare the list that
// drain() takes; the waiting tests measure elapsed and processor time to tell sleep from spinning.
// The counter here is shared with the replaced operator new, and the idle-queue test reads it
// before and after its loop.
std::atomic<long> allocations{0};

}  // namespace

// Counts the program's own allocations (for the check that an idle queue allocates nothing).
void* operator new(std::size_t size) {
  // Relaxed order is enough, because the counter guards no other data.
  allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like a failure here, so a request for zero bytes
  // asks for one.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
// The sized form is replaced as well, so that either way of deleting ends in free(), the partner
// of the malloc() above.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using x11test::seen;

constexpr UINT kFirst = WM_USER + 1, kSecond = WM_USER + 2, kThird = WM_USER + 3;

class X11Messages : public x11test::X11Test {
 protected:
  // Takes what matches without dispatching it, so no window procedure runs for these posted
  // messages. The default arguments filter nothing. A WM_QUIT is listed like the rest, and its
  // exit code is kept in quitCode_.
  std::vector<UINT> drain(HWND filter = nullptr, UINT first = 0, UINT last = 0) {
    std::vector<UINT> order;
    MSG msg;
    while (PeekMessageA(&msg, filter, first, last, PM_REMOVE)) {
      order.push_back(msg.message);
      if (msg.message == WM_QUIT) quitCode_ = static_cast<int>(msg.wParam);
    }
    return order;
  }

  // Adds user and system time of the whole process, all threads included: 1 s and 250000
  // microseconds give 1.25.
  static double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  }

  // Stays -1 until drain() takes a quit message.
  int quitCode_ = -1;
};

TEST_F(X11Messages, QuitComesAfterThePostedMessages) {
  HWND hwnd = create();
  ASSERT_NE(hwnd, nullptr);
  // Uses up whatever creating the window has queued, so that the exact list compared below holds
  // just the messages posted here.
  pumpFor(20);
  PostMessageA(hwnd, kFirst, 0, 0);
  PostMessageA(nullptr, kSecond, 0, 0);
  PostQuitMessage(7);
  PostMessageA(hwnd, kThird, 0, 0);  // posted after the quit, still retrieved before it
  EXPECT_EQ(drain(), (std::vector<UINT>{kFirst, kSecond, kThird, WM_QUIT}));
  EXPECT_EQ(quitCode_, 7);
  EXPECT_TRUE(drain().empty()) << "the quit message is taken once";
}

TEST_F(X11Messages, GetMessageReturnsZeroForQuit) {
  PostMessageA(nullptr, kFirst, 1, 2);
  PostQuitMessage(3);
  MSG msg;
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, kFirst);
  EXPECT_EQ(msg.wParam, 1u);
  EXPECT_EQ(msg.lParam, 2);
  // The quit still fills in the message, so its exit code can be read although the result is zero.
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(X11Messages, QuitComesBeforeInputAlreadyQueued) {
  HWND hwnd = createActiveWindow();
  key(XK_space, true);
  MSG msg;
  // The key must already be in the queue before the quit is posted, or the test would not show
  // which of them goes first.
  ASSERT_TRUE(waitForQueued(WM_KEYDOWN, msg));
  PostQuitMessage(0);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_TRUE(PeekMessageA(&msg, hwnd, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE))
      << "the input waits behind it";
  key(XK_space, false);
}

TEST_F(X11Messages, NoRemoveLeavesTheMessage) {
  PostMessageA(nullptr, kFirst, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  // The second look would fail if the first one had removed the message.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(drain(), (std::vector<UINT>{kFirst}));
}

TEST_F(X11Messages, FiltersByWindowAndRange) {
  HWND a = create(), b = create();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  pumpFor(20);
  PostMessageA(a, kFirst, 0, 0);
  PostMessageA(b, kSecond, 0, 0);
  PostMessageA(nullptr, kThird, 0, 0);
  PostQuitMessage(0);
  // A window filter does not hold back the quit: it comes out here with b's message, which is why
  // another is posted for the next step.
  EXPECT_EQ(drain(b), (std::vector<UINT>{kSecond, WM_QUIT}));
  PostQuitMessage(0);
  EXPECT_EQ(drain(reinterpret_cast<HWND>(-1), kThird, kThird), (std::vector<UINT>{kThird}))
      << "-1 takes thread messages; a range without WM_QUIT leaves the quit";
  // What is left is a's message, which neither filter matched, and the second quit.
  EXPECT_EQ(drain(), (std::vector<UINT>{kFirst, WM_QUIT}));
}

TEST_F(X11Messages, PostingToAnUnknownWindowFails) {
  HWND hwnd = create();
  // The handle was valid once, so this covers a window that is gone rather than a made-up value.
  DestroyWindow(hwnd);
  EXPECT_FALSE(PostMessageA(hwnd, kFirst, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(X11Messages, DestroyingAWindowDropsItsMessages) {
  HWND a = create(), b = create();
  pumpFor(20);
  PostMessageA(a, kFirst, 0, 0);
  PostMessageA(b, kSecond, 0, 0);
  DestroyWindow(a);
  EXPECT_EQ(drain(), (std::vector<UINT>{kSecond}));
}

TEST_F(X11Messages, DispatchAndSendCallTheProcedure) {
  HWND hwnd = create();
  // The hook answers kFirst with twice its wParam, so 21 must come back as 42 and 5 as 10, which
  // shows that the procedure's result reaches the caller.
  x11test::procedureHook() = [](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT& result) {
    if (msg != kFirst) return false;
    result = static_cast<LRESULT>(wParam * 2);
    return true;
  };
  MSG msg{hwnd, kFirst, 21, 0, 0, {}};
  EXPECT_EQ(DispatchMessageA(&msg), 42);
  EXPECT_EQ(SendMessageA(hwnd, kFirst, 5, 0), 10);
  msg.hwnd = nullptr;
  EXPECT_EQ(DispatchMessageA(&msg), 0) << "thread messages go to no procedure";
}

TEST_F(X11Messages, WaitMessageReturnsForAPostedMessage) {
  PostMessageA(nullptr, kFirst, 0, 0);
  EXPECT_TRUE(WaitMessage());
  EXPECT_EQ(drain(), (std::vector<UINT>{kFirst}));
}

TEST_F(X11Messages, WaitMessageSleepsUntilAnXEventArrives) {
  HWND hwnd = createActiveWindow();
  drain();
  // The thread opens a connection of its own and leaves the one being waited on alone.
  // XCloseDisplay sends the buffered key events, so no separate flush is needed.
  std::thread user([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Display* d = XOpenDisplay(nullptr);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_a), True, CurrentTime);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_a), False, CurrentTime);
    XCloseDisplay(d);
  });
  const double cpuBefore = cpuSeconds();
  const DWORD before = x11::tickCount();
  EXPECT_TRUE(WaitMessage());
  const DWORD waited = x11::tickCount() - before;
  const double cpu = cpuSeconds() - cpuBefore;
  user.join();
  // The thread starts its 300 ms before the clock is read, so the limit leaves 50 ms of slack.
  EXPECT_GE(waited, 250u) << "returned before the key was pressed";
  // A loop that spun through the wait would use about 0.3 s of processor time.
  EXPECT_LT(cpu, 0.1) << "spun while waiting";
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(msg.hwnd, hwnd);
}

TEST_F(X11Messages, PostFromAnotherThreadEndsTheWait) {
  HWND hwnd = createActiveWindow();
  drain();
  // No X input is involved: the post itself has to wake the sleeping thread.
  std::thread poster([hwnd] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
  });
  EXPECT_TRUE(WaitMessage());
  poster.join();
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));
  EXPECT_EQ(msg.hwnd, hwnd);
}

TEST_F(X11Messages, IdleQueueAllocatesNothing) {
  createActiveWindow();
  // Lets the work of start-up and activation finish, so that its allocations fall before the first
  // count.
  pumpFor(50);
  BYTE keys[256];
  MSG msg;
  const long before = allocations.load();
  // Just allocations through operator new are counted; memory that a C library takes with malloc()
  // directly does not show.
  for (int i = 0; i < 1000; ++i) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    GetKeyboardState(keys);
  }
  EXPECT_EQ(allocations.load(), before);
}

// How the framework closes its dummy windows: WM_CLOSE posted, then GetMessageA until the quit
// that WM_DESTROY posts. Messages of the main window queued meanwhile reach it on the way.
TEST_F(X11Messages, NestedLoopClosesADummyWindow) {
  HWND main = create();
  ASSERT_NE(main, nullptr);
  WNDCLASSEXA c{};
  c.cbSize = sizeof(WNDCLASSEXA);
  c.style = CS_OWNDC;
  // WM_CLOSE falls through to DefWindowProcA, which destroys the window; the WM_DESTROY this sends
  // posts the quit that ends the loop.
  c.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (msg == WM_DESTROY) {
      PostQuitMessage(0);
      return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  };
  c.hInstance = GetModuleHandleA(nullptr);
  c.lpszClassName = "DummyGLWindowClass";
  ASSERT_NE(RegisterClassExA(&c), 0);
  HWND dummy = CreateWindowExA(0, "DummyGLWindowClass", "", WS_OVERLAPPEDWINDOW, 0, 0, 0, 0,
                               nullptr, nullptr, c.hInstance, nullptr);
  ASSERT_NE(dummy, nullptr);
  // Queued ahead of the close, so the nested loop has to deliver it to the main window first.
  PostMessageA(main, kFirst, 0, 0);
  PostMessageA(dummy, WM_CLOSE, 0, 0);
  MSG msg;
  int loops = 0;
  // Both a quit (0) and an error (-1) end the loop, and the count stops one that keeps receiving
  // messages without a quit.
  while (GetMessageA(&msg, nullptr, 0, 0) > 0 && ++loops < 100) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_FALSE(IsWindow(dummy));
  EXPECT_EQ(x11test::countSeen(main, kFirst), 1);
  // A class cannot be unregistered while a window of it exists, so this also confirms that the
  // dummy is gone.
  EXPECT_TRUE(UnregisterClassA("DummyGLWindowClass", c.hInstance));
  // A quit left behind would end the program's main loop as soon as it started.
  EXPECT_TRUE(drain().empty()) << "nothing is left for the main loop";
}

}  // namespace
