// Keyboard: the process-wide key state, snapshotted once per frame beside the previous frame's.
#pragma once

#include "platform/win32.h"

class Keyboard {
 public:
  static Keyboard& instance();

  // Takes this frame's snapshot; last frame's becomes the previous one.
  void poll();

  bool isKeyDown(unsigned char key) const;
  bool keyWentDown(unsigned char key) const;
  unsigned int lastCharacter() const;

  unsigned int m_lastCharacter;  // written by the window's WM_CHAR handling

 private:
  Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  BYTE m_keyStates[2][256];
  BYTE* m_currentKeys;
  BYTE* m_previousKeys;
};
