// WGL_ARB_multisample: choosing a multisampled (or coverage-sampled) pixel format under a dummy
// window, before the application window's pixel format is set.
#pragma once

#include "platform/win32.h"

#define WGL_NUMBER_PIXEL_FORMATS_ARB 0x2000
#define WGL_DRAW_TO_WINDOW_ARB 0x2001
#define WGL_ACCELERATION_ARB 0x2003
#define WGL_SUPPORT_OPENGL_ARB 0x2010
#define WGL_DOUBLE_BUFFER_ARB 0x2011
#define WGL_PIXEL_TYPE_ARB 0x2013
#define WGL_COLOR_BITS_ARB 0x2014
#define WGL_ALPHA_BITS_ARB 0x201B
#define WGL_DEPTH_BITS_ARB 0x2022
#define WGL_STENCIL_BITS_ARB 0x2023
#define WGL_FULL_ACCELERATION_ARB 0x2027
#define WGL_TYPE_RGBA_ARB 0x202B
#define WGL_SAMPLE_BUFFERS_ARB 0x2041
#define WGL_SAMPLES_ARB 0x2042
#define WGL_COVERAGE_SAMPLES_NV 0x2042
#define WGL_COLOR_SAMPLES_NV 0x20B9

// pixelFormat becomes the strongest coverage-sampled or multisampled format offered, or 0.
void chooseBestMultisamplePixelFormat(int& pixelFormat);
// pixelFormat becomes a format with the requested sample count (for coverage sampling, of its
// colour-sample class), or 0.
void chooseMultisamplePixelFormat(int samples, int& pixelFormat);

// True when name occurs anywhere in the OpenGL or WGL extension string, read at the first call
// under the current context and kept.
bool isExtensionListed(const char* name);

BOOL wglChoosePixelFormatARB(HDC hdc, const int* attribIList, const FLOAT* attribFList,
                             UINT maxFormats, int* formats, UINT* numFormats);
