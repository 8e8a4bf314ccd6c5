#include "gl/WGL_EXT_swap_control.h"

#include "gl/EntryPoint.h"

namespace {

typedef BOOL(WINAPI* SwapIntervalEXT)(int interval);
typedef int(WINAPI* GetSwapIntervalEXT)(void);

// Looked up each time: they belong to the context current at the call, and are called once per
// context.
template <typename Function>
Function lookUp(const char* name) {
  return wglGetCurrentContext() ? getProcAddress<Function>(name) : nullptr;
}

}  // namespace

BOOL wglSwapIntervalEXT(int interval) {
  const SwapIntervalEXT function = lookUp<SwapIntervalEXT>("wglSwapIntervalEXT");
  return function ? function(interval) : FALSE;
}

int wglGetSwapIntervalEXT() {
  const GetSwapIntervalEXT function = lookUp<GetSwapIntervalEXT>("wglGetSwapIntervalEXT");
  return function ? function() : -1;
}
