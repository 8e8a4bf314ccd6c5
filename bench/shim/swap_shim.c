/* Counts frames outside the frame path: preloaded (LD_PRELOAD) into a program, it stands in for
 * glXSwapBuffers and records CLOCK_MONOTONIC when each real swap returns.
 *
 *   BENCH_SWAP_LOG=<file>   where the times go: little-endian 64-bit nanoseconds, one per swap,
 *                           with the lowest bit set when something was drawn (glDrawArrays,
 *                           glDrawElements) since the swap before. GLFW swaps a cleared buffer
 *                           once while it creates the window; that swap shows no scene.
 *                           Without the variable the shim only forwards.
 *
 * Programs that link libGL reach the stand-ins directly. GLFW (and Wine's X11 driver) open libGL
 * themselves and look functions up with dlsym on that handle, or through glXGetProcAddress,
 * which never sees a preloaded library, so dlsym and glXGetProcAddress hand out the stand-ins
 * for those names too.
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
typedef void (*DrawArraysFn)(GLenum, GLint, GLsizei);
typedef void (*DrawElementsFn)(GLenum, GLsizei, GLenum, const void*);
typedef void* (*DlsymFn)(void*, const char*);
typedef void (*(*GetProcAddressFn)(const GLubyte*))(void);

enum { kCapacity = 4096 };
static const int64_t kFlushPeriod = 200000000; /* ns */

static struct {
  SwapBuffersFn realSwap;
  DrawArraysFn realDrawArrays;
  DrawElementsFn realDrawElements;
  GetProcAddressFn realGetProcAddress;
  int drawn; /* since the last swap */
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
  g_shim.times[g_shim.count++] = (t & ~(int64_t)1) | (g_shim.drawn ? 1 : 0);
  g_shim.drawn = 0;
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

void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  if (g_shim.realDrawArrays == NULL) {
    g_shim.realDrawArrays = (DrawArraysFn)realDlsym()(RTLD_NEXT, "glDrawArrays");
    if (g_shim.realDrawArrays == NULL) return;
  }
  g_shim.realDrawArrays(mode, first, count);
  g_shim.drawn = 1;
}

void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  if (g_shim.realDrawElements == NULL) {
    g_shim.realDrawElements = (DrawElementsFn)realDlsym()(RTLD_NEXT, "glDrawElements");
    if (g_shim.realDrawElements == NULL) return;
  }
  g_shim.realDrawElements(mode, count, type, indices);
  g_shim.drawn = 1;
}

/* The stand-in for name, remembering real as what it forwards to; NULL for other names. */
static void* standIn(const char* name, void* real) {
  if (strcmp(name, "glXSwapBuffers") == 0) {
    if (g_shim.realSwap == NULL && real != (void*)glXSwapBuffers)
      g_shim.realSwap = (SwapBuffersFn)real;
    return (void*)glXSwapBuffers;
  }
  if (strcmp(name, "glDrawArrays") == 0) {
    if (g_shim.realDrawArrays == NULL && real != (void*)glDrawArrays)
      g_shim.realDrawArrays = (DrawArraysFn)real;
    return (void*)glDrawArrays;
  }
  if (strcmp(name, "glDrawElements") == 0) {
    if (g_shim.realDrawElements == NULL && real != (void*)glDrawElements)
      g_shim.realDrawElements = (DrawElementsFn)real;
    return (void*)glDrawElements;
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
