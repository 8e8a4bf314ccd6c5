/* Takes the keyboard focus away from the program being measured: maps a small window of its own,
 * gives it the input focus, prints "focused" and then stays until it is killed. There is no
 * window manager on the benchmark's display, so nothing else would move the focus.
 *
 *   bench_focus_window                 take the focus and keep it until killed
 *   bench_focus_window --pointer-root  give the focus back to whatever window is under the
 *                                      pointer (the X server's initial state) and exit, so that
 *                                      the next program's window gets it when it maps there */
#include <X11/Xlib.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "bench_focus_window: cannot open the display\n");
    return 1;
  }
  if (argc > 1 && strcmp(argv[1], "--pointer-root") == 0) {
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XCloseDisplay(display);
    return 0;
  }
  const int screen = DefaultScreen(display);
  const Window window =
      XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 200, 100, 0,
                          BlackPixel(display, screen), WhitePixel(display, screen));
  XStoreName(display, window, "bench focus");
  XSelectInput(display, window, StructureNotifyMask | FocusChangeMask);
  XMapRaised(display, window);
  XEvent event;
  do XNextEvent(display, &event);
  while (event.type != MapNotify);
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  do XNextEvent(display, &event);
  while (event.type != FocusIn);
  printf("focused\n");
  fflush(stdout);
  for (;;) pause();
}
