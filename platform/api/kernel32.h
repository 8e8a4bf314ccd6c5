// kernel32: module handle, performance counter, OS version; and the C run time's parsed command
// line, which the process start-up code fills before WinMain runs.
#pragma once

#include "platform/api/win32_types.h"

extern "C" {

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName);
BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* counter);
BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA versionInfo);
DWORD WINAPI GetLastError(void);
void WINAPI Sleep(DWORD milliseconds);

extern int __argc;
extern char** __argv;

// The program's entry point; the platform's main() calls it.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);

}  // extern "C"
