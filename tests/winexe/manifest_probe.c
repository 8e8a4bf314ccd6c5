/* Prints what Windows made of the executable's application manifest, one "key value" line each:
 * the DPI settings it read from the manifest, the thread's DPI awareness, the system DPI, the
 * screen size GetSystemMetrics reports, the version GetVersionExA reports, and the comctl32.dll
 * that LoadLibraryA finds. Built twice, with the program's manifest and without one.
 *
 *   manifest_probe [EXE]    with EXE, also the icons the shell finds in it, as Explorer asks */
#include <stdio.h>
#include <windows.h>

#ifdef _MSC_VER
/* GetVersionExA is deprecated: what it reports is the point here. */
#pragma warning(disable : 4996)
#endif

/* A setting of the process's own manifest as Windows parsed it, or "none". */
static void printSetting(const char* key, const wchar_t* ns, const wchar_t* name) {
  wchar_t value[128];
  SIZE_T length = 0;
  if (QueryActCtxSettingsW(0, NULL, ns, name, value, sizeof(value) / sizeof(value[0]), &length)) {
    printf("%s %ls\n", key, value);
  } else {
    printf("%s none\n", key);
  }
}

/* The number of icon groups in exe, and the size of the large icon the shell takes from the first
 * one (SM_CXICON: 32 pixels at 96 DPI, 48 at 144 for a DPI-aware process). */
static void printShellIcons(const char* exe) {
  HICON large = NULL;
  ICONINFO info;
  BITMAP bitmap;
  printf("shell_icons %u\n", ExtractIconExA(exe, -1, NULL, NULL, 0));
  if (ExtractIconExA(exe, 0, &large, NULL, 1) == 1 && large && GetIconInfo(large, &info)) {
    GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
    printf("shell_icon_large %ldx%ld\n", bitmap.bmWidth, bitmap.bmHeight);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(large);
  } else {
    printf("shell_icon_large none\n");
  }
}

int main(int argc, char** argv) {
  DPI_AWARENESS_CONTEXT context = GetThreadDpiAwarenessContext();
  OSVERSIONINFOA version;
  HMODULE comctl32;
  char path[MAX_PATH];

  printSetting("manifest_dpiAwareness", L"http://schemas.microsoft.com/SMI/2016/WindowsSettings",
               L"dpiAwareness");
  printSetting("manifest_dpiAware", L"http://schemas.microsoft.com/SMI/2005/WindowsSettings",
               L"dpiAware");
  printf("dpi_awareness %d\n", (int)GetAwarenessFromDpiAwarenessContext(context));
  /* Windows 10 1703 and later know the per-monitor v2 context; older systems do not. */
  if (IsValidDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) {
    printf(
        "per_monitor_v2 %d\n",
        AreDpiAwarenessContextsEqual(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) ? 1 : 0);
  } else {
    printf("per_monitor_v2 unknown\n");
  }
  printf("system_dpi %u\n", GetDpiForSystem());
  printf("screen %dx%d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  version.dwOSVersionInfoSize = sizeof(version);
  if (GetVersionExA(&version)) {
    printf("windows %lu.%lu\n", version.dwMajorVersion, version.dwMinorVersion);
  }
  comctl32 = LoadLibraryA("comctl32.dll");
  if (comctl32 && GetModuleFileNameA(comctl32, path, sizeof(path))) {
    printf("comctl32 %s\n", path);
  } else {
    printf("comctl32 none\n");
  }
  if (argc > 1) printShellIcons(argv[1]);
  return 0;
}
