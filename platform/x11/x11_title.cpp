// The window's text, as the window manager shows it. As on Windows, SetWindowTextA and
// GetWindowTextA send WM_SETTEXT and WM_GETTEXT, which the window's procedure sees and the default
// window procedure carries out.
//
// The program's text is bytes in its code page. Text that is valid UTF-8 is taken as UTF-8 (what a
// Linux program writes, and Windows' own code page 65001); any other text as Latin-1. WM_NAME gets
// it as the ICCCM asks (STRING where Latin-1 holds it, else COMPOUND_TEXT), _NET_WM_NAME as UTF-8.
// clang-format off
#include "platform/x11/x11_title.h"  // first: x11_internal.h orders the Win32 and X11 headers
// clang-format on

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>

namespace x11 {
namespace {

bool isUtf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    int more = 0;
    std::uint32_t point = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      more = 1, point = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      more = 2, point = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      more = 3, point = c & 0x07;
    } else {
      return false;
    }
    if (i + static_cast<std::size_t>(more) >= text.size()) return false;  // cut short
    for (int k = 1; k <= more; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return false;
      point = (point << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and points past Unicode are not UTF-8.
    static const std::uint32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
    if (point < kLeast[more] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
      return false;
    }
    i += static_cast<std::size_t>(more) + 1;
  }
  return true;
}

std::string latin1ToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (unsigned char c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

void applyTitle(WindowRecord& w) {
  Display* d = display();
  if (!d || !w.xwindow) return;
  const std::string utf8 = isUtf8(w.title) ? w.title : latin1ToUtf8(w.title);
  char* list[1] = {const_cast<char*>(utf8.c_str())};
  XTextProperty property{};
  if (Xutf8TextListToTextProperty(d, list, 1, XStdICCTextStyle, &property) >= Success) {
    XSetWMName(d, w.xwindow, &property);
    XFree(property.value);
  }
  XChangeProperty(d, w.xwindow, atoms().NET_WM_NAME, atoms().UTF8_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()),
                  static_cast<int>(utf8.size()));
  XFlush(d);
}

LRESULT defaultSetText(HWND hwnd, LPCSTR text) {
  WindowRecord* w = findWindow(hwnd);
  if (!w) return FALSE;
  w->title = text ? text : "";
  applyTitle(*w);
  return TRUE;
}

LRESULT defaultGetText(HWND hwnd, WPARAM size, LPSTR buffer) {
  WindowRecord* w = findWindow(hwnd);
  if (!w || !buffer || size == 0) return 0;
  const std::size_t count = std::min<std::size_t>(w->title.size(), size - 1);
  std::memcpy(buffer, w->title.data(), count);
  buffer[count] = '\0';
  return static_cast<LRESULT>(count);
}

LRESULT defaultGetTextLength(HWND hwnd) {
  WindowRecord* w = findWindow(hwnd);
  return w ? static_cast<LRESULT>(w->title.size()) : 0;
}

}  // namespace x11

BOOL WINAPI SetWindowTextA(HWND hwnd, LPCSTR text) {
  if (!x11::windowForCall(hwnd)) return FALSE;
  return x11::sendToWindow(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int WINAPI GetWindowTextA(HWND hwnd, LPSTR text, int size) {
  if (text && size > 0) text[0] = '\0';
  if (!x11::windowForCall(hwnd) || !text || size <= 0) return 0;
  return static_cast<int>(x11::sendToWindow(hwnd, WM_GETTEXT, static_cast<WPARAM>(size),
                                            reinterpret_cast<LPARAM>(text)));
}

int WINAPI GetWindowTextLengthA(HWND hwnd) {
  if (!x11::windowForCall(hwnd)) return 0;
  return static_cast<int>(x11::sendToWindow(hwnd, WM_GETTEXTLENGTH, 0, 0));
}
