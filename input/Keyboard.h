/// @file
/// Keyboard: the key state, snapshotted once a frame.
#pragma once

#include "../platform/win32.h"

/// The process-wide key state: a snapshot of every key taken once a frame, before
/// GL3Application::update(), beside the previous frame's snapshot.
///
/// Keys are Win32 virtual-key codes: `VK_ESCAPE`, `VK_SPACE`, `VK_RETURN`, `VK_LMENU` (left Alt),
/// `'A'` to `'Z'` and `'0'` to `'9'` for the letter and digit keys. A key pressed and released
/// within one frame is not seen.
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

  /// What lastCharacter() returns; the window's message handling writes it.
  unsigned int m_lastCharacter;

 private:
  Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  BYTE m_keyStates[2][256];
  BYTE* m_currentKeys;
  BYTE* m_previousKeys;
};
