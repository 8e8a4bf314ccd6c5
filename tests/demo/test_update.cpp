// Demo::update: the three key commands with the thread's key state set for real, and the angle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/Keyboard.h"
#include "math/Angles.h"
#include "tests/demo/DemoHost.h"

namespace {

// Elapsed seconds that advance the angle by `degrees` (read as radians, then halved).
float elapsedFor(float degrees) { return 2.0f * degreesToRadians(degrees); }

class UpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "OrlumenUpdateTestWindow";
    RegisterClassExA(&windowClass);
    m_demo.m_hWnd =
        CreateWindowExA(0, windowClass.lpszClassName, "Orlumen update test", WS_OVERLAPPEDWINDOW,
                        100, 100, 320, 240, nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(m_demo.m_hWnd, nullptr);
    // Both snapshots empty, whatever an earlier test left held.
    frame({}, 0.0f);
    frame({}, 0.0f);
    m_demo.m_exitCode = 7;
  }
  void TearDown() override {
    setKeys({});
    // Wine without a window manager can trip over a full-screen window destroyed while other
    // processes reshape theirs; leave the window as it was made.
    if (m_demo.m_isFullScreen) m_demo.toggleFullScreen();
    DestroyWindow(m_demo.m_hWnd);
  }

  static void setKeys(const std::vector<int>& held) {
    BYTE keys[256] = {};
    for (const int key : held) keys[key] = 0x80;
    SetKeyboardState(keys);
  }

  // One frame: the keys held now, the snapshot, the update.
  void frame(const std::vector<int>& held, float elapsed) {
    setKeys(held);
    Keyboard::instance().poll();
    const bool fullScreen = m_demo.m_isFullScreen;
    m_demo.update(elapsed);
    if (m_demo.m_isFullScreen != fullScreen) ++m_toggles;
    MSG msg;
    while (PeekMessageA(&msg, m_demo.m_hWnd, WM_CLOSE, WM_CLOSE, PM_REMOVE)) ++m_closes;
  }

  DemoHost m_demo;
  int m_toggles = 0;
  int m_closes = 0;
};

struct KeyScript {
  const char* name;
  std::vector<std::vector<int>> frames;  // keys held in each frame
  int toggles;
  int closes;
  bool paused;
};

void PrintTo(const KeyScript& script, std::ostream* out) { *out << script.name; }

class UpdateKeysTest : public UpdateTest, public ::testing::WithParamInterface<KeyScript> {};

TEST_P(UpdateKeysTest, ActsOnKeysGoingDownOnly) {
  const KeyScript& script = GetParam();
  for (const std::vector<int>& held : script.frames) frame(held, 0.0f);
  EXPECT_EQ(m_toggles, script.toggles);
  EXPECT_EQ(m_closes, script.closes);
  EXPECT_EQ(m_demo.m_isPaused, script.paused);
  EXPECT_EQ(m_demo.m_exitCode, script.closes > 0 ? 0 : 7);
}

const KeyScript kKeyScripts[] = {
    {"LeftAltThenEnter", {{VK_LMENU}, {VK_LMENU, VK_RETURN}, {VK_LMENU, VK_RETURN}}, 1, 0, false},
    {"RightAltAndEnterTogether", {{VK_RMENU, VK_RETURN}}, 1, 0, false},
    {"EnterTwiceWhileAltHeld",
     {{VK_LMENU, VK_RETURN}, {VK_LMENU}, {VK_LMENU, VK_RETURN}},
     2,
     0,
     false},
    {"EnterWithoutAlt", {{VK_RETURN}, {}, {VK_RETURN}}, 0, 0, false},
    {"EnterHeldThenAlt", {{VK_RETURN}, {VK_RETURN, VK_LMENU}, {VK_RETURN, VK_RMENU}}, 0, 0, false},
    {"GenericAltIsNotConsulted", {{VK_MENU, VK_RETURN}}, 0, 0, false},
    {"EscapeHeldClosesOnce", {{VK_ESCAPE}, {VK_ESCAPE}, {VK_ESCAPE}}, 0, 1, false},
    {"SpaceHeldTogglesOnce", {{VK_SPACE}, {VK_SPACE}, {VK_SPACE}}, 0, 0, true},
    {"SpacePressedTwiceResumes", {{VK_SPACE}, {}, {VK_SPACE}}, 0, 0, false},
    {"AllThreeInOneFrame", {{VK_LMENU, VK_RETURN, VK_ESCAPE, VK_SPACE}}, 1, 1, true},
};

INSTANTIATE_TEST_SUITE_P(Scripts, UpdateKeysTest, ::testing::ValuesIn(kKeyScripts),
                         [](const ::testing::TestParamInfo<KeyScript>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(UpdateTest, TurnsHalfARadianPerSecondWhateverTheFrameRate) {
  for (int i = 0; i < 100; ++i) frame({}, 0.01f);
  EXPECT_NEAR(m_demo.m_angle, 0.5f * 180.0f / 3.14159265f, 1e-3f);

  m_demo.m_angle = 0.0f;
  frame({}, 1.0f);
  EXPECT_NEAR(m_demo.m_angle, 28.6479f, 1e-3f);
}

TEST_F(UpdateTest, ZeroElapsedLeavesTheAngleAlone) {
  m_demo.m_angle = 123.25f;
  frame({}, 0.0f);
  EXPECT_EQ(m_demo.m_angle, 123.25f);
}

TEST_F(UpdateTest, WrapsIntoTheTurn) {
  m_demo.m_angle = 359.9f;
  frame({}, elapsedFor(0.3f));
  EXPECT_NEAR(m_demo.m_angle, 0.2f, 1e-3f);

  // A very long frame wraps through many turns and stays in [0, 360).
  m_demo.m_angle = 10.0f;
  frame({}, 1000.0f);
  EXPECT_GE(m_demo.m_angle, 0.0f);
  EXPECT_LT(m_demo.m_angle, 360.0f);
  EXPECT_NEAR(m_demo.m_angle, std::fmod(10.0 + 500.0 * 180.0 / 3.14159265358979, 360.0), 0.05);
}

TEST_F(UpdateTest, PausingFrameHoldsTheAngleAndResumingFrameAdvancesIt) {
  m_demo.m_angle = 30.0f;
  frame({VK_SPACE}, elapsedFor(2.0f));  // pauses
  EXPECT_TRUE(m_demo.m_isPaused);
  EXPECT_EQ(m_demo.m_angle, 30.0f);
  frame({}, elapsedFor(2.0f));
  EXPECT_EQ(m_demo.m_angle, 30.0f);
  frame({VK_SPACE}, elapsedFor(2.0f));  // resumes, no catch-up for the paused frames
  EXPECT_FALSE(m_demo.m_isPaused);
  EXPECT_NEAR(m_demo.m_angle, 32.0f, 1e-4f);
}

TEST_F(UpdateTest, EscapeStillLetsTheRotationAdvance) {
  m_demo.m_angle = 30.0f;
  frame({VK_ESCAPE}, elapsedFor(2.0f));
  EXPECT_EQ(m_closes, 1);
  EXPECT_EQ(m_demo.m_exitCode, 0);
  EXPECT_NEAR(m_demo.m_angle, 32.0f, 1e-4f);
}

}  // namespace
