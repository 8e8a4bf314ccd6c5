// The mouse: pointer events as Win32 mouse messages, and raw input (WM_INPUT, GetRawInputData)
// over XInput2's raw events, which carry the device's own unaccelerated motion and keep coming
// at the screen's edges.
// clang-format off
#include "platform/x11/x11_internal.h"  // first: it orders the Win32 and X11 headers
// clang-format on
#include "platform/x11/x11_pointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <cmath>
#include <cstring>

namespace x11 {
namespace {

// Two paths feed one input queue. Core pointer events enter through handlePointerEvent, which
// stores the cursor position and queues an ordinary mouse message. XInput2 events enter through
// handleGenericEvent and are dropped until RegisterRawInputDevices has found the extension and set
// registered; after that they become WM_INPUT messages that carry their RAWINPUT with them.
// rememberRawInput has to see such a message when it is taken out, or GetRawInputData will not
// know its handle. The raw path keeps its registration, motion remainders, device ranges and
// current message in the single RawInputState that raw() returns.
struct RawInputState {
  bool extensionChecked = false;
  int opcode = -1;  // XInput's major opcode; -1 where XInput 2 is missing
  bool registered = false;
  HWND target = nullptr;  // null: the window with the focus
  DWORD flags = 0;
  // Starts at 1 so that the first handle given out is not null.
  std::uintptr_t nextHandle = 1;
  double residualX = 0, residualY = 0;  // fractions of a device unit not yet reported
  QueuedMessage current;                // the WM_INPUT message taken out last
  bool haveCurrent = false;
  // Whether each source device reports absolute positions (tablets, virtual machines' pointers):
  // 0 unknown, 1 relative, 2 absolute; with the ranges of their x and y axes.
  struct Device {
    int mode = 0;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
  };
  Device devices[256];
};

RawInputState& raw() {
  static RawInputState r;
  return r;
}

// Asks the server once and keeps the answer, failure included: extensionChecked is set before the
// first test, so after an early return later calls give the stored -1.
int xinputOpcode() {
  RawInputState& r = raw();
  if (r.extensionChecked) return r.opcode;
  r.extensionChecked = true;
  Display* d = display();
  if (!d) return -1;
  int opcode = 0, event = 0, error = 0;
  if (!XQueryExtension(d, "XInputExtension", &opcode, &event, &error)) return -1;
  // Goes in as the version this client speaks and comes back as the one the server offers, hence
  // the test of major after the call.
  int major = 2, minor = 0;
  if (XIQueryVersion(d, &major, &minor) != Success || major < 2) return -1;
  r.opcode = opcode;
  return opcode;
}

// With on false the mask stays empty, and selecting an empty mask replaces the earlier selection
// and so ends the events. The display is not tested here: callers arrive after xinputOpcode has
// succeeded, or with registered set, which requires that success.
void selectRawEvents(bool on) {
  Display* d = display();
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  if (on) {
    XISetMask(bits, XI_RawMotion);
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
  }
  XIEventMask mask;
  // Master devices alone, as XIAllDevices would deliver the same motion for the physical device
  // too. The handlers still learn the physical device from sourceid.
  mask.deviceid = XIAllMasterDevices;
  mask.mask_len = sizeof(bits);
  mask.mask = bits;
  // Raw events go to the root window only.
  XISelectEvents(d, root(), &mask, 1);
  // Without the flush the request could sit in Xlib's buffer until something else sends it.
  XFlush(d);
}

// Looks a device up on its first event and caches it under the low eight bits of its id. The mode
// becomes 1 before the query, so a device that cannot be queried counts as relative and is not
// asked about again.
RawInputState::Device& deviceInfo(int id) {
  RawInputState::Device& device = raw().devices[id & 0xFF];
  if (device.mode != 0) return device;
  device.mode = 1;
  int count = 0;
  XIDeviceInfo* info = XIQueryDevice(display(), id, &count);
  if (!info) return device;
  for (int c = 0; c < info[0].num_classes; ++c) {
    if (info[0].classes[c]->type != XIValuatorClass) continue;
    const auto* v = reinterpret_cast<const XIValuatorClassInfo*>(info[0].classes[c]);
    if (v->number == 0) {
      // The mode of the x axis decides for the whole device; the y axis adds just its range.
      if (v->mode == XIModeAbsolute) device.mode = 2;
      device.minX = v->min, device.maxX = v->max;
    } else if (v->number == 1) {
      device.minY = v->min, device.maxY = v->max;
    }
  }
  XIFreeDeviceInfo(info);
  return device;
}

// Absolute positions go out as Windows reports them: normalised to 0..65535.
LONG normalise(double value, double min, double max) {
  // An axis without a usable range would otherwise divide by zero.
  if (max <= min) return 0;
  // On an axis from 0 to 4095 the value 1024 gives 16387.75 and goes out as 16388; the two ends
  // give 0 and 65535.
  return static_cast<LONG>(std::lround((value - min) * 65535.0 / (max - min)));
}

// Masking keeps a negative coordinate inside its own half: (-1, 5) packs to 0x0005FFFF, where an
// unmasked -1 would set every bit of the high half as well.
LPARAM packPoint(int low, int high) {
  return static_cast<LPARAM>(static_cast<DWORD>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}

// X numbers the middle button 2 and the right one 3. Its state has no bits for buttons 8 and 9, so
// the two X buttons come from the key state that handleButton maintains.
WPARAM mouseKeys(unsigned int state) {
  WPARAM keys = 0;
  if (state & Button1Mask) keys |= MK_LBUTTON;
  if (state & Button2Mask) keys |= MK_MBUTTON;
  if (state & Button3Mask) keys |= MK_RBUTTON;
  if (state & ShiftMask) keys |= MK_SHIFT;
  if (state & ControlMask) keys |= MK_CONTROL;
  if (asyncKeyState(VK_XBUTTON1) & 0x80) keys |= MK_XBUTTON1;
  if (asyncKeyState(VK_XBUTTON2) & 0x80) keys |= MK_XBUTTON2;
  return keys;
}

// Zero for the remaining buttons makes both state updates in handleButton leave the state
// unchanged.
unsigned int buttonMask(unsigned int button) {
  switch (button) {
    case Button1:
      return Button1Mask;
    case Button2:
      return Button2Mask;
    case Button3:
      return Button3Mask;
    default:
      return 0;
  }
}

// The root coordinates fill the message's pt, which is on the screen even where lParam is relative
// to the window. The time is tickCount(), not the X event's own time.
QueuedMessage pointerMessage(const WindowRecord& w, UINT msg, WPARAM wParam, LPARAM lParam,
                             int rootX, int rootY) {
  QueuedMessage m;
  m.msg = MSG{w.hwnd, msg, wParam, lParam, tickCount(), POINT{rootX, rootY}};
  return m;
}

// Wheel buttons queue their message inside the switch and return. The others leave it with msg, vk
// and high set, and share the code at the end.
void handleButton(WindowRecord& w, XButtonEvent& event) {
  const bool down = event.type == ButtonPress;
  const LPARAM position = packPoint(event.x, event.y);
  // The event's state is the one before it; the message tells the one after.
  unsigned int state = event.state;
  if (down) {
    state |= buttonMask(event.button);
  } else {
    state &= ~buttonMask(event.button);
  }
  UINT msg = 0;
  std::uint8_t vk = 0;
  WPARAM high = 0;
  switch (event.button) {
    case Button1:
      msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP, vk = VK_LBUTTON;
      break;
    case Button2:
      msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP, vk = VK_MBUTTON;
      break;
    case Button3:
      msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP, vk = VK_RBUTTON;
      break;
    case 8:
    case 9:
      msg = down ? WM_XBUTTONDOWN : WM_XBUTTONUP;
      vk = event.button == 8 ? VK_XBUTTON1 : VK_XBUTTON2;
      high = static_cast<WPARAM>(event.button == 8 ? XBUTTON1 : XBUTTON2) << 16;
      // Has to come before mouseKeys runs below, which reads these two buttons from the key state;
      // a press then includes its own MK_XBUTTON flag and a release no longer does.
      setAsyncKeyState(vk, down);
      break;
    case Button4:
    case Button5:
    case 6:
    case 7: {
      if (!down) return;  // a wheel notch is a press and a release
      // Wheel messages carry screen coordinates, and a positive delta away from the user (or
      // to the right).
      const int delta = (event.button == Button4 || event.button == 7) ? WHEEL_DELTA : -WHEEL_DELTA;
      const UINT wheel = event.button <= Button5 ? WM_MOUSEWHEEL : WM_MOUSEHWHEEL;
      // The cast to WORD confines the sign to the high word: -120 becomes 0xFF88 there, and would
      // otherwise spill into the upper bits of a 64-bit WPARAM. The event's state serves as it is,
      // since a wheel notch holds no button down.
      const WPARAM wParam =
          (static_cast<WPARAM>(static_cast<WORD>(delta)) << 16) | mouseKeys(event.state);
      enqueue(QueueKind::Input,
              pointerMessage(w, wheel, wParam, packPoint(event.x_root, event.y_root), event.x_root,
                             event.y_root));
      return;
    }
    default:
      return;
  }
  if (vk == VK_LBUTTON || vk == VK_MBUTTON || vk == VK_RBUTTON) setAsyncKeyState(vk, down);
  // A release keeps its message; a press takes whatever clickMessage returns. The shift recovers
  // the X button's number, so button 9 passes 2 and the three main buttons pass 0.
  if (down) msg = clickMessage(w, msg, high >> 16, event.x_root, event.y_root, event.time);
  QueuedMessage m =
      pointerMessage(w, msg, mouseKeys(state) | high, position, event.x_root, event.y_root);
  m.virtualKey = vk;
  m.keyDown = down;
  enqueue(QueueKind::Input, m);
}

// Picks the window for a raw event and the wParam that tells it foreground from background input;
// both are meaningful to the caller only when the result is true. A registration without a window
// follows the focus, so with no focus its events are dropped.
bool rawTargetAccepts(HWND& target, WPARAM& wParam) {
  RawInputState& r = raw();
  const HWND focus = focusWindow();
  target = r.target ? r.target : focus;
  if (!target || !findWindow(target)) return false;
  // Registered without RIDEV_INPUTSINK, raw input reaches the program only while its window
  // is in the foreground.
  if (target == focus) {
    wParam = RIM_INPUT;
    return true;
  }
  wParam = RIM_INPUTSINK;
  return (r.flags & RIDEV_INPUTSINK) != 0;
}

void queueRawMouse(HWND target, WPARAM wParam, int sourceId, const RAWMOUSE& mouse) {
  RawInputState& r = raw();
  QueuedMessage m;
  // A running number, not an address: findRawInput compares it with the message's lParam, and
  // nothing here dereferences it.
  const HRAWINPUT handle = reinterpret_cast<HRAWINPUT>(r.nextHandle++);
  m.msg = MSG{target,      WM_INPUT,        wParam, reinterpret_cast<LPARAM>(handle),
              tickCount(), cursorPosition()};
  m.raw.header.dwType = RIM_TYPEMOUSE;
  // The size of the header and mouse data alone, not of the whole RAWINPUT union. GetRawInputData
  // reports and copies this many bytes for RID_INPUT.
  m.raw.header.dwSize = sizeof(RAWINPUTHEADER) + sizeof(RAWMOUSE);
  m.raw.header.hDevice = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0x100 + sourceId));
  m.raw.header.wParam = wParam;
  m.raw.data.mouse = mouse;
  enqueue(QueueKind::Input, m);
}

void handleRawMotion(const XIRawEvent& event) {
  HWND target = nullptr;
  WPARAM wParam = 0;
  if (!rawTargetAccepts(target, wParam)) return;
  double values[2] = {0, 0};
  bool present[2] = {false, false};
  // raw_values has one entry for each bit set in the mask, without gaps, so the pointer advances
  // at set bits only. With bits 1 and 3 set, the first entry is y and the second is passed over.
  const double* value = event.raw_values;
  for (int axis = 0; axis < event.valuators.mask_len * 8; ++axis) {
    if (!XIMaskIsSet(event.valuators.mask, axis)) continue;
    if (axis < 2) {
      values[axis] = *value;
      present[axis] = true;
    }
    ++value;
  }
  // Events that touch neither x nor y, such as those of a scroll axis, are not motion.
  if (!present[0] && !present[1]) return;
  RAWMOUSE mouse{};
  const RawInputState::Device& device = deviceInfo(event.sourceid);
  if (device.mode == 2) {
    mouse.usFlags = MOUSE_MOVE_ABSOLUTE;
    mouse.lLastX = present[0] ? normalise(values[0], device.minX, device.maxX) : 0;
    mouse.lLastY = present[1] ? normalise(values[1], device.minY, device.maxY) : 0;
  } else {
    RawInputState& r = raw();
    // Whole units are reported and the fraction waits for the next event. Two motions of 0.6 first
    // give 0, which queues nothing, then 1.2, which reports 1 and leaves 0.2. Truncation towards
    // zero treats negative motion alike.
    r.residualX += values[0];
    r.residualY += values[1];
    mouse.usFlags = MOUSE_MOVE_RELATIVE;
    mouse.lLastX = static_cast<LONG>(std::trunc(r.residualX));
    mouse.lLastY = static_cast<LONG>(std::trunc(r.residualY));
    r.residualX -= mouse.lLastX;
    r.residualY -= mouse.lLastY;
    if (mouse.lLastX == 0 && mouse.lLastY == 0) return;
  }
  queueRawMouse(target, wParam, event.sourceid, mouse);
}

void handleRawButton(const XIRawEvent& event, bool down) {
  if (event.flags & XIPointerEmulated) return;
  HWND target = nullptr;
  WPARAM wParam = 0;
  if (!rawTargetAccepts(target, wParam)) return;
  RAWMOUSE mouse{};
  // Zero means nothing to report: a wheel button's release and an unknown button both end at the
  // test after the switch.
  USHORT flags = 0;
  SHORT data = 0;
  switch (event.detail) {
    case 1:
      flags = down ? RI_MOUSE_LEFT_BUTTON_DOWN : RI_MOUSE_LEFT_BUTTON_UP;
      break;
    case 2:
      flags = down ? RI_MOUSE_MIDDLE_BUTTON_DOWN : RI_MOUSE_MIDDLE_BUTTON_UP;
      break;
    case 3:
      flags = down ? RI_MOUSE_RIGHT_BUTTON_DOWN : RI_MOUSE_RIGHT_BUTTON_UP;
      break;
    case 4:
      if (down) flags = RI_MOUSE_WHEEL, data = WHEEL_DELTA;
      break;
    case 5:
      if (down) flags = RI_MOUSE_WHEEL, data = -WHEEL_DELTA;
      break;
    case 6:
      if (down) flags = RI_MOUSE_HWHEEL, data = -WHEEL_DELTA;
      break;
    case 7:
      if (down) flags = RI_MOUSE_HWHEEL, data = WHEEL_DELTA;
      break;
    case 8:
      flags = down ? RI_MOUSE_BUTTON_4_DOWN : RI_MOUSE_BUTTON_4_UP;
      break;
    case 9:
      flags = down ? RI_MOUSE_BUTTON_5_DOWN : RI_MOUSE_BUTTON_5_UP;
      break;
    default:
      break;
  }
  if (!flags) return;
  mouse.usFlags = MOUSE_MOVE_RELATIVE;
  mouse.u.s.usButtonFlags = flags;
  // The field is unsigned but holds a signed delta: -120 is stored as 0xFF88.
  mouse.u.s.usButtonData = static_cast<USHORT>(data);
  queueRawMouse(target, wParam, event.sourceid, mouse);
}

// The pointer leads into the shared state and holds good until rememberRawInput stores another
// message.
const QueuedMessage* findRawInput(HRAWINPUT handle) {
  RawInputState& r = raw();
  if (r.haveCurrent && r.current.msg.lParam == reinterpret_cast<LPARAM>(handle)) return &r.current;
  return nullptr;
}

}  // namespace

// Entering a window counts as a move, so the program learns where the pointer came in. The stored
// cursor position is refreshed before anything is queued; queueRawMouse also stamps it on WM_INPUT
// messages.
void handlePointerEvent(WindowRecord& w, XEvent& event) {
  switch (event.type) {
    case ButtonPress:
    case ButtonRelease:
      setCursorPosition(event.xbutton.x_root, event.xbutton.y_root);
      handleButton(w, event.xbutton);
      break;
    case MotionNotify:
    case EnterNotify: {
      // Both events share their layout for what is read here.
      const int x = event.type == MotionNotify ? event.xmotion.x : event.xcrossing.x;
      const int y = event.type == MotionNotify ? event.xmotion.y : event.xcrossing.y;
      const int rootX = event.type == MotionNotify ? event.xmotion.x_root : event.xcrossing.x_root;
      const int rootY = event.type == MotionNotify ? event.xmotion.y_root : event.xcrossing.y_root;
      const unsigned int state =
          event.type == MotionNotify ? event.xmotion.state : event.xcrossing.state;
      setCursorPosition(rootX, rootY);
      pointerMoved(w, rootX, rootY);
      enqueueMouseMove(
          pointerMessage(w, WM_MOUSEMOVE, mouseKeys(state), packPoint(x, y), rootX, rootY));
      break;
    }
    default:
      break;
  }
}

// The caller must have fetched the cookie's data with XGetEventData, as it is dereferenced here.
void handleGenericEvent(XGenericEventCookie& cookie) {
  RawInputState& r = raw();
  // Other extensions send generic events too, and raw events already on their way can still arrive
  // after the selection has been turned off.
  if (!r.registered || cookie.extension != r.opcode) return;
  const XIRawEvent& event = *static_cast<const XIRawEvent*>(cookie.data);
  switch (cookie.evtype) {
    case XI_RawMotion:
      handleRawMotion(event);
      break;
    case XI_RawButtonPress:
      handleRawButton(event, true);
      break;
    case XI_RawButtonRelease:
      handleRawButton(event, false);
      break;
    default:
      break;
  }
}

// Keeps a copy, so GetRawInputData can be called repeatedly for the message after it has left the
// queue.
void rememberRawInput(const QueuedMessage& message) {
  RawInputState& r = raw();
  if (message.msg.message == WM_INPUT) {
    r.current = message;
    r.haveCurrent = true;
  } else {
    r.haveCurrent = false;  // a raw input handle is good until the next message is taken
  }
}

// A registration without a target belongs to no window and outlives the one destroyed here.
void windowDestroyed(HWND hwnd) {
  RawInputState& r = raw();
  if (r.registered && r.target == hwnd) {
    r.registered = false;
    r.target = nullptr;
    selectRawEvents(false);
  }
}

}  // namespace x11

// Checks all entries before it changes anything, so one bad entry leaves an earlier registration
// as it was.
BOOL WINAPI RegisterRawInputDevices(PCRAWINPUTDEVICE devices, UINT count, UINT size) {
  if (!devices || count == 0 || size != sizeof(RAWINPUTDEVICE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Only the mouse (generic desktop page, usage 2) is offered.
  for (UINT i = 0; i < count; ++i) {
    const RAWINPUTDEVICE& device = devices[i];
    const bool remove = (device.dwFlags & RIDEV_REMOVE) != 0;
    if (device.usUsagePage != 0x01 || device.usUsage != 0x02 || (remove && device.hwndTarget) ||
        (device.hwndTarget && !x11::findWindow(device.hwndTarget))) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  if (x11::xinputOpcode() < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  x11::RawInputState& r = x11::raw();
  // Every entry names the mouse by now, so a later one overrides those before it: a registration
  // followed by a removal ends as a removal.
  const RAWINPUTDEVICE& device = devices[count - 1];
  if (device.dwFlags & RIDEV_REMOVE) {
    r.registered = false;
    r.target = nullptr;
    x11::selectRawEvents(false);
    return TRUE;
  }
  const bool wasRegistered = r.registered;
  r.registered = true;
  r.target = device.hwndTarget;
  r.flags = device.dwFlags;
  // Fractions left from an earlier registration would otherwise leak into the first motion of this
  // one.
  r.residualX = r.residualY = 0;
  // Registering again changes just the target and flags, as the server is already sending the
  // events.
  if (!wasRegistered) x11::selectRawEvents(true);
  return TRUE;
}

// Meant for two calls: with data null it stores the needed size and returns 0, then with a buffer
// it copies and returns the byte count. Failure is therefore the largest UINT and not 0.
UINT WINAPI GetRawInputData(HRAWINPUT rawInput, UINT command, LPVOID data, PUINT size,
                            UINT headerSize) {
  constexpr UINT kFailure = static_cast<UINT>(-1);
  if (!size || headerSize != sizeof(RAWINPUTHEADER) ||
      (command != RID_INPUT && command != RID_HEADER)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return kFailure;
  }
  const x11::QueuedMessage* message = x11::findRawInput(rawInput);
  if (!message) {
    SetLastError(ERROR_INVALID_HANDLE);
    return kFailure;
  }
  const UINT needed = command == RID_INPUT ? message->raw.header.dwSize : sizeof(RAWINPUTHEADER);
  if (!data) {
    *size = needed;
    return 0;
  }
  if (*size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return kFailure;
  }
  // The header comes first in RAWINPUT, so the smaller size for RID_HEADER copies exactly the
  // header.
  std::memcpy(data, &message->raw, needed);
  return needed;
}
