// kernel32 beside the clock: the module handle, the OS version, the last-error code, reading
// files, and the parsed command line that the process start-up (x11_main.cpp) fills.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/win32.h"
#include "platform/x11/posix_module.h"

extern "C" {
int __argc = 0;
char** __argv = nullptr;
}

namespace {

thread_local DWORD lastError = ERROR_SUCCESS;

// The program's module handle: any fixed non-null value, as only its identity is used.
char programModule;

}  // namespace

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
  if (!moduleName) return reinterpret_cast<HMODULE>(&programModule);
  // The system DLLs this platform stands in for are part of every program; there are no others.
  if (HMODULE module = posix::systemModule(moduleName)) return module;
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA versionInfo) {
  if (!versionInfo || versionInfo->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // Windows 10: what the program's choices (composition support) are made for.
  versionInfo->dwMajorVersion = 10;
  versionInfo->dwMinorVersion = 0;
  versionInfo->dwBuildNumber = 19045;
  versionInfo->dwPlatformId = 2;  // VER_PLATFORM_WIN32_NT
  std::memset(versionInfo->szCSDVersion, 0, sizeof(versionInfo->szCSDVersion));
  return TRUE;
}

DWORD WINAPI GetLastError(void) { return lastError; }

void WINAPI SetLastError(DWORD errorCode) { lastError = errorCode; }

// --- Files ---------------------------------------------------------------------------------------
//
// A handle is the descriptor plus one, so that no valid handle is null or INVALID_HANDLE_VALUE.

namespace {

int descriptorOf(HANDLE file) {
  const auto value = reinterpret_cast<std::intptr_t>(file);
  return value > 0 && value <= INT_MAX ? static_cast<int>(value - 1) : -1;
}

DWORD errorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_INVALID_PARAMETER;
  }
}

}  // namespace

HANDLE WINAPI CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD, LPSECURITY_ATTRIBUTES,
                          DWORD creationDisposition, DWORD, HANDLE) {
  // Only what the loaders ask: an existing file, for reading.
  if (!fileName || desiredAccess != GENERIC_READ || creationDisposition != OPEN_EXISTING) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // Win32 takes either separator.
  std::string path(fileName);
  std::replace(path.begin(), path.end(), '\\', '/');
  // O_NONBLOCK: opening a FIFO without a writer, or a device, must not wait.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    SetLastError(errorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  // Windows opens no directory as a file.
  struct stat status;
  if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd) + 1);
}

DWORD WINAPI GetFileType(HANDLE file) {
  struct stat status;
  const int fd = descriptorOf(file);
  if (fd < 0 || fstat(fd, &status) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FILE_TYPE_UNKNOWN;
  }
  SetLastError(ERROR_SUCCESS);
  if (S_ISREG(status.st_mode)) return FILE_TYPE_DISK;
  if (S_ISCHR(status.st_mode)) return FILE_TYPE_CHAR;
  if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) return FILE_TYPE_PIPE;
  return FILE_TYPE_UNKNOWN;
}

BOOL WINAPI GetFileSizeEx(HANDLE file, LARGE_INTEGER* size) {
  struct stat status;
  const int fd = descriptorOf(file);
  if (!size || fd < 0 || fstat(fd, &status) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  size->QuadPart = S_ISREG(status.st_mode) ? static_cast<std::int64_t>(status.st_size) : 0;
  return TRUE;
}

BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead,
                     LPOVERLAPPED overlapped) {
  if (bytesRead) *bytesRead = 0;
  const int fd = descriptorOf(file);
  if (fd < 0 || overlapped || (!buffer && bytesToRead != 0)) {
    SetLastError(fd < 0 ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // One read, as Win32's returns what one read of the file gives; 0 at its end.
  ssize_t got;
  do {
    got = read(fd, buffer, bytesToRead);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    SetLastError(errorFromErrno(errno));
    return FALSE;
  }
  if (bytesRead) *bytesRead = static_cast<DWORD>(got);
  return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE object) {
  const int fd = descriptorOf(object);
  if (fd < 0 || close(fd) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
