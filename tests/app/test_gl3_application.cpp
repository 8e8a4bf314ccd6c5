// GL3Application's construction and its life cycle in run(), on the real window system and
// OpenGL driver.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/support/ExposedApplication.h"

namespace {

// Constructs the object without calling run, so it checks what the constructor alone sets: no
// window, device context or GL context yet, and a window class structure filled in.
TEST(GL3ApplicationConstruction, FillsTheDefaultsAndTheWindowClass) {
  ExposedApplication app;
  EXPECT_STREQ(app.m_windowTitle, "Orlumen");
  EXPECT_EQ(app.m_hWnd, nullptr);
  EXPECT_EQ(app.m_hInstance, GetModuleHandleA(NULL));
  EXPECT_EQ(app.m_hDC, nullptr);
  EXPECT_EQ(app.m_hRC, nullptr);
  EXPECT_EQ(app.m_exitCode, 0);
  EXPECT_EQ(app.m_requestedSamples, 0);
  EXPECT_EQ(app.m_maxAnisotropy, 1);
  EXPECT_EQ(app.m_requestedAnisotropy, 1);
  EXPECT_FALSE(app.m_isFullScreen);
  EXPECT_FALSE(app.m_isActive);
  EXPECT_FALSE(app.m_startFullScreen);
  EXPECT_TRUE(app.m_textures.empty());

  const WNDCLASSEXA& wc = app.m_windowClass;
  EXPECT_EQ(wc.cbSize, sizeof(WNDCLASSEXA));
  EXPECT_EQ(wc.style, 0x23u);
  EXPECT_EQ(wc.lpfnWndProc, &ExposedApplication::staticWindowProc);
  EXPECT_EQ(wc.cbClsExtra, 0);
  EXPECT_EQ(wc.cbWndExtra, 0);
  EXPECT_EQ(wc.hInstance, app.m_hInstance);
  // LoadIconA and LoadCursorA with a NULL instance return shared system handles, so loading again
  // gives the same handle and plain equality works.
  EXPECT_EQ(wc.hIcon, LoadIconA(NULL, IDI_APPLICATION));
  EXPECT_EQ(wc.hCursor, LoadCursorA(NULL, IDC_ARROW));
  EXPECT_EQ(wc.hbrBackground, nullptr);
  EXPECT_EQ(wc.lpszMenuName, nullptr);
  EXPECT_STREQ(wc.lpszClassName, "GL3ApplicationWindowClass");
  EXPECT_EQ(wc.hIconSm, nullptr);
}

// Overrides update only: closes the window after a number of frames with an exit code.
class ClosingApplication : public ExposedApplication {
 public:
  ClosingApplication(int frames, int exitCode)
      : m_framesToRun(frames), m_codeToExitWith(exitCode) {}

  int updates = 0;
  bool wasVisibleAndActive = true;
  bool contextWasCurrent = true;

 protected:
  // WM_CLOSE is only queued here, so the current frame finishes first. With frames 3 and exit code
  // 7, the third update stores 7 and posts the close.
  void update(float) override {
    ++updates;
    // Both flags are and-ed with their old value, so one bad frame leaves them false for the rest
    // of the run.
    wasVisibleAndActive = wasVisibleAndActive && IsWindowVisible(m_hWnd) && m_isActive;
    // The extra test of m_hRC rejects the case where both handles are null and would compare
    // equal.
    contextWasCurrent = contextWasCurrent && wglGetCurrentContext() == m_hRC && m_hRC;
    if (updates == m_framesToRun) {
      m_exitCode = m_codeToExitWith;
      PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
    }
  }

 private:
  // Must be at least 1: update raises its counter before comparing, so 0 would not match on the
  // first frame and the window would stay open.
  int m_framesToRun;
  int m_codeToExitWith;
};

TEST(GL3ApplicationRun, ReturnsTheQuitCodeAndTearsEverythingDown) {
  ClosingApplication app(3, 7);
  EXPECT_EQ(app.run(), 7);
  EXPECT_EQ(app.updates, 3) << "no frame after the window was closed";
  EXPECT_TRUE(app.wasVisibleAndActive);
  EXPECT_TRUE(app.contextWasCurrent);

  EXPECT_EQ(app.m_hDC, nullptr);
  EXPECT_EQ(app.m_hRC, nullptr);
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  EXPECT_FALSE(IsWindow(app.m_hWnd));
  EXPECT_FALSE(isClassRegistered("GL3ApplicationWindowClass"));
}

// The base render, watched from a derived render that reads the back buffer after it.
class ClearWatchingApplication : public ClosingApplication {
 public:
  ClearWatchingApplication() : ClosingApplication(2, 0) {}

  unsigned char centre[4] = {0, 0, 0, 0};
  GLint viewport[4] = {0, 0, 0, 0};

 protected:
  // The base call must come first, since the viewport and pixel read afterwards are its result.
  // Each frame overwrites them, so the test sees the last frame.
  void render() override {
    GL3Application::render();
    glGetIntegerv(GL_VIEWPORT, viewport);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // One RGBA pixel of unsigned bytes fills exactly the four elements of centre. In a 960 by 540
    // client area it is the pixel at 480, 270.
    glReadPixels(m_windowWidth / 2, m_windowHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
  }
};

TEST(GL3ApplicationRun, BaseRenderClearsTheWholeClientArea) {
  ClearWatchingApplication app;
  EXPECT_EQ(app.run(), 0);
  EXPECT_EQ(app.viewport[0], 0);
  EXPECT_EQ(app.viewport[1], 0);
  EXPECT_EQ(app.viewport[2], 960);
  EXPECT_EQ(app.viewport[3], 540);
  // 0.3 * 255 is 76.5, so the tolerance of 1.0 accepts 76 or 77, whichever way the driver rounds.
  EXPECT_NEAR(app.centre[0], 0.3 * 255, 1.0);
  EXPECT_NEAR(app.centre[1], 0.5 * 255, 1.0);
  EXPECT_NEAR(app.centre[2], 0.9 * 255, 1.0);
}

#ifdef _WIN32
// Failures reach a real message box. A watcher on another thread reads the box of this process
// and presses its OK button, so run can go on.
class MessageBoxWatcher {
 public:
  MessageBoxWatcher() : m_thread([this] { watch(); }) {}
  // text() may already have joined the thread, hence the joinable test. Destroying a thread that
  // is still joinable would terminate the process.
  ~MessageBoxWatcher() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
  }

  // The box's caption was the framework's; its text, once it was dismissed.
  std::string text() {
    // Stopping and joining before the read means the watcher can no longer write m_text, which
    // therefore needs no lock. It also ends the watching, so call it only after run has returned.
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    return m_text;
  }
  int boxes() const { return m_boxes; }

  // The icon the box showed, told by the system icon its icon control holds.
  enum class Icon { None, Error, Warning, Information, Question, Other };
  Icon icon() {
    // Called for its join, not its result: m_icon is a plain field and may be read only once the
    // thread has ended.
    text();
    return m_icon;
  }

 private:
  // Walks the box's child windows and lets the first visible icon control that holds an icon
  // decide. None means there was no such control, Other that its icon matches none of the four
  // listed.
  static Icon iconOf(HWND box) {
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      char className[32] = {};
      GetClassNameA(child, className, sizeof(className));
      const LONG style = GetWindowLongA(child, GWL_STYLE);
      if (lstrcmpiA(className, "Static") != 0 || (style & SS_TYPEMASK) != SS_ICON ||
          !(style & WS_VISIBLE)) {
        continue;
      }
      const HICON shown = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
      if (!shown) continue;
      const struct {
        LPCSTR id;
        Icon icon;
      } system[] = {{IDI_HAND, Icon::Error},
                    {IDI_EXCLAMATION, Icon::Warning},
                    {IDI_ASTERISK, Icon::Information},
                    {IDI_QUESTION, Icon::Question}};
      for (const auto& s : system) {
        if (shown == LoadIconA(NULL, s.id)) return s.icon;
      }
      return Icon::Other;
    }
    return Icon::None;
  }

  // The text of the box's static control; empty until the box has initialised itself.
  static std::string textOf(HWND box) {
    // An icon control is a Static too, so controls without text are passed over and the first one
    // with text wins.
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      char className[32] = {};
      GetClassNameA(child, className, sizeof(className));
      char text[512] = {};
      GetWindowTextA(child, text, sizeof(text));
      if (lstrcmpiA(className, "Static") == 0 && text[0]) return text;
    }
    return std::string();
  }

  // Polls every 50 ms until stopped, and gives up by itself after 30 seconds.
  void watch() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    HWND last = NULL;
    while (!m_stop && std::chrono::steady_clock::now() < deadline) {
      HWND box = NULL;
      // Passing the previous find as the starting point makes the search go on behind it, so each
      // continue below moves to the next window with this caption. NULL ends the round.
      while ((box = FindWindowExA(NULL, box, NULL, "GL3Application Unhandled Exception"))) {
        DWORD process = 0;
        GetWindowThreadProcessId(box, &process);
        if (process != GetCurrentProcessId()) continue;  // another program's box
        const std::string text = textOf(box);
        // A box that is not ready yet is left alone and looked at again in a later round.
        if (text.empty()) continue;
        // A box can still be open at the next poll. Comparing with the last one counts it once,
        // while OK is posted again in each round until it has gone.
        if (box != last) {
          last = box;
          m_text = text;
          m_icon = iconOf(box);
          ++m_boxes;
        }
        PostMessageA(box, WM_COMMAND, IDOK, 0);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  std::atomic<bool> m_stop{false};
  std::atomic<int> m_boxes{0};
  std::string m_text;
  Icon m_icon = Icon::None;
  // Declared last because members are constructed in this order: the thread starts watch() at
  // once, and the fields it uses must already exist.
  std::thread m_thread;
};

// GoogleTest finds this overload by argument lookup and uses it in failure messages. The names
// must keep the order of the Icon enumerators, as the value is the index.
void PrintTo(MessageBoxWatcher::Icon icon, std::ostream* os) {
  const char* const names[] = {"no icon", "error", "warning", "information", "question", "other"};
  *os << names[static_cast<int>(icon)];
}

// The order matters: the failure test uses the value as an index into its list of expected
// messages.
enum class Stage { Init, Update, Render, Shutdown };

struct FailureCase {
  const char* name;
  Stage stage;
  int shutdowns;  // shutdown runs once more when it threw itself
  // Whether the window is visible when shutdown last runs: not yet shown if init throws, already
  // closed if shutdown itself throws after a normal end.
  bool windowShown;
};

// Throws from the one chosen stage and records, at each shutdown, whether the window is visible
// and the context current. A later shutdown overwrites what an earlier one recorded.
class ThrowingApplication : public ExposedApplication {
 public:
  explicit ThrowingApplication(Stage stage) : m_stage(stage) {}

  int inits = 0;
  int shutdowns = 0;
  bool visibleAtShutdown = false;
  bool contextCurrentAtShutdown = false;

 protected:
  void init(int, char**) override {
    ++inits;
    if (m_stage == Stage::Init) throw std::runtime_error("init failed: no data");
  }
  void update(float) override {
    if (m_stage == Stage::Update) throw std::runtime_error("update failed");
    // Shutdown is reached here without an earlier failure, so the loop has to be ended by an
    // ordinary close.
    if (m_stage == Stage::Shutdown) PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
  }
  void render() override {
    if (m_stage == Stage::Render) throw std::runtime_error("render failed");
  }
  void shutdown() override {
    ++shutdowns;
    visibleAtShutdown = IsWindowVisible(m_hWnd);
    contextCurrentAtShutdown = wglGetCurrentContext() != NULL && wglGetCurrentContext() == m_hRC;
    // Only the first call throws. The second returns normally, which gives the count of 2 in the
    // Shutdown case.
    if (m_stage == Stage::Shutdown && shutdowns == 1) throw std::runtime_error("shutdown failed");
  }

 private:
  Stage m_stage;
};

class GL3ApplicationFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(GL3ApplicationFailureTest, ShutsDownTearsDownShowsTheMessageAndEndsWithOne) {
  const FailureCase& c = GetParam();
  ThrowingApplication app(c.stage);
  // Must exist before run is called, because the message box blocks this thread until the watcher
  // presses OK.
  MessageBoxWatcher watcher;

  EXPECT_EQ(app.run(), 1);
  EXPECT_EQ(app.inits, 1);
  EXPECT_EQ(app.shutdowns, c.shutdowns);
  EXPECT_TRUE(app.contextCurrentAtShutdown);
  EXPECT_EQ(app.visibleAtShutdown, c.windowShown);
  EXPECT_EQ(app.m_hRC, nullptr);
  EXPECT_EQ(app.m_hDC, nullptr);
  EXPECT_EQ(wglGetCurrentContext(), nullptr);

  // Read first, since it joins the watcher and so makes the box count final.
  const std::string text = watcher.text();
  EXPECT_EQ(watcher.boxes(), 1);
  const char* expected[] = {"init failed: no data", "update failed", "render failed",
                            "shutdown failed"};
  EXPECT_EQ(text, expected[static_cast<int>(c.stage)]);
  EXPECT_EQ(watcher.icon(), MessageBoxWatcher::Icon::Error);

  // After a failure the window is left to the end of the process.
  app.discardWindow();
}

INSTANTIATE_TEST_SUITE_P(Stages, GL3ApplicationFailureTest,
                         ::testing::Values(FailureCase{"Init", Stage::Init, 1, false},
                                           FailureCase{"Update", Stage::Update, 1, true},
                                           FailureCase{"Render", Stage::Render, 1, true},
                                           FailureCase{"Shutdown", Stage::Shutdown, 2, false}),
                         [](const ::testing::TestParamInfo<FailureCase>& param) {
                           // The case name becomes the suffix of the test name, so it must be
                           // unique and hold only letters, digits or underscores.
                           return param.param.name;
                         });

class CountingApplication : public ExposedApplication {
 public:
  int inits = 0;
  int shutdowns = 0;

 protected:
  void init(int, char**) override { ++inits; }
  void shutdown() override { ++shutdowns; }
};

TEST(GL3ApplicationRun, EndsWithOneAndSaysSoWhenTheWindowCannotBeCreated) {
  // Someone else holds the class name, so registration fails.
  ExposedApplication holder;
  // The holder keeps its window, and with it the class registration, until the end of the test.
  ASSERT_TRUE(holder.createWindow());

  CountingApplication app;
  MessageBoxWatcher watcher;
  EXPECT_EQ(app.run(), 1);
  // Neither hook runs when there is no window, unlike a throwing init, after which shutdown still
  // runs once.
  EXPECT_EQ(app.inits, 0);
  EXPECT_EQ(app.shutdowns, 0);
  EXPECT_EQ(watcher.text(), "Unable to create the application window.");
  EXPECT_EQ(watcher.icon(), MessageBoxWatcher::Icon::Error);
  EXPECT_EQ(watcher.boxes(), 1);
  holder.discardWindow();
}
#endif

}  // namespace
