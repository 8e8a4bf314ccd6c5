// What kernel32's module functions (posix_module.cpp) share with GetModuleHandleA.
#pragma once

#include "platform/win32.h"

namespace posix {

// The handle of a system DLL this platform provides the functions of ("user32.dll"), or null.
HMODULE systemModule(LPCSTR fileName);

}  // namespace posix
