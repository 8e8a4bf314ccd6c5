// The X connection: opened once, on first use, with the atoms the window code speaks through.
// clang-format off
#include "platform/x11/x11_internal.h"  // first: it orders the Win32 and X11 headers
// clang-format on

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <time.h>

#include <cerrno>
#include <cstdio>

namespace x11 {
namespace {

struct Connection {
  bool opened = false;
  Display* display = nullptr;
  int screen = 0;
  ::Window root = 0;
  Atoms atoms{};
  unsigned char lastError = 0;
};

Connection& connection() {
  static Connection c;
  return c;
}

// The default handler ends the process. A Win32 call on a window that is already gone fails
// quietly instead, and so does the request here.
int recordError(Display*, XErrorEvent* event) {
  connection().lastError = event->error_code;
  return 0;
}

void internAtoms(Display* d, Atoms& a) {
  struct Name {
    const char* name;
    Atom* atom;
  };
  const Name names[] = {
      {"WM_PROTOCOLS", &a.WM_PROTOCOLS},
      {"WM_DELETE_WINDOW", &a.WM_DELETE_WINDOW},
      {"WM_STATE", &a.WM_STATE},
      {"_NET_WM_PING", &a.NET_WM_PING},
      {"_NET_WM_STATE", &a.NET_WM_STATE},
      {"_NET_WM_STATE_ABOVE", &a.NET_WM_STATE_ABOVE},
      {"_NET_WM_STATE_FULLSCREEN", &a.NET_WM_STATE_FULLSCREEN},
      {"_NET_WM_STATE_HIDDEN", &a.NET_WM_STATE_HIDDEN},
      {"_NET_WM_NAME", &a.NET_WM_NAME},
      {"_NET_WM_WINDOW_TYPE", &a.NET_WM_WINDOW_TYPE},
      {"_NET_WM_WINDOW_TYPE_NORMAL", &a.NET_WM_WINDOW_TYPE_NORMAL},
      {"_NET_WM_WINDOW_TYPE_DIALOG", &a.NET_WM_WINDOW_TYPE_DIALOG},
      {"_NET_ACTIVE_WINDOW", &a.NET_ACTIVE_WINDOW},
      {"_NET_SUPPORTED", &a.NET_SUPPORTED},
      {"_NET_WM_PID", &a.NET_WM_PID},
      {"_MOTIF_WM_HINTS", &a.MOTIF_WM_HINTS},
      {"UTF8_STRING", &a.UTF8_STRING},
  };
  constexpr int count = sizeof(names) / sizeof(names[0]);
  char* nameList[count];
  Atom values[count];
  for (int i = 0; i < count; ++i) nameList[i] = const_cast<char*>(names[i].name);
  XInternAtoms(d, nameList, count, False, values);  // one round trip for all of them
  for (int i = 0; i < count; ++i) *names[i].atom = values[i];
}

}  // namespace

Display* display() {
  Connection& c = connection();
  if (c.opened) return c.display;
  c.opened = true;
  // The GL driver may talk to the server from threads of its own.
  XInitThreads();
  c.display = XOpenDisplay(nullptr);
  if (!c.display) {
    std::fprintf(stderr, "orlumen: cannot open X display \"%s\"\n", XDisplayName(nullptr));
    return nullptr;
  }
  c.screen = DefaultScreen(c.display);
  c.root = RootWindow(c.display, c.screen);
  XSetErrorHandler(recordError);
  internAtoms(c.display, c.atoms);
  // A held key then repeats as presses alone, as on Windows, instead of release-press pairs.
  Bool supported = False;
  XkbSetDetectableAutoRepeat(c.display, True, &supported);
  return c.display;
}

int screen() {
  display();
  return connection().screen;
}

::Window root() {
  display();
  return connection().root;
}

unsigned char lastErrorCode() { return connection().lastError; }

const Atoms& atoms() {
  display();
  return connection().atoms;
}

bool windowManagerRunning() {
  Display* d = display();
  if (!d) return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(d, root(), &attributes)) return false;
  return (attributes.all_event_masks & SubstructureRedirectMask) != 0;
}

bool windowManagerSupports(Atom atom) {
  Display* d = display();
  if (!d) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, root(), atoms().NET_SUPPORTED, 0, 4096, False, XA_ATOM, &type, &format,
                         &count, &remaining, &data) != Success) {
    return false;
  }
  bool found = false;
  if (data && type == XA_ATOM && format == 32) {
    const Atom* list = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) found = list[i] == atom;
  }
  if (data) XFree(data);
  return found;
}

bool pollConnection(int timeoutMs) {
  Display* d = display();
  if (!d) return false;
  // XFlush also reads what is waiting on the connection into Xlib's queue: what it read has
  // arrived, and poll() would not see it.
  const int queued = XEventsQueued(d, QueuedAlready);
  XFlush(d);
  if (XEventsQueued(d, QueuedAlready) > queued) return true;
  pollfd fd{ConnectionNumber(d), POLLIN, 0};
  for (;;) {
    const int result = poll(&fd, 1, timeoutMs);
    if (result > 0) return true;
    if (result == 0 || errno != EINTR) return false;
  }
}

bool waitForConnection(int timeoutMs) {
  Display* d = display();
  if (!d) return false;
  if (XEventsQueued(d, QueuedAfterFlush) > 0) return true;
  return pollConnection(timeoutMs);
}

bool waitForEvent(::Window window, int type, int timeoutMs) {
  Display* d = display();
  if (!d) return false;
  struct Wanted {
    ::Window window;
    int type;
    bool found;
  } wanted{window, type, false};
  // The predicate notes the event and declines it, so it stays in the queue.
  auto notice = [](Display*, XEvent* event, XPointer arg) -> Bool {
    Wanted* w = reinterpret_cast<Wanted*>(arg);
    if (event->type == w->type && event->xany.window == w->window) w->found = true;
    return False;
  };
  const DWORD deadline = tickCount() + static_cast<DWORD>(timeoutMs);
  for (;;) {
    XEvent unused;
    XCheckIfEvent(d, &unused, notice, reinterpret_cast<XPointer>(&wanted));
    if (wanted.found) return true;
    const int left = static_cast<int>(deadline - tickCount());
    if (left <= 0) return false;
    // XCheckIfEvent has read all that had arrived, so poll() sleeps until more comes.
    pollConnection(left);
  }
}

DWORD tickCount() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<DWORD>(static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                            static_cast<std::uint64_t>(now.tv_nsec) / 1000000u);
}

}  // namespace x11
