// kernel32: the module handle, the performance counter, the OS version and the last error; and
// the parsed command line of the process start-up code.
#include <cstring>

#include "platform/scripted/scripted_internal.h"

using namespace script;
using namespace script::detail;

namespace {

const HMODULE kModule = reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x400000));

char g_programName[] = "scripted";
char* g_arguments[] = {g_programName, nullptr};

}  // namespace

namespace script {

void advanceCounter(std::int64_t ticks) { state().lastCounter += ticks; }

}  // namespace script

extern "C" {

int __argc = 1;
char** __argv = g_arguments;

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
  CallScope call("GetModuleHandleA", "%s", moduleName ? moduleName : "NULL");
  if (call.fails() || moduleName) return NULL;
  return kModule;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  CallScope call("QueryPerformanceFrequency", "%s", "");
  if (call.fails() || !frequency) return FALSE;
  frequency->QuadPart = current().counterFrequency;
  call.result("%lld", static_cast<long long>(frequency->QuadPart));
  return TRUE;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* counter) {
  CallScope call("QueryPerformanceCounter", "%s", "");
  if (call.fails() || !counter) return FALSE;
  State& s = state();
  if (!s.script.counterValues.empty()) {
    s.lastCounter = s.script.counterValues.front();
    s.script.counterValues.pop_front();
  } else {
    s.lastCounter += s.script.counterStep;
  }
  counter->QuadPart = s.lastCounter;
  call.result("%lld", static_cast<long long>(counter->QuadPart));
  return TRUE;
}

BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA versionInfo) {
  CallScope call("GetVersionExA", "%u", versionInfo ? versionInfo->dwOSVersionInfoSize : 0u);
  if (call.fails() || !versionInfo) return FALSE;
  if (versionInfo->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
    state().lastError = ERROR_INSUFFICIENT_BUFFER;
    return FALSE;
  }
  versionInfo->dwMajorVersion = current().osMajorVersion;
  versionInfo->dwMinorVersion = current().osMinorVersion;
  versionInfo->dwBuildNumber = 9200;
  versionInfo->dwPlatformId = 2;  // VER_PLATFORM_WIN32_NT
  std::memset(versionInfo->szCSDVersion, 0, sizeof(versionInfo->szCSDVersion));
  call.result("%u.%u", versionInfo->dwMajorVersion, versionInfo->dwMinorVersion);
  return TRUE;
}

DWORD WINAPI GetLastError(void) { return state().lastError; }

void WINAPI SetLastError(DWORD errorCode) { state().lastError = errorCode; }

void WINAPI Sleep(DWORD milliseconds) { CallScope call("Sleep", "%u", milliseconds); }

}  // extern "C"
