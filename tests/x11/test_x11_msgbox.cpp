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
#include <vector>

#include "platform/x11/x11_msgbox_layout.h"

namespace {

constexpr const char* kCaption = "GL3Application Unhandled Exception";

// --- The layout: which lines the box shows, and where -----------------------------------------

using x11::msgbox::FontMetrics;
using x11::msgbox::Layout;
using x11::msgbox::layoutBox;
using x11::msgbox::lineWidth;
using x11::msgbox::wrapText;

// A fixed-width font as "fixed" is (6x13), or a wider, taller one.
FontMetrics fixedFont(int advance = 6, int ascent = 11, int descent = 2) {
  FontMetrics font;
  for (int& a : font.advance) a = advance;
  font.ascent = ascent;
  font.descent = descent;
  return font;
}

std::string joined(const std::vector<std::string>& lines, const std::string& separator) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? separator : "") + lines[i];
  return text;
}

TEST(X11MessageBoxLayout, WrapsAtSpacesWithinTheWidth) {
  const FontMetrics font = fixedFont();
  const std::string text = "the shader did not compile because of an error on line three";
  const int maxWidth = 6 * 16;  // sixteen characters
  const std::vector<std::string> lines = wrapText(text, font, maxWidth, 100);
  ASSERT_GT(lines.size(), 1u);
  for (const std::string& line : lines) {
    EXPECT_LE(lineWidth(line, font), maxWidth) << "'" << line << "'";
    ASSERT_FALSE(line.empty());
    EXPECT_NE(line.front(), ' ') << "'" << line << "' starts with the space it was wrapped at";
    EXPECT_NE(line.back(), ' ') << "'" << line << "' ends with the space it was wrapped at";
  }
  EXPECT_EQ(joined(lines, " "), text) << "no word lost or cut at a space";
  // Each line is as full as it can be: the next line's first word would not have fitted.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::string next = lines[i + 1].substr(0, lines[i + 1].find(' '));
    EXPECT_GT(lineWidth(lines[i] + " " + next, font), maxWidth) << "'" << lines[i] << "'";
  }
}

std::string withoutSpaces(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

TEST(X11MessageBoxLayout, BreaksAWordWiderThanTheBoxWithoutLosingACharacter) {
  const FontMetrics font = fixedFont();
  std::string word;
  for (int i = 0; i < 100; ++i) word += static_cast<char>('a' + i % 26);
  const int maxWidth = 6 * 16;

  const std::vector<std::string> pieces = wrapText(word, font, maxWidth, 100);
  EXPECT_EQ(joined(pieces, ""), word) << "the pieces joined give the word back";
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
    EXPECT_EQ(pieces[i].size(), 16u) << "piece " << i << " fills the line: '" << pieces[i] << "'";

  const std::string text = "error: " + word + " here";
  const std::vector<std::string> lines = wrapText(text, font, maxWidth, 100);
  ASSERT_GT(lines.size(), 2u);
  EXPECT_EQ(lines.front(), "error:");
  for (const std::string& line : lines) {
    EXPECT_LE(lineWidth(line, font), maxWidth) << "'" << line << "'";
    ASSERT_FALSE(line.empty());
    EXPECT_NE(line.front(), ' ') << "'" << line << "'";
  }
  EXPECT_EQ(withoutSpaces(joined(lines, "")), withoutSpaces(text)) << "no character lost";
}

// A line exactly as wide as the box stays whole; one character more and it wraps.
TEST(X11MessageBoxLayout, ALineAsWideAsTheBoxStaysWhole) {
  const FontMetrics font = fixedFont();
  const int maxWidth = 6 * 16;
  using Lines = std::vector<std::string>;
  EXPECT_EQ(wrapText(std::string(16, 'x'), font, maxWidth, 100), Lines{std::string(16, 'x')});
  EXPECT_EQ(wrapText(std::string(17, 'x'), font, maxWidth, 100),
            (Lines{std::string(16, 'x'), "x"}));
  EXPECT_EQ(wrapText("abcdefg hijklmno", font, maxWidth, 100), Lines{"abcdefg hijklmno"});
  EXPECT_EQ(wrapText("abcdefg hijklmnop", font, maxWidth, 100), (Lines{"abcdefg", "hijklmnop"}));
}

TEST(X11MessageBoxLayout, KeepsLineBreaksAndDropsTheCarriageReturnBeforeThem) {
  const FontMetrics font = fixedFont();
  EXPECT_EQ(wrapText("first\r\nsecond\n\nfourth", font, 600, 100),
            (std::vector<std::string>{"first", "second", "", "fourth"}));
}

// The lines that fit are shown and no more: exactly as many as fit are all shown, one more and
// the last line that fits says "..." instead.
TEST(X11MessageBoxLayout, TheEllipsisTakesTheLastLineThatFits) {
  const FontMetrics font = fixedFont();
  const std::size_t maxLines = 5;
  std::vector<std::string> numbered;
  for (std::size_t i = 0; i <= maxLines; ++i) numbered.push_back("line " + std::to_string(i));
  const std::vector<std::string> fitting(numbered.begin(), numbered.end() - 1);

  EXPECT_EQ(wrapText(joined(fitting, "\n"), font, 600, maxLines), fitting);
  EXPECT_EQ(wrapText(joined(fitting, "\n") + "\n", font, 600, maxLines), fitting)
      << "a final line break leaves nothing to cut off";

  std::vector<std::string> cut(fitting.begin(), fitting.end() - 1);
  cut.push_back("...");
  EXPECT_EQ(wrapText(joined(numbered, "\n"), font, 600, maxLines), cut);

  // Wrapping past the lines that fit is cut off the same way.
  const std::vector<std::string> wrapped =
      wrapText(std::string(6 * 10 * (maxLines + 1), 'x'), font, 6 * 10, maxLines);
  ASSERT_EQ(wrapped.size(), maxLines);
  EXPECT_EQ(wrapped.back(), "...");
  for (std::size_t i = 0; i + 1 < maxLines; ++i) EXPECT_EQ(wrapped[i], std::string(10, 'x'));
}

struct Screen {
  int width, height;
  FontMetrics font;
};

// However much text and whatever the screen, the box lies on the screen, every line lies in the
// box, and the last line ends a margin above the OK button: nothing is drawn under it.
TEST(X11MessageBoxLayout, TextEndsAboveTheButtonAndTheBoxStaysOnTheScreen) {
  std::string manyLines;
  for (int i = 0; i < 2000; ++i) manyLines += "line " + std::to_string(i) + "\n";
  const std::string longWord(1u << 16, 'x');
  const std::vector<Screen> screens = {
      {1920, 1080, fixedFont()},         {1024, 768, fixedFont()},
      {800, 600, fixedFont()},           {640, 480, fixedFont()},
      {320, 200, fixedFont()},           {1920, 1080, fixedFont(9, 15, 4)},
      {1280, 1024, fixedFont(10, 16, 4)}};
  for (const Screen& screen : screens) {
    for (const std::string* text : std::vector<const std::string*>{&manyLines, &longWord}) {
      const Layout box = layoutBox(*text, screen.font, screen.width, screen.height);
      SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height) + ", " +
                   std::to_string(box.lines.size()) + " lines of " +
                   std::to_string(box.lineHeight) + " px");
      ASSERT_FALSE(box.lines.empty());
      EXPECT_EQ(box.lines.back(), "...") << "the text did not fit";
      EXPECT_GE(box.x, 0);
      EXPECT_GE(box.y, 0);
      EXPECT_LE(box.x + box.width, screen.width);
      EXPECT_LE(box.y + box.height, screen.height);
      EXPECT_GE(box.buttonX, 0);
      EXPECT_LE(box.buttonX + x11::msgbox::kButtonWidth, box.width);
      EXPECT_LE(box.buttonY + x11::msgbox::kButtonHeight, box.height);
      const int lastBottom = box.firstBaseline +
                             static_cast<int>(box.lines.size() - 1) * box.lineHeight +
                             screen.font.descent;
      EXPECT_LE(lastBottom + x11::msgbox::kMargin, box.buttonY)
          << "the last line ends at " << lastBottom << ", the button's top is at " << box.buttonY;
      EXPECT_GE(box.firstBaseline - screen.font.ascent, 0) << "the first line starts in the box";
      for (const std::string& line : box.lines)
        EXPECT_LE(box.textX + lineWidth(line, screen.font), box.width) << "'" << line << "'";
      // The lines that fit are all used: one more would push the button off the screen.
      const int oneMore = static_cast<int>(box.lines.size() + 1) * box.lineHeight;
      EXPECT_GT(3 * x11::msgbox::kMargin + oneMore + x11::msgbox::kButtonHeight, screen.height);
    }
  }
}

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
  int inkBesideButton = 0;  // in the rows of the button, left and right of it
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
    // The button's frame is black too: only the box's own pixels beside it count.
    const int besideHeight = sight.height - sight.buttonY;
    if (sight.buttonWidth > 0 && besideHeight > 0) {
      if (XImage* image = XGetImage(d, box, 0, sight.buttonY, static_cast<unsigned>(sight.width),
                                    static_cast<unsigned>(besideHeight), AllPlanes, ZPixmap)) {
        const unsigned long black = BlackPixel(d, DefaultScreen(d));
        for (int y = 0; y < besideHeight; ++y) {
          for (int x = 0; x < sight.width; ++x) {
            const bool onButton =
                x >= sight.buttonX - 1 && x <= sight.buttonX + sight.buttonWidth + 1;
            sight.inkBesideButton += !onButton && XGetPixel(image, x, y) == black;
          }
        }
        XDestroyImage(image);
      }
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
  EXPECT_EQ(sight.inkBesideButton, 0) << "no text is drawn beside or under the button";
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
