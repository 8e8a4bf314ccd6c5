// dwmapi: no desktop window manager composes the windows here, so the functions answer as on a
// Windows desktop with composition off. A program then draws as it does there: opaque, with no
// blur behind its window.
#include "platform/api/dwmapi.h"
#include "platform/win32.h"

HRESULT WINAPI DwmIsCompositionEnabled(BOOL* enabled) {
  if (!enabled) return E_INVALIDARG;
  *enabled = FALSE;
  return S_OK;
}

HRESULT WINAPI DwmGetColorizationColor(DWORD* colorization, BOOL* opaqueBlend) {
  if (!colorization || !opaqueBlend) return E_INVALIDARG;
  return DWM_E_COMPOSITIONDISABLED;
}

HRESULT WINAPI DwmEnableBlurBehindWindow(HWND hwnd, const DWM_BLURBEHIND* blurBehind) {
  if (!blurBehind || !IsWindow(hwnd)) return E_INVALIDARG;
  return DWM_E_COMPOSITIONDISABLED;
}
