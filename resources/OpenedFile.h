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
  // Whom the file is shared with while it is open: other readers only (as GDI+ opens an image),
  // or every other open, writers and deleters too (as the C run time opens a file).
  enum class Sharing { WithReaders, WithEveryone };
  // Why a file is not usable.
  enum class Problem { None, Missing, Directory, Denied, HeldByAnother, NotAFile, Other };

  explicit OpenedFile(const char* path, Sharing sharing = Sharing::WithReaders);
  ~OpenedFile();
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;

  // Opened, a regular file, and its size known.
  bool usable() const { return m_usable; }
  // Why not, from the system's error (GetLastError) when the open failed.
  Problem problem() const { return m_problem; }
  // The system's error code of a failed open or size query; 0 otherwise.
  DWORD systemError() const { return m_systemError; }
  // The size the file had when opened.
  std::uint64_t size() const { return m_size; }
  // Reads up to length bytes at the current position into bytes; the count read is less only
  // where the file ends (or has shrunk since it was opened).
  std::size_t read(void* bytes, std::size_t length);

 private:
  HANDLE m_handle = INVALID_HANDLE_VALUE;
  bool m_usable = false;
  Problem m_problem = Problem::None;
  DWORD m_systemError = 0;
  std::uint64_t m_size = 0;
};
