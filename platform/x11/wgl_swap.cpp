// WGL_EXT_swap_control over GLX_EXT_swap_control (the interval of the current drawable) or,
// where only that is offered, GLX_MESA_swap_control (the interval of the current context's
// drawable).
//
// A GLX without either (Mesa's software renderer on a server without DRI3, such as Xvfb) cannot
// wait for a vertical blank at all. WGL_EXT_swap_control is offered there all the same, as Wine
// offers it over such a GLX: the interval is kept per drawable and read back, and swaps are not
// held back.
#include <map>

#include "platform/x11/wgl_internal.h"

namespace x11::wgl {
namespace {

constexpr int kGlxSwapIntervalExt = 0x20F1;  // GLX_SWAP_INTERVAL_EXT

typedef void (*SwapIntervalExt)(Display* display, GLXDrawable drawable, int interval);
typedef int (*SwapIntervalMesa)(unsigned int interval);
typedef int (*GetSwapIntervalMesa)(void);

template <typename Function>
Function glxFunction(const char* name) {
  return reinterpret_cast<Function>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

// GLX_EXT_swap_control is preferred: its interval can be read back from the drawable itself.
bool haveExt() { return hasGlxExtension("GLX_EXT_swap_control"); }
bool haveMesa() { return hasGlxExtension("GLX_MESA_swap_control"); }

// The intervals asked for where GLX has no swap control; 1 (GLX's default) for the others.
std::map<GLXDrawable, int>& keptIntervals() {
  static std::map<GLXDrawable, int> intervals;
  return intervals;
}

}  // namespace

BOOL WINAPI wglSwapIntervalEXT(int interval) {
  Display* display = x11::display();
  const GLXDrawable drawable = glXGetCurrentDrawable();
  // A negative interval is WGL_EXT_swap_control_tear's, which is not offered.
  if (interval < 0 || !display || !drawable) return FALSE;
  if (haveExt()) {
    XErrorTrap trap(display);
    glxFunction<SwapIntervalExt>("glXSwapIntervalEXT")(display, drawable, interval);
    return trap.succeeded() ? TRUE : FALSE;
  }
  if (haveMesa()) {
    const auto set = glxFunction<SwapIntervalMesa>("glXSwapIntervalMESA");
    return set(static_cast<unsigned int>(interval)) == 0 ? TRUE : FALSE;
  }
  keptIntervals()[drawable] = interval;
  return TRUE;
}

int WINAPI wglGetSwapIntervalEXT(void) {
  Display* display = x11::display();
  const GLXDrawable drawable = glXGetCurrentDrawable();
  if (!display || !drawable) return 0;
  if (haveExt()) {
    unsigned int value = 0;
    glXQueryDrawable(display, drawable, kGlxSwapIntervalExt, &value);
    return static_cast<int>(value);
  }
  if (haveMesa()) return glxFunction<GetSwapIntervalMesa>("glXGetSwapIntervalMESA")();
  const auto kept = keptIntervals().find(drawable);
  return kept != keptIntervals().end() ? kept->second : 1;
}

}  // namespace x11::wgl
