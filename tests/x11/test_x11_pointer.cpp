// What the user sees of the Win32 pointer and window calls on the X server: the title in the
// window manager's properties, the cursor's shape and confinement, double clicks, the capture
// keeping a drag's messages, and WM_MOUSELEAVE, with the pointer moved by XTest as a person's
// hand moves it.
// clang-format off
#include "tests/x11/x11_test_support.h"  // first: it orders GoogleTest, Win32 and X11
// clang-format on

#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>
#include <unistd.h>

#include <string>

namespace {

using x11test::countSeen;
using x11test::seen;

// Kept apart from the base fixture's class, which lacks CS_DBLCLKS; a window of this one is told
// of double clicks.
constexpr const char* kDoubleClickClass = "X11TestDoubleClickClass";

// Drives the pointer and reads the results over `user_`, a connection other than the program's.
// The helpers that read server state therefore sync the program's display first: the server keeps
// no order between two connections.
class X11Pointer : public x11test::X11Test {
 protected:
  void SetUp() override {
    X11Test::SetUp();
    // A skip or fatal failure in the base SetUp leaves that function alone, so without this check
    // the class would be registered for a test that cannot run.
    if (IsSkipped() || HasFatalFailure()) return;
    WNDCLASSEXA c{};
    c.cbSize = sizeof(WNDCLASSEXA);
    c.style = CS_DBLCLKS;
    c.lpfnWndProc = x11test::recordingProc;
    c.hInstance = GetModuleHandleA(nullptr);
    c.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
    c.lpszClassName = kDoubleClickClass;
    ASSERT_NE(RegisterClassExA(&c), 0);
  }
  void TearDown() override {
    // The capture and the clip are not tied to one test's window and would carry over into the
    // next test.
    ReleaseCapture();
    ClipCursor(nullptr);
    while (ShowCursor(TRUE) < 0) {
    }
    X11Test::TearDown();
    // Comes after the base TearDown because a class that still has windows refuses to be
    // unregistered.
    UnregisterClassA(kDoubleClickClass, GetModuleHandleA(nullptr));
  }

  // A shown, active window of the double-click class at (200, 150), 300 x 200.
  HWND createClickWindow() {
    // WS_POPUP has no frame, so client coordinates are screen coordinates less (200, 150): the
    // screen's (300, 250) is (100, 100) here.
    HWND hwnd = CreateWindowExA(0, kDoubleClickClass, "clicks", WS_POPUP, 200, 150, 300, 200,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!hwnd) return nullptr;
    created_.push_back(hwnd);
    ShowWindow(hwnd, SW_SHOW);
    // EXPECT and not ASSERT, since ASSERT returns without a value and this function must return a
    // handle.
    EXPECT_TRUE(waitForActivation(hwnd));
    return hwnd;
  }

  // Returns the property's bytes, up to 1024 units of 32 bits, which is 4096 bytes. `count` is a
  // number of items and equals the bytes only for a property of format 8, such as UTF8_STRING. A
  // property that is absent or of another type gives an empty string.
  std::string property(::Window window, Atom name, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    XSync(x11::display(), False);
    std::string value;
    if (XGetWindowProperty(user_, window, name, 0, 1024, False, type, &actual, &format, &count,
                           &remaining, &data) == Success &&
        data) {
      value.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data) XFree(data);
    return value;
  }

  // Reads WM_NAME and converts it to UTF-8 from whatever encoding its type states. "?" stands for
  // a missing or unreadable name, so that it differs from an empty title.
  std::string wmName(::Window window) {
    XTextProperty text{};
    XSync(x11::display(), False);
    if (!XGetWMName(user_, window, &text)) return "?";
    if (text.nitems == 0) {
      if (text.value) XFree(text.value);
      return "";
    }
    char** list = nullptr;
    int count = 0;
    std::string value = "?";
    // A positive result counts characters that could not be converted and still comes with a list;
    // errors are negative.
    if (Xutf8TextPropertyToTextList(user_, &text, &list, &count) >= Success && count > 0) {
      value = list[0];
    }
    if (list) XFreeStringList(list);
    if (text.value) XFree(text.value);
    return value;
  }

  // Asks the server for the cursor on the screen, not the program for the one it set. The name is
  // copied before XFree, since it lies in the same block as the image.
  std::string shownCursorName() {
    XSync(x11::display(), False);
    XFixesCursorImage* image = XFixesGetCursorImage(user_);
    if (!image) return "?";
    std::string name = image->name ? image->name : "";
    XFree(image);
    return name;
  }

  bool pumpUntilCursor(const char* name) {
    return pumpUntil([&] { return shownCursorName() == name; });
  }

  // Pumps nothing itself, so several calls in a row put their events close together in time.
  void click(unsigned int number) {
    button(number, true);
    button(number, false);
  }

  // The range starts just above WM_MOUSEMOVE, so moves made on the way do not disturb the expected
  // order. Wheel messages lie inside it and would be listed.
  std::vector<UINT> buttonMessages(HWND hwnd) {
    std::vector<UINT> out;
    for (const x11test::Seen& s : seen()) {
      if (s.hwnd == hwnd && s.msg >= WM_LBUTTONDOWN && s.msg <= WM_XBUTTONDBLCLK) {
        out.push_back(s.msg);
      }
    }
    return out;
  }
};

TEST_F(X11Pointer, TheTitleReachesTheWindowManagerAsUtf8) {
  HWND hwnd = create();
  ASSERT_NE(hwnd, nullptr);
  const ::Window window = x11::xwindow(hwnd);
  const Atom netName = XInternAtom(user_, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(user_, "UTF8_STRING", False);
  // The literals are split before "e" because a hex escape swallows the hex digits after it: \x9Fe
  // would be one escape. In the Latin-1 cases each byte becomes a character of its own, so F6
  // turns into C3 B6, and the cut-short E2 9C into C3 A2 C2 9C.
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"Scene - 60 fps", "Scene - 60 fps"},
      {"Gr\xC3\xB6\xC3\x9F"
       "e \xE2\x9C\x93",
       "Gr\xC3\xB6\xC3\x9F"
       "e \xE2\x9C\x93"},  // UTF-8
      {"Gr\xF6\xDF"
       "e",
       "Gr\xC3\xB6\xC3\x9F"
       "e"},                             // not UTF-8: Latin-1
      {"\xC0\xAF", "\xC3\x80\xC2\xAF"},  // an overlong form is no UTF-8
      {"\xE2\x9C", "\xC3\xA2\xC2\x9C"},  // cut short
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    ASSERT_TRUE(SetWindowTextA(hwnd, c.text));
    // The title has to reach both properties: _NET_WM_NAME, typed UTF8_STRING, and the older
    // WM_NAME.
    EXPECT_EQ(property(window, netName, utf8), c.shown);
    EXPECT_EQ(wmName(window), c.shown);
    char back[64];
    GetWindowTextA(hwnd, back, sizeof(back));
    EXPECT_STREQ(back, c.text) << "the program gets its own bytes back";
  }
}

TEST_F(X11Pointer, TheCursorShownIsTheOneSetAndNoneWhileHidden) {
  HWND hwnd = createClickWindow();
  ASSERT_NE(hwnd, nullptr);
  movePointer(300, 250);
  // The move asks the window (WM_SETCURSOR); the default gives the class's I-beam.
  EXPECT_TRUE(pumpUntilCursor("xterm"));
  // From here on nothing is pumped: SetCursor and ShowCursor must take effect by themselves, and
  // the sync in shownCursorName is enough to see it.
  SetCursor(LoadCursorA(nullptr, IDC_HAND));
  EXPECT_EQ(shownCursorName(), "hand2");
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(shownCursorName(), "none");
  // The shape set while hidden is kept and comes into view when the count returns to 0.
  SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
  EXPECT_EQ(shownCursorName(), "none") << "hidden whatever the shape";
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_EQ(shownCursorName(), "sb_h_double_arrow");
  SetCursor(nullptr);
  EXPECT_EQ(shownCursorName(), "none");
}

TEST_F(X11Pointer, ClipCursorHoldsTheUsersPointerInTheRectangle) {
  HWND hwnd = createClickWindow();
  ASSERT_NE(hwnd, nullptr);
  // The right and bottom edges are exclusive, so the furthest point the pointer can reach is (349,
  // 299).
  RECT clip{250, 200, 350, 300};
  ASSERT_TRUE(ClipCursor(&clip));
  movePointer(10, 10);
  pumpFor(50);
  POINT p{};
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 250);
  EXPECT_EQ(p.y, 200);
  movePointer(1000, 1000);
  pumpFor(50);
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 349);
  EXPECT_EQ(p.y, 299);
  // With the clip gone the same move as at the start gets through to x = 10, which shows that the
  // clip had stopped it.
  ClipCursor(nullptr);
  movePointer(10, 10);
  pumpFor(50);
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 10);
}

TEST_F(X11Pointer, TwoQuickClicksInPlaceMakeADoubleClickAndTheThirdStartsAgain) {
  HWND hwnd = createClickWindow();
  ASSERT_NE(hwnd, nullptr);
  movePointer(300, 250);
  pumpFor(30);
  seen().clear();
  click(1);
  click(1);
  click(1);
  // The last release is waited for; the messages before it have then been recorded too.
  ASSERT_TRUE(pumpUntil([&] { return countSeen(hwnd, WM_LBUTTONUP) == 3; }));
  // The third press is a plain WM_LBUTTONDOWN: a double click uses up the first press and cannot
  // itself be the first half of another.
  EXPECT_EQ(buttonMessages(hwnd), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK,
                                                     WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));

  // The right button, and the fourth button as XBUTTON1.
  seen().clear();
  // X numbers the right button 3 and the first extra button 8. The switch from 3 to 8 also starts
  // a new pair, so the first press of button 8 is no double click.
  click(3);
  click(3);
  click(8);
  click(8);
  ASSERT_TRUE(pumpUntil([&] { return countSeen(hwnd, WM_XBUTTONUP) == 2; }));
  EXPECT_EQ(buttonMessages(hwnd),
            (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_RBUTTONUP,
                               WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK, WM_XBUTTONUP}));
  EXPECT_EQ(GET_XBUTTON_WPARAM(x11test::lastSeen(hwnd, WM_XBUTTONDBLCLK)->wParam), XBUTTON1);
}

TEST_F(X11Pointer, ClicksApartInPlaceTimeOrButtonAreTwoPresses) {
  HWND hwnd = createClickWindow();
  ASSERT_NE(hwnd, nullptr);
  struct Case {
    const char* name;
    int secondX;       // the second click's place, the first at 300
    useconds_t pause;  // between the clicks
    unsigned int secondButton;
    bool doubleClick;
  } cases[] = {
      {"two pixels off: still inside", 302, 0, 1, true},
      {"three pixels off", 303, 0, 1, false},
      {"past the double-click time", 300, 650000, 1, false},
      {"another button", 300, 0, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    movePointer(300, 250);
    pumpFor(600);  // the previous case's clicks are too long ago to pair with these
    seen().clear();
    click(1);
    // Slept and not pumped, so no message is dispatched during the pause of 650 ms.
    if (c.pause) usleep(c.pause);
    movePointer(c.secondX, 250);
    click(c.secondButton);
    ASSERT_TRUE(pumpUntil([&] { return buttonMessages(hwnd).size() == 4; }));
    // The four messages are press, release, press, release, so index 2 is the second press.
    const UINT second = buttonMessages(hwnd)[2];
    if (c.doubleClick) {
      EXPECT_EQ(second, static_cast<UINT>(WM_LBUTTONDBLCLK));
    } else {
      // Either plain press will do, because the last case uses the right button and the others the
      // left.
      EXPECT_TRUE(second == WM_LBUTTONDOWN || second == WM_RBUTTONDOWN) << std::hex << second;
    }
  }
}

TEST_F(X11Pointer, AWindowWithoutDoubleClicksGetsPressesOnly) {
  HWND hwnd = createActiveWindow();  // the fixture's class has no CS_DBLCLKS
  ASSERT_NE(hwnd, nullptr);
  RECT r{};
  GetWindowRect(hwnd, &r);
  movePointer(r.left + 20, r.top + 20);
  pumpFor(30);
  seen().clear();
  click(1);
  click(1);
  ASSERT_TRUE(pumpUntil([&] { return countSeen(hwnd, WM_LBUTTONUP) == 2; }));
  // Both presses arrive as WM_LBUTTONDOWN; the second is neither turned into a double click nor
  // lost.
  EXPECT_EQ(countSeen(hwnd, WM_LBUTTONDOWN), 2);
  EXPECT_EQ(countSeen(hwnd, WM_LBUTTONDBLCLK), 0);
}

TEST_F(X11Pointer, TheCaptureKeepsTheMessagesOfADragThatLeavesTheWindow) {
  HWND hwnd = createClickWindow();
  ASSERT_NE(hwnd, nullptr);
  movePointer(300, 250);
  button(1, true);
  ASSERT_TRUE(waitForSeen(hwnd, WM_LBUTTONDOWN));
  SetCapture(hwnd);
  seen().clear();
  movePointer(100, 90);  // left of and above the window
  // (100, 90) less the window's corner (200, 150) is (-100, -60). The coordinates are signed
  // 16-bit halves, hence GET_X_LPARAM: LOWORD would give 65436 for -100.
  ASSERT_TRUE(pumpUntil([&] {
    const x11test::Seen* s = x11test::lastSeen(hwnd, WM_MOUSEMOVE);
    return s && GET_X_LPARAM(s->lParam) == -100 && GET_Y_LPARAM(s->lParam) == -60;
  }));
  button(1, false);
  ASSERT_TRUE(waitForSeen(hwnd, WM_LBUTTONUP));
  EXPECT_EQ(GET_X_LPARAM(x11test::lastSeen(hwnd, WM_LBUTTONUP)->lParam), -100);

  // Captured, moves outside still come with no button held; released, they stop.
  seen().clear();
  movePointer(120, 95);
  ASSERT_TRUE(waitForSeen(hwnd, WM_MOUSEMOVE));
  ReleaseCapture();
  // Moves still on their way are pumped and then cleared, so that the count below covers the move
  // after the release alone.
  pumpFor(50);
  seen().clear();
  movePointer(130, 99);
  pumpFor(200);
  EXPECT_EQ(countSeen(hwnd, WM_MOUSEMOVE), 0);
}

TEST_F(X11Pointer, ALeaveDuringTheCaptureIsToldWhenTheCaptureEnds) {
  HWND hwnd = createClickWindow();
  ASSERT_NE(hwnd, nullptr);
  movePointer(300, 250);
  pumpFor(50);
  // TME_LEAVE is good for one WM_MOUSELEAVE, which is why the second half of the test has to ask
  // again.
  TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd, 0};
  ASSERT_TRUE(TrackMouseEvent(&track));
  SetCapture(hwnd);
  seen().clear();
  movePointer(50, 50);
  pumpFor(200);
  EXPECT_EQ(countSeen(hwnd, WM_MOUSELEAVE), 0) << "the captured window still has the pointer";
  ReleaseCapture();
  EXPECT_TRUE(pumpUntil([&] { return countSeen(hwnd, WM_MOUSELEAVE) == 1; }));
  // Time for a second, unwanted WM_MOUSELEAVE to show up.
  pumpFor(100);
  EXPECT_EQ(countSeen(hwnd, WM_MOUSELEAVE), 1);

  // Into the window and out again, without a capture: at once.
  movePointer(300, 250);
  // The entry has to be dealt with before tracking is asked for, since a request made with the
  // pointer outside would be answered with a leave straight away.
  pumpFor(50);
  ASSERT_TRUE(TrackMouseEvent(&track));
  seen().clear();
  movePointer(50, 50);
  EXPECT_TRUE(pumpUntil([&] { return countSeen(hwnd, WM_MOUSELEAVE) == 1; }));
}

}  // namespace
