// The Win32 a Windows scene calls beyond the framework's own, written as a Windows program writes
// it (<windows.h>, <dwmapi.h>). The same expectations hold on Windows (Wine) and on the X11
// platform: where the two could differ, Windows' answer is the one written down.
#include <dwmapi.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Registering, creating and unregistering all find the class by this name.
const char kClassName[] = "OrlumenWin32CallsTest";

// The arguments of one call to the window procedure. Where lParam carried a pointer, only its
// value is kept, and what it pointed to may be gone once the call has returned.
struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// Window procedures are plain functions and cannot reach the fixture, so the record is shared by
// all tests and SetUp empties it. A pointer to an element is good only until the next message is
// recorded, as the vector may then move; use it before pumping again.
std::vector<Seen>& seen() {
  static std::vector<Seen> messages;
  return messages;
}

// Records before calling the default procedure, so messages that the default handling sends in
// turn appear after the one that caused them.
LRESULT CALLBACK recordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  seen().push_back(Seen{hwnd, msg, wParam, lParam});
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

int countSeen(HWND hwnd, UINT msg) {
  int n = 0;
  for (const Seen& s : seen()) n += (s.hwnd == hwnd && s.msg == msg) ? 1 : 0;
  return n;
}

class Win32Calls : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXA c = WNDCLASSEXA();
    c.cbSize = sizeof(c);
    c.style = CS_OWNDC;
    c.lpfnWndProc = recordingProc;
    c.hInstance = GetModuleHandleA(NULL);
    // Not the arrow, so that a test which sets the arrow itself can tell when the class's cursor
    // has replaced it.
    c.hCursor = LoadCursorA(NULL, IDC_IBEAM);
    c.lpszClassName = kClassName;
    ASSERT_NE(RegisterClassExA(&c), 0);
    seen().clear();
  }
  // Capture and clipping reach beyond a single window, so they are undone first. The windows must
  // be gone before UnregisterClassA, which fails while any window of the class exists; the short
  // pump in between delivers what is still queued.
  void TearDown() override {
    ReleaseCapture();
    ClipCursor(NULL);
    for (HWND hwnd : created) {
      // Destroying a window also destroys its children and the pop-ups it owns, so later handles
      // in the list may already be dead.
      if (IsWindow(hwnd)) DestroyWindow(hwnd);
    }
    pumpFor(30);
    UnregisterClassA(kClassName, GetModuleHandleA(NULL));
  }

  // A frameless window, so that its client area is its window rectangle on both builds.
  HWND create(int x, int y, int width, int height, DWORD style = WS_POPUP, HWND parent = NULL,
              const char* title = "Orlumen Win32 test") {
    HWND hwnd = CreateWindowExA(0, kClassName, title, style, x, y, width, height, parent, NULL,
                                GetModuleHandleA(NULL), NULL);
    if (hwnd) created.push_back(hwnd);
    return hwnd;
  }

  // For tests that need a visible window in the foreground. The pump lets the messages of showing
  // and activating it arrive now, so they are not mixed up with those a test waits for. Returns
  // NULL if the window could not be created.
  HWND createShown(int x, int y, int width, int height) {
    HWND hwnd = create(x, y, width, height);
    if (!hwnd) return NULL;
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
    pumpFor(200);
    return hwnd;
  }

  // Dispatches messages until the condition holds (true) or the time is up (false). The condition
  // is tried after each message, so the function can return with later ones still queued, and once
  // more when the queue is empty, so it is evaluated even if nothing arrives. The time is checked
  // only with an empty queue.
  bool pumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 3000) {
    const DWORD start = GetTickCountNow();
    for (;;) {
      MSG msg;
      while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        // Belongs to no window, and must not end the loop before the condition or the time does.
        if (msg.message == WM_QUIT) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        if (done()) return true;
      }
      if (done()) return true;
      // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
      if (GetTickCountNow() - start >= timeoutMs) return false;
      Sleep(5);
    }
  }
  void pumpFor(DWORD ms) {
    // The condition never holds, so running out of time is the normal end and the false result
    // means nothing.
    pumpUntil([] { return false; }, ms);
  }

  // What TrackMouseEvent tracks now (TME_QUERY overwrites the flags it is asked with).
  static TRACKMOUSEEVENT queried() {
    TRACKMOUSEEVENT query = {sizeof(query), TME_QUERY, NULL, 0};
    EXPECT_TRUE(TrackMouseEvent(&query));
    return query;
  }

  // Milliseconds, from the performance counter both builds have.
  static DWORD GetTickCountNow() {
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    // Multiplies before dividing to keep the milliseconds: 25000 ticks at 10 MHz give 2, where
    // dividing first would give 0. The cast may wrap, which the subtraction in pumpUntil allows
    // for.
    return static_cast<DWORD>(now.QuadPart * 1000 / frequency.QuadPart);
  }

  std::vector<HWND> created;
};

// ---- Window text, procedures, relations ----------------------------------------------------

TEST_F(Win32Calls, WindowTextRoundTripsThroughTheWindowsProcedure) {
  HWND hwnd = create(0, 0, 64, 64);
  ASSERT_NE(hwnd, nullptr);
  // Creating the window has already sent messages to the procedure; only those of the next call
  // should count.
  seen().clear();
  EXPECT_TRUE(SetWindowTextA(hwnd, "Scene - 59.9 fps"));
  EXPECT_EQ(countSeen(hwnd, WM_SETTEXT), 1) << "the procedure sees the change";
  // The length leaves out the terminator, as does the result of GetWindowTextA.
  EXPECT_EQ(GetWindowTextLengthA(hwnd), 16);
  char text[64] = "unchanged";
  EXPECT_EQ(GetWindowTextA(hwnd, text, sizeof(text)), 16);
  EXPECT_STREQ(text, "Scene - 59.9 fps");
  // Cut to the buffer, which always ends with its terminator.
  char shortText[6];
  // Six bytes hold five characters and the terminator, and the result counts the five.
  EXPECT_EQ(GetWindowTextA(hwnd, shortText, sizeof(shortText)), 5);
  EXPECT_STREQ(shortText, "Scene");
  EXPECT_EQ(GetWindowTextA(hwnd, text, 0), 0);
  EXPECT_TRUE(SetWindowTextA(hwnd, ""));
  // A result of 0 could also mean failure. The buffer still held the old title, so finding it
  // empty shows that the call wrote to it.
  EXPECT_EQ(GetWindowTextA(hwnd, text, sizeof(text)), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0), 0);
}

// The procedure that subclassProc passes messages on to. It is a global because a window procedure
// gets no argument of its own for it, so one subclass can be in use at a time.
WNDPROC g_previous = NULL;
int g_subclassed = 0;

LRESULT CALLBACK subclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Counts just the test's private message; everything, this one included, goes on to the previous
  // procedure.
  if (msg == WM_USER + 1) ++g_subclassed;
  return CallWindowProcA(g_previous, hwnd, msg, wParam, lParam);
}

TEST_F(Win32Calls, ASubclassChainsToThePreviousProcedureThroughCallWindowProc) {
  HWND hwnd = create(0, 0, 64, 64);
  ASSERT_NE(hwnd, nullptr);
  g_previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclassProc)));
  // The class, the window and this call all use the ANSI functions. With mixed character sets
  // Windows may return a special handle instead of the procedure's address, which is one reason to
  // chain through CallWindowProcA.
  ASSERT_EQ(g_previous, recordingProc);
  seen().clear();
  // Sent to a window of the same thread, the message runs through both procedures before the call
  // returns, so no pumping is needed and it is the last one recorded.
  SendMessageA(hwnd, WM_USER + 1, 7, 8);
  EXPECT_EQ(g_subclassed, 1);
  ASSERT_EQ(countSeen(hwnd, WM_USER + 1), 1) << "and the previous one still gets it";
  EXPECT_EQ(seen().back().wParam, 7u);
  EXPECT_EQ(seen().back().lParam, 8);
  // The result comes back through the chain: the default procedure's TRUE for WM_NCCREATE's kin.
  EXPECT_EQ(CallWindowProcA(g_previous, hwnd, WM_GETTEXTLENGTH, 0, 0), GetWindowTextLengthA(hwnd));
  // Puts the old procedure back, so the messages of TearDown go straight to recordingProc.
  SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous));
}

TEST_F(Win32Calls, ParentsOwnersAndChildren) {
  HWND top = create(0, 0, 64, 64, WS_OVERLAPPED);
  HWND child = create(0, 0, 16, 16, WS_CHILD, top);
  HWND popup = create(0, 0, 16, 16, WS_POPUP, top);
  ASSERT_TRUE(top && child && popup);
  EXPECT_EQ(GetParent(top), nullptr);
  // GetParent answers for two relations, the parent of a WS_CHILD window and the owner of a
  // WS_POPUP one. IsChild follows the first only, which is how the checks below tell them apart.
  EXPECT_EQ(GetParent(child), top);
  EXPECT_EQ(GetParent(popup), top) << "a pop-up's owner";
  EXPECT_TRUE(IsChild(top, child));
  EXPECT_FALSE(IsChild(child, top));
  EXPECT_FALSE(IsChild(top, popup)) << "owned, not a child";
  EXPECT_FALSE(IsChild(top, top));
}

// ---- The cursor's place ----------------------------------------------------------------------

TEST_F(Win32Calls, TheCursorGoesWhereItIsPutAndStaysOnTheScreen) {
  ASSERT_TRUE(SetCursorPos(123, 45));
  POINT p = {0, 0};
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 123);
  EXPECT_EQ(p.y, 45);
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  // Each axis is limited separately: x goes from -50 to 0 and y to the last row, height - 1.
  SetCursorPos(-50, height + 500);
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, height - 1);
  // The first column past the right edge, the smallest step that must be pulled back.
  SetCursorPos(width, 0);
  GetCursorPos(&p);
  EXPECT_EQ(p.x, width - 1);
}

TEST_F(Win32Calls, ScreenAndClientCoordinatesAreOneOffsetApart) {
  // Without a frame the client area starts at the window's own position, 200, 150.
  HWND hwnd = create(200, 150, 100, 80);
  ASSERT_NE(hwnd, nullptr);
  POINT p = {0, 0};
  ASSERT_TRUE(ClientToScreen(hwnd, &p));
  EXPECT_EQ(p.x, 200);
  EXPECT_EQ(p.y, 150);
  // Subtracting the origin gives 10 - 200 = -190 and 300 - 150 = 150. Neither is limited to the
  // 100 by 80 client area.
  p.x = 10, p.y = 300;
  ASSERT_TRUE(ScreenToClient(hwnd, &p));
  EXPECT_EQ(p.x, -190) << "outside to the left: negative";
  EXPECT_EQ(p.y, 150);
}

TEST_F(Win32Calls, ClipCursorHoldsTheCursorInItsRectangleUntilReleased) {
  HWND hwnd = createShown(50, 50, 300, 300);
  ASSERT_NE(hwnd, nullptr);
  RECT clip = {100, 120, 200, 220};
  ASSERT_TRUE(ClipCursor(&clip));
  RECT now = {0, 0, 0, 0};
  ASSERT_TRUE(GetClipCursor(&now));
  EXPECT_EQ(now.left, 100);
  EXPECT_EQ(now.bottom, 220);
  // Both coordinates lie outside. x is raised to 100 and y lowered to 219, not 220: the right and
  // bottom edges of a RECT are not part of it, though GetClipCursor reports them as given.
  SetCursorPos(10, 500);
  POINT p = {0, 0};
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.y, 219);

  // NULL lifts the limit and the whole screen becomes the rectangle. The same position as before
  // is then reached unchanged, provided the screen is more than 500 pixels high.
  ASSERT_TRUE(ClipCursor(NULL));
  GetClipCursor(&now);
  EXPECT_EQ(now.left, 0);
  EXPECT_EQ(now.right, GetSystemMetrics(SM_CXSCREEN));
  SetCursorPos(10, 500);
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 500);
}

// ---- The cursor's shape --------------------------------------------------------------------

TEST_F(Win32Calls, TheSystemCursorsLoadAndSetCursorSwapsThem) {
  const HCURSOR arrow = LoadCursorA(NULL, IDC_ARROW);
  const HCURSOR ibeam = LoadCursorA(NULL, IDC_IBEAM);
  const LPCSTR others[] = {IDC_HAND,     IDC_SIZEALL, IDC_SIZEWE, IDC_SIZENS, IDC_SIZENESW,
                           IDC_SIZENWSE, IDC_NO,      IDC_WAIT,   IDC_CROSS};
  ASSERT_NE(arrow, nullptr);
  ASSERT_NE(ibeam, nullptr);
  EXPECT_NE(arrow, ibeam);
  EXPECT_EQ(LoadCursorA(NULL, IDC_IBEAM), ibeam) << "shared: the same handle again";
  for (LPCSTR name : others) {
    const HCURSOR cursor = LoadCursorA(NULL, name);
    EXPECT_NE(cursor, nullptr);
    EXPECT_NE(cursor, arrow);
  }
  EXPECT_EQ(LoadCursorA(NULL, MAKEINTRESOURCEA(1)), nullptr) << "no such system cursor";

  // SetCursor returns the cursor it replaces. Here that is whatever was set earlier, so the result
  // is not checked until the next call.
  SetCursor(arrow);
  EXPECT_EQ(SetCursor(ibeam), arrow);
  EXPECT_EQ(GetCursor(), ibeam);
  EXPECT_EQ(SetCursor(NULL), ibeam);
  EXPECT_EQ(GetCursor(), nullptr);
  SetCursor(arrow);
}

TEST_F(Win32Calls, ShowCursorKeepsADisplayCount) {
  // The result is the new count, and the cursor shows while it is 0 or more. The steps assume a
  // start at 0 and run -1, -2, -1, 0, 1, 0, so the count is left as it was found.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(FALSE), -2);
  EXPECT_EQ(ShowCursor(TRUE), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_EQ(ShowCursor(TRUE), 1);
  EXPECT_EQ(ShowCursor(FALSE), 0);
}

TEST_F(Win32Calls, AMoveInTheClientAreaAsksForTheCursorAndTheDefaultSetsTheClasss) {
  HWND hwnd = createShown(300, 200, 200, 200);
  ASSERT_NE(hwnd, nullptr);
  // Makes the cursor differ from the class's, so an I-beam at the end can only have come from
  // handling the move.
  SetCursor(LoadCursorA(NULL, IDC_ARROW));
  seen().clear();
  // Inside the window, which spans 300 to 500 across and 200 to 400 down.
  SetCursorPos(350, 260);
  ASSERT_TRUE(pumpUntil([&] { return countSeen(hwnd, WM_MOUSEMOVE) > 0; }));
  const Seen* setCursor = NULL;
  // Stops at the first WM_SETCURSOR; a WM_MOUSEMOVE recorded ahead of it fails the check in the
  // loop. The pointer kept here is used only before anything else is pumped.
  for (const Seen& s : seen()) {
    if (s.hwnd == hwnd && s.msg == WM_SETCURSOR) {
      setCursor = &s;
      break;
    }
    EXPECT_NE(s.msg, static_cast<UINT>(WM_MOUSEMOVE)) << "WM_SETCURSOR comes first";
  }
  ASSERT_NE(setCursor, nullptr);
  EXPECT_EQ(reinterpret_cast<HWND>(setCursor->wParam), hwnd);
  // The low word says which part of the window was hit, the high word which mouse message prompted
  // the question.
  EXPECT_EQ(LOWORD(setCursor->lParam), HTCLIENT);
  EXPECT_EQ(HIWORD(setCursor->lParam), WM_MOUSEMOVE);
  EXPECT_EQ(GetCursor(), LoadCursorA(NULL, IDC_IBEAM)) << "the class's cursor";
}

// ---- Capture and leaving -------------------------------------------------------------------

TEST_F(Win32Calls, TheCaptureMovesBetweenWindowsAndTellsTheOneThatLostIt) {
  HWND first = createShown(0, 0, 100, 100);
  HWND second = createShown(200, 0, 100, 100);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(SetCapture(first), nullptr);
  EXPECT_EQ(GetCapture(), first);
  seen().clear();
  EXPECT_EQ(SetCapture(second), first);
  EXPECT_EQ(GetCapture(), second);
  // Sent during SetCapture itself, so it has been recorded without pumping.
  ASSERT_EQ(countSeen(first, WM_CAPTURECHANGED), 1);
  // The record was emptied just before, so its first entry is this message; lParam names the
  // window that gains the capture.
  EXPECT_EQ(seen().front().lParam, reinterpret_cast<LPARAM>(second));
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(countSeen(second, WM_CAPTURECHANGED), 1);
  EXPECT_TRUE(ReleaseCapture()) << "with no capture too";
}

TEST_F(Win32Calls, TrackMouseEventTellsOfTheCursorLeaving) {
  HWND hwnd = createShown(400, 300, 200, 200);
  ASSERT_NE(hwnd, nullptr);
  // The cursor has to be inside, and its move dealt with, before tracking starts; asking from
  // outside is a separate case, further down.
  SetCursorPos(500, 400);
  pumpFor(100);

  TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, hwnd, 0};
  ASSERT_TRUE(TrackMouseEvent(&track));
  TRACKMOUSEEVENT query = {sizeof(query), TME_QUERY, NULL, 0};
  ASSERT_TRUE(TrackMouseEvent(&query));
  EXPECT_EQ(query.dwFlags & TME_LEAVE, static_cast<DWORD>(TME_LEAVE));
  EXPECT_EQ(query.hwndTrack, hwnd);
  seen().clear();
  // Nothing should arrive, so the test can only wait a while and count.
  pumpFor(100);
  EXPECT_EQ(countSeen(hwnd, WM_MOUSELEAVE), 0) << "still inside";

  SetCursorPos(50, 50);
  EXPECT_TRUE(pumpUntil([&] { return countSeen(hwnd, WM_MOUSELEAVE) == 1; }));
  // Gives a second, unwanted message time to show up.
  pumpFor(100);
  EXPECT_EQ(countSeen(hwnd, WM_MOUSELEAVE), 1) << "once: tracking ends with it";

#ifndef _WIN32
  // Asked for while the cursor is outside, the X11 platform tells at once: a program asks on a
  // WM_MOUSEMOVE, which may be read after the pointer has left, and would otherwise never hear of
  // it. (Wine posts nothing then.)
  seen().clear();
  ASSERT_TRUE(TrackMouseEvent(&track));
  EXPECT_TRUE(pumpUntil([&] { return countSeen(hwnd, WM_MOUSELEAVE) == 1; }, 500));
#endif

  // The structure's size is zero, which must be refused although the rest is valid.
  TRACKMOUSEEVENT wrongSize = {0, TME_LEAVE, hwnd, 0};
  EXPECT_FALSE(TrackMouseEvent(&wrongSize));
}

TEST_F(Win32Calls, TrackMouseEventTellsOfTheCursorRestingOnce) {
  UINT width = 0, height = 0, time = 0;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETMOUSEHOVERWIDTH, 0, &width, 0));
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETMOUSEHOVERHEIGHT, 0, &height, 0));
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETMOUSEHOVERTIME, 0, &time, 0));
  // The system's values, which the hover time of 400 ms further down relies on.
  EXPECT_EQ(width, 4u);
  EXPECT_EQ(height, 4u);
  EXPECT_EQ(time, 400u);

  HWND hwnd = createShown(400, 300, 200, 200);
  ASSERT_NE(hwnd, nullptr);
  // In client coordinates this is 530 - 400 = 130 and 420 - 300 = 120, two different numbers so
  // that swapped axes would show.
  SetCursorPos(530, 420);
  pumpFor(100);
  // 100 ms and not the system's 400, so the query shows whether the requested time was kept.
  TRACKMOUSEEVENT track = {sizeof(track), TME_HOVER | TME_LEAVE, hwnd, 100};
  ASSERT_TRUE(TrackMouseEvent(&track));
  TRACKMOUSEEVENT query = queried();
  EXPECT_EQ(query.dwFlags, static_cast<DWORD>(TME_HOVER | TME_LEAVE));
  EXPECT_EQ(query.hwndTrack, hwnd);
  EXPECT_EQ(query.dwHoverTime, 100u) << "the time asked for";
  seen().clear();
  ASSERT_TRUE(pumpUntil([&] { return countSeen(hwnd, WM_MOUSEHOVER) == 1; }));
  const Seen* hover = NULL;
  for (const Seen& s : seen()) {
    // Points into the shared record, so it is read before the next pump.
    if (s.msg == WM_MOUSEHOVER) hover = &s;
  }
  ASSERT_NE(hover, nullptr);
  // The halves of lParam are signed 16-bit numbers; without the cast a position left of or above
  // the client area would read as a large positive one.
  EXPECT_EQ(static_cast<short>(LOWORD(hover->lParam)), 130) << "client coordinates";
  EXPECT_EQ(static_cast<short>(HIWORD(hover->lParam)), 120);
  EXPECT_EQ(hover->wParam, 0u) << "no button or key held";
  // Three times the hover time, enough for a repeat to show.
  pumpFor(300);
  EXPECT_EQ(countSeen(hwnd, WM_MOUSEHOVER), 1) << "once: hover tracking ends with it";
  query = queried();
  EXPECT_EQ(query.dwFlags, static_cast<DWORD>(TME_LEAVE)) << "leave tracking goes on";
  EXPECT_EQ(query.dwHoverTime, 100u) << "the time last asked for";

  // The system's time (0 asks for it too), and a cancel before it is up.
  for (DWORD asked : {static_cast<DWORD>(HOVER_DEFAULT), static_cast<DWORD>(0)}) {
    // Both ways of asking read back as the 400 ms they stand for, not as the number passed in.
    // Each request also starts hover tracking anew, which leaves something to cancel below.
    TRACKMOUSEEVENT byDefault = {sizeof(byDefault), TME_HOVER | TME_LEAVE, hwnd, asked};
    ASSERT_TRUE(TrackMouseEvent(&byDefault));
    query = queried();
    EXPECT_EQ(query.dwFlags, static_cast<DWORD>(TME_HOVER | TME_LEAVE));
    EXPECT_EQ(query.dwHoverTime, 400u) << "asked for " << asked;
  }
  // Cancels only the kinds named with it, so leave tracking must survive.
  TRACKMOUSEEVENT cancel = {sizeof(cancel), TME_CANCEL | TME_HOVER, hwnd, 0};
  ASSERT_TRUE(TrackMouseEvent(&cancel));
  query = queried();
  EXPECT_EQ(query.dwFlags, static_cast<DWORD>(TME_LEAVE));
  // Well beyond 400 ms, so a hover that had not been cancelled would raise the count from 1 to 2.
  pumpFor(700);
  EXPECT_EQ(countSeen(hwnd, WM_MOUSEHOVER), 1) << "cancelled";

#ifndef _WIN32
  // Asked for alone, hovering adds to the leave tracking: the two are tracked apart. (Wine's
  // TrackMouseEvent replaces what it tracks with what it is asked for.)
  TRACKMOUSEEVENT hoverOnly = {sizeof(hoverOnly), TME_HOVER, hwnd, 100};
  ASSERT_TRUE(TrackMouseEvent(&hoverOnly));
  EXPECT_EQ(queried().dwFlags, static_cast<DWORD>(TME_HOVER | TME_LEAVE));
#endif
}

TEST_F(Win32Calls, DoubleClicksHaveTheirTimeAndRectangle) {
  EXPECT_EQ(GetDoubleClickTime(), 500u);
  EXPECT_EQ(GetSystemMetrics(SM_CXDOUBLECLK), 4);
  EXPECT_EQ(GetSystemMetrics(SM_CYDOUBLECLK), 4);
}

// ---- Modules, versions, the screen ---------------------------------------------------------

TEST_F(Win32Calls, SystemDllsLoadAndAnUnknownOneFails) {
  HMODULE user32 = LoadLibraryA("user32.dll");
  ASSERT_NE(user32, nullptr);
  typedef BOOL(WINAPI * SetText)(HWND, LPCSTR);
  // The step through void (*)() avoids the warning some compilers give for casting directly
  // between unlike function types.
  SetText setText = reinterpret_cast<SetText>(
      reinterpret_cast<void (*)()>(GetProcAddress(user32, "SetWindowTextA")));
  ASSERT_NE(setText, nullptr);
  HWND hwnd = create(0, 0, 16, 16);
  EXPECT_TRUE(setText(hwnd, "through GetProcAddress"));
  char text[32];
  GetWindowTextA(hwnd, text, sizeof(text));
  EXPECT_STREQ(text, "through GetProcAddress");
  EXPECT_EQ(GetProcAddress(user32, "NoSuchFunctionAnywhere"), nullptr);
  // Read right after the failed lookup, as later calls may replace the thread's last error.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_TRUE(FreeLibrary(user32));

  // Clears the error of the earlier lookup, so the code checked below must come from LoadLibraryA.
  SetLastError(0);
  EXPECT_EQ(LoadLibraryA("orlumen_no_such_library.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST_F(Win32Calls, VerSetConditionMaskPutsThreeBitsPerKind) {
  ULONGLONG mask = 0;
  // The shift is three times the position of the kind's bit. VER_MAJORVERSION is bit 1 and
  // VER_GREATER_EQUAL is 3, so 3 << 3 = 0x18; the minor version is bit 0 and adds 3, which makes
  // 0x1B.
  VER_SET_CONDITION(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
  EXPECT_EQ(mask, 0x18u);
  VER_SET_CONDITION(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
  EXPECT_EQ(mask, 0x1Bu);
  // By the same rule the product type, bit 7, lands at 21, and the service pack's major number,
  // bit 5, at 15.
  EXPECT_EQ(VerSetConditionMask(0, VER_PRODUCT_TYPE, VER_EQUAL), 1ull << 21);
  EXPECT_EQ(VerSetConditionMask(0, VER_SERVICEPACKMAJOR, VER_LESS), 4ull << 15);
  EXPECT_EQ(VerSetConditionMask(5, 0, VER_EQUAL), 5u) << "no kind: unchanged";
  EXPECT_EQ(VerSetConditionMask(5, VER_BUILDNUMBER, 0), 5u) << "no condition: unchanged";
  // With two kinds in one call only the higher bit counts: the result is 1 << 3 for the major
  // version, and the minor version's place stays empty.
  EXPECT_EQ(VerSetConditionMask(0, VER_MINORVERSION | VER_MAJORVERSION, VER_EQUAL), 1u << 3)
      << "the highest kind named";
}

TEST_F(Win32Calls, OneMonitorIsTheScreenAt96Dpi) {
  HWND hwnd = create(10, 10, 64, 64);
  ASSERT_NE(hwnd, nullptr);
  HMONITOR monitor = MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST);
  ASSERT_NE(monitor, nullptr);
  MONITORINFO info = MONITORINFO();
  // Must be set before the call, which uses it to tell which structure it was given; the zero size
  // of tooSmall is refused.
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetMonitorInfoA(monitor, &info));
  EXPECT_EQ(info.rcMonitor.left, 0);
  EXPECT_EQ(info.rcMonitor.top, 0);
  EXPECT_EQ(info.rcMonitor.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(info.rcMonitor.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_TRUE(info.dwFlags & MONITORINFOF_PRIMARY);
  MONITORINFO tooSmall = MONITORINFO();
  EXPECT_FALSE(GetMonitorInfoA(monitor, &tooSmall));

  // Far outside the screen, so the window touches no monitor and the flag alone decides between
  // NULL and the primary one.
  HWND away = create(20000, 20000, 64, 64);
  EXPECT_EQ(MonitorFromWindow(away, MONITOR_DEFAULTTONULL), nullptr);
  EXPECT_EQ(MonitorFromWindow(away, MONITOR_DEFAULTTOPRIMARY), monitor);

  EXPECT_TRUE(SetProcessDPIAware());
  // Without a window this is the device context of the whole screen, and it is released with the
  // same NULL.
  HDC screen = GetDC(NULL);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  EXPECT_EQ(ReleaseDC(NULL, screen), 1);
}

TEST_F(Win32Calls, ARegionIsDeletedOnce) {
  // The second corner lies above and to the left of the first, which still has to give a region.
  HRGN region = CreateRectRgn(0, 0, -1, -1);
  ASSERT_NE(region, nullptr);
  EXPECT_TRUE(DeleteObject(region));
  EXPECT_FALSE(DeleteObject(region));
}

TEST_F(Win32Calls, CompositionIsOff) {
  // Starts as the opposite of the expected answer, so FALSE afterwards must have been written by
  // the call.
  BOOL enabled = TRUE;
  ASSERT_TRUE(SUCCEEDED(DwmIsCompositionEnabled(&enabled)));
  EXPECT_FALSE(enabled);
  DWORD color = 0;
  BOOL opaque = FALSE;
  // Asking whether composition is on succeeds even when it is off; the calls that need it, here
  // and below, must report failure.
  EXPECT_TRUE(FAILED(DwmGetColorizationColor(&color, &opaque)));
  HWND hwnd = create(0, 0, 16, 16);
  DWM_BLURBEHIND blur = DWM_BLURBEHIND();
  // The flags say which fields count; here it is only fEnable.
  blur.dwFlags = DWM_BB_ENABLE;
  blur.fEnable = TRUE;
  EXPECT_TRUE(FAILED(DwmEnableBlurBehindWindow(hwnd, &blur)));
}

}  // namespace
