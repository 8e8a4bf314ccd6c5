// GDI+ (flat API) for the framework's own files: start-up and shutdown in run(), the bitmap
// decoding of the texture loader, and the platforms that provide it. Never installed: a program
// on the framework does not see GDI+ or any of its names.
//
// On Windows it is the system's <gdiplus.h>; elsewhere the project's declarations
// (platform/api/gdiplus.h), which platform/x11 and platform/scripted implement.
#pragma once

#include "platform/win32.h"

#ifdef _WIN32
// GDI+'s headers call min and max unqualified, which NOMINMAX takes away from windows.h.
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>
// The files that include this one write GDI+'s names as the flat API's other declarations do.
using namespace Gdiplus;
using namespace Gdiplus::DllExports;
#else
#include "platform/api/gdiplus.h"
#endif
