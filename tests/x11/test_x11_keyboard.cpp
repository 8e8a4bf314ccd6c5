// Keys: virtual keys of real key presses, the key state as of the last message taken, the
// characters TranslateMessage makes, Alt as a system key, and keys held when the focus comes.
// clang-format off
#include "tests/x11/x11_test_support.h"  // first: it orders GoogleTest, Win32 and X11
// clang-format on

#include <X11/keysym.h>

namespace {

using x11test::seen;

// Simulates key presses and compares the messages and key states the program sees with what
// Windows would give. The first fixture opens an active window, and its tests press a key, take
// the resulting message and then read the state, in that order, because GetKeyState moves only as
// messages are taken. A second fixture presses a key before the base class is set up, to cover
// state that no key message reports.
class X11Keyboard : public x11test::X11Test {
 protected:
  void SetUp() override {
    X11Test::SetUp();
    // A fatal failure or a skip in the base SetUp only returns from that function, so it has to be
    // checked here before a window is created.
    if (IsSkipped() || HasFatalFailure()) return;
    hwnd_ = createActiveWindow();
    ASSERT_NE(hwnd_, nullptr);
  }

  // Takes messages without dispatching them until one of `msg` comes; false after a second.
  bool take(UINT msg, MSG& out) {
    return pumpUntilTaken([&](const MSG& m) { return m.message == msg; }, out);
  }

  // Messages that do not match are dispatched, so the window keeps working during the wait; the
  // matching one is left in `out`, undispatched, for the test to examine or translate. On a
  // timeout `out` may hold some other message.
  bool pumpUntilTaken(const std::function<bool(const MSG&)>& wanted, MSG& out) {
    const DWORD deadline = x11::tickCount() + 1000;
    // The signed difference stays right when the tick count wraps: a deadline of 0x10 seen from
    // tick 0xFFFFFFF0 leaves 32, still in time.
    while (static_cast<int>(deadline - x11::tickCount()) > 0) {
      if (PeekMessageA(&out, nullptr, 0, 0, PM_REMOVE)) {
        if (wanted(out)) return true;
        DispatchMessageA(&out);
      } else {
        // Makes the server process the simulated input before this side sleeps; the short wait
        // then lets the loop look at the deadline again.
        XSync(user_, False);
        x11::waitForConnection(20);
      }
    }
    return false;
  }

  // The high bit means down; the low bit is the toggle state, which must not count here.
  bool down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

  HWND hwnd_ = nullptr;
};

// The two key codes differ just for Shift and Control: the message carries the general code, while
// the state also knows the left or right one.
struct KeyCase {
  KeySym keysym;
  int wParam;    // what WM_KEYDOWN carries
  int specific;  // what GetKeyState also reports down
  bool extended;
};

TEST_F(X11Keyboard, KeysGiveTheirVirtualKeysAndState) {
  // Return and keypad Enter share VK_RETURN, so the extended bit alone tells them apart.
  const KeyCase cases[] = {
      {XK_space, VK_SPACE, VK_SPACE, false},
      {XK_a, 'A', 'A', false},
      {XK_z, 'Z', 'Z', false},
      {XK_0, '0', '0', false},
      {XK_9, '9', '9', false},
      {XK_F1, VK_F1, VK_F1, false},
      {XK_F12, VK_F12, VK_F12, false},
      {XK_Return, VK_RETURN, VK_RETURN, false},
      {XK_KP_Enter, VK_RETURN, VK_RETURN, true},
      {XK_Escape, VK_ESCAPE, VK_ESCAPE, false},
      {XK_Tab, VK_TAB, VK_TAB, false},
      {XK_BackSpace, VK_BACK, VK_BACK, false},
      {XK_Left, VK_LEFT, VK_LEFT, true},
      {XK_Up, VK_UP, VK_UP, true},
      {XK_Right, VK_RIGHT, VK_RIGHT, true},
      {XK_Down, VK_DOWN, VK_DOWN, true},
      {XK_Home, VK_HOME, VK_HOME, true},
      {XK_End, VK_END, VK_END, true},
      {XK_Prior, VK_PRIOR, VK_PRIOR, true},
      {XK_Next, VK_NEXT, VK_NEXT, true},
      {XK_Insert, VK_INSERT, VK_INSERT, true},
      {XK_Delete, VK_DELETE, VK_DELETE, true},
      {XK_Shift_L, VK_SHIFT, VK_LSHIFT, false},
      {XK_Shift_R, VK_SHIFT, VK_RSHIFT, false},
      {XK_Control_L, VK_CONTROL, VK_LCONTROL, false},
      {XK_Control_R, VK_CONTROL, VK_RCONTROL, true},
      {XK_comma, VK_OEM_COMMA, VK_OEM_COMMA, false},
      {XK_minus, VK_OEM_MINUS, VK_OEM_MINUS, false},
      {XK_slash, VK_OEM_2, VK_OEM_2, false},
      {XK_bracketleft, VK_OEM_4, VK_OEM_4, false},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(XKeysymToString(c.keysym));
    key(c.keysym, true);
    MSG msg;
    ASSERT_TRUE(take(WM_KEYDOWN, msg));
    EXPECT_EQ(msg.hwnd, hwnd_);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(c.wParam));
    EXPECT_EQ((msg.lParam >> 24) & 1, c.extended ? 1 : 0) << "extended-key bit";
    EXPECT_EQ((msg.lParam >> 30) & 1, 0) << "not a repeat";
    EXPECT_TRUE(down(c.specific));
    EXPECT_TRUE(down(c.wParam));
    key(c.keysym, false);
    ASSERT_TRUE(take(WM_KEYUP, msg));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(c.wParam));
    // The cast to an unsigned 32-bit value drops any sign extension, so the shift leaves bits 31
    // and 30 alone: both set gives binary 11, which is 3.
    EXPECT_EQ(static_cast<DWORD>(msg.lParam) >> 30, 3u) << "previous state and transition bits";
    EXPECT_FALSE(down(c.specific));
  }
}

TEST_F(X11Keyboard, StateChangesWhenTheMessageIsTaken) {
  key(XK_space, true);
  MSG msg;
  // The message is found but stays queued, which is what lets the two kinds of key state be
  // compared before it is taken.
  ASSERT_TRUE(waitForQueued(WM_KEYDOWN, msg));
  EXPECT_FALSE(down(VK_SPACE)) << "still queued";
  EXPECT_TRUE(GetAsyncKeyState(VK_SPACE) & 0x8000) << "the physical state knows already";
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  EXPECT_TRUE(down(VK_SPACE));
  BYTE keys[256];
  ASSERT_TRUE(GetKeyboardState(keys));
  // In this array the down bit is 0x80 of a byte, not 0x8000 as in GetKeyState.
  EXPECT_TRUE(keys[VK_SPACE] & 0x80);
}

// Keys in `held` go down before `keysym` and come up after it. Control with a letter gives the
// letter's place in the alphabet, so Control+A is 1.
struct CharCase {
  std::vector<KeySym> held;
  KeySym keysym;
  WPARAM character;
};

TEST_F(X11Keyboard, TranslateMessagePostsTheTypedCharacter) {
  const CharCase cases[] = {
      {{}, XK_a, 'a'},           {{XK_Shift_L}, XK_a, 'A'}, {{}, XK_1, '1'},
      {{}, XK_space, ' '},       {{}, XK_Return, '\r'},     {{}, XK_Escape, 0x1B},
      {{XK_Control_L}, XK_a, 1},
  };
  for (const CharCase& c : cases) {
    SCOPED_TRACE(XKeysymToString(c.keysym));
    for (KeySym k : c.held) key(k, true);
    key(c.keysym, true);
    MSG msg;
    ASSERT_TRUE(pumpUntilTaken(
        [&](const MSG& m) {
          // A held Shift or Control sends a WM_KEYDOWN of its own first; it is passed over so that
          // the typed key gets translated.
          return m.message == WM_KEYDOWN && m.wParam != VK_SHIFT && m.wParam != VK_CONTROL;
        },
        msg));
    EXPECT_TRUE(TranslateMessage(&msg));
    MSG character;
    // No filter is used: the character has to be the very next message, ahead of any input still
    // to come.
    ASSERT_TRUE(PeekMessageA(&character, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(character.message, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(character.wParam, c.character);
    key(c.keysym, false);
    for (KeySym k : c.held) key(k, false);
    // Uses up the key releases, so that they cannot be the next message in the following case.
    pumpFor(30);
  }
}

TEST_F(X11Keyboard, LeftAndRightAltAreSystemKeys) {
  key(XK_Alt_L, true);
  MSG msg;
  ASSERT_TRUE(take(WM_SYSKEYDOWN, msg));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_MENU));
  EXPECT_EQ((msg.lParam >> 29) & 1, 1) << "Alt context";
  EXPECT_TRUE(down(VK_LMENU));
  EXPECT_TRUE(down(VK_MENU));
  EXPECT_FALSE(down(VK_RMENU));

  tap(XK_Return);  // the framework's full-screen toggle (window managers bind Alt+Space)
  ASSERT_TRUE(take(WM_SYSKEYDOWN, msg));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_RETURN)) << "keys with Alt are system keys";
  TranslateMessage(&msg);
  ASSERT_TRUE(take(WM_SYSCHAR, msg));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('\r'));
  key(XK_Alt_L, false);
  // Return is released while Alt is down and can give a WM_SYSKEYUP too, so the message number
  // alone would not identify the Alt release.
  ASSERT_TRUE(pumpUntilTaken(
      [](const MSG& m) { return m.message == WM_SYSKEYUP && m.wParam == VK_MENU; }, msg));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_MENU));
  EXPECT_FALSE(down(VK_MENU));

  // The keymap may have no right Alt; the left Alt checks above have run by then.
  const KeyCode altGr = XKeysymToKeycode(user_, XK_Alt_R);
  if (!altGr) GTEST_SKIP() << "no Alt_R in this keymap";
  key(XK_Alt_R, true);
  ASSERT_TRUE(take(WM_SYSKEYDOWN, msg));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_MENU));
  EXPECT_EQ((msg.lParam >> 24) & 1, 1) << "right Alt is an extended key";
  EXPECT_TRUE(down(VK_RMENU));
  EXPECT_TRUE(down(VK_MENU));
  EXPECT_FALSE(down(VK_LMENU));
  key(XK_Alt_R, false);
  ASSERT_TRUE(take(WM_SYSKEYUP, msg));
  EXPECT_FALSE(down(VK_RMENU));
}

TEST_F(X11Keyboard, AltF4Closes) {
  key(XK_Alt_L, true);
  tap(XK_F4);
  key(XK_Alt_L, false);
  // The test handles no message itself: pumping alone has to lead from the key press to the
  // destroyed window.
  EXPECT_TRUE(pumpUntil([&] { return !IsWindow(hwnd_); }));
}

// A key pressed while another program had the focus counts as down once the window is active.
TEST_F(X11Keyboard, KeyHeldWhenTheFocusComesCountsAsDown) {
  // This window belongs to the user's connection, so to the program it is another client's window.
  const ::Window other =
      XCreateSimpleWindow(user_, DefaultRootWindow(user_), 0, 0, 50, 50, 0, 0, 0);
  XSelectInput(user_, other, StructureNotifyMask);
  XMapWindow(user_, other);
  XEvent event;
  // X refuses the focus to a window that is not viewable, so the mapping has to be complete before
  // XSetInputFocus.
  do {
    XNextEvent(user_, &event);
  } while (event.type != MapNotify);
  XSetInputFocus(user_, other, RevertToParent, CurrentTime);
  XSync(user_, False);
  // The program must have noticed the loss of focus before Shift goes down, or the press would
  // count as its own.
  ASSERT_TRUE(pumpUntil([&] { return GetForegroundWindow() == nullptr; }));
  key(XK_Shift_L, true);
  pumpFor(50);
  EXPECT_FALSE(down(VK_SHIFT)) << "pressed elsewhere";
  SetForegroundWindow(hwnd_);
  ASSERT_TRUE(pumpUntil([&] { return GetForegroundWindow() == hwnd_; }));
  EXPECT_TRUE(down(VK_SHIFT));
  EXPECT_TRUE(down(VK_LSHIFT));
  key(XK_Shift_L, false);
  XDestroyWindow(user_, other);
}

// A key held before the process connects to the display: the first activation takes it from the
// server's key state, so the first frame sees it down, as on Windows. (CTest runs each test in a
// process of its own, so the press comes before the process's first connection.)
class X11KeyboardBeforeConnection : public x11test::X11Test {
 protected:
  // The order matters: the press is synced to the server before the base SetUp runs. If the
  // display cannot be opened, early_ stays null and the test reports it.
  void SetUp() override {
    early_ = XOpenDisplay(nullptr);
    if (early_) {
      XTestFakeKeyEvent(early_, XKeysymToKeycode(early_, XK_space), True, CurrentTime);
      XSync(early_, False);
    }
    X11Test::SetUp();
  }
  // The server, not the process, holds the key down, so without this release the key would stay
  // pressed for later tests.
  void TearDown() override {
    if (early_) {
      XTestFakeKeyEvent(early_, XKeysymToKeycode(early_, XK_space), False, CurrentTime);
      XSync(early_, False);
      XCloseDisplay(early_);
    }
    X11Test::TearDown();
  }
  Display* early_ = nullptr;
};

TEST_F(X11KeyboardBeforeConnection, KeyHeldBeforeTheConnectionCountsAsDownOnceActive) {
  ASSERT_NE(early_, nullptr);
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  EXPECT_EQ(keys[VK_SPACE] & 0x80, 0) << "no window of the program is active yet";
  ASSERT_NE(createActiveWindow(), nullptr);
  // No key message is pumped by the test itself between the two reads; activating the window is
  // what has to bring the key in.
  GetKeyboardState(keys);
  EXPECT_EQ(keys[VK_SPACE] & 0x80, 0x80);
}

TEST_F(X11Keyboard, SetKeyboardStateSetsTheThreadState) {
  // Virtual-key codes of letters are their capitals' character codes.
  constexpr int kQ = 'Q';
  BYTE keys[256] = {};
  keys[kQ] = 0x80;
  keys[VK_CAPITAL] = 0x01;
  ASSERT_TRUE(SetKeyboardState(keys));
  EXPECT_TRUE(down(kQ));
  // Comparing with exactly 1 also proves that the high bit is clear.
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 1) << "toggled, not down";
  BYTE back[256];
  GetKeyboardState(back);
  EXPECT_EQ(back[kQ], 0x80);
  // Clears the state again, so that Q and Caps Lock do not stay set on this thread.
  BYTE none[256] = {};
  SetKeyboardState(none);
}

}  // namespace
