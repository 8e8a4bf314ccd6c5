// kernel32's modules and user32's monitor and DPI calls, for scenes: the DLLs whose functions the
// platform stands in for load (GetProcAddress finds nothing in them by name here), any other
// fails as on a system without it; the screen of the script is the one monitor, at 96 DPI.
#include <strings.h>

#include <cstdint>
#include <string>

#include "platform/scripted/scripted_internal.h"

namespace script {
namespace detail {
namespace {

// Answers module lookups from a fixed list of DLL names, and monitor and DPI queries from the
// screen size in the script. A module handle is a list index turned into a made-up address;
// findModule and isModule agree because both go through moduleHandle. Nothing is loaded or
// counted, so the handles are good for comparing and passing back, not for dereferencing.
const char* const kSystemDlls[] = {"kernel32", "user32", "gdi32", "opengl32", "dwmapi"};

// Index 0 gives 0x70001 and index 4 gives 0x70005; the non-zero base keeps the first DLL distinct
// from NULL.
HMODULE moduleHandle(std::size_t index) {
  return reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x70001 + index));
}

// Compares without path, extension or case: "C:\Windows\OPENGL32.DLL" becomes "OPENGL32", which
// matches index 3.
HMODULE findModule(LPCSTR fileName) {
  if (!fileName) return NULL;
  std::string name = fileName;
  const auto slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  // The length test keeps the subtraction from wrapping on short names and leaves a bare ".dll" as
  // it is.
  if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".dll") == 0)
    name.resize(name.size() - 4);
  for (std::size_t i = 0; i < sizeof(kSystemDlls) / sizeof(kSystemDlls[0]); ++i)
    if (strcasecmp(kSystemDlls[i], name.c_str()) == 0) return moduleHandle(i);
  return NULL;
}

bool isModule(HMODULE module) {
  for (std::size_t i = 0; i < sizeof(kSystemDlls) / sizeof(kSystemDlls[0]); ++i)
    if (moduleHandle(i) == module) return true;
  return false;
}

const HMONITOR kMonitor = reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(0x80001));

}  // namespace
}  // namespace detail
}  // namespace script

using namespace script::detail;

extern "C" {

HMODULE WINAPI LoadLibraryA(LPCSTR fileName) {
  CallScope call("LoadLibraryA", "%s", fileName ? fileName : "NULL");
  const HMODULE module = call.fails() ? NULL : findModule(fileName);
  if (!module) state().lastError = ERROR_MOD_NOT_FOUND;
  call.result("%s", module ? "module" : "NULL");
  return module;
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName) {
  // Win32 passes an ordinal as a pointer value up to 0xFFFF; that is no string and must not reach
  // %s.
  const bool byName = procName && reinterpret_cast<std::uintptr_t>(procName) > 0xFFFF;
  CallScope call("GetProcAddress", "%s", byName ? procName : "ordinal");
  state().lastError = isModule(module) ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_HANDLE;
  return NULL;
}

BOOL WINAPI FreeLibrary(HMODULE module) {
  CallScope call("FreeLibrary", "%s", isModule(module) ? "module" : "?");
  if (isModule(module)) return TRUE;
  state().lastError = ERROR_INVALID_HANDLE;
  return FALSE;
}

HMONITOR WINAPI MonitorFromWindow(HWND hwnd, DWORD flags) {
  CallScope call("MonitorFromWindow", "%s, %u", nameOf(hwnd).text, static_cast<unsigned>(flags));
  const Window* window = liveWindow(hwnd);
  // The other flags ask for a fallback monitor, so the window's position matters just for
  // MONITOR_DEFAULTTONULL.
  if (!window || flags != MONITOR_DEFAULTTONULL) return kMonitor;
  const script::Script& s = state().script;
  const RECT& r = window->rect;
  // Touching edges do not count: with a screen 1920 wide, a window whose left is 1920 or whose
  // right is 0 is off it.
  const bool meets =
      r.left < s.screenWidth && r.top < s.screenHeight && r.right > 0 && r.bottom > 0;
  return meets ? kMonitor : NULL;
}

BOOL WINAPI GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info) {
  CallScope call("GetMonitorInfoA", "%s", monitor == kMonitor ? "monitor" : "?");
  // The caller sets cbSize beforehand; a larger structure such as MONITORINFOEXA passes too.
  if (call.fails() || monitor != kMonitor || !info || info->cbSize < sizeof(MONITORINFO)) {
    state().lastError = ERROR_INVALID_PARAMETER;
    return FALSE;
  }
  const script::Script& s = state().script;
  info->rcMonitor = RECT{0, 0, s.screenWidth, s.screenHeight};
  // There is no taskbar, so the work area is the whole screen.
  info->rcWork = info->rcMonitor;
  info->dwFlags = MONITORINFOF_PRIMARY;
  return TRUE;
}

BOOL WINAPI SetProcessDPIAware(void) {
  CallScope call("SetProcessDPIAware", "%s", "");
  return call.fails() ? FALSE : TRUE;
}

int WINAPI GetDeviceCaps(HDC, int index) {
  CallScope call("GetDeviceCaps", "%d", index);
  const script::Script& s = state().script;
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    case HORZRES:
      return s.screenWidth;
    case VERTRES:
      return s.screenHeight;
    case BITSPIXEL:
      return 32;
  }
  return 0;
}

}  // extern "C"
