// WGL_ARB_create_context: creating an OpenGL 3.x context from an attribute list.
#pragma once

#include "platform/win32.h"

#define WGL_CONTEXT_MAJOR_VERSION_ARB 0x2091
#define WGL_CONTEXT_MINOR_VERSION_ARB 0x2092
#define WGL_CONTEXT_LAYER_PLANE_ARB 0x2093
#define WGL_CONTEXT_FLAGS_ARB 0x2094
#define WGL_CONTEXT_PROFILE_MASK_ARB 0x9126
#define WGL_CONTEXT_DEBUG_BIT_ARB 0x0001
#define WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB 0x0002
#define WGL_CONTEXT_CORE_PROFILE_BIT_ARB 0x00000001
#define WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB 0x00000002

// Makes sure some context is current on hDC (a temporary legacy one if none is), then calls the
// driver's wglCreateContextAttribsARB. Returns the new context or null.
HGLRC wglCreateContextAttribsARB(HDC hDC, HGLRC hShareContext, const int* attribList);
