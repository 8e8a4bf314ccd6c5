// user32 messages: the thread's queue, sending and dispatching, waiting, and the message box.
//
// As on Windows, WM_QUIT is not a queued message but a flag: PostQuitMessage sets it, and it is
// taken only once no posted message is left. A WM_QUIT posted with PostMessageA is an ordinary
// posted message and keeps its place in the queue.
#include <cstring>

#include "platform/scripted/scripted_internal.h"

namespace script {
namespace detail {

namespace {

bool inRange(UINT message, UINT filterMin, UINT filterMax) {
  // Two zeros mean no filter, as on Windows. Otherwise both ends belong to the range: with 0x0100
  // to 0x0108, 0x0108 passes and 0x0109 does not.
  if (filterMin == 0 && filterMax == 0) return true;
  return message >= filterMin && message <= filterMax;
}

bool forWindow(const MSG& msg, HWND filter) {
  if (filter == NULL) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return msg.hwnd == NULL;  // thread messages only
  return msg.hwnd == filter;
}

// WM_QUIT belongs to no window: a filter for a window never takes it.
bool quitMatches(HWND filter, UINT filterMin, UINT filterMax) {
  // The range applies to the quit as well, so a filter for keyboard messages leaves it pending.
  return state().quitPending && (filter == NULL || filter == reinterpret_cast<HWND>(-1)) &&
         inRange(WM_QUIT, filterMin, filterMax);
}

// Gives the position of the oldest match, or -1. The position holds only until the queue changes.
int findQueued(HWND filter, UINT filterMin, UINT filterMax) {
  const std::vector<MSG>& queue = state().queue;
  for (std::size_t i = 0; i < queue.size(); ++i)
    if (forWindow(queue[i], filter) && inRange(queue[i].message, filterMin, filterMax))
      return static_cast<int>(i);
  return -1;
}

bool hasMessage(HWND filter, UINT filterMin, UINT filterMax) {
  return findQueued(filter, filterMin, filterMax) >= 0 || quitMatches(filter, filterMin, filterMax);
}

void setKeyDown(int key, bool down) {
  // A reference into the script's own key table, so scripts can set keys beforehand and read them
  // afterwards. The name hides the state() function within this body.
  BYTE& state = script::current().keys[key & 0xFF];
  if (down) {
    // Flips only when the key was up, so auto-repeat does not toggle again: from 0x00 a press
    // gives 0x81, a repeat keeps 0x81, the release leaves 0x01 and the next press gives 0x80.
    if (!(state & 0x80)) state ^= 0x01;  // toggle keys flip on each press
    state |= 0x80;
  } else {
    state &= ~0x80;
  }
}

// The thread's key state follows the input messages as they are taken from the queue.
void followInput(const MSG& msg) {
  // Bit 24 of lParam is the extended-key flag, which tells the right Alt and Ctrl from the left
  // ones.
  const bool extended = (msg.lParam & (1 << 24)) != 0;
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
      const int key = static_cast<int>(msg.wParam & 0xFF);
      // The general code is set first and the sided code follows below, so a query for either
      // VK_MENU or VK_LMENU sees the press.
      setKeyDown(key, down);
      if (key == VK_MENU) setKeyDown(extended ? VK_RMENU : VK_LMENU, down);
      if (key == VK_CONTROL) setKeyDown(extended ? VK_RCONTROL : VK_LCONTROL, down);
      // The extended flag does not distinguish the two Shift keys, so Shift is entered as the left
      // one.
      if (key == VK_SHIFT) setKeyDown(VK_LSHIFT, down);
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      setKeyDown(VK_LBUTTON, msg.message == WM_LBUTTONDOWN);
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      setKeyDown(VK_RBUTTON, msg.message == WM_RBUTTONDOWN);
      break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      setKeyDown(VK_MBUTTON, msg.message == WM_MBUTTONDOWN);
      break;
  }
}

// Posted messages come first and the quit flag second. Without remove nothing changes: the message
// stays queued, the key state stays as it was and a quit stays pending.
bool takeMessage(MSG* msg, HWND filter, UINT filterMin, UINT filterMax, bool remove) {
  State& s = state();
  const int index = findQueued(filter, filterMin, filterMax);
  if (index >= 0) {
    *msg = s.queue[static_cast<std::size_t>(index)];
    if (remove) {
      // Erasing keeps the vector's capacity, on which the limit in postMessage rests. The message
      // was copied out above, so followInput can still read it.
      s.queue.erase(s.queue.begin() + index);
      followInput(*msg);
    }
    return true;
  }
  if (quitMatches(filter, filterMin, filterMax)) {
    *msg = MSG();
    msg->message = WM_QUIT;
    msg->wParam = static_cast<WPARAM>(s.quitCode);
    if (remove) s.quitPending = false;
    return true;
  }
  return false;
}

// Where a real thread would block: the script gets one chance to deliver something. A script
// that neither posts nor sends anything has run dry, and the waiting loop is ended.
bool waitForMessages(HWND filter, UINT filterMin, UINT filterMax) {
  State& s = state();
  // Remembered in order to notice messages that were sent, or posted outside the filter;
  // hasMessage alone would miss both.
  const int deliveries = s.deliveries;
  if (s.script.onIdle) {
    // Called through a copy, so that the hook may replace onIdle while it runs.
    const std::function<void()> onIdle = s.script.onIdle;
    onIdle();
  }
  // True means only that something happened, not that a message matches; GetMessageA therefore
  // looks again in a loop.
  if (hasMessage(filter, filterMin, filterMax) || s.deliveries != deliveries) return true;
  // Leaves an entry in the trace, so that a test can tell a starved loop from one that was closed.
  CallScope call("<starved>", "%s", "");
  s.quitPending = true;
  s.quitCode = kStarvedExitCode;
  // False when the filter shuts WM_QUIT out. GetMessageA then returns -1, where it would otherwise
  // wait without end.
  return quitMatches(filter, filterMin, filterMax);
}

char translateKey(int key) {
  const Script& script = script::current();
  if (key >= 'A' && key <= 'Z') {
    // The inequality works as an exclusive or: Shift or Caps Lock alone gives a capital, both
    // together a small letter. For the G key, 71 - 65 + 97 is 103, 'g'.
    const bool upper =
        ((script.keys[VK_SHIFT] & 0x80) != 0) != ((script.keys[VK_CAPITAL] & 1) != 0);
    return static_cast<char>(upper ? key : key - 'A' + 'a');
  }
  if (key >= '0' && key <= '9') return static_cast<char>(key);
  switch (key) {
    case VK_SPACE:
      return ' ';
    case VK_RETURN:
      return '\r';
    case VK_ESCAPE:
      return 27;
    case VK_BACK:
      return 8;
    case VK_TAB:
      return 9;
  }
  // Zero stands for a key without a character; TranslateMessage then queues nothing.
  return 0;
}

}  // namespace

LRESULT sendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const Window* window = liveWindow(hwnd);
  if (!window) return 0;
  // The procedure may destroy the window, so what is needed from it is read beforehand and window
  // is not used after the call.
  const WNDPROC proc = window->proc;
  // Counted before the procedure runs; waitForMessages takes the change as a sign that the script
  // did something.
  ++state().deliveries;
  const Name name = messageName(message);
  // The message's name serves as the call name, so trace(), count() and after() work on messages
  // too. The scope closes after the procedure has returned, which is when an after() action runs.
  CallScope call(name.text, "%s, 0x%llx, 0x%llx", nameOf(hwnd).text,
                 static_cast<unsigned long long>(wParam), static_cast<unsigned long long>(lParam));
  const LRESULT result = proc(hwnd, message, wParam, lParam);
  call.result("%lld", static_cast<long long>(result));
  return result;
}

bool postMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  State& s = state();
  // A null window is allowed and makes a thread message, which DispatchMessageA later passes to
  // nobody.
  if (hwnd != NULL && !liveWindow(hwnd)) {
    s.lastError = ERROR_INVALID_WINDOW_HANDLE;
    return false;
  }
  // The capacity reserved in freshState is the quota. Refusing at that point also means push_back
  // never has to reallocate.
  if (s.queue.size() == s.queue.capacity()) {
    s.lastError = ERROR_NOT_ENOUGH_QUOTA;
    return false;
  }
  MSG msg = MSG();
  msg.hwnd = hwnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  s.queue.push_back(msg);
  ++s.deliveries;
  return true;
}

}  // namespace detail

// For scripts: it skips the CallScope of PostMessageA, so the post is neither recorded nor open to
// a scripted failure. A refusal shows only in the last error.
void post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  detail::postMessage(hwnd, message, wParam, lParam);
}

}  // namespace script

using namespace script;
using namespace script::detail;

extern "C" {

BOOL WINAPI PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
  CallScope call("PeekMessageA", "%s, %u, %u, %s", nameOf(hwnd).text, filterMin, filterMax,
                 (remove & PM_REMOVE) ? "PM_REMOVE" : "PM_NOREMOVE");
  if (call.fails() || !msg) return FALSE;
  if (!takeMessage(msg, hwnd, filterMin, filterMax, (remove & PM_REMOVE) != 0)) {
    call.result("FALSE");
    return FALSE;
  }
  call.result("%s %s", messageName(msg->message).text, nameOf(msg->hwnd).text);
  return TRUE;
}

BOOL WINAPI GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  CallScope call("GetMessageA", "%s, %u, %u", nameOf(hwnd).text, filterMin, filterMax);
  // NULL and -1 are valid filters; a window that is gone gives -1 at once, since no message could
  // be waited for.
  const bool badFilter = hwnd != NULL && hwnd != reinterpret_cast<HWND>(-1) && !liveWindow(hwnd);
  if (call.fails() || !msg || badFilter) {
    call.result("-1");
    return -1;
  }
  // Each round looks in the queue, then gives the script its turn. After a starved turn the next
  // look takes the quit with kStarvedExitCode, and the program's loop ends normally.
  while (!takeMessage(msg, hwnd, filterMin, filterMax, true)) {
    if (!waitForMessages(hwnd, filterMin, filterMax)) {
      call.result("-1");
      return -1;
    }
  }
  call.result("%s %s", messageName(msg->message).text, nameOf(msg->hwnd).text);
  // Decided by the message number, so a WM_QUIT posted with PostMessageA returns 0 as well.
  return msg->message == WM_QUIT ? 0 : TRUE;
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
  CallScope call("TranslateMessage", "%s", msg ? messageName(msg->message).text : "NULL");
  if (!msg) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN && msg->message != WM_KEYUP &&
      msg->message != WM_SYSKEYUP)
    return FALSE;
  // The case of a letter follows the key state at this moment, which followInput updated when the
  // key message was taken.
  const char character = translateKey(static_cast<int>(msg->wParam & 0xFF));
  if (character != 0 && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN)) {
    // Taken next, before anything posted earlier.
    MSG translated = *msg;
    translated.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    translated.wParam = static_cast<unsigned char>(character);
    std::vector<MSG>& queue = state().queue;
    // With a full queue the character is dropped, because inserting would make the queue
    // reallocate.
    if (queue.size() < queue.capacity()) queue.insert(queue.begin(), translated);
  }
  return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
  CallScope call("DispatchMessageA", "%s, %s", msg ? nameOf(msg->hwnd).text : "NULL",
                 msg ? messageName(msg->message).text : "NULL");
  if (!msg || !liveWindow(msg->hwnd)) return 0;
  return sendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL WINAPI WaitMessage(void) {
  CallScope call("WaitMessage", "%s", "");
  if (call.fails()) return FALSE;
  // The result can be ignored: without a filter a starved wait leaves a quit that the next
  // GetMessageA is sure to find.
  if (!hasMessage(NULL, 0, 0)) waitForMessages(NULL, 0, 0);
  return TRUE;
}

BOOL WINAPI PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CallScope call("PostMessageA", "%s, %s, 0x%llx, 0x%llx", nameOf(hwnd).text, messageName(msg).text,
                 static_cast<unsigned long long>(wParam), static_cast<unsigned long long>(lParam));
  if (call.fails()) return FALSE;
  return postMessage(hwnd, msg, wParam, lParam) ? TRUE : FALSE;
}

LRESULT WINAPI SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CallScope call("SendMessageA", "%s, %s, 0x%llx, 0x%llx", nameOf(hwnd).text, messageName(msg).text,
                 static_cast<unsigned long long>(wParam), static_cast<unsigned long long>(lParam));
  if (call.fails()) return 0;
  // The trace gets two entries, SendMessageA and, from sendMessage, the message itself.
  return sendMessage(hwnd, msg, wParam, lParam);
}

void WINAPI PostQuitMessage(int exitCode) {
  CallScope call("PostQuitMessage", "%d", exitCode);
  // A second call before the quit is taken only replaces the exit code; there is still one
  // WM_QUIT.
  state().quitPending = true;
  state().quitCode = exitCode;
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  CallScope call("MessageBoxA", "%s, %s, %s, 0x%x", nameOf(owner).text, text ? text : "NULL",
                 caption ? caption : "NULL", type);
  State& s = state();
  // Recorded even when the call is made to fail, so a test sees the attempt. The pending quit is
  // noted too, because on Windows it can close a message box right away.
  s.messageBoxes.push_back(
      MessageBoxRecord{text ? text : "", caption ? caption : "", type, owner, s.quitPending});
  return call.fails() ? 0 : IDOK;
}

}  // extern "C"
