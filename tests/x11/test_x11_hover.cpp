// WM_MOUSEHOVER on the X server: the pointer, moved by XTest as a person's hand moves it, resting
// in the hover rectangle for the hover time, moving out of it, leaving the window; and the
// message wait that wakes for it with nothing else arriving.
// clang-format off
#include "tests/x11/x11_test_support.h"  // first: it orders GoogleTest, Win32 and X11
// clang-format on

#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using x11test::countSeen;
using x11test::lastSeen;
using x11test::seen;

constexpr UINT kWatchdog = WM_USER + 7;

class X11Hover : public x11test::X11Test {
 protected:
  // A shown, active pop-up at (200, 150), 300 x 200, with the pointer resting at (300, 250):
  // (100, 100) in its client area.
  HWND createWindowUnderPointer() {
    HWND hwnd = create(WS_POPUP, 0, 200, 150, 300, 200);
    if (!hwnd) return nullptr;
    ShowWindow(hwnd, SW_SHOW);
    EXPECT_TRUE(waitForActivation(hwnd));
    movePointer(300, 250);
    EXPECT_TRUE(waitForSeen(hwnd, WM_MOUSEMOVE));
    pumpFor(30);
    seen().clear();
    return hwnd;
  }

  static bool track(HWND hwnd, DWORD flags, DWORD hoverTime) {
    TRACKMOUSEEVENT t{sizeof(t), flags, hwnd, hoverTime};
    return TrackMouseEvent(&t) != FALSE;
  }

  static TRACKMOUSEEVENT queried() {
    TRACKMOUSEEVENT q{sizeof(q), TME_QUERY, nullptr, 0};
    EXPECT_TRUE(TrackMouseEvent(&q));
    return q;
  }

  static POINT hoverPoint(HWND hwnd) {
    const x11test::Seen* s = lastSeen(hwnd, WM_MOUSEHOVER);
    if (!s) return POINT{-1, -1};
    return POINT{GET_X_LPARAM(s->lParam), GET_Y_LPARAM(s->lParam)};
  }

  static double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  }
};

// Posts kWatchdog to the window after three seconds unless stopped first: a wait that never
// wakes for the hover ends with it, and the test fails rather than hangs.
class Watchdog {
 public:
  explicit Watchdog(HWND hwnd)
      : thread_([this, hwnd] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!stop_.wait_for(lock, std::chrono::seconds(3), [this] { return stopped_; })) {
            PostMessageA(hwnd, kWatchdog, 0, 0);
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    stop_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopped_ = false;
  std::thread thread_;
};

TEST_F(X11Hover, ThePointerRestingPostsOneHoverWhereItRestsWithTheKeysHeld) {
  HWND hwnd = createWindowUnderPointer();
  ASSERT_NE(hwnd, nullptr);
  const struct {
    const char* name;
    KeySym key;           // held while hovering (0: none)
    unsigned int button;  // held while hovering (0: none)
    WPARAM keys;
  } cases[] = {
      {"nothing held", 0, 0, 0},
      {"Shift", XK_Shift_L, 0, MK_SHIFT},
      {"Control", XK_Control_L, 0, MK_CONTROL},
      {"the left button", 0, 1, MK_LBUTTON},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.key) key(c.key, true);
    if (c.button) button(c.button, true);
    pumpFor(50);
    seen().clear();
    ASSERT_TRUE(track(hwnd, TME_HOVER | TME_LEAVE, 100));
    ASSERT_TRUE(pumpUntil([&] { return countSeen(hwnd, WM_MOUSEHOVER) == 1; }));
    const x11test::Seen* hover = lastSeen(hwnd, WM_MOUSEHOVER);
    EXPECT_EQ(hover->wParam, c.keys);
    EXPECT_EQ(hoverPoint(hwnd).x, 100) << "client coordinates";
    EXPECT_EQ(hoverPoint(hwnd).y, 100);
    EXPECT_EQ(queried().dwFlags, static_cast<DWORD>(TME_LEAVE)) << "hover tracking ends";
    pumpFor(300);
    EXPECT_EQ(countSeen(hwnd, WM_MOUSEHOVER), 1) << "one message: the program asks again";
    releaseEverything();
  }
}

TEST_F(X11Hover, TheHoverComesNoSoonerThanTheTimeAskedFor) {
  HWND hwnd = createWindowUnderPointer();
  ASSERT_NE(hwnd, nullptr);
  const DWORD asked = x11::tickCount();
  ASSERT_TRUE(track(hwnd, TME_HOVER, 700));
  const TRACKMOUSEEVENT q = queried();
  EXPECT_EQ(q.dwFlags, static_cast<DWORD>(TME_HOVER));
  EXPECT_EQ(q.hwndTrack, hwnd);
  EXPECT_EQ(q.dwHoverTime, 700u);
  ASSERT_TRUE(pumpUntil([&] { return countSeen(hwnd, WM_MOUSEHOVER) == 1; }));
  EXPECT_GE(x11::tickCount() - asked, 700u);
  EXPECT_EQ(queried().dwFlags, 0u) << "nothing tracked any more";
  EXPECT_EQ(queried().hwndTrack, nullptr);
}

TEST_F(X11Hover, HoverTimesPastWhatAnIntCountsAreFarAhead) {
  HWND hwnd = createWindowUnderPointer();
  ASSERT_NE(hwnd, nullptr);
  for (DWORD time : {DWORD{0x7FFFFFFF}, DWORD{0x80000000}, DWORD{0xFFFFFFFE}}) {
    SCOPED_TRACE(time);
    ASSERT_TRUE(track(hwnd, TME_HOVER, time));
    EXPECT_EQ(queried().dwHoverTime, time);
    pumpFor(200);
    EXPECT_EQ(countSeen(hwnd, WM_MOUSEHOVER), 0);
  }
  ASSERT_TRUE(track(hwnd, TME_HOVER, 50));
  EXPECT_TRUE(pumpUntil([&] { return countSeen(hwnd, WM_MOUSEHOVER) == 1; }));
}

TEST_F(X11Hover, MovesBeyondTheRectangleKeepTheHoverAwayUntilThePointerRests) {
  HWND hwnd = createWindowUnderPointer();
  ASSERT_NE(hwnd, nullptr);
  // The time is long beside the moves' pace, so that no slow step looks like a rest.
  ASSERT_TRUE(track(hwnd, TME_HOVER, 1000));
  for (int step = 1; step <= 12; ++step) {
    movePointer(300 + 3 * step, 250);  // 3 pixels: out of the 4 x 4 rectangle each time
    pumpFor(50);
  }
  const DWORD stopped = x11::tickCount();
  EXPECT_EQ(countSeen(hwnd, WM_MOUSEHOVER), 0) << "the pointer kept moving";
  ASSERT_TRUE(pumpUntil([&] { return countSeen(hwnd, WM_MOUSEHOVER) == 1; }));
  EXPECT_GE(x11::tickCount() - stopped, 900u) << "the wait starts again at the last move";
  EXPECT_EQ(hoverPoint(hwnd).x, 136) << "where the pointer rests";
  EXPECT_EQ(hoverPoint(hwnd).y, 100);
}

TEST_F(X11Hover, SmallMovesInsideTheRectangleStillHover) {
  HWND hwnd = createWindowUnderPointer();
  ASSERT_NE(hwnd, nullptr);
  ASSERT_TRUE(track(hwnd, TME_HOVER, 300));
  // Never still, never more than 2 pixels from where tracking began.
  const POINT wiggle[] = {{302, 250}, {302, 252}, {298, 248}, {300, 251}, {301, 249}};
  int moves = 0;
  const DWORD deadline = x11::tickCount() + 3000;
  while (countSeen(hwnd, WM_MOUSEHOVER) == 0 && static_cast<int>(deadline - x11::tickCount()) > 0) {
    const POINT p = wiggle[moves++ % 5];
    movePointer(p.x, p.y);
    pumpFor(20);
  }
  ASSERT_EQ(countSeen(hwnd, WM_MOUSEHOVER), 1)
      << "moves within the rectangle started the wait again";
  EXPECT_GE(moves, 5) << "the pointer moved while the hover was due";
  const POINT at = hoverPoint(hwnd);
  EXPECT_LE(std::abs(at.x - 100), 2) << at.x;
  EXPECT_LE(std::abs(at.y - 100), 2) << at.y;
}

TEST_F(X11Hover, CancellingOrLeavingEndsHoverTracking) {
  HWND hwnd = createWindowUnderPointer();
  ASSERT_NE(hwnd, nullptr);
  ASSERT_TRUE(track(hwnd, TME_HOVER | TME_LEAVE, 200));
  ASSERT_TRUE(track(hwnd, TME_CANCEL | TME_HOVER, 0));
  EXPECT_EQ(queried().dwFlags, static_cast<DWORD>(TME_LEAVE)) << "leave tracking stays";
  pumpFor(500);
  EXPECT_EQ(countSeen(hwnd, WM_MOUSEHOVER), 0) << "cancelled";

  // Out of the window before the time is up, and back in: tracking ended on the way out.
  ASSERT_TRUE(track(hwnd, TME_HOVER, 300));
  movePointer(50, 50);
  ASSERT_TRUE(waitForSeen(hwnd, WM_MOUSELEAVE));
  EXPECT_EQ(queried().dwFlags, 0u);
  movePointer(300, 250);
  pumpFor(700);
  EXPECT_EQ(countSeen(hwnd, WM_MOUSEHOVER), 0) << "the pointer left the window";

  // Hover tracking alone ends on the way out too, with no WM_MOUSELEAVE.
  seen().clear();
  ASSERT_TRUE(track(hwnd, TME_HOVER, 300));
  movePointer(50, 50);
  pumpFor(100);
  EXPECT_EQ(queried().dwFlags, 0u);
  movePointer(300, 250);
  pumpFor(700);
  EXPECT_EQ(countSeen(hwnd, WM_MOUSEHOVER), 0);
  EXPECT_EQ(countSeen(hwnd, WM_MOUSELEAVE), 0);
}

TEST_F(X11Hover, AskedForWithThePointerOutsideNoHoverComes) {
  HWND hwnd = createWindowUnderPointer();
  ASSERT_NE(hwnd, nullptr);
  movePointer(50, 50);
  pumpFor(100);
  ASSERT_TRUE(track(hwnd, TME_HOVER, 100));
  pumpFor(400);
  EXPECT_EQ(countSeen(hwnd, WM_MOUSEHOVER), 0);
}

// A loop that sleeps in GetMessageA or WaitMessage gets the hover when it is due, with nothing
// else arriving to wake it, and sleeps meanwhile.
TEST_F(X11Hover, TheMessageWaitWakesForTheHover) {
  HWND hwnd = createWindowUnderPointer();
  ASSERT_NE(hwnd, nullptr);
  const struct {
    const char* name;
    std::function<UINT()> next;  // waits for and takes the window's next message
  } waits[] = {
      {"GetMessageA",
       [hwnd] {
         MSG msg{};
         GetMessageA(&msg, hwnd, 0, 0);
         return msg.message;
       }},
      {"WaitMessage",
       [hwnd] {
         MSG msg{};
         while (!PeekMessageA(&msg, hwnd, 0, 0, PM_REMOVE)) WaitMessage();
         return msg.message;
       }},
  };
  for (const auto& w : waits) {
    SCOPED_TRACE(w.name);
    pumpFor(50);
    ASSERT_TRUE(track(hwnd, TME_HOVER, 400));
    UINT got = 0;
    double cpu = 0;
    {
      Watchdog watchdog(hwnd);
      const double before = cpuSeconds();
      do {
        got = w.next();
      } while (got != WM_MOUSEHOVER && got != kWatchdog);
      cpu = cpuSeconds() - before;
    }
    EXPECT_EQ(got, static_cast<UINT>(WM_MOUSEHOVER)) << "the wait did not wake for the hover";
    EXPECT_LT(cpu, 0.1) << "spun while waiting";
  }
  MSG msg;
  while (PeekMessageA(&msg, nullptr, kWatchdog, kWatchdog, PM_REMOVE)) {
  }
}

TEST_F(X11Hover, SystemParametersGiveTheHoverRectangleAndTime) {
  const struct {
    UINT action;
    UINT value;
  } cases[] = {
      {SPI_GETMOUSEHOVERWIDTH, 4}, {SPI_GETMOUSEHOVERHEIGHT, 4}, {SPI_GETMOUSEHOVERTIME, 400}};
  for (const auto& c : cases) {
    UINT value = 0;
    EXPECT_TRUE(SystemParametersInfoA(c.action, 0, &value, 0));
    EXPECT_EQ(value, c.value) << c.action;
    SetLastError(0);
    EXPECT_FALSE(SystemParametersInfoA(c.action, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOACCESS));
  }
  UINT value = 7;
  SetLastError(0);
  EXPECT_FALSE(SystemParametersInfoA(0x0067, 0, &value, 0)) << "setting the hover time";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_SPI_VALUE));
  EXPECT_EQ(value, 7u);
}

}  // namespace
