// The benchmarks' floor: the peer's scene (scene.cpp) on bare Xlib and GLX, with nothing between
// the program and the driver. With --steps program (the default) it makes the GLX calls of the
// framework's start-up in their order, as the X11 platform makes them: two hidden dummy windows,
// each with a legacy context made current on it (the second reads the GL extension list), the
// 960 x 540 window left hidden, a temporary legacy context on it, the 3.2 core context created
// under that one, the temporary one deleted, the scene loaded, and only then the window shown.
// With --steps one it makes what GLFW makes: the window shown first, one 3.2 core context.
//
// What it measures is the least time those steps can take here; the difference between the two
// is what the steps themselves cost. It is a yardstick for the benchmarks, not part of the
// program. Escape quits.
#include <GL/glx.h>
#include <GL/glxext.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "peer/scene.h"

namespace {

const int kWidth = 960;
const int kHeight = 540;

Display* s_display = nullptr;

[[noreturn]] void fail(const char* message) {
  std::fprintf(stderr, "floor: %s\n", message);
  std::exit(1);
}

void (*getProcAddress(const char* name))() {
  return glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name));
}

GLXFBConfig chooseConfig(const int* attributes) {
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(s_display, DefaultScreen(s_display), attributes, &count);
  if (configs == nullptr || count == 0) fail("no frame-buffer configuration");
  const GLXFBConfig config = configs[0];
  XFree(configs);
  return config;
}

Window createWindow(GLXFBConfig config, int width, int height) {
  XVisualInfo* visual = glXGetVisualFromFBConfig(s_display, config);
  if (visual == nullptr) fail("no visual");
  const Window root = RootWindow(s_display, visual->screen);
  XSetWindowAttributes attributes = XSetWindowAttributes();
  attributes.colormap = XCreateColormap(s_display, root, visual->visual, AllocNone);
  attributes.event_mask = StructureNotifyMask | KeyPressMask | FocusChangeMask;
  const Window window = XCreateWindow(
      s_display, root, (DisplayWidth(s_display, visual->screen) - width) / 2,
      (DisplayHeight(s_display, visual->screen) - height) / 2, width, height, 0, visual->depth,
      InputOutput, visual->visual, CWColormap | CWEventMask, &attributes);
  XFree(visual);
  XStoreName(s_display, window, "Orlumen GLX floor");
  return window;
}

void showAndWait(Window window) {
  XMapWindow(s_display, window);
  XEvent event;
  do XWindowEvent(s_display, window, StructureNotifyMask, &event);
  while (event.type != MapNotify);
}

// A hidden window with a legacy context current on it, as each dummy window has.
void dummyWindow(GLXFBConfig config, bool readExtensions) {
  const Window window = createWindow(config, 1, 1);
  const GLXWindow drawable = glXCreateWindow(s_display, config, window, nullptr);
  const GLXContext context = glXCreateNewContext(s_display, config, GLX_RGBA_TYPE, nullptr, True);
  if (context == nullptr || !glXMakeContextCurrent(s_display, drawable, drawable, context))
    fail("no legacy context");
  glXQueryExtensionsString(s_display, DefaultScreen(s_display));
  if (readExtensions && glGetString(GL_EXTENSIONS) == nullptr) fail("no extension list");
  glXMakeContextCurrent(s_display, None, None, nullptr);
  glXDestroyContext(s_display, context);
  glXDestroyWindow(s_display, drawable);
  XDestroyWindow(s_display, window);
}

}  // namespace

int main(int argc, char** argv) {
  bool programSteps = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--steps") == 0 && i + 1 < argc) {
      programSteps = std::strcmp(argv[++i], "one") != 0;
    } else {
      std::fprintf(stderr, "usage: %s [--steps program|one]\n", argv[0]);
      return 2;
    }
  }

  s_display = XOpenDisplay(nullptr);
  if (s_display == nullptr) fail("cannot open the display");
  int major = 0, minor = 0;
  if (!glXQueryVersion(s_display, &major, &minor)) fail("no GLX");

  if (programSteps) {
    // clang-format off
    static const int kDummyAttributes[] = {
        GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
        GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_DEPTH_SIZE, 16,
        None};
    // clang-format on
    const GLXFBConfig dummy = chooseConfig(kDummyAttributes);
    dummyWindow(dummy, false);
    dummyWindow(dummy, true);
  }

  // clang-format off
  static const int kAttributes[] = {
      GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DOUBLEBUFFER, True,
      GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 8,
      GLX_DEPTH_SIZE, 24, GLX_STENCIL_SIZE, 8, GLX_SAMPLE_BUFFERS, 1, GLX_SAMPLES, 4,
      None};
  // clang-format on
  const GLXFBConfig config = chooseConfig(kAttributes);
  const Window window = createWindow(config, kWidth, kHeight);
  if (!programSteps) showAndWait(window);
  const GLXWindow drawable = glXCreateWindow(s_display, config, window, nullptr);

  // clang-format off
  static const int kContextAttributes[] = {
      GLX_CONTEXT_MAJOR_VERSION_ARB, 3, GLX_CONTEXT_MINOR_VERSION_ARB, 2,
      GLX_CONTEXT_PROFILE_MASK_ARB, GLX_CONTEXT_CORE_PROFILE_BIT_ARB,
      GLX_CONTEXT_FLAGS_ARB, GLX_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB,
      None};
  // clang-format on
  // The program creates its context under the temporary one, which it then deletes.
  GLXContext temporary = nullptr;
  if (programSteps) {
    temporary = glXCreateNewContext(s_display, config, GLX_RGBA_TYPE, nullptr, True);
    if (temporary == nullptr || !glXMakeContextCurrent(s_display, drawable, drawable, temporary))
      fail("no temporary context");
  }
  const auto create = reinterpret_cast<PFNGLXCREATECONTEXTATTRIBSARBPROC>(
      getProcAddress("glXCreateContextAttribsARB"));
  const GLXContext context = create(s_display, config, nullptr, True, kContextAttributes);
  if (temporary != nullptr) {
    glXMakeContextCurrent(s_display, None, None, nullptr);
    glXDestroyContext(s_display, temporary);
  }
  if (context == nullptr || !glXMakeContextCurrent(s_display, drawable, drawable, context))
    fail("no 3.2 core context");

  loadSceneGL(SceneHost{"floor", getProcAddress, nullptr});
  initScene();
  if (programSteps) showAndWait(window);

  float angle = 0.0f;
  auto last = std::chrono::steady_clock::now();
  for (;;) {
    while (XPending(s_display) > 0) {
      XEvent event;
      XNextEvent(s_display, &event);
      if (event.type == KeyPress && XLookupKeysym(&event.xkey, 0) == XK_Escape) {
        glXMakeContextCurrent(s_display, None, None, nullptr);
        glXDestroyContext(s_display, context);
        glXDestroyWindow(s_display, drawable);
        XDestroyWindow(s_display, window);
        XCloseDisplay(s_display);
        return 0;
      }
    }
    const auto now = std::chrono::steady_clock::now();
    angle = turnScene(angle, std::chrono::duration<float>(now - last).count());
    last = now;
    drawScene(kWidth, kHeight, angle);
    glXSwapBuffers(s_display, drawable);
  }
}
