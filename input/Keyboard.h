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
/// within one frame is not seen by the snapshots; keyPresses() counts it, and typedText() holds
/// every character typed since the last frame, in order. The snapshot is the key state as of the last message taken from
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
  /// same as no new character; typedText() tells them apart.
  /// @return the character code of the last `WM_CHAR`, 0 before the first
  /// @when Any time; a scene reads it in GL3Application::update().
  /// @since 0.1.0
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
  /// @when In GL3Application::update() (or render()).
  /// @since 0.1.0
  const char32_t* typedText() const;
  /// @brief How many characters typedText() holds (0 when nothing was typed since the last
  /// frame).
  /// @return 0 to #kTypedCapacity.
  /// @when In GL3Application::update() (or render()).
  /// @since 0.1.0
  int typedLength() const;
  /// @brief How many characters typed since the last frame did not fit in typedText().
  /// @return 0 unless more than #kTypedCapacity arrived in one frame.
  /// @when In GL3Application::update() (or render()).
  /// @since 0.1.0
  int typedDropped() const;
  /// @brief How many times the key went down since the last frame (a held key's repeats do not
  /// count), so that a tap shorter than a frame is seen; read it in GL3Application::update().
  /// @param key the Win32 virtual-key code (`VK_ESCAPE`, @c 'A', ...); the side-neutral code for
  ///   Shift, Ctrl and Alt (`VK_SHIFT`, `VK_CONTROL`, `VK_MENU`), as `WM_KEYDOWN` carries it.
  /// @return the number of presses, 0 when none.
  /// @when In GL3Application::update() (or render()).
  /// @since 0.1.0
  int keyPresses(unsigned char key) const;

  /// @brief Takes in one of the window's messages (`WM_CHAR`, `WM_KEYDOWN`, `WM_SYSKEYDOWN`;
  /// others change nothing). The framework hands it every message; a scene does not call it.
  /// @param msg the message
  /// @param wParam its wParam
  /// @param lParam its lParam
  /// @when Called by the window's message handling with every message; a scene does not call
  ///   it.
  /// @since 0.1.0
  void handleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

  /// @brief What lastCharacter() returns; the window's message handling writes it.
  /// @when Read through lastCharacter(); a scene does not write it.
  /// @since 0.1.0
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
