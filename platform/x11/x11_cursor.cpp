// The cursor's shape: LoadCursorA's system cursors as the X server's own (font) cursors,
// SetCursor, ShowCursor's display count, and WM_SETCURSOR.
//
// Windows keeps one cursor for the program and shows it wherever the pointer is over the
// program's windows; X keeps one per window. The cursor set last (or the invisible one, when
// SetCursor was given null or the display count is below 0) is therefore defined on every window
// of the program, and on each new one (a GL child window shows its parent's).
//
// On a server with XFixes each cursor carries the name of its X font cursor ("left_ptr", "xterm",
// "hand2", ...; the invisible one "none").
// clang-format off
#include "platform/x11/x11_pointer.h"  // first: x11_internal.h orders the Win32 and X11 headers
// clang-format on

#include <X11/Xlib.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>

#include <cstdint>

namespace x11 {
namespace {

struct SystemCursor {
  WORD id;
  unsigned int shape;  // X font cursor
  const char* name;    // the cursor's name on the server (XFixes), the font cursor's own
  ::Cursor xcursor;    // made on first use
};

// The X font cursor nearest to each of Windows' system cursors.
SystemCursor systemCursors[] = {
    {32512, XC_left_ptr, "left_ptr", 0},                        // IDC_ARROW
    {32513, XC_xterm, "xterm", 0},                              // IDC_IBEAM
    {32514, XC_watch, "watch", 0},                              // IDC_WAIT
    {32515, XC_crosshair, "crosshair", 0},                      // IDC_CROSS
    {32516, XC_sb_up_arrow, "sb_up_arrow", 0},                  // IDC_UPARROW
    {32642, XC_bottom_right_corner, "bottom_right_corner", 0},  // IDC_SIZENWSE
    {32643, XC_bottom_left_corner, "bottom_left_corner", 0},    // IDC_SIZENESW
    {32644, XC_sb_h_double_arrow, "sb_h_double_arrow", 0},      // IDC_SIZEWE
    {32645, XC_sb_v_double_arrow, "sb_v_double_arrow", 0},      // IDC_SIZENS
    {32646, XC_fleur, "fleur", 0},                              // IDC_SIZEALL
    {32648, XC_X_cursor, "X_cursor", 0},                        // IDC_NO
    {32649, XC_hand2, "hand2", 0},                              // IDC_HAND
    {32650, XC_watch, "watch", 0},                              // IDC_APPSTARTING
    {32651, XC_question_arrow, "question_arrow", 0},            // IDC_HELP
};

// Names the cursor on the server where it has XFixes, so that whoever looks at the screen can
// tell the cursors apart by name.
void nameCursor(Display* d, ::Cursor cursor, const char* name) {
  int event = 0, error = 0;
  if (XFixesQueryExtension(d, &event, &error)) XFixesSetCursorName(d, cursor, name);
}

struct CursorState {
  // SetCursor's (null: no cursor); the arrow before the program sets one.
  HCURSOR current = reinterpret_cast<HCURSOR>(&systemCursors[0]);
  bool everSet = false;  // until the program sets one, the windows keep the server's
  int displayCount = 0;  // ShowCursor's; the cursor shows while it is 0 or more
  ::Cursor invisible = 0;
};

CursorState& cursors() {
  static CursorState c;
  return c;
}

SystemCursor* systemCursor(HCURSOR cursor) {
  for (SystemCursor& c : systemCursors) {
    if (reinterpret_cast<HCURSOR>(&c) == cursor) return &c;
  }
  return nullptr;
}

::Cursor invisibleCursor(Display* d) {
  CursorState& s = cursors();
  if (s.invisible) return s.invisible;
  static const char empty[8] = {};
  const Pixmap pixmap = XCreateBitmapFromData(d, root(), empty, 8, 8);
  XColor black{};
  s.invisible = XCreatePixmapCursor(d, pixmap, pixmap, &black, &black, 0, 0);
  XFreePixmap(d, pixmap);
  nameCursor(d, s.invisible, "none");
  return s.invisible;
}

::Cursor xcursorFor(Display* d) {
  CursorState& s = cursors();
  SystemCursor* c = systemCursor(s.current);
  if (!c || s.displayCount < 0) return invisibleCursor(d);
  if (!c->xcursor) {
    c->xcursor = XCreateFontCursor(d, c->shape);
    nameCursor(d, c->xcursor, c->name);
  }
  return c->xcursor;
}

void defineOn(Display* d, const WindowRecord& w, ::Cursor cursor) {
  if (w.xwindow) XDefineCursor(d, w.xwindow, cursor);
}

void applyEverywhere() {
  Display* d = display();
  if (!d) return;
  const ::Cursor cursor = xcursorFor(d);
  for (const auto& w : windows()) defineOn(d, *w, cursor);
  XFlush(d);
}

bool isMouseMessage(UINT msg) {
  return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL &&
          msg != WM_MOUSEHWHEEL);
}

}  // namespace

void applyCursor(WindowRecord& w) {
  Display* d = display();
  if (d && cursors().everSet) defineOn(d, w, xcursorFor(d));
}

void beforeMouseMessage(const MSG& msg) {
  if (!msg.hwnd || !isMouseMessage(msg.message) || captureWindow()) return;
  sendToWindow(msg.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(msg.hwnd),
               MAKELPARAM(HTCLIENT, msg.message));
}

LRESULT defaultSetCursor(HWND hwnd, LPARAM lParam) {
  if (LOWORD(lParam) != HTCLIENT) return FALSE;
  WindowRecord* w = findWindow(hwnd);
  const HCURSOR cursor = w && w->windowClass ? w->windowClass->description.hCursor : nullptr;
  if (!cursor) return FALSE;
  SetCursor(cursor);
  return TRUE;
}

}  // namespace x11

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
  // The program has no cursor resources of its own; the system's are by number.
  const auto id = reinterpret_cast<std::uintptr_t>(name);
  if (!instance && id <= 0xFFFF) {
    for (x11::SystemCursor& c : x11::systemCursors) {
      if (c.id == id) return reinterpret_cast<HCURSOR>(&c);
    }
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  x11::CursorState& s = x11::cursors();
  const HCURSOR previous = s.current;
  if (cursor && !x11::systemCursor(cursor)) return previous;  // not a cursor: nothing changes
  const bool changed = !s.everSet || cursor != previous;
  s.current = cursor;
  s.everSet = true;
  if (changed) x11::applyEverywhere();
  return previous;
}

HCURSOR WINAPI GetCursor(void) { return x11::cursors().current; }

int WINAPI ShowCursor(BOOL show) {
  x11::CursorState& s = x11::cursors();
  const bool wasShown = s.displayCount >= 0;
  s.displayCount += show ? 1 : -1;
  if ((s.displayCount >= 0) != wasShown) {
    s.everSet = true;
    x11::applyEverywhere();
  }
  return s.displayCount;
}
