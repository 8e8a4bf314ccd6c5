/* Counts frames and times the start-up outside the program: preloaded (LD_PRELOAD) into a
 * program, it stands in for glXSwapBuffers and records CLOCK_MONOTONIC when each real swap
 * returns, and it stands in for the GLX, X and texture calls of a start-up and adds up the time
 * spent in each kind of them until the first drawn swap has returned.
 *
 *   BENCH_SWAP_LOG=<file>   where the times go: little-endian 64-bit nanoseconds, one per swap,
 *                           with the lowest bit set when something was drawn (glDrawArrays,
 *                           glDrawElements) since the swap before. GLFW swaps a cleared buffer
 *                           once while it creates the window; that swap shows no scene.
 *   BENCH_STEP_LOG=<file>   where the start-up's steps go, written once, when the first drawn
 *                           swap returns (text, one item a line):
 *                             loaded <ns>                  when the shim was loaded
 *                             step <name> <calls> <ns>     the calls of a kind and their time
 *                             event <name> <begin> <end>   the longer calls, one by one
 *                           A call made inside another one timed here (an X reply GLX waits
 *                           for, XSync inside a GLX call) is counted, and its time stays the
 *                           outer call's: the times of the steps never overlap.
 *   Without either variable the shim only forwards.
 *
 * Programs that link libGL or libX11 reach the stand-ins directly. GLFW (and Wine's X11 driver)
 * open libGL themselves and look functions up with dlsym on that handle, or through
 * glXGetProcAddress, which never sees a preloaded library, so dlsym and glXGetProcAddress hand
 * out the stand-ins for those names too. X replies are counted where every client waits for them,
 * in libxcb (xcb_wait_for_reply, which Xlib and Mesa's GLX both reach through their imports).
 *
 * The swap times go out in blocks: when the buffer is full, and at least every 0.2 s, so that the
 * first swap is on disk at once and a killed process loses at most the last 0.2 s. The buffers
 * are fixed (32 KiB of swaps, a few KiB of steps), so the shim adds the same few pages to every
 * program it measures. */
#define _GNU_SOURCE
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

typedef void* (*DlsymFn)(void*, const char*);
typedef void (*(*GetProcAddressFn)(const GLubyte*))(void);

enum { kCapacity = 4096, kEventCapacity = 256 };
static const int64_t kFlushPeriod = 200000000; /* ns */

/* The kinds of call the start-up is split into. */
enum Step {
  kConnect,       /* XOpenDisplay */
  kConfigs,       /* frame-buffer configurations, versions, extension strings; the first GLX
                     call of a process also loads the driver */
  kAttribs,       /* glXGetFBConfigAttrib, glXGetVisualFromFBConfig: a configuration's details */
  kCreateContext, /* glXCreateNewContext, glXCreateContextAttribsARB, glXCreateContext */
  kMakeCurrent,   /* glXMakeContextCurrent, glXMakeCurrent */
  kDrawables,     /* glXCreateWindow, glXDestroyWindow, pbuffers, glXDestroyContext */
  kSync,          /* XSync */
  kReplies,       /* any other X reply waited for, outside the calls above */
  kEventWait,     /* poll() on the program's thread outside the calls above (events waited for) */
  kShaders,       /* glCompileShader, glLinkProgram */
  kTexImage,      /* glTexImage2D */
  kMipmap,        /* glGenerateMipmap */
  kSwap,          /* swaps before the first drawn one */
  kFirstSwap,     /* the first drawn swap */
  kStepCount
};
static const char* const kStepNames[kStepCount] = {
    "connect",   "configs", "config-attribs", "create-context",  "make-current",
    "drawables", "xsync",   "replies",        "event-wait",      "shaders",
    "tex-image", "mipmap",  "swap",           "first-drawn-swap"};

static struct {
  GetProcAddressFn realGetProcAddress;
  DlsymFn realDlsym;
  int drawn; /* since the last swap */
  int fd;    /* -1: not recording; 0: not opened yet */
  int count;
  int64_t lastFlush;
  int64_t times[kCapacity];
  /* The steps, until the first drawn swap has returned. */
  int stepsDone;
  int64_t loaded;
  int calls[kStepCount];
  int64_t spent[kStepCount];
  int eventCount;
  struct {
    const char* name;
    int64_t begin, end;
  } events[kEventCapacity];
} g_shim;

static __thread int t_depth; /* timed calls this thread is inside */

static int64_t now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

__attribute__((constructor)) static void loaded(void) { g_shim.loaded = now(); }

static DlsymFn realDlsym(void) {
  if (g_shim.realDlsym == NULL) {
    /* dlvsym is not wrapped; glibc 2.34 moved dlsym into libc under a new version. */
    g_shim.realDlsym = (DlsymFn)dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34");
    if (g_shim.realDlsym == NULL)
      g_shim.realDlsym = (DlsymFn)dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
  }
  return g_shim.realDlsym;
}

/* --- Steps ------------------------------------------------------------------------------------ */

static int64_t enter(void) { return t_depth++ == 0 ? now() : 0; }

/* `begin` is 0 for a call inside another timed one: counted, its time left to the outer call. */
static void leave(enum Step step, const char* name, int64_t begin) {
  --t_depth;
  if (g_shim.stepsDone) return;
  g_shim.calls[step]++;
  if (begin == 0) return;
  const int64_t end = now();
  g_shim.spent[step] += end - begin;
  /* The first configuration call stands for the driver's loading. */
  const int listed = (step != kConfigs && step != kAttribs && step != kReplies && step != kSync &&
                      step != kEventWait) ||
                     (step == kConfigs && g_shim.calls[step] == 1);
  if (listed && g_shim.eventCount < kEventCapacity) {
    g_shim.events[g_shim.eventCount].name = name;
    g_shim.events[g_shim.eventCount].begin = begin;
    g_shim.events[g_shim.eventCount].end = end;
    g_shim.eventCount++;
  }
}

static void writeSteps(void) {
  g_shim.stepsDone = 1;
  const char* path = getenv("BENCH_STEP_LOG");
  if (path == NULL) return;
  FILE* out = fopen(path, "w");
  if (out == NULL) return;
  fprintf(out, "loaded %lld\n", (long long)g_shim.loaded);
  for (int i = 0; i < kStepCount; ++i)
    fprintf(out, "step %s %d %lld\n", kStepNames[i], g_shim.calls[i], (long long)g_shim.spent[i]);
  for (int i = 0; i < g_shim.eventCount; ++i)
    fprintf(out, "event %s %lld %lld\n", g_shim.events[i].name, (long long)g_shim.events[i].begin,
            (long long)g_shim.events[i].end);
  fclose(out);
}

/* --- Swaps ------------------------------------------------------------------------------------ */

static void flush(void) {
  const char* bytes = (const char*)g_shim.times;
  size_t left = (size_t)g_shim.count * sizeof(int64_t);
  while (left > 0) {
    const ssize_t written = write(g_shim.fd, bytes, left);
    if (written <= 0) break;
    bytes += written;
    left -= (size_t)written;
  }
  g_shim.count = 0;
}

static void record(void) {
  if (g_shim.fd == 0) {
    const char* path = getenv("BENCH_SWAP_LOG");
    g_shim.fd = path != NULL ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    if (g_shim.fd == 0) g_shim.fd = -1; /* fd 0 is taken to mean "not opened" */
  }
  if (g_shim.fd < 0) return;
  const int64_t t = now();
  g_shim.times[g_shim.count++] = (t & ~(int64_t)1) | (g_shim.drawn ? 1 : 0);
  if (g_shim.count == kCapacity || t - g_shim.lastFlush >= kFlushPeriod) {
    flush();
    g_shim.lastFlush = t;
  }
}

__attribute__((destructor)) static void finish(void) {
  if (g_shim.fd > 0 && g_shim.count > 0) flush();
}

/* --- The stand-ins ---------------------------------------------------------------------------- */

/* Each stand-in forwards to the function it stands for: the one found after the shim, or the one
 * dlsym or glXGetProcAddress found for a program that looked it up itself. */
#define REAL(name) real_##name
#define RESOLVE(name, fail)                               \
  if (REAL(name) == NULL) {                               \
    REAL(name) = (name##Fn)realDlsym()(RTLD_NEXT, #name); \
    if (REAL(name) == NULL) fail;                         \
  }

/* A program may define a function of the same name itself (the framework defines the GL entry
 * points it loads lazily), which then takes the exported name over; the shim hands out its own
 * stand-in, shim_<name>, exported under the name by an alias. */
#define TIMED(ret, name, step, params, args)             \
  typedef ret(*name##Fn) params;                         \
  static name##Fn REAL(name);                            \
  ret name params __attribute__((alias("shim_" #name))); \
  static ret shim_##name params {                        \
    RESOLVE(name, return (ret)0)                         \
    const int64_t begin = enter();                       \
    ret result = REAL(name) args;                        \
    leave(step, #name, begin);                           \
    return result;                                       \
  }
#define TIMED_VOID(name, step, params, args)              \
  typedef void(*name##Fn) params;                         \
  static name##Fn REAL(name);                             \
  void name params __attribute__((alias("shim_" #name))); \
  static void shim_##name params {                        \
    RESOLVE(name, return )                                \
    const int64_t begin = enter();                        \
    REAL(name) args;                                      \
    leave(step, #name, begin);                            \
  }

TIMED(Display*, XOpenDisplay, kConnect, (const char* name), (name))
TIMED(int, XSync, kSync, (Display * d, Bool discard), (d, discard))

TIMED(GLXFBConfig*, glXChooseFBConfig, kConfigs,
      (Display * d, int screen, const int* attributes, int* count), (d, screen, attributes, count))
TIMED(GLXFBConfig*, glXGetFBConfigs, kConfigs, (Display * d, int screen, int* count),
      (d, screen, count))
TIMED(int, glXGetFBConfigAttrib, kAttribs,
      (Display * d, GLXFBConfig config, int attribute, int* value), (d, config, attribute, value))
TIMED(XVisualInfo*, glXGetVisualFromFBConfig, kAttribs, (Display * d, GLXFBConfig config),
      (d, config))
TIMED(XVisualInfo*, glXChooseVisual, kConfigs, (Display * d, int screen, int* attributes),
      (d, screen, attributes))
TIMED(Bool, glXQueryVersion, kConfigs, (Display * d, int* major, int* minor), (d, major, minor))
TIMED(Bool, glXQueryExtension, kConfigs, (Display * d, int* error, int* event), (d, error, event))
TIMED(const char*, glXQueryExtensionsString, kConfigs, (Display * d, int screen), (d, screen))

TIMED(GLXContext, glXCreateNewContext, kCreateContext,
      (Display * d, GLXFBConfig config, int type, GLXContext share, Bool direct),
      (d, config, type, share, direct))
TIMED(GLXContext, glXCreateContext, kCreateContext,
      (Display * d, XVisualInfo* visual, GLXContext share, Bool direct), (d, visual, share, direct))
TIMED(GLXContext, glXCreateContextAttribsARB, kCreateContext,
      (Display * d, GLXFBConfig config, GLXContext share, Bool direct, const int* attributes),
      (d, config, share, direct, attributes))

TIMED(Bool, glXMakeContextCurrent, kMakeCurrent,
      (Display * d, GLXDrawable draw, GLXDrawable read, GLXContext context),
      (d, draw, read, context))
TIMED(Bool, glXMakeCurrent, kMakeCurrent, (Display * d, GLXDrawable drawable, GLXContext context),
      (d, drawable, context))

TIMED(GLXWindow, glXCreateWindow, kDrawables,
      (Display * d, GLXFBConfig config, Window window, const int* attributes),
      (d, config, window, attributes))
TIMED_VOID(glXDestroyWindow, kDrawables, (Display * d, GLXWindow window), (d, window))
TIMED(GLXPbuffer, glXCreatePbuffer, kDrawables,
      (Display * d, GLXFBConfig config, const int* attributes), (d, config, attributes))
TIMED_VOID(glXDestroyPbuffer, kDrawables, (Display * d, GLXPbuffer pbuffer), (d, pbuffer))
TIMED_VOID(glXDestroyContext, kDrawables, (Display * d, GLXContext context), (d, context))

TIMED_VOID(glCompileShader, kShaders, (GLuint shader), (shader))
TIMED_VOID(glLinkProgram, kShaders, (GLuint program), (program))
TIMED_VOID(glTexImage2D, kTexImage,
           (GLenum target, GLint level, GLint format, GLsizei width, GLsizei height, GLint border,
            GLenum pixelFormat, GLenum type, const void* pixels),
           (target, level, format, width, height, border, pixelFormat, type, pixels))
TIMED_VOID(glGenerateMipmap, kMipmap, (GLenum target), (target))

TIMED(void*, xcb_wait_for_reply, kReplies,
      (xcb_connection_t * c, unsigned int request, xcb_generic_error_t** error),
      (c, request, error))
TIMED(void*, xcb_wait_for_reply64, kReplies,
      (xcb_connection_t * c, uint64_t request, xcb_generic_error_t** error), (c, request, error))
TIMED(xcb_generic_error_t*, xcb_request_check, kReplies,
      (xcb_connection_t * c, xcb_void_cookie_t cookie), (c, cookie))

/* Events waited for: poll() on the program's own thread (the driver's threads have their own
 * waits), outside the X calls above, which poll while they wait for a reply. */
typedef int (*pollFn)(struct pollfd*, nfds_t, int);
static pollFn REAL(poll);
int poll(struct pollfd* fds, nfds_t count, int timeout) {
  RESOLVE(poll, return -1)
  if (timeout == 0 || t_depth > 0 || syscall(SYS_gettid) != getpid())
    return REAL(poll)(fds, count, timeout);
  const int64_t begin = enter();
  const int result = REAL(poll)(fds, count, timeout);
  leave(kEventWait, "poll", begin);
  return result;
}

typedef void (*glXSwapBuffersFn)(Display*, GLXDrawable);
static glXSwapBuffersFn REAL(glXSwapBuffers);
void glXSwapBuffers(Display* display, GLXDrawable drawable)
    __attribute__((alias("shim_glXSwapBuffers")));
static void shim_glXSwapBuffers(Display* display, GLXDrawable drawable) {
  RESOLVE(glXSwapBuffers, return )
  const int drawn = g_shim.drawn;
  const int64_t begin = enter();
  REAL(glXSwapBuffers)(display, drawable);
  leave(drawn ? kFirstSwap : kSwap, drawn ? "first-drawn-swap" : "glXSwapBuffers", begin);
  record();
  g_shim.drawn = 0;
  if (drawn && !g_shim.stepsDone) writeSteps();
}

typedef void (*glDrawArraysFn)(GLenum, GLint, GLsizei);
static glDrawArraysFn REAL(glDrawArrays);
void glDrawArrays(GLenum mode, GLint first, GLsizei count)
    __attribute__((alias("shim_glDrawArrays")));
static void shim_glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  RESOLVE(glDrawArrays, return )
  REAL(glDrawArrays)(mode, first, count);
  g_shim.drawn = 1;
}

typedef void (*glDrawElementsFn)(GLenum, GLsizei, GLenum, const void*);
static glDrawElementsFn REAL(glDrawElements);
void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
    __attribute__((alias("shim_glDrawElements")));
static void shim_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  RESOLVE(glDrawElements, return )
  REAL(glDrawElements)(mode, count, type, indices);
  g_shim.drawn = 1;
}

/* The names a program may look up itself, with the stand-in and where its real function goes. */
#define ENTRY(name) \
  { #name, (void*)shim_##name, (void**)&REAL(name) }
static const struct {
  const char* name;
  void* standIn;
  void** real;
} kStandIns[] = {
    ENTRY(glXSwapBuffers),
    ENTRY(glDrawArrays),
    ENTRY(glDrawElements),
    ENTRY(XOpenDisplay),
    ENTRY(XSync),
    ENTRY(glXChooseFBConfig),
    ENTRY(glXGetFBConfigs),
    ENTRY(glXGetFBConfigAttrib),
    ENTRY(glXGetVisualFromFBConfig),
    ENTRY(glXChooseVisual),
    ENTRY(glXQueryVersion),
    ENTRY(glXQueryExtension),
    ENTRY(glXQueryExtensionsString),
    ENTRY(glXCreateNewContext),
    ENTRY(glXCreateContext),
    ENTRY(glXCreateContextAttribsARB),
    ENTRY(glXMakeContextCurrent),
    ENTRY(glXMakeCurrent),
    ENTRY(glXCreateWindow),
    ENTRY(glXDestroyWindow),
    ENTRY(glXCreatePbuffer),
    ENTRY(glXDestroyPbuffer),
    ENTRY(glXDestroyContext),
    ENTRY(glCompileShader),
    ENTRY(glLinkProgram),
    ENTRY(glTexImage2D),
    ENTRY(glGenerateMipmap),
};

/* The stand-in for name, remembering real as what it forwards to; NULL for other names. */
static void* standIn(const char* name, void* real) {
  for (size_t i = 0; i < sizeof(kStandIns) / sizeof(kStandIns[0]); ++i) {
    if (strcmp(name, kStandIns[i].name) != 0) continue;
    if (*kStandIns[i].real == NULL && real != kStandIns[i].standIn) *kStandIns[i].real = real;
    return kStandIns[i].standIn;
  }
  return NULL;
}

void (*glXGetProcAddressARB(const GLubyte* name))(void);

void* dlsym(void* handle, const char* name) {
  void* symbol = realDlsym()(handle, name);
  if (symbol == NULL) return NULL;
  if (strcmp(name, "glXGetProcAddressARB") == 0 || strcmp(name, "glXGetProcAddress") == 0) {
    if (g_shim.realGetProcAddress == NULL && symbol != (void*)glXGetProcAddressARB)
      g_shim.realGetProcAddress = (GetProcAddressFn)symbol;
    return (void*)glXGetProcAddressARB;
  }
  void* standin = standIn(name, symbol);
  return standin != NULL ? standin : symbol;
}

void (*glXGetProcAddressARB(const GLubyte* name))(void) {
  if (g_shim.realGetProcAddress == NULL) {
    g_shim.realGetProcAddress = (GetProcAddressFn)realDlsym()(RTLD_NEXT, "glXGetProcAddressARB");
    if (g_shim.realGetProcAddress == NULL) return NULL;
  }
  void (*real)(void) = g_shim.realGetProcAddress(name);
  if (real == NULL) return NULL;
  void* standin = standIn((const char*)name, (void*)real);
  return standin != NULL ? (void (*)(void))standin : real;
}

void (*glXGetProcAddress(const GLubyte* name))(void) { return glXGetProcAddressARB(name); }
