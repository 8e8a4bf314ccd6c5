// MessageBoxA: a modal dialog of its own, drawn with the core font: the caption as its title,
// the text line by line (wrapped, and cut off where the box would outgrow the screen), and an OK
// button (a child window) that stays on the screen. Enter, keypad Enter, Escape or a click on OK
// dismiss it. The text also goes to standard error, so that it is seen where no
// display is and kept where the program's output is logged.
//
// The box reads only its own events; those of the program's other windows stay in Xlib's queue
// until the program reads its messages again, as a modal box on Windows holds its owner still.
// clang-format off
#include "platform/x11/x11_internal.h"  // first: it orders the Win32 and X11 headers
// clang-format on
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdio>
#include <string>

#include "platform/x11/x11_msgbox_layout.h"

namespace x11 {
namespace {

using msgbox::kButtonHeight;
using msgbox::kButtonWidth;

struct Box {
  Display* display = nullptr;
  ::Window window = 0;
  ::Window button = 0;
  GC gc = nullptr;
  XFontStruct* font = nullptr;
  msgbox::FontMetrics metrics;
  msgbox::Layout layout;
  bool pressed = false;
  bool done = false;
};

// Without the core font "fixed" (a server without fonts) the box still lays out its text, with
// the metrics of the 6x13 font that "fixed" usually is.
msgbox::FontMetrics measureFont(XFontStruct* font) {
  msgbox::FontMetrics metrics;
  for (int c = 0; c < 256; ++c) {
    const char character = static_cast<char>(c);
    metrics.advance[c] = font ? XTextWidth(font, &character, 1) : 6;
  }
  metrics.ascent = font ? font->ascent : 10;
  metrics.descent = font ? font->descent : 3;
  return metrics;
}

void draw(Box& box) {
  Display* d = box.display;
  XClearWindow(d, box.window);
  const msgbox::Layout& layout = box.layout;
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const std::string& line = layout.lines[i];
    XDrawString(d, box.window, box.gc, layout.textX,
                layout.firstBaseline + static_cast<int>(i) * layout.lineHeight, line.data(),
                static_cast<int>(line.size()));
  }
  XClearWindow(d, box.button);
  // The default button's heavier frame.
  XDrawRectangle(d, box.button, box.gc, 1, 1, kButtonWidth - 3, kButtonHeight - 3);
  const std::string label = "OK";
  const int labelX =
      (kButtonWidth - msgbox::lineWidth(label, box.metrics)) / 2 + (box.pressed ? 1 : 0);
  const int labelY =
      (kButtonHeight + box.metrics.ascent - box.metrics.descent) / 2 + (box.pressed ? 1 : 0);
  XDrawString(d, box.button, box.gc, labelX, labelY, label.data(), static_cast<int>(label.size()));
  XFlush(d);
}

void handleEvent(Box& box, XEvent& event) {
  switch (event.type) {
    case Expose:
      if (event.xexpose.count == 0) draw(box);
      break;
    case KeyPress: {
      const KeySym keysym = XLookupKeysym(&event.xkey, 0);
      if (keysym == XK_Return || keysym == XK_KP_Enter || keysym == XK_Escape) box.done = true;
      break;
    }
    case ButtonPress:
      if (event.xbutton.window == box.button && event.xbutton.button == Button1) {
        box.pressed = true;
        draw(box);
      }
      break;
    case ButtonRelease:
      if (box.pressed && event.xbutton.button == Button1) {
        box.pressed = false;
        const bool inside = event.xbutton.window == box.button && event.xbutton.x >= 0 &&
                            event.xbutton.y >= 0 && event.xbutton.x < kButtonWidth &&
                            event.xbutton.y < kButtonHeight;
        if (inside)
          box.done = true;
        else
          draw(box);
      }
      break;
    case ClientMessage:
      if (event.xclient.message_type == atoms().WM_PROTOCOLS &&
          static_cast<Atom>(event.xclient.data.l[0]) == atoms().WM_DELETE_WINDOW) {
        box.done = true;  // a box with OK alone answers IDOK when closed
      }
      break;
    default:
      break;
  }
}

Bool isForBox(Display*, XEvent* event, XPointer arg) {
  const Box* box = reinterpret_cast<const Box*>(arg);
  return event->xany.window == box->window || event->xany.window == box->button;
}

void focusBox(Box& box) {
  if (windowManagerRunning() && windowManagerSupports(atoms().NET_ACTIVE_WINDOW)) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = box.window;
    event.xclient.message_type = atoms().NET_ACTIVE_WINDOW;
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;  // from an application
    XSendEvent(box.display, root(), False, SubstructureNotifyMask | SubstructureRedirectMask,
               &event);
  } else {
    XSetInputFocus(box.display, box.window, RevertToParent, CurrentTime);
  }
  XFlush(box.display);
}

void runBox(Display* d, HWND owner, const std::string& text, const std::string& caption) {
  Box box;
  box.display = d;
  box.font = XLoadQueryFont(d, "fixed");
  box.metrics = measureFont(box.font);
  box.layout =
      msgbox::layoutBox(text, box.metrics, DisplayWidth(d, screen()), DisplayHeight(d, screen()));
  const msgbox::Layout& layout = box.layout;
  const int x = layout.x, y = layout.y, width = layout.width, height = layout.height;

  XColor face{};
  face.red = face.green = face.blue = 0xF0F0;
  const Colormap colormap = DefaultColormap(d, screen());
  const unsigned long background =
      XAllocColor(d, colormap, &face) ? face.pixel : WhitePixel(d, screen());
  XSetWindowAttributes attributes{};
  attributes.background_pixel = background;
  attributes.border_pixel = BlackPixel(d, screen());
  attributes.event_mask = ExposureMask | KeyPressMask | StructureNotifyMask | FocusChangeMask;
  box.window =
      XCreateWindow(d, root(), x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                    CopyFromParent, InputOutput, CopyFromParent,
                    CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
  attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask;
  box.button = XCreateWindow(d, box.window, layout.buttonX, layout.buttonY, kButtonWidth,
                             kButtonHeight, 1, CopyFromParent, InputOutput, CopyFromParent,
                             CWBackPixel | CWBorderPixel | CWEventMask, &attributes);

  const Atoms& a = atoms();
  XStoreName(d, box.window, caption.c_str());
  XChangeProperty(d, box.window, a.NET_WM_NAME, a.UTF8_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(caption.data()),
                  static_cast<int>(caption.size()));
  XClassHint classHint;
  char name[] = "orlumen";
  char className[] = "MessageBox";
  classHint.res_name = name;
  classHint.res_class = className;
  XSetClassHint(d, box.window, &classHint);
  Atom protocols[1] = {a.WM_DELETE_WINDOW};
  XSetWMProtocols(d, box.window, protocols, 1);
  XChangeProperty(d, box.window, a.NET_WM_WINDOW_TYPE, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&a.NET_WM_WINDOW_TYPE_DIALOG), 1);
  if (const ::Window ownerWindow = xwindow(owner)) XSetTransientForHint(d, box.window, ownerWindow);
  if (XSizeHints* hints = XAllocSizeHints()) {
    hints->flags = USPosition | PPosition | PMinSize | PMaxSize;
    hints->x = x, hints->y = y;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(d, box.window, hints);
    XFree(hints);
  }
  if (XWMHints* hints = XAllocWMHints()) {
    hints->flags = InputHint | StateHint;
    hints->input = True;
    hints->initial_state = NormalState;
    XSetWMHints(d, box.window, hints);
    XFree(hints);
  }
  XGCValues values{};
  values.foreground = BlackPixel(d, screen());
  values.background = background;
  unsigned long mask = GCForeground | GCBackground;
  if (box.font) {
    values.font = box.font->fid;
    mask |= GCFont;
  }
  box.gc = XCreateGC(d, box.window, mask, &values);

  XMapWindow(d, box.button);
  XMapRaised(d, box.window);
  waitForEvent(box.window, MapNotify, 1000);
  focusBox(box);

  while (!box.done) {
    XEvent event;
    if (XCheckIfEvent(d, &event, isForBox, reinterpret_cast<XPointer>(&box))) {
      handleEvent(box, event);
    } else {
      pollConnection(-1);  // XCheckIfEvent has read all that had arrived
    }
  }

  XFreeGC(d, box.gc);
  XDestroyWindow(d, box.window);
  if (box.font) XFreeFont(d, box.font);
  XFlush(d);
  // Leave no stale events of the box behind for the program's own loop.
  XEvent stale;
  while (XCheckIfEvent(d, &stale, isForBox, reinterpret_cast<XPointer>(&box))) {
  }
}

}  // namespace
}  // namespace x11

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT) {
  const std::string body = text ? text : "";
  const std::string title = caption ? caption : "Error";
  std::fprintf(stderr, "%s: %s\n", title.c_str(), body.c_str());
  std::fflush(stderr);
  if (Display* d = x11::display()) x11::runBox(d, owner, body, title);
  return IDOK;
}
