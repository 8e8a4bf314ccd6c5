// gdi32: pixel formats and the buffer swap; the device capabilities and rectangular regions a
// program may ask for.
#pragma once

#include "win32_types.h"

// GetDeviceCaps
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define LOGPIXELSX 88
#define LOGPIXELSY 90

extern "C" {

int WINAPI ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* descriptor);
BOOL WINAPI SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* descriptor);
int WINAPI GetPixelFormat(HDC hdc);
int WINAPI DescribePixelFormat(HDC hdc, int format, UINT bytes, PIXELFORMATDESCRIPTOR* descriptor);
BOOL WINAPI SwapBuffers(HDC hdc);

int WINAPI GetDeviceCaps(HDC hdc, int index);
HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom);
BOOL WINAPI DeleteObject(HGDIOBJ object);

}  // extern "C"
