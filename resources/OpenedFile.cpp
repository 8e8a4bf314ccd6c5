#include "resources/OpenedFile.h"

#include <algorithm>

OpenedFile::OpenedFile(const char* path) {
  m_handle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (m_handle == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER size = {};
  if (GetFileType(m_handle) != FILE_TYPE_DISK || !GetFileSizeEx(m_handle, &size) ||
      size.QuadPart < 0)
    return;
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
    const DWORD ask = static_cast<DWORD>(std::min(length - total, kLargestRead));
    DWORD got = 0;
    if (!ReadFile(m_handle, static_cast<char*>(bytes) + total, ask, &got, nullptr) || got == 0)
      break;
    total += got;
  }
  return total;
}
