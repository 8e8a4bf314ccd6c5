// kernel32 beside the clock: the module handle, the OS version, the last-error code, and the
// parsed command line that the process start-up (x11_main.cpp) fills.
#include <cstring>

#include "platform/win32.h"

extern "C" {
int __argc = 0;
char** __argv = nullptr;
}

namespace {

thread_local DWORD lastError = ERROR_SUCCESS;

// The program's module handle: any fixed non-null value, as only its identity is used.
char programModule;

}  // namespace

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
  if (!moduleName) return reinterpret_cast<HMODULE>(&programModule);
  SetLastError(ERROR_MOD_NOT_FOUND);  // no DLLs here
  return nullptr;
}

BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA versionInfo) {
  if (!versionInfo || versionInfo->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // Windows 10: what the program's choices (composition support) are made for.
  versionInfo->dwMajorVersion = 10;
  versionInfo->dwMinorVersion = 0;
  versionInfo->dwBuildNumber = 19045;
  versionInfo->dwPlatformId = 2;  // VER_PLATFORM_WIN32_NT
  std::memset(versionInfo->szCSDVersion, 0, sizeof(versionInfo->szCSDVersion));
  return TRUE;
}

DWORD WINAPI GetLastError(void) { return lastError; }

void WINAPI SetLastError(DWORD errorCode) { lastError = errorCode; }
