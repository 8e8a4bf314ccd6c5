/* Prints what Windows made of the executable's application manifest, one "key value" line each:
 * the DPI settings it read from the manifest, the thread's DPI awareness, the system DPI, the
 * screen size GetSystemMetrics reports, the version GetVersionExA reports, and the comctl32.dll
 * that LoadLibraryA finds. Built twice, with the program's manifest and without one. */
#include <windows.h>
#include <stdio.h>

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

int main(void) {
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
    printf("per_monitor_v2 %d\n",
           AreDpiAwarenessContextsEqual(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) ? 1
                                                                                              : 0);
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
  return 0;
}
