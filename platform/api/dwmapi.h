// dwmapi: the desktop window manager's composition. There is none here, as on a Windows desktop
// with composition off: programs take the path they take without it.
#pragma once

#include "win32_types.h"

typedef struct _DWM_BLURBEHIND {
  DWORD dwFlags;
  BOOL fEnable;
  HRGN hRgnBlur;
  BOOL fTransitionOnMaximized;
} DWM_BLURBEHIND, *PDWM_BLURBEHIND;

#define DWM_BB_ENABLE 0x00000001
#define DWM_BB_BLURREGION 0x00000002
#define DWM_BB_TRANSITIONONMAXIMIZED 0x00000004

#define DWM_E_COMPOSITIONDISABLED ((HRESULT)0x80263001L)

extern "C" {

HRESULT WINAPI DwmIsCompositionEnabled(BOOL* enabled);
HRESULT WINAPI DwmGetColorizationColor(DWORD* colorization, BOOL* opaqueBlend);
HRESULT WINAPI DwmEnableBlurBehindWindow(HWND hwnd, const DWM_BLURBEHIND* blurBehind);

}  // extern "C"
