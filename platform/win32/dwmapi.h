// <dwmapi.h> for a Windows program's own sources built on Linux (see windows.h beside it): the
// desktop window manager's functions, which answer as Windows does with composition off.
#pragma once

#ifdef _WIN32
#error "this <dwmapi.h> is for Linux builds; on Windows the system's own is the one to use"
#endif

#include "../api/dwmapi.h"
#include "../win32.h"
