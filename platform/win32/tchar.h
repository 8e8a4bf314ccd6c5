// <tchar.h> for a Windows program's own sources built on Linux (see windows.h beside it): the
// generic-text names of a program built without _UNICODE, which are the char ones.
#pragma once

#ifdef _WIN32
#error "this <tchar.h> is for Linux builds; on Windows the system's own is the one to use"
#endif

#include <cstring>

typedef char _TCHAR;
#ifndef _TCHAR_DEFINED
#define _TCHAR_DEFINED
typedef char TCHAR;
#endif
#define _T(text) text
#define _TEXT(text) text

#define _tcslen std::strlen
#define _tcscmp std::strcmp
#define _tcsncmp std::strncmp
#define _tcscpy std::strcpy
#define _tcsncpy std::strncpy
#define _tcscat std::strcat
#define _tcschr std::strchr
#define _tcsrchr std::strrchr
#define _tcsstr std::strstr
