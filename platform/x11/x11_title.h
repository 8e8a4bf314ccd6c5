// The window's text: what SetWindowTextA, GetWindowTextA and the default handling of WM_SETTEXT,
// WM_GETTEXT and WM_GETTEXTLENGTH share with window creation.
#pragma once

#include "platform/x11/x11_internal.h"

namespace x11 {

// Tells the window manager the record's title: WM_NAME and _NET_WM_NAME.
void applyTitle(WindowRecord& w);

// The default window procedure's part (DefWindowProcA).
LRESULT defaultSetText(HWND hwnd, LPCSTR text);
LRESULT defaultGetText(HWND hwnd, WPARAM size, LPSTR buffer);
LRESULT defaultGetTextLength(HWND hwnd);

}  // namespace x11
