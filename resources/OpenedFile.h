// A data file opened once, through the platform, for the resource loaders to read whole.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32.h"

// Opens the path for reading without waiting on whatever it names, and is usable only when what
// was opened is a regular file: a FIFO or device swapped in for the file is refused by the
// handle, never read. Closed on destruction.
class OpenedFile {
 public:
  explicit OpenedFile(const char* path);
  ~OpenedFile();
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;

  // Opened, a regular file, and its size known.
  bool usable() const { return m_usable; }
  // The size the file had when opened.
  std::uint64_t size() const { return m_size; }
  // Reads up to length bytes at the current position into bytes; the count read is less only
  // where the file ends (or has shrunk since it was opened).
  std::size_t read(void* bytes, std::size_t length);

 private:
  HANDLE m_handle = INVALID_HANDLE_VALUE;
  bool m_usable = false;
  std::uint64_t m_size = 0;
};
