#include "input/Keyboard.h"

#include <cstring>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// lParam bit 30 of a key-down message: the key was already down (an auto-repeat).
constexpr LPARAM kWasDown = LPARAM{1} << 30;

}  // namespace

// Taken during static initialisation so the object exists before the entry point runs.
static Keyboard& s_keyboard = Keyboard::instance();

Keyboard& Keyboard::instance() {
  static Keyboard keyboard;
  return keyboard;
}

Keyboard::Keyboard()
    : m_lastCharacter(0),
      m_currentKeys(m_keyStates[0]),
      m_previousKeys(m_keyStates[1]),
      m_typedLength(),
      m_typedDropped(),
      m_presses(),
      m_incoming(0),
      m_highSurrogate(0) {
  std::memset(m_keyStates, 0, sizeof(m_keyStates));
}

void Keyboard::poll() {
  BYTE* const older = m_previousKeys;
  m_previousKeys = m_currentKeys;
  m_currentKeys = older;
  // The thread's key state as of the last message taken from the queue, which the frame loop
  // has just drained.
  GetKeyboardState(m_currentKeys);

  // What came in since the last frame becomes this frame's; the other half starts empty. A
  // pending high surrogate waits for its partner in the next frame.
  m_incoming = 1 - m_incoming;
  m_typedLength[m_incoming] = 0;
  m_typedDropped[m_incoming] = 0;
  std::memset(m_presses[m_incoming], 0, sizeof(m_presses[m_incoming]));
}

bool Keyboard::isKeyDown(unsigned char key) const { return (m_currentKeys[key] & 0x80) != 0; }

bool Keyboard::keyWentDown(unsigned char key) const {
  return (m_currentKeys[key] & 0x80) != 0 && (m_previousKeys[key] & 0x80) == 0;
}

unsigned int Keyboard::lastCharacter() const { return m_lastCharacter; }

const char32_t* Keyboard::typedText() const { return m_typed[1 - m_incoming]; }

int Keyboard::typedLength() const { return m_typedLength[1 - m_incoming]; }

int Keyboard::typedDropped() const { return m_typedDropped[1 - m_incoming]; }

int Keyboard::keyPresses(unsigned char key) const { return m_presses[1 - m_incoming][key]; }

void Keyboard::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!(lParam & kWasDown)) ++m_presses[m_incoming][wParam & 0xFF];
      return;
    case WM_CHAR: {
      // One UTF-16 code unit per message; a character beyond the first plane takes two.
      const char32_t unit = static_cast<char32_t>(wParam & 0xFFFF);
      if (m_highSurrogate) {
        const char32_t high = m_highSurrogate;
        m_highSurrogate = 0;
        if (isLowSurrogate(unit)) {
          addTyped(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
          return;
        }
        addTyped(kReplacement);
      }
      if (isHighSurrogate(unit)) {
        m_highSurrogate = unit;
      } else if (isLowSurrogate(unit)) {
        addTyped(kReplacement);
      } else {
        addTyped(unit);
      }
      return;
    }
    default:
      return;
  }
}

void Keyboard::addTyped(char32_t codePoint) {
  int& length = m_typedLength[m_incoming];
  if (length == kTypedCapacity) {
    ++m_typedDropped[m_incoming];
    return;
  }
  m_typed[m_incoming][length++] = codePoint;
}
