// The framework's one door to Win32, WGL, GDI+ (flat API) and OpenGL 1.1.
//
// On Windows it is the system's own headers. Elsewhere it is the project's declarations of
// exactly the functions, types and constants the framework uses; platform/x11 implements them
// over X11, GLX, libjpeg and libpng, and platform/scripted implements them for tests.
#pragma once

#ifdef _WIN32
#  ifndef NOMINMAX
#    define NOMINMAX
#  endif
#  include <windows.h>
#  include <GL/gl.h>
// GDI+'s headers call min and max unqualified, which NOMINMAX takes away from windows.h.
#  include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#  include <gdiplus.h>
using namespace Gdiplus;
using namespace Gdiplus::DllExports;
#else
#  include "platform/api/win32_types.h"
#  include "platform/api/user32.h"
#  include "platform/api/gdi32.h"
#  include "platform/api/kernel32.h"
#  include "platform/api/opengl32.h"
#  include "platform/api/gdiplus.h"
#endif
