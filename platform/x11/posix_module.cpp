// kernel32's modules: the system DLLs whose functions this platform provides load, and
// GetProcAddress finds those functions in them by name, as it would in the DLLs themselves. Any
// other DLL (a game controller's, a newer Windows' helper) is not there: LoadLibraryA fails with
// ERROR_MOD_NOT_FOUND, and the program takes the path it takes on a Windows without it.
//
// The table below is the list of the Win32 functions the platform provides, by DLL; the API
// reference's page of them is checked against it (tests/x11/check_win32_page.py).
#include "platform/x11/posix_module.h"

#include <dlfcn.h>
#include <strings.h>

#include <cstring>
#include <string>

#include "platform/api/dwmapi.h"

namespace {

// The one function type that matches every other, so the casts say nothing of the types.
template <typename Function>
FARPROC entry(Function* function) {
  // A caller has to cast the result back to the function's real type before calling it, because a
  // call through a mismatched function type is undefined.
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

// One row of the lookup in GetProcAddress, which compares both strings exactly. A function is
// therefore found only under the DLL its row names: SwapBuffers is in gdi32 and asking user32 for
// it fails.
struct Export {
  // Spelled as the name in modules, lower case and without the extension. A row that said "USER32"
  // or "user32.dll" would never match.
  const char* dll;
  const char* name;
  FARPROC function;
};

// GetProcAddress scans this from the top, so the order of rows does not affect the result as long
// as no pair of DLL and name occurs twice. Rows for a new DLL also need an entry in modules, since
// a handle can only come from there.
const Export kExports[] = {
    // user32.dll
    {"user32", "RegisterClassExA", entry(&RegisterClassExA)},
    {"user32", "UnregisterClassA", entry(&UnregisterClassA)},
    {"user32", "CreateWindowExA", entry(&CreateWindowExA)},
    {"user32", "DestroyWindow", entry(&DestroyWindow)},
    {"user32", "DefWindowProcA", entry(&DefWindowProcA)},
    {"user32", "IsWindow", entry(&IsWindow)},
    {"user32", "IsWindowVisible", entry(&IsWindowVisible)},
    {"user32", "IsChild", entry(&IsChild)},
    {"user32", "GetParent", entry(&GetParent)},
    {"user32", "CallWindowProcA", entry(&CallWindowProcA)},
    {"user32", "SetWindowTextA", entry(&SetWindowTextA)},
    {"user32", "GetWindowTextA", entry(&GetWindowTextA)},
    {"user32", "GetWindowTextLengthA", entry(&GetWindowTextLengthA)},
    {"user32", "GetWindowLongA", entry(&GetWindowLongA)},
    {"user32", "SetWindowLongA", entry(&SetWindowLongA)},
    {"user32", "GetWindowLongPtrA", entry(&GetWindowLongPtrA)},
    {"user32", "SetWindowLongPtrA", entry(&SetWindowLongPtrA)},
    {"user32", "GetSystemMetrics", entry(&GetSystemMetrics)},
    {"user32", "SystemParametersInfoA", entry(&SystemParametersInfoA)},
    {"user32", "SetRect", entry(&SetRect)},
    {"user32", "AdjustWindowRectEx", entry(&AdjustWindowRectEx)},
    {"user32", "MoveWindow", entry(&MoveWindow)},
    {"user32", "GetClientRect", entry(&GetClientRect)},
    {"user32", "GetWindowRect", entry(&GetWindowRect)},
    {"user32", "SetWindowPos", entry(&SetWindowPos)},
    {"user32", "ShowWindow", entry(&ShowWindow)},
    {"user32", "UpdateWindow", entry(&UpdateWindow)},
    {"user32", "GetForegroundWindow", entry(&GetForegroundWindow)},
    {"user32", "SetForegroundWindow", entry(&SetForegroundWindow)},
    {"user32", "PeekMessageA", entry(&PeekMessageA)},
    {"user32", "GetMessageA", entry(&GetMessageA)},
    {"user32", "TranslateMessage", entry(&TranslateMessage)},
    {"user32", "DispatchMessageA", entry(&DispatchMessageA)},
    {"user32", "WaitMessage", entry(&WaitMessage)},
    {"user32", "PostMessageA", entry(&PostMessageA)},
    {"user32", "SendMessageA", entry(&SendMessageA)},
    {"user32", "PostQuitMessage", entry(&PostQuitMessage)},
    {"user32", "MessageBoxA", entry(&MessageBoxA)},
    {"user32", "LoadIconA", entry(&LoadIconA)},
    {"user32", "LoadCursorA", entry(&LoadCursorA)},
    {"user32", "GetCursorPos", entry(&GetCursorPos)},
    {"user32", "SetCursorPos", entry(&SetCursorPos)},
    {"user32", "ScreenToClient", entry(&ScreenToClient)},
    {"user32", "ClientToScreen", entry(&ClientToScreen)},
    {"user32", "SetCursor", entry(&SetCursor)},
    {"user32", "GetCursor", entry(&GetCursor)},
    {"user32", "ShowCursor", entry(&ShowCursor)},
    {"user32", "ClipCursor", entry(&ClipCursor)},
    {"user32", "GetClipCursor", entry(&GetClipCursor)},
    {"user32", "SetCapture", entry(&SetCapture)},
    {"user32", "ReleaseCapture", entry(&ReleaseCapture)},
    {"user32", "GetCapture", entry(&GetCapture)},
    {"user32", "TrackMouseEvent", entry(&TrackMouseEvent)},
    {"user32", "GetDoubleClickTime", entry(&GetDoubleClickTime)},
    {"user32", "MonitorFromWindow", entry(&MonitorFromWindow)},
    {"user32", "GetMonitorInfoA", entry(&GetMonitorInfoA)},
    {"user32", "SetProcessDPIAware", entry(&SetProcessDPIAware)},
    {"user32", "GetDC", entry(&GetDC)},
    {"user32", "ReleaseDC", entry(&ReleaseDC)},
    {"user32", "GetKeyboardState", entry(&GetKeyboardState)},
    {"user32", "SetKeyboardState", entry(&SetKeyboardState)},
    {"user32", "GetKeyState", entry(&GetKeyState)},
    {"user32", "GetAsyncKeyState", entry(&GetAsyncKeyState)},
    {"user32", "RegisterRawInputDevices", entry(&RegisterRawInputDevices)},
    {"user32", "GetRawInputData", entry(&GetRawInputData)},
    // gdi32.dll
    {"gdi32", "ChoosePixelFormat", entry(&ChoosePixelFormat)},
    {"gdi32", "SetPixelFormat", entry(&SetPixelFormat)},
    {"gdi32", "GetPixelFormat", entry(&GetPixelFormat)},
    {"gdi32", "DescribePixelFormat", entry(&DescribePixelFormat)},
    {"gdi32", "SwapBuffers", entry(&SwapBuffers)},
    {"gdi32", "GetDeviceCaps", entry(&GetDeviceCaps)},
    {"gdi32", "CreateRectRgn", entry(&CreateRectRgn)},
    {"gdi32", "DeleteObject", entry(&DeleteObject)},
    // kernel32.dll
    {"kernel32", "GetModuleHandleA", entry(&GetModuleHandleA)},
    {"kernel32", "LoadLibraryA", entry(&LoadLibraryA)},
    {"kernel32", "GetProcAddress", entry(&GetProcAddress)},
    {"kernel32", "FreeLibrary", entry(&FreeLibrary)},
    {"kernel32", "VerSetConditionMask", entry(&VerSetConditionMask)},
    {"kernel32", "QueryPerformanceFrequency", entry(&QueryPerformanceFrequency)},
    {"kernel32", "QueryPerformanceCounter", entry(&QueryPerformanceCounter)},
    {"kernel32", "GetVersionExA", entry(&GetVersionExA)},
    {"kernel32", "GetLastError", entry(&GetLastError)},
    {"kernel32", "SetLastError", entry(&SetLastError)},
    {"kernel32", "Sleep", entry(&Sleep)},
    {"kernel32", "CreateFileA", entry(&CreateFileA)},
    {"kernel32", "GetFileAttributesA", entry(&GetFileAttributesA)},
    {"kernel32", "GetFileType", entry(&GetFileType)},
    {"kernel32", "GetFileSizeEx", entry(&GetFileSizeEx)},
    {"kernel32", "ReadFile", entry(&ReadFile)},
    {"kernel32", "CloseHandle", entry(&CloseHandle)},
    {"kernel32", "GlobalAlloc", entry(&GlobalAlloc)},
    {"kernel32", "GlobalLock", entry(&GlobalLock)},
    {"kernel32", "GlobalUnlock", entry(&GlobalUnlock)},
    {"kernel32", "GlobalSize", entry(&GlobalSize)},
    {"kernel32", "GlobalFree", entry(&GlobalFree)},
    // opengl32.dll
    {"opengl32", "wglCreateContext", entry(&wglCreateContext)},
    {"opengl32", "wglDeleteContext", entry(&wglDeleteContext)},
    {"opengl32", "wglMakeCurrent", entry(&wglMakeCurrent)},
    {"opengl32", "wglGetCurrentContext", entry(&wglGetCurrentContext)},
    {"opengl32", "wglGetCurrentDC", entry(&wglGetCurrentDC)},
    {"opengl32", "wglGetProcAddress", entry(&wglGetProcAddress)},
    // dwmapi.dll
    {"dwmapi", "DwmIsCompositionEnabled", entry(&DwmIsCompositionEnabled)},
    {"dwmapi", "DwmGetColorizationColor", entry(&DwmGetColorizationColor)},
    {"dwmapi", "DwmEnableBlurBehindWindow", entry(&DwmEnableBlurBehindWindow)},
};

// The address of one of these is the HMODULE the program holds, so the objects must keep their
// place for the life of the process.
struct Module {
  // Lower case and without the extension: findModule compares it ignoring case, but GetProcAddress
  // compares it with the table's dll strings exactly.
  const char* name;
  int loads;  // LoadLibraryA calls not yet matched by FreeLibrary
};

// A fixed array, so each load of one DLL gives the same handle and moduleOf can recognise a handle
// by comparing addresses. It is not const because the load counts change.
Module modules[] = {{"kernel32", 0}, {"user32", 0}, {"gdi32", 0}, {"opengl32", 0}, {"dwmapi", 0}};

// "user32", "USER32.DLL", "C:\\Windows\\System32\\user32.dll" all name user32.
Module* findModule(LPCSTR fileName) {
  // A std::string cannot be built from null. LoadLibraryA reports this case like an unknown DLL.
  if (!fileName) return nullptr;
  std::string name = fileName;
  // Either kind of slash ends the directory part, and the directory itself is ignored. A path that
  // ends in a slash leaves an empty name, which matches no module.
  const auto slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  // The length test keeps the offset from going below the start. For "user32.dll", ten characters,
  // the comparison starts at index 6 and the name is cut to "user32". Only one suffix goes, so
  // "user32.dll.dll" is not found.
  if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".dll") == 0) {
    name.resize(name.size() - 4);
  }
  for (Module& m : modules) {
    if (strcasecmp(m.name, name.c_str()) == 0) return &m;
  }
  return nullptr;
}

// The handle is compared and not dereferenced until it proves to be one of ours, so a null or
// foreign value gives null here and an invalid handle error in the callers.
Module* moduleOf(HMODULE handle) {
  for (Module& m : modules) {
    if (reinterpret_cast<HMODULE>(&m) == handle) return &m;
  }
  return nullptr;
}

}  // namespace

namespace posix {

// The same lookup as LoadLibraryA, but it neither counts a load nor sets the last error when the
// name is unknown.
HMODULE systemModule(LPCSTR fileName) { return reinterpret_cast<HMODULE>(findModule(fileName)); }

}  // namespace posix

// Nothing is opened from disk: the name is looked up among the fixed modules. Loading "user32" and
// then "USER32.DLL" gives the same handle twice and a count of 2.
HMODULE WINAPI LoadLibraryA(LPCSTR fileName) {
  Module* m = findModule(fileName);
  if (!m) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  ++m->loads;
  return reinterpret_cast<HMODULE>(m);
}

// Any valid handle succeeds, even with no load outstanding: after two loads, three calls take the
// count through 1, 0 and 0 and each returns TRUE. The handle still works in GetProcAddress
// afterwards.
BOOL WINAPI FreeLibrary(HMODULE module) {
  Module* m = moduleOf(module);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A system DLL stays: the program's own code is in it.
  if (m->loads > 0) --m->loads;
  return TRUE;
}

// The handle is checked first, then the table is searched, then for opengl32 alone the libraries
// already in the process. A failure at either stage of the search ends in the same error.
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName) {
  const Module* m = moduleOf(module);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // By name only: these DLLs' ordinals are Windows' own business.
  if (procName && reinterpret_cast<std::uintptr_t>(procName) > 0xFFFF) {
    // Names are case-sensitive here, unlike those of the DLLs in findModule.
    for (const Export& e : kExports) {
      if (std::strcmp(e.dll, m->name) == 0 && std::strcmp(e.name, procName) == 0) return e.function;
    }
    // opengl32 also exports OpenGL 1.1, which the system's libGL provides here.
    if (std::strcmp(m->name, "opengl32") == 0 && std::strncmp(procName, "gl", 2) == 0) {
      // RTLD_DEFAULT searches the process's global symbols, so the test for the "gl" prefix before
      // it keeps most unrelated names from being looked up. A null result falls through to the
      // error below.
      if (void* symbol = dlsym(RTLD_DEFAULT, procName)) {
        return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(symbol));
      }
    }
  }
  // Null names and ordinals arrive here too: ordinal 17 comes as the pointer value 17, which is
  // not above 0xFFFF and so skips both searches.
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}
