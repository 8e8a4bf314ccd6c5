// user32 input: the thread's key state and raw mouse input.
#include <cstring>

#include "platform/scripted/scripted_internal.h"

namespace script {

// Changes just the down bit of the key's byte in the shared table that GetKeyboardState,
// GetKeyState and GetAsyncKeyState read. The toggle bit is kept: 0x01 becomes 0x81 on press and
// 0x01 again on release.
void setKey(int virtualKey, bool down) {
  BYTE& key = current().keys[virtualKey & 0xFF];
  key = static_cast<BYTE>(down ? (key | 0x80) : (key & ~0x80));
}

}  // namespace script

using namespace script;
using namespace script::detail;

extern "C" {

BOOL WINAPI GetKeyboardState(PBYTE keyState) {
  CallScope call("GetKeyboardState", "%s", "");
  if (call.fails() || !keyState) return FALSE;
  // The caller's buffer must hold all 256 bytes, one per virtual key.
  std::memcpy(keyState, current().keys, 256);
  return TRUE;
}

BOOL WINAPI SetKeyboardState(PBYTE keyState) {
  CallScope call("SetKeyboardState", "%s", "");
  if (call.fails() || !keyState) return FALSE;
  std::memcpy(current().keys, keyState, 256);
  return TRUE;
}

// The high bit of the result for a key that is down, the low bit for a toggle that is on.
SHORT WINAPI GetKeyState(int virtualKey) {
  CallScope call("GetKeyState", "0x%02x", virtualKey & 0xFF);
  const BYTE key = current().keys[virtualKey & 0xFF];
  // A key byte of 0x81 gives 0x8001, which is negative as a SHORT, so callers can test for a value
  // below zero.
  return static_cast<SHORT>(((key & 0x80) ? 0x8000 : 0) | (key & 0x01));
}

SHORT WINAPI GetAsyncKeyState(int virtualKey) {
  CallScope call("GetAsyncKeyState", "0x%02x", virtualKey & 0xFF);
  const BYTE key = current().keys[virtualKey & 0xFF];
  // The toggle bit is left out here, so the result is either 0x8000 or 0.
  return static_cast<SHORT>((key & 0x80) ? 0x8000 : 0);
}

BOOL WINAPI RegisterRawInputDevices(PCRAWINPUTDEVICE devices, UINT count, UINT size) {
  // These arguments are evaluated before the check below, so each one guards against a null or
  // empty array itself. Just the first device is recorded.
  CallScope call("RegisterRawInputDevices", "{0x%02x, 0x%02x, 0x%x, %s}, %u, %u",
                 devices && count ? devices[0].usUsagePage : 0u,
                 devices && count ? devices[0].usUsage : 0u,
                 devices && count ? devices[0].dwFlags : 0u,
                 nameOf(devices && count ? devices[0].hwndTarget : NULL).text, count, size);
  if (call.fails() || !devices || count == 0 || size != sizeof(RAWINPUTDEVICE)) return FALSE;
  return TRUE;
}

UINT WINAPI GetRegisteredRawInputDevices(PRAWINPUTDEVICE, PUINT count, UINT) {
  CallScope call("GetRegisteredRawInputDevices", "%s", "");
  if (count) *count = 0;
  return 0;
}

UINT WINAPI GetRawInputData(HRAWINPUT rawInput, UINT command, LPVOID data, PUINT size,
                            UINT headerSize) {
  // The handle is a 1-based position in the script's raw input records: handle 1 is records[0],
  // and null is invalid.
  const std::size_t index = reinterpret_cast<std::uintptr_t>(rawInput);
  CallScope call("GetRawInputData", "%zu, 0x%x", index, command);
  const std::vector<RAWINPUT>& records = current().rawInput;
  const UINT failed = static_cast<UINT>(-1);
  if (call.fails() || !size || headerSize != sizeof(RAWINPUTHEADER) || index == 0 ||
      index > records.size())
    return failed;
  const RAWINPUT& record = records[index - 1];
  // RAWINPUT begins with its header, so copying fewer bytes from the same record serves
  // RID_HEADER.
  const UINT needed = command == RID_HEADER ? sizeof(RAWINPUTHEADER) : sizeof(RAWINPUT);
  // A null buffer asks for the size, and 0 means success.
  if (!data) {
    *size = needed;
    return 0;
  }
  if (*size < needed) return failed;
  std::memcpy(data, &record, needed);
  return needed;
}

}  // extern "C"
