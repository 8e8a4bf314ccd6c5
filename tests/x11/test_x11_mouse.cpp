// The mouse: client coordinates, buttons and their key state, the wheel, and raw input from
// XInput2 raw motion through WM_INPUT and GetRawInputData.
// clang-format off
#include "tests/x11/x11_test_support.h"  // first: it orders GoogleTest, Win32 and X11
// clang-format on

namespace {

using x11test::seen;

// Each test starts from an active window, the pointer 10 pixels inside its corner and an empty
// message log. Tests then inject input through the X connection `user_` and check what reaches the
// window as Win32 messages.
class X11Mouse : public x11test::X11Test {
 protected:
  void SetUp() override {
    X11Test::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here before a window is made.
    if (IsSkipped() || HasFatalFailure()) return;
    hwnd_ = createActiveWindow();
    ASSERT_NE(hwnd_, nullptr);
    GetWindowRect(hwnd_, &rect_);
    movePointer(rect_.left + 10, rect_.top + 10);
    // Let the messages from activation and this first move arrive before the log is cleared, or a
    // later wait could match them.
    pumpFor(30);
    seen().clear();
  }

  bool registerRawInput(HWND target, DWORD flags = 0) {
    RAWINPUTDEVICE device{0x01, 0x02, flags, target};
    return RegisterRawInputDevices(&device, 1, sizeof(device)) != 0;
  }

  // Raw mouse records read while their WM_INPUT is dispatched, as the framework's Mouse does.
  void recordRawInput() {
    // The record is read inside the dispatch because its handle is good only until the next
    // message is taken.
    x11test::procedureHook() = [this](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT&) {
      if (msg != WM_INPUT) return false;
      RAWINPUT record{};
      UINT size = sizeof(record);
      const UINT copied = GetRawInputData(reinterpret_cast<HRAWINPUT>(lParam), RID_INPUT, &record,
                                          &size, sizeof(RAWINPUTHEADER));
      // A failed read returns (UINT)-1, which can't equal this size, so only complete mouse
      // records are kept.
      if (copied == sizeof(RAWINPUTHEADER) + sizeof(RAWMOUSE)) raw_.push_back(record);
      return false;
    };
  }

  // XSync returns once the server has processed the motion, so a test can start pumping right
  // away.
  void relativeMotion(int dx, int dy) {
    XTestFakeRelativeMotionEvent(user_, dx, dy, CurrentTime);
    XSync(user_, False);
  }

  HWND hwnd_ = nullptr;
  RECT rect_{};
  std::vector<RAWINPUT> raw_;
};

TEST_F(X11Mouse, MovesComeInClientCoordinates) {
  movePointer(rect_.left + 100, rect_.top + 50);
  ASSERT_TRUE(pumpUntil([&] {
    const x11test::Seen* s = x11test::lastSeen(hwnd_, WM_MOUSEMOVE);
    return s && GET_X_LPARAM(s->lParam) == 100 && GET_Y_LPARAM(s->lParam) == 50;
  }));
}

// `button` is the X number, where 2 is the middle button and 3 the right one.
struct ButtonCase {
  unsigned int button;
  UINT down, up;
  int vk;
  WPARAM mk;
};

TEST_F(X11Mouse, ButtonsGiveTheirMessagesAndKeyState) {
  const ButtonCase cases[] = {
      {1, WM_LBUTTONDOWN, WM_LBUTTONUP, VK_LBUTTON, MK_LBUTTON},
      {2, WM_MBUTTONDOWN, WM_MBUTTONUP, VK_MBUTTON, MK_MBUTTON},
      {3, WM_RBUTTONDOWN, WM_RBUTTONUP, VK_RBUTTON, MK_RBUTTON},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.button);
    movePointer(rect_.left + 30, rect_.top + 40);
    button(c.button, true);
    ASSERT_TRUE(waitForSeen(hwnd_, c.down));
    const x11test::Seen* s = x11test::lastSeen(hwnd_, c.down);
    EXPECT_EQ(s->wParam & c.mk, c.mk);
    EXPECT_EQ(GET_X_LPARAM(s->lParam), 30);
    EXPECT_EQ(GET_Y_LPARAM(s->lParam), 40);
    // The high bit means down. Key state follows the messages taken from the queue, so it is read
    // only after the button message was seen.
    EXPECT_TRUE(GetKeyState(c.vk) & 0x8000);
    button(c.button, false);
    ASSERT_TRUE(waitForSeen(hwnd_, c.up));
    EXPECT_FALSE(GetKeyState(c.vk) & 0x8000);
  }
}

TEST_F(X11Mouse, WheelNotchesAre120AwayFromTheUser) {
  // X reports a wheel notch as a press and release of button 4 or 5. Four events must give two
  // messages, so a release adds none.
  button(4, true);
  button(4, false);
  button(5, true);
  button(5, false);
  ASSERT_TRUE(waitForSeen(hwnd_, WM_MOUSEWHEEL, 2));
  std::vector<int> deltas;
  for (const auto& s : seen()) {
    if (s.msg == WM_MOUSEWHEEL) deltas.push_back(GET_WHEEL_DELTA_WPARAM(s.wParam));
  }
  EXPECT_EQ(deltas, (std::vector<int>{120, -120}));
}

TEST_F(X11Mouse, RawInputGivesRelativeMotion) {
  recordRawInput();
  ASSERT_TRUE(registerRawInput(hwnd_));
  relativeMotion(7, -3);
  ASSERT_TRUE(pumpUntil([&] { return !raw_.empty(); }));
  // One motion may arrive as several records, so keep pumping and compare sums: (4, -1) and (3,
  // -2) would also give (7, -3).
  pumpFor(50);
  long x = 0, y = 0;
  for (const RAWINPUT& r : raw_) {
    EXPECT_EQ(r.header.dwType, static_cast<DWORD>(RIM_TYPEMOUSE));
    EXPECT_EQ(r.header.dwSize, sizeof(RAWINPUTHEADER) + sizeof(RAWMOUSE));
    EXPECT_EQ(r.data.mouse.usFlags, MOUSE_MOVE_RELATIVE);
    x += r.data.mouse.lLastX;
    y += r.data.mouse.lLastY;
  }
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, -3);
}

TEST_F(X11Mouse, NoRawInputUnregisteredOrInTheBackground) {
  recordRawInput();
  relativeMotion(5, 5);
  // Absence can't be waited for, so pump for a fixed time.
  pumpFor(100);
  EXPECT_TRUE(raw_.empty()) << "not registered";

  ASSERT_TRUE(registerRawInput(hwnd_));
  // Activating a second window puts `hwnd_` in the background while its registration stands.
  HWND other = create();
  MoveWindow(other, 0, 0, 100, 100, TRUE);
  ShowWindow(other, SW_SHOW);
  ASSERT_TRUE(waitForActivation(other));
  relativeMotion(5, 5);
  pumpFor(100);
  EXPECT_TRUE(raw_.empty()) << "registered without RIDEV_INPUTSINK for a background window";
}

TEST_F(X11Mouse, GetRawInputDataChecksItsArguments) {
  ASSERT_TRUE(registerRawInput(hwnd_));
  relativeMotion(2, 0);
  MSG msg{};
  const DWORD deadline = x11::tickCount() + 3000;
  // The message is taken without dispatching it, which keeps its handle current for the calls
  // below. The signed difference survives a wrap of the tick count: deadline 0x10 minus now
  // 0xFFFFFFF0 is 32, still time left.
  while (!PeekMessageA(&msg, nullptr, WM_INPUT, WM_INPUT, PM_REMOVE) &&
         static_cast<int>(deadline - x11::tickCount()) > 0) {
    x11::waitForConnection(20);
  }
  // `msg` starts zeroed, so a timeout fails here.
  ASSERT_EQ(msg.message, static_cast<UINT>(WM_INPUT));
  const HRAWINPUT handle = reinterpret_cast<HRAWINPUT>(msg.lParam);
  UINT size = 0;
  EXPECT_EQ(GetRawInputData(handle, RID_INPUT, nullptr, &size, sizeof(RAWINPUTHEADER)), 0u);
  EXPECT_EQ(size, sizeof(RAWINPUTHEADER) + sizeof(RAWMOUSE)) << "the size it needs";
  RAWINPUT record{};
  size = sizeof(record);
  EXPECT_EQ(GetRawInputData(handle, RID_INPUT, &record, &size, 16), static_cast<UINT>(-1))
      << "wrong header size";
  size = 8;
  EXPECT_EQ(GetRawInputData(handle, RID_INPUT, &record, &size, sizeof(RAWINPUTHEADER)),
            static_cast<UINT>(-1))
      << "buffer too small";
  // `size` is also an input, the buffer's capacity, so it is restored after the 8 above.
  size = sizeof(record);
  EXPECT_EQ(GetRawInputData(handle, RID_HEADER, &record, &size, sizeof(RAWINPUTHEADER)),
            sizeof(RAWINPUTHEADER));
  // Taking any later message, even an unrelated posted one, ends the handle's life.
  PostMessageA(hwnd_, WM_USER, 0, 0);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
  EXPECT_EQ(GetRawInputData(handle, RID_INPUT, &record, &size, sizeof(RAWINPUTHEADER)),
            static_cast<UINT>(-1))
      << "good only until the next message is taken";
}

TEST_F(X11Mouse, RegisterRawInputDevicesOffersTheMouseOnly) {
  RAWINPUTDEVICE keyboard{0x01, 0x06, 0, hwnd_};
  EXPECT_FALSE(RegisterRawInputDevices(&keyboard, 1, sizeof(keyboard)));
  // The same structure is refused with a wrong size and then accepted, so the size alone decides.
  RAWINPUTDEVICE mouse{0x01, 0x02, 0, hwnd_};
  EXPECT_FALSE(RegisterRawInputDevices(&mouse, 1, 12)) << "wrong structure size";
  EXPECT_TRUE(RegisterRawInputDevices(&mouse, 1, sizeof(mouse)));
}

}  // namespace
