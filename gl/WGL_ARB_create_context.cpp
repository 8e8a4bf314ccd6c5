#include "gl/WGL_ARB_create_context.h"

#include "gl/EntryPoint.h"

// A missing entry point must end the process in every build type.
#undef NDEBUG
#include <cassert>

namespace {

typedef HGLRC(WINAPI* CreateContextAttribsARB)(HDC hDC, HGLRC hShareContext, const int* attribList);

CreateContextAttribsARB pfnCreateContextAttribsARB = 0;

HGLRC callCreateContextAttribsARB(HDC hDC, HGLRC hShareContext, const int* attribList) {
  if (pfnCreateContextAttribsARB == 0)
    pfnCreateContextAttribsARB =
        getProcAddress<CreateContextAttribsARB>("wglCreateContextAttribsARB");
  assert(pfnCreateContextAttribsARB != 0);
  return pfnCreateContextAttribsARB(hDC, hShareContext, attribList);
}

}  // namespace

HGLRC wglCreateContextAttribsARB(HDC hDC, HGLRC hShareContext, const int* attribList) {
  HGLRC current = wglGetCurrentContext();
  if (current) {
    if (!wglMakeCurrent(hDC, current)) return NULL;
    return callCreateContextAttribsARB(hDC, hShareContext, attribList);
  }

  // wglGetProcAddress answers only under a current context; the window's pixel format is already
  // set, so a legacy context on hDC itself will do.
  HGLRC temporary = wglCreateContext(hDC);
  if (!temporary) return NULL;
  if (!wglMakeCurrent(hDC, temporary)) {
    wglDeleteContext(temporary);
    return NULL;
  }
  HGLRC context = callCreateContextAttribsARB(hDC, hShareContext, attribList);
  wglMakeCurrent(hDC, NULL);
  wglDeleteContext(temporary);
  return context;
}
