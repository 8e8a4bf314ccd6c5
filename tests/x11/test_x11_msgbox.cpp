// MessageBoxA: a modal X window with the caption as its name, dismissed by the keys and the
// click a user would use, with the text also on standard error.
// clang-format off
#include "tests/x11/x11_test_support.h"  // first: it orders GoogleTest, Win32 and X11
// clang-format on

#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace {

constexpr const char* kCaption = "GL3Application Unhandled Exception";

enum class Answer { Return, KeypadEnter, Escape, ClickOk };

// Finds the viewable top-level window named `name` below `window`.
::Window findNamed(Display* d, ::Window window, const char* name) {
  char* windowName = nullptr;
  if (XFetchName(d, window, &windowName) && windowName) {
    const bool match = std::strcmp(windowName, name) == 0;
    XFree(windowName);
    XWindowAttributes attributes;
    if (match && XGetWindowAttributes(d, window, &attributes) &&
        attributes.map_state == IsViewable) {
      return window;
    }
  }
  ::Window rootWindow = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  ::Window found = 0;
  if (XQueryTree(d, window, &rootWindow, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count && !found; ++i) found = findNamed(d, children[i], name);
    if (children) XFree(children);
  }
  return found;
}

void closeBox(Display* d, ::Window box) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = box;
  event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  XSendEvent(d, box, False, NoEventMask, &event);
  XSync(d, False);
}

bool waitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The user: waits until the box is up and has the focus, then answers it. Where the box never
// takes the focus, or ignores the answer, the user closes it through the window manager's
// protocol, so that the test fails instead of hanging.
void answer(Answer how, std::atomic<bool>& focused, std::atomic<bool>& answered) {
  Display* d = XOpenDisplay(nullptr);
  ::Window box = 0;
  focused = waitUntil([&] {
    box = findNamed(d, DefaultRootWindow(d), kCaption);
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    return box && focus == box;
  });
  if (!focused) {
    if (box) closeBox(d, box);
    XCloseDisplay(d);
    return;
  }
  auto press = [d](KeySym keysym) {
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, keysym), True, CurrentTime);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, keysym), False, CurrentTime);
  };
  switch (how) {
    case Answer::Return:
      press(XK_Return);
      break;
    case Answer::KeypadEnter:
      press(XK_KP_Enter);
      break;
    case Answer::Escape:
      press(XK_Escape);
      break;
    case Answer::ClickOk: {
      ::Window rootWindow = 0, parent = 0, *children = nullptr;
      unsigned int count = 0;
      XQueryTree(d, box, &rootWindow, &parent, &children, &count);
      if (count == 1) {
        int x = 0, y = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        ::Window child = 0;
        XGetGeometry(d, children[0], &rootWindow, &x, &y, &width, &height, &border, &depth);
        XTranslateCoordinates(d, children[0], rootWindow, static_cast<int>(width / 2),
                              static_cast<int>(height / 2), &x, &y, &child);
        XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
      }
      if (children) XFree(children);
      break;
    }
  }
  XSync(d, False);
  answered = waitUntil([&] { return findNamed(d, DefaultRootWindow(d), kCaption) == 0; });
  if (!answered) closeBox(d, box);
  XCloseDisplay(d);
}

class X11MessageBox : public x11test::X11Test, public testing::WithParamInterface<Answer> {};

TEST_P(X11MessageBox, IsAnsweredLikeAWindowsMessageBox) {
  std::atomic<bool> focused{false}, answered{false};
  std::thread user(answer, GetParam(), std::ref(focused), std::ref(answered));
  testing::internal::CaptureStderr();
  const int result =
      MessageBoxA(nullptr, "Shader failed to compile.\nSecond line", kCaption, MB_ICONERROR);
  const std::string err = testing::internal::GetCapturedStderr();
  user.join();
  EXPECT_TRUE(focused) << "the box takes the focus when it is mapped";
  EXPECT_TRUE(answered) << "the answer dismissed the box";
  EXPECT_EQ(result, IDOK);
  EXPECT_NE(err.find(std::string(kCaption) + ": Shader failed to compile.\nSecond line"),
            std::string::npos)
      << err;
  XSync(x11::display(), False);
  EXPECT_EQ(findNamed(user_, DefaultRootWindow(user_), kCaption), 0u) << "the box is gone";
}

std::string answerName(const testing::TestParamInfo<Answer>& answerInfo) {
  const char* const names[] = {"Return", "KeypadEnter", "Escape", "ClickOk"};
  return names[static_cast<int>(answerInfo.param)];
}

INSTANTIATE_TEST_SUITE_P(Answers, X11MessageBox,
                         testing::Values(Answer::Return, Answer::KeypadEnter, Answer::Escape,
                                         Answer::ClickOk),
                         answerName);

}  // namespace
