// kernel32: module handle, performance counter, OS version; and the C run time's parsed command
// line, which the process start-up code fills before WinMain runs.
#pragma once

#include "win32_types.h"

// GetLastError codes
#define ERROR_SUCCESS 0
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_INVALID_PARAMETER 87
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_MOD_NOT_FOUND 126
#define ERROR_INVALID_WINDOW_HANDLE 1400
#define ERROR_CANNOT_FIND_WND_CLASS 1407
#define ERROR_CLASS_ALREADY_EXISTS 1410
#define ERROR_CLASS_DOES_NOT_EXIST 1411
#define ERROR_CLASS_HAS_WINDOWS 1412
#define ERROR_INVALID_INDEX 1413
#define ERROR_NOT_ENOUGH_QUOTA 1816

extern "C" {

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName);
BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* counter);
BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA versionInfo);
DWORD WINAPI GetLastError(void);
void WINAPI SetLastError(DWORD errorCode);
void WINAPI Sleep(DWORD milliseconds);

extern int __argc;
extern char** __argv;

// The program's entry point; the platform's main() calls it.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);

}  // extern "C"
