// The one way the gl modules turn an entry-point name into a typed function pointer.
#pragma once

#include "platform/win32.h"

// wglGetProcAddress answers with a generic function pointer; going through void (*)() keeps the
// conversion to the entry point's own type free of cast-function-type warnings. Null when the
// entry point does not exist or no context is current.
template <typename Function>
Function getProcAddress(const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(wglGetProcAddress(name)));
}
