/*
 * Opens a path once, judges it by the resulting handle, then reads it in order. The constructor
 * leaves either a usable handle with its size or a problem code; read relies on that outcome and
 * advances the handle's file position, so successive calls continue where the last stopped.
 */
#include "resources/OpenedFile.h"

#include <algorithm>

namespace {

// A directory cannot be opened as a file, and says so only as a denied access.
OpenedFile::Problem problemOf(const char* path, DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return OpenedFile::Problem::Missing;
    case ERROR_ACCESS_DENIED: {
      const DWORD attributes = GetFileAttributesA(path);
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return OpenedFile::Problem::Directory;
      return OpenedFile::Problem::Denied;
    }
    case ERROR_SHARING_VIOLATION:
      return OpenedFile::Problem::HeldByAnother;
    default:
      return OpenedFile::Problem::Other;
  }
}

}  // namespace

OpenedFile::OpenedFile(const char* path, Sharing sharing) {
  const DWORD share = sharing == Sharing::WithEveryone
                          ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
                          : FILE_SHARE_READ;
  m_handle = CreateFileA(path, GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (m_handle == INVALID_HANDLE_VALUE) {
    // Saved before problemOf runs, because its GetFileAttributesA call can replace the thread's
    // last error.
    m_systemError = GetLastError();
    m_problem = problemOf(path, m_systemError);
    return;
  }
  // On refusal here m_systemError stays 0 and the handle stays open until the destructor.
  if (GetFileType(m_handle) != FILE_TYPE_DISK) {
    m_problem = Problem::NotAFile;
    return;
  }
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(m_handle, &size) || size.QuadPart < 0) {
    m_systemError = GetLastError();
    m_problem = Problem::Other;
    return;
  }
  m_size = static_cast<std::uint64_t>(size.QuadPart);
  m_usable = true;
}

OpenedFile::~OpenedFile() {
  if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
}

std::size_t OpenedFile::read(void* bytes, std::size_t length) {
  if (!m_usable) return 0;
  // ReadFile counts in 32 bits; a read may also return less than asked before the end.
  constexpr std::size_t kLargestRead = std::size_t{1} << 30;
  std::size_t total = 0;
  while (total < length) {
    // The minimum is taken before the cast, so nothing is truncated: 2.5 GiB is asked as 1, 1 and
    // 0.5 GiB if each read is filled.
    const DWORD ask = static_cast<DWORD>(std::min(length - total, kLargestRead));
    DWORD got = 0;
    // A failed read and the end of the file both stop the loop; the caller sees only a short
    // count.
    if (!ReadFile(m_handle, static_cast<char*>(bytes) + total, ask, &got, nullptr) || got == 0)
      break;
    total += got;
  }
  return total;
}
