// Keys: X keysyms to Win32 virtual keys, key messages as Windows makes them, and the two key
// states: the asynchronous one, which follows the X events as they are read, and the thread's
// one, which follows the messages as they are taken from the queue (GetKeyState).
// clang-format off
#include "platform/x11/x11_internal.h"  // first: it orders the Win32 and X11 headers
// clang-format on

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstring>

namespace x11 {
namespace {

// Both arrays are indexed by Win32 virtual key. In each byte 0x80 means the key is down and 0x01
// is its toggle bit; no other bits are set by the code that follows key events.
struct KeyState {
  BYTE thread[256] = {};
  BYTE async[256] = {};
  // False makes numLockMask() ask the server again; refreshKeyboardMapping clears it when the keys
  // or modifiers are remapped.
  bool numLockKnown = false;
  unsigned int numLockMask = 0;
  // The key press taken out of the queue last, kept with the character it types so that
  // characterForKeyMessage can recognise it.
  MSG lastKeyMessage{};
  std::uint32_t lastCharacter = 0;
};

KeyState& keys() {
  static KeyState k;
  return k;
}

// Only a change from up to down flips the toggle, so auto-repeat leaves it alone. Starting at
// 0x00: press gives 0x81, a repeat keeps 0x81, release gives 0x01, the next press 0x80 and its
// release 0x00.
void setKey(BYTE* state, int vk, bool down) {
  BYTE& b = state[vk];
  if (down && !(b & 0x80)) b ^= 0x01;  // every press flips the toggle bit, as on Windows
  b = static_cast<BYTE>(down ? (b | 0x80) : (b & ~0x80));
}

// Sets a key and, for the left and right modifiers, the side-neutral key they make up.
void setKeyAndGeneric(BYTE* state, int vk, bool down) {
  setKey(state, vk, down);
  int generic = 0, left = 0, right = 0;
  switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
      generic = VK_SHIFT, left = VK_LSHIFT, right = VK_RSHIFT;
      break;
    case VK_LCONTROL:
    case VK_RCONTROL:
      generic = VK_CONTROL, left = VK_LCONTROL, right = VK_RCONTROL;
      break;
    case VK_LMENU:
    case VK_RMENU:
      generic = VK_MENU, left = VK_LMENU, right = VK_RMENU;
      break;
    default:
      return;
  }
  // This must follow the update of the side itself, because it reads both sides back. With both
  // Shift keys held, releasing the left one leaves VK_SHIFT down until the right one goes up too.
  setKey(state, generic, ((state[left] | state[right]) & 0x80) != 0);
}

// Finds the modifier bit that Num Lock is bound to and caches it, since keysymOf needs it for
// every keypad key. A result of 0 means no bit was found, and keypad keys then keep their
// unshifted keysyms.
unsigned int numLockMask() {
  KeyState& k = keys();
  if (k.numLockKnown) return k.numLockMask;
  k.numLockKnown = true;
  k.numLockMask = 0;
  Display* d = display();
  if (!d) return 0;
  const KeyCode numLock = XKeysymToKeycode(d, XK_Num_Lock);
  XModifierKeymap* map = XGetModifierMapping(d);
  if (!map) return 0;
  // The map has eight rows of max_keypermod key codes, and the row number is the bit number: Num
  // Lock in row 4 gives 1 << 4 = 0x10, which is Mod2Mask.
  for (int modifier = 0; modifier < 8; ++modifier) {
    for (int i = 0; i < map->max_keypermod; ++i) {
      // Unused slots of the map hold 0, so without the test of numLock a keyboard that has no Num
      // Lock key would match the first empty slot.
      if (numLock && map->modifiermap[modifier * map->max_keypermod + i] == numLock) {
        k.numLockMask = 1u << modifier;
      }
    }
  }
  XFreeModifiermap(map);
  return k.numLockMask;
}

// The unshifted keysym decides the virtual key, as the key's label does on Windows; keypad keys
// follow Num Lock (VK_NUMPAD7 or VK_HOME).
KeySym keysymOf(unsigned int keycode, unsigned int modifiers) {
  Display* d = display();
  // XKB reports the active layout group in bits 13 and 14 of the state: 0x2010 is group 1 with
  // Mod2 set.
  const unsigned int group = (modifiers >> 13) & 3;
  KeySym keysym = XkbKeycodeToKeysym(d, static_cast<KeyCode>(keycode), group, 0);
  if (IsKeypadKey(keysym) && (modifiers & numLockMask())) {
    const KeySym shifted = XkbKeycodeToKeysym(d, static_cast<KeyCode>(keycode), group, 1);
    // A keypad key with no second level keeps its unshifted keysym.
    if (shifted != NoSymbol) keysym = shifted;
  }
  return keysym;
}

// Rebuilds a whole key state from a snapshot, for an activation: keys may have gone down or up
// while other windows had the focus, and no events told of them.
void syncState(BYTE* state, const char* keymap, unsigned int pointerMask) {
  // Clears the down bits but keeps the toggles, which a snapshot of held keys cannot supply.
  for (int vk = 0; vk < 256; ++vk) state[vk] &= 0x01;
  // X key codes start at 8, and the keymap has one bit for each code: key code 38 is bit 6 of byte
  // 4.
  for (unsigned int keycode = 8; keycode < 256; ++keycode) {
    if (!(keymap[keycode / 8] & (1 << (keycode % 8)))) continue;
    const VirtualKey vk = virtualKeyFromKeysym(keysymOf(keycode, pointerMask), keycode);
    // The bit is set directly rather than through setKey, which would count a key that is merely
    // held as a new press and flip its toggle.
    if (vk.specific) state[vk.specific] |= 0x80;
    if (vk.generic) state[vk.generic] |= 0x80;
  }
  if (pointerMask & Button1Mask) state[VK_LBUTTON] |= 0x80;
  if (pointerMask & Button2Mask) state[VK_MBUTTON] |= 0x80;
  if (pointerMask & Button3Mask) state[VK_RBUTTON] |= 0x80;
  auto setToggle = [state](int vk, bool on) {
    state[vk] = static_cast<BYTE>((state[vk] & 0x80) | (on ? 1 : 0));
  };
  // The lock keys are the exception to the kept toggles: the modifier mask says whether each lock
  // is on now, whatever was pressed elsewhere.
  setToggle(VK_CAPITAL, (pointerMask & LockMask) != 0);
  setToggle(VK_NUMLOCK, (pointerMask & numLockMask()) != 0);
}

// Packs the lParam of a key message. For key code 38 the scan code is 30 (0x1E): the first press
// gives 0x001E0001, a repeat 0x401E0001 and the release 0xC01E0001.
LPARAM keyParam(unsigned int keycode, bool extended, bool altContext, bool wasDown, bool down) {
  DWORD p = 1;                         // repeat count
  p |= ((keycode - 8) & 0xFFu) << 16;  // evdev key codes are the scan codes plus 8
  if (extended) p |= 1u << 24;
  if (altContext) p |= 1u << 29;
  // A release always reports the key as previously down, even if its press was never seen.
  if (!down || wasDown) p |= 1u << 30;
  if (!down) p |= 1u << 31;
  return static_cast<LPARAM>(p);
}

// For a key message the program made itself: what the key types with the thread's key state.
std::uint32_t characterFromState(WPARAM vk) {
  const BYTE* s = keys().thread;
  const bool shift = (s[VK_SHIFT] & 0x80) != 0;
  const bool control = (s[VK_CONTROL] & 0x80) != 0;
  if (vk >= 'A' && vk <= 'Z') {
    // Control turns letters into control characters: Ctrl+A is 1 and Ctrl+Z is 26, whatever Shift
    // and Caps Lock say.
    if (control) return static_cast<std::uint32_t>(vk - 'A' + 1);
    // Shift and Caps Lock cancel each other out, so both together give a lower-case letter.
    const bool upper = shift != ((s[VK_CAPITAL] & 0x01) != 0);
    return static_cast<std::uint32_t>(upper ? vk : vk - 'A' + 'a');
  }
  // A shifted digit gives 0, and TranslateMessage then posts no character.
  if (vk >= '0' && vk <= '9') return shift ? 0 : static_cast<std::uint32_t>(vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
    return static_cast<std::uint32_t>('0' + vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE:
      return ' ';
    case VK_RETURN:
      return '\r';
    case VK_ESCAPE:
      return 0x1B;
    case VK_BACK:
      return '\b';
    case VK_TAB:
      return '\t';
    default:
      return 0;
  }
}

// Keys of the US layout's punctuation positions, by their evdev key codes, for layouts whose
// keysyms there have no Win32 key of their own (the OEM keys are positional on Windows too).
std::uint8_t oemKeyFromKeycode(unsigned int keycode) {
  switch (keycode) {
    case 20:
      return VK_OEM_MINUS;
    case 21:
      return VK_OEM_PLUS;
    case 34:
      return VK_OEM_4;
    case 35:
      return VK_OEM_6;
    case 47:
      return VK_OEM_1;
    case 48:
      return VK_OEM_7;
    case 49:
      return VK_OEM_3;
    case 51:
      return VK_OEM_5;
    case 59:
      return VK_OEM_COMMA;
    case 60:
      return VK_OEM_PERIOD;
    case 61:
      return VK_OEM_2;
    case 94:
      return VK_OEM_102;
    default:
      return 0;
  }
}

}  // namespace

// The keysym is tried first and the key's position only as a last resort. The extended flag ends
// up in bit 24 of lParam, where it tells apart keys that share a virtual key, such as XK_Home
// (extended) and XK_KP_Home (not).
VirtualKey virtualKeyFromKeysym(KeySym keysym, unsigned int keycode) {
  auto plain = [](int vk) {
    return VirtualKey{static_cast<std::uint8_t>(vk), static_cast<std::uint8_t>(vk), false};
  };
  auto extended = [](int vk) {
    return VirtualKey{static_cast<std::uint8_t>(vk), static_cast<std::uint8_t>(vk), true};
  };
  auto sided = [](int specific, int generic, bool ext) {
    return VirtualKey{static_cast<std::uint8_t>(specific), static_cast<std::uint8_t>(generic), ext};
  };
  if (keysym >= XK_a && keysym <= XK_z) return plain(static_cast<int>('A' + (keysym - XK_a)));
  if (keysym >= XK_A && keysym <= XK_Z) return plain(static_cast<int>('A' + (keysym - XK_A)));
  if (keysym >= XK_0 && keysym <= XK_9) return plain(static_cast<int>('0' + (keysym - XK_0)));
  if (keysym >= XK_F1 && keysym <= XK_F24) return plain(static_cast<int>(VK_F1 + (keysym - XK_F1)));
  // These keysyms come from keysymOf when Num Lock is on; with it off the same keys arrive as
  // XK_KP_Home and the like, handled below.
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) {
    return plain(static_cast<int>(VK_NUMPAD0 + (keysym - XK_KP_0)));
  }
  switch (keysym) {
    case XK_BackSpace:
      return plain(VK_BACK);
    case XK_Tab:
    case XK_ISO_Left_Tab:
      return plain(VK_TAB);
    case XK_Clear:
      return plain(VK_CLEAR);
    case XK_Return:
      return plain(VK_RETURN);
    case XK_Pause:
      return plain(VK_PAUSE);
    case XK_Scroll_Lock:
      return plain(VK_SCROLL);
    case XK_Escape:
      return plain(VK_ESCAPE);
    case XK_space:
      return plain(VK_SPACE);
    case XK_Caps_Lock:
      return plain(VK_CAPITAL);
    case XK_Num_Lock:
      return extended(VK_NUMLOCK);
    case XK_Print:
      return extended(VK_SNAPSHOT);
    case XK_Insert:
      return extended(VK_INSERT);
    case XK_Delete:
      return extended(VK_DELETE);
    case XK_Home:
      return extended(VK_HOME);
    case XK_End:
      return extended(VK_END);
    case XK_Prior:
      return extended(VK_PRIOR);
    case XK_Next:
      return extended(VK_NEXT);
    case XK_Left:
      return extended(VK_LEFT);
    case XK_Up:
      return extended(VK_UP);
    case XK_Right:
      return extended(VK_RIGHT);
    case XK_Down:
      return extended(VK_DOWN);
    case XK_Shift_L:
      return sided(VK_LSHIFT, VK_SHIFT, false);
    case XK_Shift_R:
      return sided(VK_RSHIFT, VK_SHIFT, false);
    case XK_Control_L:
      return sided(VK_LCONTROL, VK_CONTROL, false);
    case XK_Control_R:
      return sided(VK_RCONTROL, VK_CONTROL, true);
    case XK_Alt_L:
    case XK_Meta_L:
      return sided(VK_LMENU, VK_MENU, false);
    case XK_Alt_R:
    case XK_Meta_R:
    // The AltGr keysyms count as the right Alt key, so they also set VK_MENU.
    case XK_ISO_Level3_Shift:
    case XK_Mode_switch:
      return sided(VK_RMENU, VK_MENU, true);
    case XK_Super_L:
      return extended(VK_LWIN);
    case XK_Super_R:
      return extended(VK_RWIN);
    case XK_Menu:
      return extended(VK_APPS);
    case XK_KP_Enter:
      return extended(VK_RETURN);
    case XK_KP_Divide:
      return extended(VK_DIVIDE);
    case XK_KP_Multiply:
      return plain(VK_MULTIPLY);
    case XK_KP_Subtract:
      return plain(VK_SUBTRACT);
    case XK_KP_Add:
      return plain(VK_ADD);
    case XK_KP_Decimal:
      return plain(VK_DECIMAL);
    case XK_KP_Separator:
      return plain(VK_SEPARATOR);
    case XK_KP_Insert:
      return plain(VK_INSERT);
    case XK_KP_Delete:
      return plain(VK_DELETE);
    case XK_KP_Home:
      return plain(VK_HOME);
    case XK_KP_End:
      return plain(VK_END);
    case XK_KP_Prior:
      return plain(VK_PRIOR);
    case XK_KP_Next:
      return plain(VK_NEXT);
    case XK_KP_Left:
      return plain(VK_LEFT);
    case XK_KP_Up:
      return plain(VK_UP);
    case XK_KP_Right:
      return plain(VK_RIGHT);
    case XK_KP_Down:
      return plain(VK_DOWN);
    case XK_KP_Begin:
      return plain(VK_CLEAR);
    case XK_semicolon:
      return plain(VK_OEM_1);
    case XK_equal:
      return plain(VK_OEM_PLUS);
    case XK_comma:
      return plain(VK_OEM_COMMA);
    case XK_minus:
      return plain(VK_OEM_MINUS);
    case XK_period:
      return plain(VK_OEM_PERIOD);
    case XK_slash:
      return plain(VK_OEM_2);
    case XK_grave:
      return plain(VK_OEM_3);
    case XK_bracketleft:
      return plain(VK_OEM_4);
    case XK_backslash:
      return plain(VK_OEM_5);
    case XK_bracketright:
      return plain(VK_OEM_6);
    case XK_apostrophe:
      return plain(VK_OEM_7);
    case XK_less:
      return plain(VK_OEM_102);
    default:
      break;
  }
  // A layout's own letter lands here: the key with XK_odiaeresis at key code 47 becomes VK_OEM_1.
  if (const std::uint8_t oem = oemKeyFromKeycode(keycode)) return plain(oem);
  // A zero `specific` makes handleKeyEvent drop the key without a message.
  return VirtualKey{};
}

// Updates the asynchronous state at once and queues a message that carries the same change; the
// thread's state follows only when applyKeyState runs as that message is taken out.
void handleKeyEvent(WindowRecord& w, XKeyEvent& event) {
  KeyState& k = keys();
  const bool down = event.type == KeyPress;
  const KeySym keysym = keysymOf(event.keycode, event.state);
  const VirtualKey vk = virtualKeyFromKeysym(keysym, event.keycode);
  if (!vk.specific) return;
  // The old state must be read before setKeyAndGeneric changes it; afterwards every press would
  // look like a repeat.
  const bool wasDown = (k.async[vk.specific] & 0x80) != 0;
  const bool altBefore = (k.async[VK_MENU] & 0x80) != 0;
  const bool control = (k.async[VK_CONTROL] & 0x80) != 0;
  setKeyAndGeneric(k.async, vk.specific, down);
  const bool altNow = (k.async[VK_MENU] & 0x80) != 0;

  // Alt makes keys system keys (menu accelerators), unless Control is held too; F10 always is.
  const bool system = (!control && (altBefore || vk.generic == VK_MENU)) || vk.generic == VK_F10;
  QueuedMessage m;
  m.msg.hwnd = w.hwnd;
  m.msg.message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  m.msg.wParam = vk.generic;
  // The context bit uses Alt's state after the event: releasing the only held Alt makes a
  // WM_SYSKEYUP with bit 29 clear, and so does F10 pressed without Alt.
  m.msg.lParam = keyParam(event.keycode, vk.extended, system && altNow, wasDown, down);
  m.msg.time = tickCount();
  m.msg.pt = POINT{event.x_root, event.y_root};
  // wParam has only the side-neutral key, so the side travels here for the thread's state.
  m.virtualKey = vk.specific;
  m.keyDown = down;
  // The character is fixed now, from the modifiers of this very event, because they may have
  // changed by the time TranslateMessage asks for it.
  if (down) {
    char text[8];
    KeySym unused;
    const int length = XLookupString(&event, text, sizeof(text), &unused, nullptr);
    // Delete types DEL on X but nothing on Windows.
    if (length == 1 && keysym != XK_Delete && keysym != XK_KP_Delete) {
      // The cast through unsigned char keeps Latin-1 characters positive: 0xE9 stays 233 rather
      // than being sign-extended.
      m.character = static_cast<unsigned char>(text[0]);
    }
  }
  setCursorPosition(event.x_root, event.y_root);
  enqueue(QueueKind::Input, m);
}

// Xlib keeps its own copy of the key tables, which must be refreshed before later lookups are
// right. A remapping of the pointer buttons changes nothing here.
void refreshKeyboardMapping(XMappingEvent& event) {
  if (event.request == MappingKeyboard || event.request == MappingModifier) {
    XRefreshKeyboardMapping(&event);
    keys().numLockKnown = false;
  }
}

void captureKeyState(QueuedMessage& message) {
  Display* d = display();
  // Without a display syncKeys stays as it was, so an otherwise empty message changes no key state
  // when it is taken out.
  if (!d) return;
  XQueryKeymap(d, message.keymap);
  ::Window rootReturn = 0, child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int mask = 0;
  // The query returns False when the pointer is on another screen, whose coordinates do not belong
  // to this root; the cursor position is then left alone.
  if (XQueryPointer(d, root(), &rootReturn, &child, &rootX, &rootY, &x, &y, &mask)) {
    setCursorPosition(rootX, rootY);
  }
  message.pointerMask = mask;
  message.syncKeys = true;
  // The asynchronous state takes the snapshot now; the message keeps its copy, so the thread's
  // state later gets this same picture even if keys have moved in between.
  syncState(keys().async, message.keymap, mask);
}

// Runs only for messages removed from the queue, so peeking without PM_REMOVE leaves GetKeyState
// unchanged.
void applyKeyState(const QueuedMessage& message) {
  KeyState& k = keys();
  if (message.syncKeys) syncState(k.thread, message.keymap, message.pointerMask);
  if (message.virtualKey) setKeyAndGeneric(k.thread, message.virtualKey, message.keyDown);
}

BYTE asyncKeyState(int virtualKey) { return keys().async[virtualKey & 0xFF]; }

// Sets just the one key: for a left or right modifier the side-neutral key would not follow, which
// takes setKeyAndGeneric.
void setAsyncKeyState(int virtualKey, bool down) { setKey(keys().async, virtualKey & 0xFF, down); }

void rememberKeyMessage(const QueuedMessage& message) {
  // Other messages leave the remembered press in place, so taking them out before TranslateMessage
  // is called does not lose its character.
  if (message.msg.message != WM_KEYDOWN && message.msg.message != WM_SYSKEYDOWN) return;
  KeyState& k = keys();
  k.lastKeyMessage = message.msg;
  k.lastCharacter = message.character;
}

std::uint32_t characterForKeyMessage(const MSG& msg) {
  const KeyState& k = keys();
  const MSG& last = k.lastKeyMessage;
  // A match returns the character X gave for the user's layout, including 0 for a key that types
  // nothing. A message that differs in any of these fields is worked out from the thread's key
  // state instead.
  if (msg.hwnd == last.hwnd && msg.message == last.message && msg.wParam == last.wParam &&
      msg.lParam == last.lParam && msg.time == last.time) {
    return k.lastCharacter;
  }
  return characterFromState(msg.wParam);
}

}  // namespace x11

BOOL WINAPI GetKeyboardState(PBYTE keyState) {
  if (!keyState) return FALSE;
  std::memcpy(keyState, x11::keys().thread, 256);
  return TRUE;
}

// Replaces the thread's state only; GetAsyncKeyState keeps answering from the X events.
BOOL WINAPI SetKeyboardState(PBYTE keyState) {
  if (!keyState) return FALSE;
  std::memcpy(x11::keys().thread, keyState, 256);
  return TRUE;
}

SHORT WINAPI GetKeyState(int virtualKey) {
  // Down reads as the byte's sign, as Windows reports it: 0xFF80 down, 0xFF81 down and toggled.
  const BYTE b = x11::keys().thread[virtualKey & 0xFF];
  return static_cast<SHORT>(static_cast<signed char>(b & 0x81));
}

// Reads no X events itself, so the answer is as fresh as the last reading of the queue. Only the
// down bit is reported; the low bit is 0.
SHORT WINAPI GetAsyncKeyState(int virtualKey) {
  return (x11::asyncKeyState(virtualKey) & 0x80) ? static_cast<SHORT>(0x8000) : 0;
}
