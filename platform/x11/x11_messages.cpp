// The thread's message queue over the X event stream: X events become Win32 messages as the
// queue is read, posted messages wait beside them, and PostQuitMessage sets a flag.
//
// Retrieval order, as on Windows: notifications the system sends (made here from X events:
// size, move, activation, close), posted messages, WM_QUIT once no posted message remains, and
// then input. The queues are fixed rings, so reading an empty queue allocates nothing.
//
// PostMessageA and PostQuitMessage may come from any thread, as on Windows: the posted queue has
// a lock, and a post wakes a thread that waits for messages through an eventfd beside the X
// connection. Everything else belongs to the windows' thread.
// clang-format off
#include "platform/x11/x11_internal.h"  // first: it orders the Win32 and X11 headers
// clang-format on
#include "platform/x11/x11_pointer.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <mutex>

namespace x11 {
namespace {

template <std::size_t N>
class Ring {
 public:
  std::size_t size() const { return count_; }
  std::size_t room() const { return N - count_; }
  QueuedMessage& at(std::size_t i) { return items_[(head_ + i) % N]; }
  QueuedMessage& back() { return at(count_ - 1); }

  bool pushBack(const QueuedMessage& message) {
    if (count_ == N) return false;
    items_[(head_ + count_) % N] = message;
    ++count_;
    return true;
  }

  void removeAt(std::size_t i) {
    if (i == 0) {
      head_ = (head_ + 1) % N;
    } else {
      for (std::size_t k = i; k + 1 < count_; ++k) at(k) = at(k + 1);
    }
    --count_;
  }

  template <typename Predicate>
  void removeIf(Predicate predicate) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count_; ++i) {
      if (!predicate(at(i))) {
        if (kept != i) at(kept) = at(i);
        ++kept;
      }
    }
    count_ = kept;
  }

 private:
  std::array<QueuedMessage, N> items_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

struct Queue {
  Ring<256> sent;
  Ring<2048> input;
  std::mutex postedLock;  // guards posted, quitPosted and quitCode
  Ring<2048> posted;      // PostMessageA fails once it is full, as Windows does past its quota
  bool quitPosted = false;
  int quitCode = 0;
  // Set when a message arrives; cleared by every look at the queue. WaitMessage waits for it,
  // so a message that was looked at and left in the queue does not end the next wait.
  std::atomic<bool> wakeup{false};
  int wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);  // readable after a post
  // x in the low half, y in the high half; read by posts from any thread for MSG.pt.
  std::atomic<std::uint64_t> cursor{0};
};

Queue& queue() {
  static Queue q;
  return q;
}

// Each X event makes at most a few messages.
constexpr std::size_t kRoomPerEvent = 4;

bool matches(const MSG& msg, HWND hwnd, UINT first, UINT last) {
  if (hwnd == reinterpret_cast<HWND>(-1)) {
    if (msg.hwnd) return false;  // thread messages only
  } else if (hwnd && msg.hwnd != hwnd) {
    return false;
  }
  if (first == 0 && last == 0) return true;
  return msg.message >= first && msg.message <= last;
}

void retrieved(const QueuedMessage& message) {
  applyKeyState(message);
  rememberKeyMessage(message);
  rememberRawInput(message);
}

template <std::size_t N>
bool takeFrom(Ring<N>& ring, LPMSG msg, HWND hwnd, UINT first, UINT last, bool remove) {
  for (std::size_t i = 0; i < ring.size(); ++i) {
    if (!matches(ring.at(i).msg, hwnd, first, last)) continue;
    *msg = ring.at(i).msg;
    if (remove) {
      retrieved(ring.at(i));
      ring.removeAt(i);
    }
    return true;
  }
  return false;
}

void translate(Display* d, XEvent& event) {
  if (event.type == GenericEvent) {
    if (XGetEventData(d, &event.xcookie)) {
      handleGenericEvent(event.xcookie);
      XFreeEventData(d, &event.xcookie);
    }
    return;
  }
  if (event.type == MappingNotify) {
    refreshKeyboardMapping(event.xmapping);
    return;
  }
  WindowRecord* w = findWindowByX(event.xany.window);
  if (!w || w->destroying) return;
  switch (event.type) {
    case KeyPress:
    case KeyRelease:
      handleKeyEvent(*w, event.xkey);
      break;
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
    case EnterNotify:
      handlePointerEvent(*w, event);
      break;
    case LeaveNotify:
      handleLeave(*w, event.xcrossing);
      break;
    default:
      handleWindowEvent(*w, event);
      break;
  }
}

void wake(Queue& q) {
  q.wakeup = true;
  const std::uint64_t one = 1;
  if (q.wakeFd >= 0 && write(q.wakeFd, &one, sizeof(one)) < 0) {
    // The counter is already non-zero: the waiter wakes all the same.
  }
}

// Sleeps until a message may have arrived: an X event, a post from any thread, or a tracked
// hover's time.
void waitForMessages() {
  Queue& q = queue();
  std::uint64_t count = 0;
  if (q.wakeFd >= 0 && read(q.wakeFd, &count, sizeof(count)) < 0) {
    // Nothing was posted since the last wait.
  }
  if (q.wakeup) return;
  pollfd fds[2];
  nfds_t n = 0;
  if (q.wakeFd >= 0) fds[n++] = pollfd{q.wakeFd, POLLIN, 0};
  if (Display* d = display()) {
    if (XEventsQueued(d, QueuedAfterFlush) > 0) return;
    fds[n++] = pollfd{ConnectionNumber(d), POLLIN, 0};
  }
  // A signal ends the wait early; the callers look at the queue and wait again.
  poll(fds, n, hoverWait());
}

// Turns the X events that have arrived into messages, as far as the queues have room; the rest
// wait in Xlib's queue.
void pumpEvents() {
  Display* d = display();
  if (!d) return;
  while (queueHasRoom() && XPending(d) > 0) {
    XEvent event;
    XNextEvent(d, &event);
    translate(d, event);
  }
  settlePlacements();
  hoverCheck();  // after the moves that arrived, which may have started the wait again
}

}  // namespace

bool enqueue(QueueKind kind, const QueuedMessage& message) {
  Queue& q = queue();
  switch (kind) {
    case QueueKind::Sent:
      if (!q.sent.pushBack(message)) return false;
      q.wakeup = true;
      return true;
    case QueueKind::Input:
      if (!q.input.pushBack(message)) return false;
      q.wakeup = true;
      return true;
    case QueueKind::Posted: {
      std::lock_guard<std::mutex> lock(q.postedLock);
      if (!q.posted.pushBack(message)) return false;
      break;
    }
  }
  wake(q);
  return true;
}

bool enqueueMouseMove(const QueuedMessage& message) {
  Queue& q = queue();
  if (q.input.size() > 0) {
    QueuedMessage& last = q.input.back();
    if (last.msg.message == WM_MOUSEMOVE && last.msg.hwnd == message.msg.hwnd) {
      last = message;
      q.wakeup = true;
      return true;
    }
  }
  return enqueue(QueueKind::Input, message);
}

void dropWindowMessages(HWND hwnd) {
  Queue& q = queue();
  auto forWindow = [hwnd](const QueuedMessage& m) { return m.msg.hwnd == hwnd; };
  q.sent.removeIf(forWindow);
  q.input.removeIf(forWindow);
  std::lock_guard<std::mutex> lock(q.postedLock);
  q.posted.removeIf(forWindow);
}

// X events make sent and input messages only; the posted ring's room is PostMessageA's concern.
bool queueHasRoom() {
  Queue& q = queue();
  return q.sent.room() >= kRoomPerEvent && q.input.room() >= kRoomPerEvent;
}

POINT cursorPosition() {
  const std::uint64_t packed = queue().cursor.load(std::memory_order_relaxed);
  return POINT{static_cast<std::int32_t>(packed & 0xFFFFFFFFu),
               static_cast<std::int32_t>(packed >> 32)};
}

void setCursorPosition(int x, int y) {
  const std::uint64_t packed = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) << 32) |
                               static_cast<std::uint32_t>(x);
  queue().cursor.store(packed, std::memory_order_relaxed);
}

}  // namespace x11

using x11::QueuedMessage;
using x11::QueueKind;

BOOL WINAPI PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
  if (!msg) return FALSE;
  x11::Queue& q = x11::queue();
  q.wakeup = false;
  x11::pumpEvents();
  const bool take = (remove & PM_REMOVE) != 0;
  if (x11::takeFrom(q.sent, msg, hwnd, filterMin, filterMax, take)) return TRUE;
  {
    std::lock_guard<std::mutex> lock(q.postedLock);
    if (x11::takeFrom(q.posted, msg, hwnd, filterMin, filterMax, take)) return TRUE;
    const bool quitWanted =
        (filterMin == 0 && filterMax == 0) || (filterMin <= WM_QUIT && WM_QUIT <= filterMax);
    if (q.quitPosted && quitWanted) {
      const WPARAM code = static_cast<WPARAM>(static_cast<INT_PTR>(q.quitCode));
      *msg = MSG{nullptr, WM_QUIT, code, 0, x11::tickCount(), x11::cursorPosition()};
      if (take) q.quitPosted = false;
      return TRUE;
    }
  }
  if (!x11::takeFrom(q.input, msg, hwnd, filterMin, filterMax, take)) return FALSE;
  if (take) x11::beforeMouseMessage(*msg);
  return TRUE;
}

BOOL WINAPI GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg) return -1;
  for (;;) {
    if (PeekMessageA(msg, hwnd, filterMin, filterMax, PM_REMOVE)) {
      return msg->message != WM_QUIT;
    }
    x11::waitForMessages();
  }
}

BOOL WINAPI WaitMessage(void) {
  x11::Queue& q = x11::queue();
  for (;;) {
    x11::pumpEvents();
    if (q.wakeup) return TRUE;
    x11::waitForMessages();
  }
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      return TRUE;
    default:
      return FALSE;
  }
  const std::uint32_t character = x11::characterForKeyMessage(*msg);
  if (character) {
    QueuedMessage m;
    m.msg = *msg;
    m.msg.message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    m.msg.wParam = character;
    x11::enqueue(QueueKind::Posted, m);
  }
  return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  if (!x11::windowForCall(msg->hwnd)) return 0;
  return x11::sendToWindow(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL WINAPI PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd && !x11::isLiveWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  QueuedMessage m;
  m.msg = MSG{hwnd, msg, wParam, lParam, x11::tickCount(), x11::cursorPosition()};
  if (!x11::enqueue(QueueKind::Posted, m)) {
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return FALSE;
  }
  return TRUE;
}

LRESULT WINAPI SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!x11::windowForCall(hwnd)) return 0;
  return x11::sendToWindow(hwnd, msg, wParam, lParam);
}

void WINAPI PostQuitMessage(int exitCode) {
  // One queue for the process: a quit posted on any thread ends the windows' thread's loop.
  x11::Queue& q = x11::queue();
  {
    std::lock_guard<std::mutex> lock(q.postedLock);
    q.quitPosted = true;
    q.quitCode = exitCode;
  }
  x11::wake(q);
}
