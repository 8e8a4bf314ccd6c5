#include "input/Keyboard.h"

#include <cstring>

// Taken during static initialisation so the object exists before the entry point runs.
static Keyboard& s_keyboard = Keyboard::instance();

Keyboard& Keyboard::instance() {
  static Keyboard keyboard;
  return keyboard;
}

Keyboard::Keyboard()
    : m_lastCharacter(0), m_currentKeys(m_keyStates[0]), m_previousKeys(m_keyStates[1]) {
  std::memset(m_keyStates, 0, sizeof(m_keyStates));
}

void Keyboard::poll() {
  BYTE* const older = m_previousKeys;
  m_previousKeys = m_currentKeys;
  m_currentKeys = older;
  // The thread's key state as of the last message taken from the queue, which the frame loop
  // has just drained.
  GetKeyboardState(m_currentKeys);
}

bool Keyboard::isKeyDown(unsigned char key) const { return (m_currentKeys[key] & 0x80) != 0; }

bool Keyboard::keyWentDown(unsigned char key) const {
  return (m_currentKeys[key] & 0x80) != 0 && (m_previousKeys[key] & 0x80) == 0;
}

unsigned int Keyboard::lastCharacter() const { return m_lastCharacter; }
