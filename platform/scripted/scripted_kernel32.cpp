// kernel32: the module handle, the performance counter, the OS version, the last error and
// reading files (real ones, through the system); and the parsed command line of the process
// start-up code.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/scripted/scripted_internal.h"

using namespace script;
using namespace script::detail;

namespace {

const HMODULE kModule = reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x400000));

// An array rather than a literal, because __argv hands it out as a writable char*.
char g_programName[] = "scripted";

// A file handle is its descriptor plus one; only the descriptors in openFiles are valid.
int openDescriptor(HANDLE file) {
  // As a signed value INVALID_HANDLE_VALUE is -1, so the first test turns it away together with
  // NULL; the upper bound keeps the narrowing to int lossless.
  const auto value = reinterpret_cast<std::intptr_t>(file);
  if (value <= 0 || value > INT_MAX) return -1;
  const int fd = static_cast<int>(value - 1);
  // The lookup refuses handles that CloseHandle has already dropped and descriptors the process
  // opened in some other way: handle 4 is good only while descriptor 3 is in the table.
  return state().openFiles.count(fd) ? fd : -1;
}
char* g_arguments[] = {g_programName, nullptr};

}  // namespace

namespace script {

// Moves the clock between queries. With lastCounter at 100, a step of 10 and an advance of 50, the
// next query gives 160, unless a scripted value is waiting, which replaces the sum.
void advanceCounter(std::int64_t ticks) { state().lastCounter += ticks; }

}  // namespace script

extern "C" {

int __argc = 1;
char** __argv = g_arguments;

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
  CallScope call("GetModuleHandleA", "%s", moduleName ? moduleName : "NULL");
  // Only the program itself, asked for with a null name, has a module here; a lookup by name finds
  // nothing.
  if (call.fails() || moduleName) return NULL;
  return kModule;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  CallScope call("QueryPerformanceFrequency", "%s", "");
  if (call.fails() || !frequency) return FALSE;
  frequency->QuadPart = current().counterFrequency;
  call.result("%lld", static_cast<long long>(frequency->QuadPart));
  return TRUE;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* counter) {
  CallScope call("QueryPerformanceCounter", "%s", "");
  if (call.fails() || !counter) return FALSE;
  State& s = state();
  // Scripted values are used up first, one for each query that succeeds; later queries count on
  // from the last one. Values 100 and 200 with a step of 10 give 100, 200, 210, 220.
  if (!s.script.counterValues.empty()) {
    s.lastCounter = s.script.counterValues.front();
    s.script.counterValues.pop_front();
  } else {
    s.lastCounter += s.script.counterStep;
  }
  counter->QuadPart = s.lastCounter;
  call.result("%lld", static_cast<long long>(counter->QuadPart));
  return TRUE;
}

BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA versionInfo) {
  CallScope call("GetVersionExA", "%u", versionInfo ? versionInfo->dwOSVersionInfoSize : 0u);
  if (call.fails() || !versionInfo) return FALSE;
  // The caller has to fill in the size before the call, as on Windows. The match is exact, so the
  // longer OSVERSIONINFOEXA is refused too.
  if (versionInfo->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
    state().lastError = ERROR_INSUFFICIENT_BUFFER;
    return FALSE;
  }
  versionInfo->dwMajorVersion = current().osMajorVersion;
  versionInfo->dwMinorVersion = current().osMinorVersion;
  versionInfo->dwBuildNumber = 9200;
  versionInfo->dwPlatformId = 2;  // VER_PLATFORM_WIN32_NT
  std::memset(versionInfo->szCSDVersion, 0, sizeof(versionInfo->szCSDVersion));
  call.result("%u.%u", versionInfo->dwMajorVersion, versionInfo->dwMinorVersion);
  return TRUE;
}

// Opens no CallScope, so reading or setting the error is neither recorded nor counted and cannot
// be made to fail.
DWORD WINAPI GetLastError(void) { return state().lastError; }

void WINAPI SetLastError(DWORD errorCode) { state().lastError = errorCode; }

// Returns at once and leaves the performance counter alone; a loop that waits for a time gets
// there through its counter queries or advanceCounter.
void WINAPI Sleep(DWORD milliseconds) { CallScope call("Sleep", "%u", milliseconds); }

HANDLE WINAPI CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                          LPSECURITY_ATTRIBUTES, DWORD creationDisposition, DWORD, HANDLE) {
  std::string path = fileName ? fileName : "";
  // The system needs forward slashes. The converted path is also the one recorded, stored in
  // openFiles and reported by held().
  std::replace(path.begin(), path.end(), '\\', '/');
  CallScope call("CreateFileA", "%s, 0x%x, %u, %u", fileName ? path.c_str() : "NULL", desiredAccess,
                 shareMode, creationDisposition);
  // A scripted failure is a denied access, the failure of a file that exists.
  if (call.fails()) {
    state().lastError = ERROR_ACCESS_DENIED;
    return INVALID_HANDLE_VALUE;
  }
  // Compared for equality, so a request for GENERIC_READ together with GENERIC_WRITE is refused as
  // well.
  if (!fileName || desiredAccess != GENERIC_READ || creationDisposition != OPEN_EXISTING) {
    state().lastError = ERROR_INVALID_PARAMETER;
    return INVALID_HANDLE_VALUE;
  }
  // O_NONBLOCK keeps the open of a pipe without a writer from hanging, and O_NOCTTY keeps a
  // terminal from becoming the controlling one.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  struct stat status;
  // A read-only open succeeds on a directory, which a plain CreateFileA on Windows refuses, so the
  // kind is checked afterwards and the descriptor given back.
  if (fd >= 0 && (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode))) {
    close(fd);
    state().lastError = ERROR_ACCESS_DENIED;
    return INVALID_HANDLE_VALUE;
  }
  if (fd < 0) {
    // errno is still the one from open: for a negative descriptor the check above stops before
    // fstat.
    state().lastError = errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
    call.result("not opened");
    return INVALID_HANDLE_VALUE;
  }
  state().openFiles[fd] = path;
  state().lastOpenedPath = path;
  // The added one keeps descriptor 0 from becoming a NULL handle.
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd) + 1);
}

DWORD WINAPI GetFileAttributesA(LPCSTR fileName) {
  std::string path = fileName ? fileName : "";
  std::replace(path.begin(), path.end(), '\\', '/');
  CallScope call("GetFileAttributesA", "%s", fileName ? path.c_str() : "NULL");
  struct stat status;
  // The scripted failure, the null name and a failing stat all report the same error, whatever
  // errno says.
  if (call.fails() || !fileName || stat(path.c_str(), &status) != 0) {
    state().lastError = ERROR_FILE_NOT_FOUND;
    return INVALID_FILE_ATTRIBUTES;
  }
  const DWORD attributes =
      S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
  call.result("0x%x", attributes);
  return attributes;
}

DWORD WINAPI GetFileType(HANDLE file) {
  CallScope call("GetFileType", "%s", "");
  struct stat status;
  const int fd = openDescriptor(file);
  if (call.fails() || fd < 0 || fstat(fd, &status) != 0) return FILE_TYPE_UNKNOWN;
  const DWORD type = S_ISREG(status.st_mode)    ? FILE_TYPE_DISK
                     : S_ISCHR(status.st_mode)  ? FILE_TYPE_CHAR
                     : S_ISFIFO(status.st_mode) ? FILE_TYPE_PIPE
                                                : FILE_TYPE_UNKNOWN;
  call.result("%u", type);
  return type;
}

BOOL WINAPI GetFileSizeEx(HANDLE file, LARGE_INTEGER* size) {
  CallScope call("GetFileSizeEx", "%s", "");
  struct stat status;
  const int fd = openDescriptor(file);
  if (call.fails() || !size || fd < 0 || fstat(fd, &status) != 0) return FALSE;
  // st_size means a length only for regular files; a pipe or a device succeeds with size 0.
  size->QuadPart = S_ISREG(status.st_mode) ? static_cast<std::int64_t>(status.st_size) : 0;
  call.result("%lld", static_cast<long long>(size->QuadPart));
  return TRUE;
}

BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead,
                     LPOVERLAPPED overlapped) {
  CallScope call("ReadFile", "%u", bytesToRead);
  // Cleared before the checks, so that a failed read also leaves 0 behind.
  if (bytesRead) *bytesRead = 0;
  const int fd = openDescriptor(file);
  if (call.fails() || fd < 0 || overlapped || (!buffer && bytesToRead != 0)) return FALSE;
  // At the end of a file read returns 0, which is a success with no bytes, as on Windows. Fewer
  // bytes than asked for are a success too.
  const ssize_t got = read(fd, buffer, bytesToRead);
  if (got < 0) return FALSE;
  if (bytesRead) *bytesRead = static_cast<DWORD>(got);
  call.result("%zd", got);
  return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE object) {
  CallScope call("CloseHandle", "%s", "");
  const int fd = openDescriptor(object);
  if (fd < 0) return FALSE;
  // Taken out of the table, so a second CloseHandle on the same handle returns FALSE and cannot
  // close a descriptor the system has since given out again.
  state().openFiles.erase(fd);
  close(fd);
  return TRUE;
}

}  // extern "C"
