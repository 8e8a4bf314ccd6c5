/// @file
/// @brief The Win32, WGL and OpenGL 1.1 names a program on the framework writes.
///
/// The Win32, WGL and OpenGL 1.1 names a program on the framework writes (`WinMain`, `HWND`,
/// `VK_ESCAPE`, `WM_CLOSE`, `PostMessageA`, `glClear`, ...), and the framework's one door to them.
///
/// On Windows it is the system's `<windows.h>` and `<GL/gl.h>`, nothing more, exactly as a
/// program would include them itself. Elsewhere it is the project's own declarations of the
/// functions, types and constants the framework uses (`platform/api/`); the framework's X11
/// platform implements them over X11 and GLX, and its scripted platform answers them for tests.
/// Those declarations follow the Win32 documentation and are not described again here.
///
/// GDI+, which only the framework's own files need, is not part of it.
#pragma once

#ifdef _WIN32
#include <windows.h>

// After windows.h: the Windows SDK's gl.h uses its WINGDIAPI and APIENTRY and does not include it.
#include <GL/gl.h>
#else
#include "api/gdi32.h"
#include "api/kernel32.h"
#include "api/opengl32.h"
#include "api/user32.h"
#include "api/win32_types.h"
#endif
