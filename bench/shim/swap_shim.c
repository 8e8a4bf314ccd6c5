/* Counts frames outside the frame path: preloaded (LD_PRELOAD) into a program, it stands in for
 * glXSwapBuffers and records CLOCK_MONOTONIC when each real swap returns.
 *
 *   BENCH_SWAP_LOG=<file>   where the times go: little-endian 64-bit nanoseconds, one per swap.
 *                           Without it the shim only forwards.
 *
 * Programs that link libGL reach the stand-in directly. GLFW (and Wine's X11 driver) open libGL
 * themselves and look glXSwapBuffers up with dlsym on that handle, which never sees a preloaded
 * library, so dlsym is wrapped too and hands out the stand-in for that one name.
 *
 * The times go out in blocks: when the buffer is full, and at least every 0.2 s, so that the
 * first swap is on disk at once and a killed process loses at most the last 0.2 s. The buffer is
 * fixed (32 KiB), so the shim adds the same few pages to every program it measures. */
#define _GNU_SOURCE
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef void (*SwapBuffersFn)(Display*, GLXDrawable);
typedef void* (*DlsymFn)(void*, const char*);
typedef void (*(*GetProcAddressFn)(const GLubyte*))(void);

enum { kCapacity = 4096 };
static const int64_t kFlushPeriod = 200000000; /* ns */

static struct {
  SwapBuffersFn realSwap;
  DlsymFn realDlsym;
  int fd; /* -1: not recording; 0: not opened yet */
  int count;
  int64_t lastFlush;
  int64_t times[kCapacity];
} g_shim;

static int64_t now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

static DlsymFn realDlsym(void) {
  if (g_shim.realDlsym == NULL) {
    /* dlvsym is not wrapped; glibc 2.34 moved dlsym into libc under a new version. */
    g_shim.realDlsym = (DlsymFn)dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34");
    if (g_shim.realDlsym == NULL)
      g_shim.realDlsym = (DlsymFn)dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
  }
  return g_shim.realDlsym;
}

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
  g_shim.times[g_shim.count++] = t;
  if (g_shim.count == kCapacity || t - g_shim.lastFlush >= kFlushPeriod) {
    flush();
    g_shim.lastFlush = t;
  }
}

__attribute__((destructor)) static void finish(void) {
  if (g_shim.fd > 0 && g_shim.count > 0) flush();
}

void glXSwapBuffers(Display* display, GLXDrawable drawable) {
  if (g_shim.realSwap == NULL) {
    g_shim.realSwap = (SwapBuffersFn)realDlsym()(RTLD_NEXT, "glXSwapBuffers");
    if (g_shim.realSwap == NULL) return;
  }
  g_shim.realSwap(display, drawable);
  record();
}

void* dlsym(void* handle, const char* name) {
  void* symbol = realDlsym()(handle, name);
  if (symbol != NULL && strcmp(name, "glXSwapBuffers") == 0) {
    if (g_shim.realSwap == NULL && symbol != (void*)glXSwapBuffers)
      g_shim.realSwap = (SwapBuffersFn)symbol;
    return (void*)glXSwapBuffers;
  }
  return symbol;
}

/* Also the way a program may reach glXSwapBuffers through GLX itself. */
static void (*getProcAddress(const char* which, const GLubyte* name))(void) {
  GetProcAddressFn real = (GetProcAddressFn)realDlsym()(RTLD_NEXT, which);
  if (real == NULL) return NULL;
  if (name != NULL && strcmp((const char*)name, "glXSwapBuffers") == 0) {
    if (g_shim.realSwap == NULL) g_shim.realSwap = (SwapBuffersFn)real(name);
    return (void (*)(void))glXSwapBuffers;
  }
  return real(name);
}

void (*glXGetProcAddress(const GLubyte* name))(void) {
  return getProcAddress("glXGetProcAddress", name);
}

void (*glXGetProcAddressARB(const GLubyte* name))(void) {
  return getProcAddress("glXGetProcAddressARB", name);
}
