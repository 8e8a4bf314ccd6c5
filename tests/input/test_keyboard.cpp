// Keyboard against the thread's real key state: SetKeyboardState stands in for key presses that
// arrive between two frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "input/Keyboard.h"

namespace {

constexpr BYTE kDown = 0x80;
constexpr BYTE kToggled = 0x01;

void setKeyState(BYTE key, BYTE state) {
  BYTE keys[256];
  std::memset(keys, 0, sizeof(keys));
  keys[key] = state;
  SetKeyboardState(keys);
}

void releaseAll() {
  BYTE keys[256];
  std::memset(keys, 0, sizeof(keys));
  SetKeyboardState(keys);
}

// The object lives for the whole process; two polls with nothing held clear both snapshots.
class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    releaseAll();
    keyboard.poll();
    keyboard.poll();
  }
  void TearDown() override { releaseAll(); }

  Keyboard& keyboard = Keyboard::instance();
};

// One frame: the key states set one after the other before the poll, and what the frame sees.
struct Frame {
  std::vector<BYTE> statesBeforePoll;
  bool down;
  bool wentDown;
};

struct Scenario {
  const char* name;
  BYTE key;
  std::vector<Frame> frames;
};

class KeyboardScenarioTest : public KeyboardTest, public ::testing::WithParamInterface<Scenario> {};

TEST_P(KeyboardScenarioTest, FramesSeeTheStateAtEachPoll) {
  const Scenario& scenario = GetParam();
  for (std::size_t i = 0; i < scenario.frames.size(); ++i) {
    const Frame& frame = scenario.frames[i];
    for (BYTE state : frame.statesBeforePoll) setKeyState(scenario.key, state);
    keyboard.poll();
    EXPECT_EQ(keyboard.isKeyDown(scenario.key), frame.down) << "frame " << i;
    EXPECT_EQ(keyboard.keyWentDown(scenario.key), frame.wentDown) << "frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardScenarioTest,
    ::testing::Values(
        Scenario{"HeldOverThreeFrames",
                 VK_SPACE,
                 {{{kDown}, true, true}, {{kDown}, true, false}, {{kDown}, true, false}}},
        Scenario{"PressedAndReleasedBetweenPolls", VK_ESCAPE, {{{kDown, 0}, false, false}}},
        Scenario{"ReleasedThenPressedAgain",
                 'A',
                 {{{kDown}, true, true}, {{0}, false, false}, {{kDown}, true, true}}},
        // A release and a new press between two polls look like a key held throughout.
        Scenario{"ReleasedAndPressedBetweenPolls",
                 VK_RETURN,
                 {{{kDown}, true, true}, {{0, kDown}, true, false}}},
        Scenario{"ToggledOnlyIsNotDown", VK_CAPITAL, {{{kToggled}, false, false}}},
        Scenario{"DownAndToggled", VK_CAPITAL, {{{kDown | kToggled}, true, true}}},
        Scenario{"HighestKeyCode", 0xFF, {{{kDown}, true, true}, {{kDown}, true, false}}}),
    [](const ::testing::TestParamInfo<Scenario>& testCase) { return testCase.param.name; });

TEST_F(KeyboardTest, KeysAreIndependent) {
  setKeyState('A', kDown);
  keyboard.poll();
  BYTE keys[256];
  std::memset(keys, 0, sizeof(keys));
  keys[static_cast<BYTE>('A')] = kDown;
  keys[static_cast<BYTE>('B')] = kDown;
  SetKeyboardState(keys);
  keyboard.poll();
  EXPECT_TRUE(keyboard.isKeyDown('A'));
  EXPECT_FALSE(keyboard.keyWentDown('A'));
  EXPECT_TRUE(keyboard.isKeyDown('B'));
  EXPECT_TRUE(keyboard.keyWentDown('B'));
  EXPECT_FALSE(keyboard.isKeyDown('C'));
}

TEST_F(KeyboardTest, StateIsFrozenBetweenPolls) {
  setKeyState(VK_SPACE, kDown);
  keyboard.poll();
  releaseAll();
  EXPECT_TRUE(keyboard.isKeyDown(VK_SPACE));
  EXPECT_TRUE(keyboard.keyWentDown(VK_SPACE));
  setKeyState(VK_ESCAPE, kDown);
  EXPECT_FALSE(keyboard.isKeyDown(VK_ESCAPE));
}

TEST_F(KeyboardTest, PollLeavesTheLastCharacter) {
  keyboard.m_lastCharacter = 'a';
  setKeyState(VK_SHIFT, kDown);
  keyboard.poll();
  EXPECT_EQ(keyboard.lastCharacter(), 97u);
}

// Runs in a fresh process, so that the poll below is the first one ever made.
TEST(KeyboardFirstFrameTest, KeyHeldAtTheFirstPollWentDown) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Keyboard& keyboard = Keyboard::instance();
        const bool clearBefore = !keyboard.isKeyDown(VK_SPACE) && !keyboard.keyWentDown(VK_SPACE);
        setKeyState(VK_SPACE, kDown);
        keyboard.poll();
        const bool seen = keyboard.isKeyDown(VK_SPACE) && keyboard.keyWentDown(VK_SPACE);
        std::exit(clearBefore && seen ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
