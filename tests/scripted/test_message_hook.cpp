// The scene's look at the window's messages (windowMessage) on the scripted platform: what it
// takes skips every step of the framework's own handling, what it passes on gets all of them, and
// it sees the messages of the window's creation.
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "tests/scripted/ScriptedTest.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Checks how windowMessage sits in front of the framework's message handling. HookedApplication
// records each message it is shown and either takes it, with the result stored in `takes`, or
// passes it on. The tests send messages straight to the window, or let its creation and
// destruction send them, and then compare the application's state, the shared Mouse and Keyboard
// and the order of calls in the trace. Because the hook writes its own note into that trace, its
// place before the framework's steps and DefWindowProcA can be read from one list. messageName
// gives the text of those notes, with "?" for a message it does not know.
const char* messageName(UINT msg) {
  switch (msg) {
    case WM_NCCREATE:
      return "WM_NCCREATE";
    case WM_CREATE:
      return "WM_CREATE";
    case WM_SIZE:
      return "WM_SIZE";
    case WM_MOVE:
      return "WM_MOVE";
    case WM_ACTIVATE:
      return "WM_ACTIVATE";
    case WM_CHAR:
      return "WM_CHAR";
    case WM_MOUSEMOVE:
      return "WM_MOUSEMOVE";
    case WM_DESTROY:
      return "WM_DESTROY";
    case WM_NCDESTROY:
      return "WM_NCDESTROY";
  }
  return "?";
}

// Notes every message it is shown as "hook(<message>)" among the platform calls, and takes the
// ones `takes` names with their result.
class HookedApplication : public ScriptedApplication {
 public:
  // A message without an entry is passed on; an entry takes the message even when its result is 0.
  std::map<UINT, LRESULT> takes;
  std::vector<UINT> seen;
  std::vector<HWND> handleWhenSeen;  // m_hWnd as the hook found it

 protected:
  bool windowMessage(HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* result) override {
    script::note("hook", messageName(msg));
    // Holds for WM_NCCREATE too, so m_hWnd has to be set before the hook is first called.
    EXPECT_EQ(hwnd, m_hWnd);
    EXPECT_NE(result, nullptr);
    EXPECT_EQ(*result, 0);
    seen.push_back(msg);
    handleWhenSeen.push_back(m_hWnd);
    // Uses find, since operator[] would insert the message and make the hook take it from then on.
    auto taken = takes.find(msg);
    if (taken == takes.end()) return false;
    *result = taken->second;
    return true;
  }
};

class MessageHookTest : public FrameworkTest {
 protected:
  // Drops the messages and calls of the creation, so a test sees only what it sends itself. Tests
  // about the creation call app.createWindow() directly instead.
  void createWindow() {
    ASSERT_TRUE(app.createWindow());
    app.seen.clear();
    script::clearCalls();
  }

  HookedApplication app;
};

// What the framework's own handling of a message leaves behind, for a message it handles.
struct FrameworkStep {
  // Becomes the end of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

void PrintTo(const FrameworkStep& c, std::ostream* out) { *out << c.name; }

// WM_SIZE carries the height in the high word and the width in the low one: 400 by 300 here,
// unlike the window's 960 by 540, so a handled message would show.
const FrameworkStep kSteps[] = {
    {"Size", WM_SIZE, SIZE_RESTORED, (300 << 16) | 400}, {"Character", WM_CHAR, 'q', 0x00100001},
    {"MouseMove", WM_MOUSEMOVE, 0, (20 << 16) | 30},     {"Activate", WM_ACTIVATE, WA_ACTIVE, 0},
    {"Deactivate", WM_ACTIVATE, WA_INACTIVE, 0},         {"Destroy", WM_DESTROY, 0, 0},
};

class TakenMessageTest : public MessageHookTest,
                         public ::testing::WithParamInterface<FrameworkStep> {};

TEST_P(TakenMessageTest, SkipsTheFrameworkAndTheDefaultProcedureAndReturnsTheScenesResult) {
  const FrameworkStep& c = GetParam();
  createWindow();
  // Each step the framework would take must show: a deactivation would detach the mouse and
  // minimise the full-screen window, an activation would attach it.
  const bool deactivates = c.msg == WM_ACTIVATE && c.wParam == WA_INACTIVE;
  if (deactivates) Mouse::instance().attach(app.m_hWnd);
  // Starts as the opposite of what the activation message would set, so a framework step that ran
  // would flip it.
  app.m_isActive = deactivates;
  app.m_isFullScreen = true;
  Keyboard::instance().m_lastCharacter = 0;
  const int cursorX = Mouse::instance().cursorX();
  app.takes[c.msg] = 0x1234;
  // Attaching the mouse above can leave calls of its own, so the trace is cleared last.
  script::clearCalls();

  EXPECT_EQ(SendMessageA(app.m_hWnd, c.msg, c.wParam, c.lParam), 0x1234);

  EXPECT_THAT(app.seen, ElementsAre(c.msg));
  EXPECT_EQ(app.m_windowWidth, 960);
  EXPECT_EQ(app.m_windowHeight, 540);
  EXPECT_EQ(Keyboard::instance().m_lastCharacter, 0u);
  EXPECT_EQ(Mouse::instance().cursorX(), cursorX);
  EXPECT_EQ(app.m_isActive, deactivates);
  EXPECT_EQ(Mouse::instance().attachedWindow(), deactivates ? app.m_hWnd : nullptr);
  EXPECT_FALSE(script::quitPending());
  // Nothing after the hook's note: no raw input registration, no minimising, no quit message,
  // no default procedure.
  EXPECT_THAT(script::names(),
              ElementsAre("SendMessageA", messageName(c.msg), "GetWindowLongPtrA", "hook"));
}

INSTANTIATE_TEST_SUITE_P(Messages, TakenMessageTest, ::testing::ValuesIn(kSteps),
                         [](const ::testing::TestParamInfo<FrameworkStep>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(MessageHookTest, APassedMessageGetsEveryStepOfTheFrameworkAfterTheHook) {
  createWindow();
  app.takes[WM_CHAR] = 1;  // another message taken changes nothing for these

  SendMessageA(app.m_hWnd, WM_SIZE, SIZE_RESTORED, (300 << 16) | 400);
  EXPECT_EQ(app.m_windowWidth, 400);
  EXPECT_EQ(app.m_windowHeight, 300);
  // The lParam in the trace is 300 = 0x12c in the high word and 400 = 0x190 in the low word, which
  // gives 0x12c0190.
  EXPECT_THAT(script::trace({"hook", "DefWindowProcA"}),
              ElementsAre("hook(WM_SIZE)", "DefWindowProcA(w1, WM_SIZE, 0x0, 0x12c0190)"));

  script::clearCalls();
  app.m_isActive = false;
  SendMessageA(app.m_hWnd, WM_ACTIVATE, WA_CLICKACTIVE, 0);
  EXPECT_TRUE(app.m_isActive);
  EXPECT_EQ(Mouse::instance().attachedWindow(), app.m_hWnd);
  EXPECT_THAT(script::names({"hook", "RegisterRawInputDevices", "DefWindowProcA"}),
              ElementsAre("hook", "RegisterRawInputDevices", "DefWindowProcA"));

  script::clearCalls();
  app.m_exitCode = 3;
  DestroyWindow(app.m_hWnd);
  // The framework answers WM_DESTROY itself with the quit message, so only WM_NCDESTROY goes on to
  // the default procedure.
  EXPECT_THAT(script::trace({"hook", "PostQuitMessage", "DefWindowProcA"}),
              ElementsAre("hook(WM_DESTROY)", "PostQuitMessage(3)", "hook(WM_NCDESTROY)",
                          "DefWindowProcA(w1, WM_NCDESTROY, 0x0, 0x0)"));
  int exitCode = 0;
  EXPECT_TRUE(takeQuitMessage(&exitCode));
  EXPECT_EQ(exitCode, 3);
}

TEST_F(MessageHookTest, APassedMessageReturnsWhatTheFrameworkReturns) {
  createWindow();
  CREATESTRUCTA create = CREATESTRUCTA();
  // Converted to the base class before it becomes an untyped pointer, because such a pointer must
  // be read back as the type it was stored from.
  create.lpCreateParams = static_cast<GL3Application*>(&app);
  EXPECT_EQ(SendMessageA(app.m_hWnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)), TRUE)
      << "the default procedure's";
  EXPECT_EQ(SendMessageA(app.m_hWnd, WM_DESTROY, 0, 0), 0) << "the framework's own";
  EXPECT_THAT(app.seen, ElementsAre(WM_NCCREATE, WM_DESTROY));
  EXPECT_TRUE(takeQuitMessage());
}

TEST_F(MessageHookTest, SeesTheCreationMessagesWhileCreateWindowExIsRunning) {
  ASSERT_TRUE(app.createWindow());
  const std::vector<std::string> order = script::trace({"CreateWindowExA", "hook", "MoveWindow"});
  // Guards the iterators below, which reach begin() + 6: the creation call, four hook notes and
  // the MoveWindow.
  ASSERT_GE(order.size(), 6u);
  EXPECT_THAT(order[0], ::testing::StartsWith("CreateWindowExA("));
  EXPECT_THAT(std::vector<std::string>(order.begin() + 1, order.begin() + 6),
              ElementsAre("hook(WM_NCCREATE)", "hook(WM_CREATE)", "hook(WM_MOVE)", "hook(WM_SIZE)",
                          ::testing::StartsWith("MoveWindow(")))
      << "all four before CreateWindowExA returned and createWindow went on to place the window";
  for (HWND seenWith : app.handleWhenSeen) EXPECT_EQ(seenWith, app.m_hWnd);
  EXPECT_THAT(script::trace({"init"}), IsEmpty());
}

TEST_F(MessageHookTest, TakingTheCreationMessageWithFailureFailsTheWindow) {
  // Answering WM_CREATE with -1 makes Windows destroy the new window, so WM_DESTROY and
  // WM_NCDESTROY follow, and createWindow has to clear its handle and unregister the class.
  app.takes[WM_CREATE] = -1;
  EXPECT_FALSE(app.createWindow());
  EXPECT_EQ(app.m_hWnd, nullptr);
  EXPECT_FALSE(script::isClassRegistered("GL3ApplicationWindowClass"));
  EXPECT_THAT(script::trace({"CreateWindowExA"}).back(), ::testing::EndsWith("-> NULL"));
  EXPECT_THAT(app.seen, ElementsAre(WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY));
  EXPECT_TRUE(script::quitPending()) << "the framework still handled the WM_DESTROY it passed on";
}

TEST_F(MessageHookTest, ARunWhoseWindowCannotBeCreatedSaysSoAndCallsNoScene) {
  // Refusing WM_NCCREATE ends the creation earlier than a failed WM_CREATE does: neither WM_CREATE
  // nor WM_DESTROY is sent, only WM_NCDESTROY.
  app.takes[WM_NCCREATE] = FALSE;
  EXPECT_EQ(app.run(), 1);
  EXPECT_THAT(app.seen, ElementsAre(WM_NCCREATE, WM_NCDESTROY));
  EXPECT_THAT(script::trace({"init", "shutdown"}), IsEmpty());
  ASSERT_EQ(script::messageBoxes().size(), 1u);
}

}  // namespace
