// WGL_EXT_swap_control: how many vertical blanks a buffer swap waits for.
#pragma once

#include "platform/win32.h"

// Set and read the swap interval of the current context's window through the driver's entry
// points. Each is false (or -1) when the driver has none or no context is current.
BOOL wglSwapIntervalEXT(int interval);
int wglGetSwapIntervalEXT();
