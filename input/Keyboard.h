/// @file
/// @brief Keyboard: the key state, snapshotted once a frame.
///
/// A program does not include this file itself: `#include <orlumen/orlumen.h>` brings it.
#pragma once

#include "../platform/win32.h"

/// @brief The process-wide key state: a snapshot of every key taken once a frame, before
/// GL3Application::update(), beside the previous frame's snapshot.
/// @headerfile orlumen.h <orlumen/orlumen.h>
///
/// Keys are Win32 virtual-key codes: `VK_ESCAPE`, `VK_SPACE`, `VK_RETURN`, `VK_LMENU` (left Alt),
/// @c 'A' to @c 'Z' and @c '0' to @c '9' for the letter and digit keys. A key pressed and released
/// within one frame is not seen. The snapshot is the key state as of the last message taken from
/// the queue; no snapshot is taken while the window is inactive.
///
/// @code
/// const Keyboard& keyboard = Keyboard::instance();
/// if (keyboard.keyWentDown(VK_SPACE)) m_paused = !m_paused;
/// @endcode
///
/// @since 0.1.0
class Keyboard {
 public:
  /// @brief The one object, which exists before the entry point runs.
  /// @return the process's keyboard state
  /// @when Any time; a scene reads it in update().
  /// @since 0.1.0
  static Keyboard& instance();

  /// @brief Takes this frame's snapshot; last frame's becomes the previous one.
  /// @when Called by the frame loop once a frame, after the Mouse's poll and before
  ///   GL3Application::update(); a scene does not call it.
  /// @since 0.1.0
  void poll();

  /// @brief True while the key is down in this frame's snapshot.
  /// @param key the virtual-key code (`VK_SPACE`, @c 'A', ...)
  /// @return true when the key is down in this frame's snapshot
  /// @when In GL3Application::update() (or render()); before the first frame every key reads as
  ///   up.
  /// @since 0.1.0
  bool isKeyDown(unsigned char key) const;
  /// @brief True when the key is down in this frame's snapshot and was up in the previous one:
  /// once per press.
  ///
  /// A key already held when the first frame comes counts as gone down in that frame; after a
  /// time in the background, the first snapshot is compared with the last one taken before.
  /// @param key the virtual-key code (`VK_ESCAPE`, @c 'A', ...)
  /// @return true in the first frame that sees the key down after it was up
  /// @when In GL3Application::update() (or render()).
  /// @since 0.1.0
  bool keyWentDown(unsigned char key) const;
  /// @brief The last character typed (the window's last `WM_CHAR`), 0 before the first.
  ///
  /// It is never cleared: the same character typed twice, or a key that types nothing, reads the
  /// same as no new character.
  /// @return the character code of the last `WM_CHAR`, 0 before the first
  /// @when Any time; a scene reads it in GL3Application::update().
  /// @since 0.1.0
  unsigned int lastCharacter() const;

  /// @brief What lastCharacter() returns; the window's message handling writes it.
  /// @when Read through lastCharacter(); a scene does not write it.
  /// @since 0.1.0
  unsigned int m_lastCharacter;

 private:
  Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  BYTE m_keyStates[2][256];
  BYTE* m_currentKeys;
  BYTE* m_previousKeys;
};
