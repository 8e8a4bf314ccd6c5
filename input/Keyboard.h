/// @file
/// Keyboard: the key state, snapshotted once a frame.
#pragma once

#include "../platform/win32.h"

/// The process-wide key state: a snapshot of every key taken once a frame, before
/// GL3Application::update(), beside the previous frame's snapshot.
///
/// Keys are Win32 virtual-key codes: `VK_ESCAPE`, `VK_SPACE`, `VK_RETURN`, `VK_LMENU` (left Alt),
/// `'A'` to `'Z'` and `'0'` to `'9'` for the letter and digit keys. A key pressed and released
/// within one frame is not seen by the snapshots; keyPresses() counts it, and typedText() holds
/// every character typed since the last frame, in order.
///
/// @code
/// const Keyboard& keyboard = Keyboard::instance();
/// if (keyboard.keyWentDown(VK_SPACE)) m_paused = !m_paused;
/// @endcode
class Keyboard {
 public:
  /// The one object, which exists before the entry point runs.
  static Keyboard& instance();

  /// Takes this frame's snapshot; last frame's becomes the previous one. The framework's frame
  /// loop calls it; a scene does not.
  void poll();

  /// True while the key is down in this frame's snapshot.
  bool isKeyDown(unsigned char key) const;
  /// True when the key is down in this frame's snapshot and was up in the previous one: once per
  /// press.
  bool keyWentDown(unsigned char key) const;
  /// The last character typed (the window's last `WM_CHAR`), 0 before the first.
  unsigned int lastCharacter() const;

  /// @brief How many characters typedText() holds at most: the default quota of messages a
  /// Windows thread's queue holds (10,000), so that the characters waiting for one frame fit.
  /// @since 0.1.0
  static constexpr int kTypedCapacity = 10000;

  /// @brief The characters typed since the last frame, in the order they were typed, repeats
  /// included: the window's `WM_CHAR` messages as Unicode code points (a UTF-16 surrogate pair is
  /// joined into one code point; a surrogate without its partner reads as U+FFFD).
  ///
  /// Control characters come as they are typed: 8 for Backspace, 13 for Enter, 27 for Escape,
  /// 9 for Tab, 1 to 26 for Ctrl+A to Ctrl+Z. Characters typed with Alt held (`WM_SYSCHAR`) are
  /// commands, not text, and are left out. Each `WM_CHAR` is taken as a UTF-16 code unit. The
  /// framework's window is an ANSI one, so Windows hands it characters in the system's ANSI code
  /// page: ASCII and, for the Western code page 1252, most of Latin-1 read as themselves, a
  /// character outside the code page arrives as the code page converts it (often `?`), and the
  /// native platform brings Latin-1.
  ///
  /// Read it in GL3Application::update(); the next frame replaces it. When more than
  /// #kTypedCapacity characters arrive in one frame, the first #kTypedCapacity are kept and
  /// typedDropped() counts the rest.
  /// @return typedLength() code points (not terminated); valid until the next frame.
  /// @since 0.1.0
  const char32_t* typedText() const;
  /// @brief How many characters typedText() holds (0 when nothing was typed since the last
  /// frame).
  /// @return 0 to #kTypedCapacity.
  /// @since 0.1.0
  int typedLength() const;
  /// @brief How many characters typed since the last frame did not fit in typedText().
  /// @return 0 unless more than #kTypedCapacity arrived in one frame.
  /// @since 0.1.0
  int typedDropped() const;
  /// @brief How many times the key went down since the last frame (a held key's repeats do not
  /// count), so that a tap shorter than a frame is seen; read it in GL3Application::update().
  /// @param key the Win32 virtual-key code (`VK_ESCAPE`, `'A'`, ...); the side-neutral code for
  ///   Shift, Ctrl and Alt (`VK_SHIFT`, `VK_CONTROL`, `VK_MENU`), as `WM_KEYDOWN` carries it.
  /// @return the number of presses, 0 when none.
  /// @since 0.1.0
  int keyPresses(unsigned char key) const;

  /// @brief Takes in one of the window's messages (`WM_CHAR`, `WM_KEYDOWN`, `WM_SYSKEYDOWN`;
  /// others change nothing). The framework hands it every message; a scene does not call it.
  /// @param msg the message
  /// @param wParam its wParam
  /// @param lParam its lParam
  /// @since 0.1.0
  void handleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

  /// What lastCharacter() returns; the window's message handling writes it.
  unsigned int m_lastCharacter;

 private:
  Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  void addTyped(char32_t codePoint);

  BYTE m_keyStates[2][256];
  BYTE* m_currentKeys;
  BYTE* m_previousKeys;

  // What arrives between two frames goes into the incoming half; poll() makes it the frame's.
  char32_t m_typed[2][kTypedCapacity];
  int m_typedLength[2];
  int m_typedDropped[2];
  int m_presses[2][256];
  int m_incoming;            // 0 or 1: the half messages write
  char32_t m_highSurrogate;  // the first half of a pair whose second has not arrived, or 0
};
