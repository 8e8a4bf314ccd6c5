// Keyboard's text and key presses: the WM_CHAR stream as code points, frame by frame, with
// surrogate pairs joined and the capacity's edge, and the presses of each key between two polls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/Keyboard.h"

namespace {

constexpr LPARAM kRepeat = LPARAM{1} << 30;  // the key was already down

class KeyboardTextTest : public ::testing::Test {
 protected:
  // Two polls with nothing in between: whatever earlier tests left is gone.
  void SetUp() override {
    keyboard.poll();
    keyboard.poll();
  }

  void type(std::initializer_list<unsigned int> units) {
    for (unsigned int unit : units) keyboard.handleMessage(WM_CHAR, unit, 1);
  }

  std::u32string typed() const {
    return std::u32string(keyboard.typedText(), keyboard.typedText() + keyboard.typedLength());
  }

  Keyboard& keyboard = Keyboard::instance();
};

TEST_F(KeyboardTextTest, EveryCharacterOfAFrameInOrderRepeatsIncluded) {
  type({'H', 'e', 'l', 'l', 'o'});
  EXPECT_EQ(typed(), U"") << "nothing before the frame";
  keyboard.poll();
  EXPECT_EQ(typed(), U"Hello");
  EXPECT_EQ(keyboard.typedDropped(), 0);
  keyboard.poll();
  EXPECT_EQ(typed(), U"") << "the next frame starts empty";
}

struct Units {
  const char* name;
  std::vector<unsigned int> units;
  std::u32string expected;
};

class SurrogateTest : public KeyboardTextTest, public ::testing::WithParamInterface<Units> {};

TEST_P(SurrogateTest, PairsAreJoinedAndLoneHalvesReadAsReplacement) {
  for (unsigned int unit : GetParam().units) keyboard.handleMessage(WM_CHAR, unit, 1);
  keyboard.poll();
  EXPECT_EQ(typed(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Utf16, SurrogateTest,
    ::testing::Values(Units{"Pair", {'a', 0xD83D, 0xDE00, 'b'}, U"a\U0001F600b"},
                      Units{"LowAlone", {0xDE00, 'x'}, U"\uFFFDx"},
                      Units{"HighThenPlain", {0xD83D, 'x'}, U"\uFFFDx"},
                      Units{"TwoHighs", {0xD83D, 0xD83D, 0xDE00}, U"\uFFFD\U0001F600"},
                      Units{"Latin1AndControl", {0xE9, 8, 13, 27}, U"\u00e9\b\r\x1b"}),
    [](const ::testing::TestParamInfo<Units>& param) { return std::string(param.param.name); });

TEST_F(KeyboardTextTest, APairSplitAcrossTwoFramesArrivesWhole) {
  type({0xD83D});
  keyboard.poll();
  EXPECT_EQ(typed(), U"");
  type({0xDE00});
  keyboard.poll();
  EXPECT_EQ(typed(), U"\U0001F600");
}

TEST_F(KeyboardTextTest, AltCharactersAreNotText) {
  keyboard.handleMessage(WM_SYSCHAR, 'f', 1);
  keyboard.poll();
  EXPECT_EQ(keyboard.typedLength(), 0);
}

TEST_F(KeyboardTextTest, TheCapacityIsKeptAndWhatIsPastItIsCountedAsDropped) {
  for (int n : {Keyboard::kTypedCapacity, Keyboard::kTypedCapacity + 1}) {
    for (int i = 0; i < n; ++i) keyboard.handleMessage(WM_CHAR, 'a' + i % 26, 1);
    keyboard.poll();
    ASSERT_EQ(keyboard.typedLength(), Keyboard::kTypedCapacity) << n << " typed";
    EXPECT_EQ(keyboard.typedDropped(), n - Keyboard::kTypedCapacity) << n << " typed";
    // The first ones are kept, in order.
    EXPECT_EQ(keyboard.typedText()[0], U'a');
    EXPECT_EQ(keyboard.typedText()[Keyboard::kTypedCapacity - 1],
              static_cast<char32_t>('a' + (Keyboard::kTypedCapacity - 1) % 26));
  }
  keyboard.poll();
  EXPECT_EQ(keyboard.typedDropped(), 0) << "the next frame starts afresh";
}

TEST_F(KeyboardTextTest, PressesBetweenTwoFramesAreCountedRepeatsAreNot) {
  // Two taps of Escape within one frame, a held T repeating, Alt+F as system keys.
  keyboard.handleMessage(WM_KEYDOWN, VK_ESCAPE, 1);
  keyboard.handleMessage(WM_KEYUP, VK_ESCAPE, 1);
  keyboard.handleMessage(WM_KEYDOWN, VK_ESCAPE, 1);
  keyboard.handleMessage(WM_KEYDOWN, 'T', 1);
  keyboard.handleMessage(WM_KEYDOWN, 'T', 1 | kRepeat);
  keyboard.handleMessage(WM_KEYDOWN, 'T', 1 | kRepeat);
  keyboard.handleMessage(WM_SYSKEYDOWN, VK_MENU, 1);
  keyboard.handleMessage(WM_SYSKEYDOWN, 'F', 1);
  EXPECT_EQ(keyboard.keyPresses(VK_ESCAPE), 0) << "nothing before the frame";
  keyboard.poll();
  EXPECT_EQ(keyboard.keyPresses(VK_ESCAPE), 2);
  EXPECT_EQ(keyboard.keyPresses('T'), 1);
  EXPECT_EQ(keyboard.keyPresses(VK_MENU), 1);
  EXPECT_EQ(keyboard.keyPresses('F'), 1);
  EXPECT_EQ(keyboard.keyPresses(VK_SPACE), 0);
  keyboard.poll();
  EXPECT_EQ(keyboard.keyPresses(VK_ESCAPE), 0) << "the next frame starts afresh";
}

TEST_F(KeyboardTextTest, TheLastCharacterStaysAsItWas) {
  type({'x', 'y'});
  keyboard.poll();
  // m_lastCharacter is the window procedure's to write; handleMessage leaves it alone.
  keyboard.m_lastCharacter = 'q';
  type({'z'});
  EXPECT_EQ(keyboard.lastCharacter(), static_cast<unsigned int>('q'));
}

}  // namespace
