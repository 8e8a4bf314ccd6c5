// MessageBoxA: a modal X window with the caption as its name, dismissed by the keys and the
// click a user would use, with the text also on standard error.
// clang-format off
#include "tests/x11/x11_test_support.h"  // first: it orders GoogleTest, Win32 and X11
// clang-format on

#include <X11/keysym.h>

#include <algorithm>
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

// What the user sees of a box: where it lies, where its OK button lies, and whether anything is
// drawn in the text area above the button.
struct Sight {
  bool seen = false;
  int x = 0, y = 0, width = 0, height = 0;
  int buttonX = 0, buttonY = 0, buttonWidth = 0, buttonHeight = 0;
  int screenWidth = 0, screenHeight = 0;
  int inkPixels = 0;
};

// Looks at the box once it has the focus, then dismisses it with Return (or, where that fails,
// through the window manager's protocol, so that the test fails instead of hanging).
void lookThenReturn(Sight& sight, std::atomic<bool>& answered) {
  Display* d = XOpenDisplay(nullptr);
  ::Window box = 0;
  const bool focused = waitUntil([&] {
    box = findNamed(d, DefaultRootWindow(d), kCaption);
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    return box && focus == box;
  });
  if (focused) {
    // The first Expose has been answered once a second look finds the same ink.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    XWindowAttributes attributes;
    XGetWindowAttributes(d, box, &attributes);
    ::Window child = 0;
    XTranslateCoordinates(d, box, DefaultRootWindow(d), 0, 0, &sight.x, &sight.y, &child);
    sight.width = attributes.width;
    sight.height = attributes.height;
    sight.screenWidth = DisplayWidth(d, DefaultScreen(d));
    sight.screenHeight = DisplayHeight(d, DefaultScreen(d));
    ::Window rootWindow = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(d, box, &rootWindow, &parent, &children, &count);
    if (count == 1) {
      unsigned int width = 0, height = 0, border = 0, depth = 0;
      XGetGeometry(d, children[0], &rootWindow, &sight.buttonX, &sight.buttonY, &width, &height,
                   &border, &depth);
      sight.buttonWidth = static_cast<int>(width);
      sight.buttonHeight = static_cast<int>(height);
    }
    if (children) XFree(children);
    const int textHeight = std::max(1, sight.buttonY - 1);
    if (XImage* image = XGetImage(d, box, 0, 0, static_cast<unsigned>(sight.width),
                                  static_cast<unsigned>(textHeight), AllPlanes, ZPixmap)) {
      const unsigned long black = BlackPixel(d, DefaultScreen(d));
      for (int y = 0; y < textHeight; ++y) {
        for (int x = 0; x < sight.width; ++x) sight.inkPixels += XGetPixel(image, x, y) == black;
      }
      XDestroyImage(image);
    }
    sight.seen = true;
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_Return), True, CurrentTime);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_Return), False, CurrentTime);
    XSync(d, False);
  }
  answered =
      focused && waitUntil([&] { return findNamed(d, DefaultRootWindow(d), kCaption) == 0; });
  if (!answered && box) closeBox(d, box);
  XCloseDisplay(d);
}

// A compile log can carry a line of a megabyte (a shader's #error line). The box still comes up
// showing text, within the screen, with its OK button on the screen, and Return dismisses it.
struct LongText {
  const char* name;
  std::string text;
};

void PrintTo(const LongText& t, std::ostream* os) { *os << t.name; }

class X11MessageBoxLongText : public x11test::X11Test,
                              public testing::WithParamInterface<LongText> {};

TEST_P(X11MessageBoxLongText, StaysOnTheScreenShowsTextAndIsAnswered) {
  Sight sight;
  std::atomic<bool> answered{false};
  std::thread user(lookThenReturn, std::ref(sight), std::ref(answered));
  testing::internal::CaptureStderr();
  const int result = MessageBoxA(nullptr, GetParam().text.c_str(), kCaption, MB_ICONERROR);
  const std::string err = testing::internal::GetCapturedStderr();
  user.join();
  ASSERT_TRUE(sight.seen) << "the box came up and took the focus";
  EXPECT_TRUE(answered) << "Return dismissed the box";
  EXPECT_EQ(result, IDOK);
  EXPECT_GT(sight.inkPixels, 0) << "text is drawn above the button";
  EXPECT_GE(sight.x, 0);
  EXPECT_GE(sight.y, 0);
  EXPECT_LE(sight.x + sight.width, sight.screenWidth);
  EXPECT_LE(sight.y + sight.height, sight.screenHeight);
  EXPECT_GT(sight.buttonWidth, 0) << "the box has its OK button";
  EXPECT_GE(sight.buttonX, 0);
  EXPECT_GE(sight.buttonY, 0);
  EXPECT_LE(sight.buttonX + sight.buttonWidth, sight.width) << "OK within the box";
  EXPECT_LE(sight.buttonY + sight.buttonHeight, sight.height) << "OK within the box";
  EXPECT_NE(err.find(GetParam().text), std::string::npos) << "the whole text on standard error";
}

std::string manyLines() {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

std::string manyWords() {
  std::string text;
  while (text.size() < (1u << 20)) text += "word ";
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, X11MessageBoxLongText,
    testing::Values(LongText{"OneMegabyteWord", "0:1(1): error: " + std::string(1u << 20, 'x')},
                    LongText{"OneMegabyteOfWords", manyWords()},
                    LongText{"TwentyThousandLines", manyLines()}),
    [](const testing::TestParamInfo<LongText>& param) { return std::string(param.param.name); });

}  // namespace
