// The X connection's waits: they sleep until something arrives on the connection, and what has
// arrived by the time they would sleep counts, wherever Xlib has put it.
// clang-format off
#include "tests/x11/x11_test_support.h"  // first: it orders GoogleTest, Win32 and X11
// clang-format on

namespace {

class X11Display : public x11test::X11Test {
 protected:
  // An event from the user for `window`, delivered to the program's connection and not yet read
  // from it.
  void sendUnread(::Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(user_, "ORLUMEN_TEST_NUDGE", False);
    event.xclient.format = 32;
    XSendEvent(user_, window, False, NoEventMask, &event);
    XSync(user_, False);
  }
};

// Xlib reads what is waiting on the connection whenever it flushes, so the wait's own flush can
// take the event it is about to wait for into Xlib's queue; poll() would then sleep through it.
TEST_F(X11Display, AnEventTheFlushReadsEndsTheWait) {
  HWND hwnd = create();
  ASSERT_NE(hwnd, nullptr);
  XSync(x11::display(), False);
  const int queued = XEventsQueued(x11::display(), QueuedAlready);
  sendUnread(x11::xwindow(hwnd));
  EXPECT_TRUE(x11::pollConnection(3000)) << "slept through an event that had arrived";
  EXPECT_GT(XEventsQueued(x11::display(), QueuedAlready), queued);
}

TEST_F(X11Display, WaitingForAnEventFindsItAndLeavesItQueued) {
  HWND hwnd = create();
  ASSERT_NE(hwnd, nullptr);
  const ::Window xw = x11::xwindow(hwnd);
  XSync(x11::display(), False);
  sendUnread(xw);
  EXPECT_TRUE(x11::waitForEvent(xw, ClientMessage, 3000));
  XEvent event;
  EXPECT_TRUE(XCheckTypedWindowEvent(x11::display(), xw, ClientMessage, &event))
      << "still there for the event loop";
  EXPECT_FALSE(x11::waitForEvent(xw, ClientMessage, 100)) << "nothing more came";
}

}  // namespace
