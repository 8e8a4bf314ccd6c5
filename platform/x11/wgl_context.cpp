// WGL rendering contexts over GLX contexts, made current on the GLX window over the child window
// that setting the pixel format gave the device context's window.
#include <unordered_set>
#include <vector>

#include "platform/x11/wgl_internal.h"

namespace x11::wgl {
namespace {

constexpr int WGL_CONTEXT_MAJOR_VERSION_ARB = 0x2091;
constexpr int WGL_CONTEXT_MINOR_VERSION_ARB = 0x2092;
constexpr int WGL_CONTEXT_LAYER_PLANE_ARB = 0x2093;
constexpr int WGL_CONTEXT_FLAGS_ARB = 0x2094;
constexpr int WGL_CONTEXT_PROFILE_MASK_ARB = 0x9126;

struct Context {
  GLXContext glx;
  int pixelFormat;
  bool current;  // on some thread
};

// Handles come from the caller; only the ones made here and not yet deleted are trusted.
std::unordered_set<HGLRC>& liveContexts() {
  static std::unordered_set<HGLRC> contexts;
  return contexts;
}

Context* findContext(HGLRC handle) {
  if (handle == nullptr || liveContexts().count(handle) == 0) return nullptr;
  return reinterpret_cast<Context*>(handle);
}

HGLRC adopt(GLXContext glx, int pixelFormat) {
  Context* context = new Context{glx, pixelFormat, false};
  const HGLRC handle = reinterpret_cast<HGLRC>(context);
  liveContexts().insert(handle);
  return handle;
}

// As in WGL, each thread has its own current context and device context.
struct Current {
  HDC dc = nullptr;
  Context* context = nullptr;
  GLXDrawable drawable = None;  // what the context is bound to
};
thread_local Current t_current;
// The GLX window of a window destroyed while a context of this thread was current on it: GLX
// lets a drawable go only once no context is bound to it, as WGL lets the context stay current.
thread_local GLXDrawable t_orphan = None;

void destroyOrphan() {
  if (t_orphan == None || t_orphan == t_current.drawable) return;
  glXDestroyWindow(x11::display(), t_orphan);
  t_orphan = None;
}

void releaseCurrent() {
  if (t_current.context == nullptr) return;
  glXMakeContextCurrent(x11::display(), None, None, nullptr);
  t_current.context->current = false;
  t_current = Current();
  destroyOrphan();
}

// What a context renders into on the device context's window: its GLX window, or 0 while the
// window has no pixel format.
GLXDrawable renderTarget(HWND window) {
  if (window == nullptr) return None;
  const XID glx = x11::glxDrawable(window);
  return glx != 0 ? glx : x11::drawable(window);
}

// The pixel format set on the device context's window, or null.
const PixelFormatInfo* formatOf(HDC hdc, int& format) {
  const HWND window = x11::windowFromDC(hdc);
  format = window != nullptr ? x11::pixelFormat(window) : 0;
  return findPixelFormat(format);
}

// The trap open now: errors of its requests are its own, older ones go to the handler it
// replaced. One trap at a time, on the windows' thread.
struct TrapState {
  unsigned long firstSerial = 0;
  int error = Success;
  XErrorHandler previous = nullptr;
};
TrapState s_trap;

int trapError(Display* display, XErrorEvent* error) {
  // Serials grow from the first request; a difference below half the range is a later request.
  if (static_cast<long>(error->serial - s_trap.firstSerial) < 0) {
    return s_trap.previous != nullptr ? s_trap.previous(display, error) : 0;
  }
  if (s_trap.error == Success) s_trap.error = error->error_code;
  return 0;
}

}  // namespace

// The requests' serials tell the trap's errors from older ones, so the trap waits for the server
// once, when asked whether its requests succeeded, and again at the end only if it made more
// requests since.
XErrorTrap::XErrorTrap(Display* display) : m_display(display) {
  // Xlib's request count lags behind requests the GL driver sent through XCB until Xlib sends
  // one of its own; the no-op brings it up to date. Its own serial is the trap's first: it cannot
  // fail, and the errors GLX makes up itself for direct contexts carry the serial of the last
  // request sent, which may be the no-op.
  XNoOp(m_display);
  s_trap.firstSerial = NextRequest(m_display) - 1;
  s_trap.error = Success;
  s_trap.previous = XSetErrorHandler(trapError);
  m_previous = s_trap.previous;
  m_syncedTo = 0;
}

XErrorTrap::~XErrorTrap() {
  if (m_syncedTo != NextRequest(m_display)) XSync(m_display, False);
  XSetErrorHandler(m_previous);
}

bool XErrorTrap::succeeded() {
  XSync(m_display, False);
  m_syncedTo = NextRequest(m_display);
  return s_trap.error == Success;
}

// GLX answers a version or profile it cannot make with an X error (BadMatch, GLXBadFBConfig,
// BadValue); WGL answers with a null context.
HGLRC WINAPI wglCreateContextAttribsARB(HDC hdc, HGLRC shareContext, const int* attributes) {
  int format = 0;
  const PixelFormatInfo* f = formatOf(hdc, format);
  if (f == nullptr || !hasGlxExtension("GLX_ARB_create_context")) return nullptr;
  const Context* share = findContext(shareContext);
  if (shareContext != nullptr && share == nullptr) return nullptr;

  std::vector<int> glxAttributes;
  for (const int* p = attributes; p != nullptr && p[0] != 0; p += 2) {
    switch (p[0]) {
      case WGL_CONTEXT_MAJOR_VERSION_ARB:
        glxAttributes.push_back(GLX_CONTEXT_MAJOR_VERSION_ARB);
        break;
      case WGL_CONTEXT_MINOR_VERSION_ARB:
        glxAttributes.push_back(GLX_CONTEXT_MINOR_VERSION_ARB);
        break;
      case WGL_CONTEXT_FLAGS_ARB:
        glxAttributes.push_back(GLX_CONTEXT_FLAGS_ARB);
        break;
      case WGL_CONTEXT_PROFILE_MASK_ARB:
        if (!hasGlxExtension("GLX_ARB_create_context_profile")) return nullptr;
        glxAttributes.push_back(GLX_CONTEXT_PROFILE_MASK_ARB);
        break;
      case WGL_CONTEXT_LAYER_PLANE_ARB:
        if (p[1] != 0) return nullptr;  // there are no overlay or underlay planes
        continue;
      default:
        return nullptr;
    }
    glxAttributes.push_back(p[1]);
  }
  glxAttributes.push_back(None);

  const auto create = reinterpret_cast<PFNGLXCREATECONTEXTATTRIBSARBPROC>(
      glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
  if (create == nullptr) return nullptr;
  Display* display = x11::display();
  XErrorTrap trap(display);
  const GLXContext glx = create(display, f->config, share != nullptr ? share->glx : nullptr, True,
                                glxAttributes.data());
  if (!trap.succeeded() || glx == nullptr) {
    if (glx != nullptr) glXDestroyContext(display, glx);
    return nullptr;
  }
  return adopt(glx, format);
}

}  // namespace x11::wgl

namespace x11 {

void destroyGlxDrawable(XID glxWindow) {
  if (glxWindow == 0) return;
  if (glxWindow == wgl::t_current.drawable) {
    wgl::t_orphan = glxWindow;  // goes once the context is released or moves
    return;
  }
  glXDestroyWindow(display(), glxWindow);
}

}  // namespace x11

// --- opengl32 ------------------------------------------------------------------------------------

using x11::wgl::Context;
using x11::wgl::t_current;

extern "C" {

HGLRC WINAPI wglCreateContext(HDC hdc) {
  int format = 0;
  const x11::wgl::PixelFormatInfo* f = x11::wgl::formatOf(hdc, format);
  if (f == nullptr) return nullptr;
  Display* display = x11::display();
  x11::wgl::XErrorTrap trap(display);
  const GLXContext glx = glXCreateNewContext(display, f->config, GLX_RGBA_TYPE, nullptr, True);
  if (!trap.succeeded() || glx == nullptr) {
    if (glx != nullptr) glXDestroyContext(display, glx);
    return nullptr;
  }
  return x11::wgl::adopt(glx, format);
}

BOOL WINAPI wglDeleteContext(HGLRC handle) {
  Context* context = x11::wgl::findContext(handle);
  if (context == nullptr) return FALSE;
  // Windows releases a context current on the calling thread first, and refuses one that is
  // current on another.
  if (context == t_current.context) {
    x11::wgl::releaseCurrent();
  } else if (context->current) {
    return FALSE;
  }
  glXDestroyContext(x11::display(), context->glx);
  x11::wgl::liveContexts().erase(handle);
  delete context;
  return TRUE;
}

// Like WGL, a call that fails leaves no context current on the thread.
BOOL WINAPI wglMakeCurrent(HDC hdc, HGLRC handle) {
  Context* context = x11::wgl::findContext(handle);
  const HWND window = x11::windowFromDC(hdc);
  const GLXDrawable drawable = x11::wgl::renderTarget(window);
  // GLX would raise BadMatch for a drawable of another configuration.
  const bool usable = context != nullptr && drawable != 0 &&
                      x11::pixelFormat(window) == context->pixelFormat &&
                      (!context->current || context == t_current.context);  // not another thread's
  bool made = false;
  if (usable) {
    Display* display = x11::display();
    x11::wgl::XErrorTrap trap(display);
    made = glXMakeContextCurrent(display, drawable, drawable, context->glx) && trap.succeeded();
    // A call GLX refused half-way may still have bound the new context.
    if (!made) glXMakeContextCurrent(display, None, None, nullptr);
  }
  if (!made) {
    x11::wgl::releaseCurrent();
    return handle == nullptr;
  }
  if (t_current.context != nullptr) t_current.context->current = false;
  context->current = true;
  t_current.dc = hdc;
  t_current.context = context;
  t_current.drawable = drawable;
  x11::wgl::destroyOrphan();
  return TRUE;
}

HGLRC WINAPI wglGetCurrentContext(void) { return reinterpret_cast<HGLRC>(t_current.context); }

HDC WINAPI wglGetCurrentDC(void) { return t_current.dc; }

BOOL WINAPI SwapBuffers(HDC hdc) {
  const GLXDrawable drawable = x11::wgl::renderTarget(x11::windowFromDC(hdc));
  if (drawable == 0) return FALSE;
  Display* display = x11::display();
  // Without a current context GLX swaps through the server, which may refuse; only then is the
  // round trip worth it.
  if (t_current.context == nullptr) {
    x11::wgl::XErrorTrap trap(display);
    glXSwapBuffers(display, drawable);
    return trap.succeeded();
  }
  glXSwapBuffers(display, drawable);
  return TRUE;
}

}  // extern "C"
