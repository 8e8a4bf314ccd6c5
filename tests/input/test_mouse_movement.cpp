// Mouse's movement per frame: raw relative movement summed between two polls, absolute
// positions and cursor moves without raw input turned into differences, 0 once the mouse stops.
// On the scripted platform, whose raw-input records the test writes.
#include <gtest/gtest.h>

#include "input/Mouse.h"
#include "platform/scripted/script.h"

namespace {

LPARAM point(int x, int y) {
  return static_cast<LPARAM>(static_cast<DWORD>((x & 0xFFFF) | ((y & 0xFFFF) << 16)));
}

class MouseMovementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script::reset();
    mouse.detach();
    ASSERT_TRUE(mouse.attach(reinterpret_cast<HWND>(1)));
    mouse.poll();
  }
  void TearDown() override { mouse.detach(); }

  void raw(LONG x, LONG y, USHORT flags = MOUSE_MOVE_RELATIVE) {
    RAWINPUT record = RAWINPUT();
    record.header.dwType = RIM_TYPEMOUSE;
    record.data.mouse.usFlags = flags;
    record.data.mouse.lLastX = x;
    record.data.mouse.lLastY = y;
    script::current().rawInput.push_back(record);
    mouse.handleMessage(WM_INPUT, RIM_INPUT,
                        static_cast<LPARAM>(script::current().rawInput.size()));
  }
  void cursor(int x, int y) { mouse.handleMessage(WM_MOUSEMOVE, 0, point(x, y)); }

  Mouse& mouse = Mouse::instance();
};

TEST_F(MouseMovementTest, RawMovementIsSummedPerFrameAndZeroOnceTheMouseStops) {
  raw(10, 0);
  cursor(10, 0);
  raw(5, -3);
  cursor(15, -3);
  EXPECT_EQ(mouse.xMovement(), 0) << "nothing before the frame";
  mouse.poll();
  EXPECT_EQ(mouse.xMovement(), 15);
  EXPECT_EQ(mouse.yMovement(), -3);
  EXPECT_NE(mouse.xDelta(), 0.0f);
  mouse.poll();
  EXPECT_EQ(mouse.xMovement(), 0);
  EXPECT_EQ(mouse.yMovement(), 0);
  EXPECT_NE(mouse.xDelta(), 0.0f) << "the smoothed delta stays as it was";
}

TEST_F(MouseMovementTest, CursorMovesWithoutRawInputAreTheirDifferences) {
  cursor(100, 100);  // the first position is no movement
  cursor(130, 90);
  cursor(120, 95);
  mouse.poll();
  EXPECT_EQ(mouse.xMovement(), 20);
  EXPECT_EQ(mouse.yMovement(), -5);
}

TEST_F(MouseMovementTest, ACursorMoveAfterRawInputIsNotCountedTwice) {
  cursor(0, 0);
  raw(7, 7);
  cursor(7, 7);
  cursor(9, 7);  // no raw input for this one
  mouse.poll();
  EXPECT_EQ(mouse.xMovement(), 9);
  EXPECT_EQ(mouse.yMovement(), 7);
}

TEST_F(MouseMovementTest, AbsolutePositionsAreScaledToTheScreenAndDifferenced) {
  // The script's screen is 1920 x 1080: 65535 spans it.
  raw(0, 0, MOUSE_MOVE_ABSOLUTE);
  raw(65535 / 2, 65535 / 4, MOUSE_MOVE_ABSOLUTE);
  mouse.poll();
  EXPECT_EQ(mouse.xMovement(), 959);
  EXPECT_EQ(mouse.yMovement(), 269);
}

TEST_F(MouseMovementTest, AttachingStartsAfreshFromTheNextPosition) {
  cursor(100, 100);
  mouse.detach();
  ASSERT_TRUE(mouse.attach(reinterpret_cast<HWND>(1)));
  cursor(500, 500);
  mouse.poll();
  EXPECT_EQ(mouse.xMovement(), 0);
}

}  // namespace
