// <windows.h> for a Windows program's own sources built on Linux against the framework: the
// Win32 the X11 platform provides (the same declarations as platform/win32.h), and the names a
// Windows source writes around them: the character-set neutral names (TCHAR, TEXT, LoadCursor
// for LoadCursorA, ...), which are those of a program built without UNICODE, DECLARE_HANDLE and
// the version structures.
//
// Reached only through the CMake target Orlumen::Win32Headers (or the pkg-config package
// orlumen-win32), whose include directory is this one, so that it stands in for the system's
// header only where a program asks for it. For C++ sources.
#pragma once

#ifdef _WIN32
#error "this <windows.h> is for Linux builds; on Windows the system's own is the one to use"
#endif

#include "../win32.h"

#define FAR
#define NEAR
#define CONST const

#define DECLARE_HANDLE(name) \
  struct name##__ {          \
    int unused;              \
  };                         \
  typedef struct name##__* name

typedef char TCHAR;
typedef LPSTR LPTSTR;
typedef LPCSTR LPCTSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
#define TEXT(text) text

typedef struct _OSVERSIONINFOEXW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
} OSVERSIONINFOEXW, *POSVERSIONINFOEXW, *LPOSVERSIONINFOEXW, RTL_OSVERSIONINFOEXW,
    *PRTL_OSVERSIONINFOEXW;

typedef OSVERSIONINFOA OSVERSIONINFO;
typedef LPOSVERSIONINFOA LPOSVERSIONINFO;
typedef WNDCLASSEXA WNDCLASSEX;
typedef CREATESTRUCTA CREATESTRUCT;

// The neutral names of the functions, as a program without UNICODE gets them.
#define CallWindowProc CallWindowProcA
#define CreateWindowEx CreateWindowExA
#define DefWindowProc DefWindowProcA
#define DispatchMessage DispatchMessageA
#define GetMessage GetMessageA
#define GetModuleHandle GetModuleHandleA
#define GetMonitorInfo GetMonitorInfoA
#define GetVersionEx GetVersionExA
#define GetWindowLong GetWindowLongA
#define GetWindowLongPtr GetWindowLongPtrA
#define GetWindowText GetWindowTextA
#define GetWindowTextLength GetWindowTextLengthA
#define LoadCursor LoadCursorA
#define LoadIcon LoadIconA
#define LoadLibrary LoadLibraryA
#define MessageBox MessageBoxA
#define PeekMessage PeekMessageA
#define PostMessage PostMessageA
#define RegisterClassEx RegisterClassExA
#define SendMessage SendMessageA
#define SetWindowLong SetWindowLongA
#define SetWindowLongPtr SetWindowLongPtrA
#define SetWindowText SetWindowTextA
#define UnregisterClass UnregisterClassA
#define MAKEINTRESOURCE MAKEINTRESOURCEA
