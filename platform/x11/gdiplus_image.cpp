// GDI+ bitmaps for systems without GDI+: the flat API's bitmap objects, and the reading of a
// file whose bytes the decoders (gdiplus_jpeg.cpp, gdiplus_png.cpp, gdiplus_bmp.cpp,
// gdiplus_gif.cpp, gdiplus_tiff.cpp, gdiplus_ico.cpp) turn into
// 32-bit BGRA rows (PixelFormat32bppARGB), the only layout the bitmaps here ever hold.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_set>

#include "platform/x11/gdiplus_internal.h"

namespace x11::gdiplus {

namespace {

struct GdiplusState {
  std::unordered_set<ULONG_PTR> tokens;  // one per GdiplusStartup not yet shut down
  ULONG_PTR nextToken = 1;
  std::unordered_set<const GpImage*> bitmaps;
};

GdiplusState& state() {
  static GdiplusState s;
  return s;
}

// Handles come from the caller; only ones this file made and has not yet freed are trusted.
Bitmap* findBitmap(GpImage* image) {
  if (image == nullptr || state().bitmaps.count(image) == 0) return nullptr;
  return static_cast<Bitmap*>(image);
}

// Large pictures go on transparent huge pages where the system allows them: in 4 KiB pages a
// 4096 x 4096 picture takes 16384 first-touch page faults, which cost more than decoding into it.
BYTE* allocatePixelMemory(std::size_t bytes) {
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  if (bytes < 2 * kHugePage) return static_cast<BYTE*>(std::malloc(bytes));
  const std::size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
  void* memory = std::aligned_alloc(kHugePage, rounded);
  if (memory != nullptr) madvise(memory, rounded, MADV_HUGEPAGE);
  return static_cast<BYTE*>(memory);
}

}  // namespace

GpStatus allocatePixels(Bitmap& bitmap, std::uint64_t width, std::uint64_t height) {
  // The lock's stride and rectangle are signed 32-bit: a picture they cannot describe cannot be
  // handed out. No other size is refused here: each decoder has already checked that its file
  // holds enough data for the picture it claims.
  if (width == 0 || height == 0 || width > INT32_MAX / 4 || height > INT32_MAX) return OutOfMemory;
  const std::uint64_t bytes = width * height * 4;
  if (bytes > SIZE_MAX) return OutOfMemory;
  bitmap.width = static_cast<UINT>(width);
  bitmap.height = static_cast<UINT>(height);
  // Not value-initialised: every byte is written by the decoder.
  bitmap.pixels.reset(allocatePixelMemory(static_cast<std::size_t>(bytes)));
  if (!bitmap.pixels) return OutOfMemory;
  bitmap.reversed = true;
  return Ok;
}

namespace {

void reverseRows(Bitmap& bitmap) {
  const std::size_t stride = bitmap.stride();
  for (UINT top = 0, bottom = bitmap.height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(bitmap.row(top), bitmap.row(top) + stride, bitmap.row(bottom));
}

// Windows paths in UTF-16 to the UTF-8 the file system here takes; '\' separates directories
// as it does on Windows. False for text that is not UTF-16 (an unpaired surrogate).
bool toFileSystemPath(const WCHAR* path, std::string& out) {
  for (const WCHAR* p = path; *p; ++p) {
    std::uint32_t c = *p;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (p[1] < 0xDC00 || p[1] > 0xDFFF) return false;
      c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
      ++p;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
    if (c == '\\') c = '/';
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return true;
}

GpStatus openFailure(int error) {
  if (error == ENOENT || error == ENOTDIR) return FileNotFound;
  if (error == EACCES) return AccessDenied;
  return Win32Error;
}

struct Descriptor {
  int fd;
  ~Descriptor() { close(fd); }
};

// The whole file, read through one descriptor. Only regular files are images: a FIFO would block
// an ordinary open until a writer came and a device may act on being opened, so the open does
// not wait, and the opened descriptor (not the path, which may change meanwhile) is looked at.
GpStatus readFile(const std::string& path, std::unique_ptr<BYTE[], FreePixels>& bytes,
                  std::size_t& size) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return openFailure(errno);
  const Descriptor descriptor{fd};
  struct stat status;
  if (fstat(fd, &status) != 0) return Win32Error;
  if (!S_ISREG(status.st_mode)) return AccessDenied;
  if (status.st_size < 0 || static_cast<std::uint64_t>(status.st_size) > SIZE_MAX)
    return OutOfMemory;
  const std::size_t length = static_cast<std::size_t>(status.st_size);
  bytes.reset(static_cast<BYTE*>(std::malloc(std::max<std::size_t>(length, 1))));
  if (!bytes) return OutOfMemory;
  // A file that shrinks meanwhile is read as far as it goes; one that grows, as far as it was.
  size = 0;
  while (size < length) {
    const ssize_t got = read(fd, bytes.get() + size, length - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Win32Error;
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  return Ok;
}

}  // namespace

GpStatus decodeBitmapFromMemory(const unsigned char* data, std::size_t size, GpBitmap** bitmap) {
  if (bitmap == nullptr) return InvalidParameter;
  *bitmap = nullptr;
  if (data == nullptr && size != 0) return InvalidParameter;
  if (state().tokens.empty()) return GdiplusNotInitialized;
  try {
    std::unique_ptr<Bitmap> decoded(new Bitmap);
    static const BYTE kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    GpStatus status = UnknownImageFormat;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
      status = decodeJpeg(data, size, *decoded);
    else if (size >= 8 && std::memcmp(data, kPng, 8) == 0)
      status = decodePng(data, size, *decoded);
    else if (size >= 2 && data[0] == 'B' && data[1] == 'M')
      status = decodeBmp(data, size, *decoded);
    else if (size >= 6 &&
             (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0))
      status = decodeGif(data, size, *decoded);
    else if (size >= 4 &&
             (std::memcmp(data, "II*\0", 4) == 0 || std::memcmp(data, "MM\0*", 4) == 0 ||
              std::memcmp(data, "II+\0", 4) == 0 || std::memcmp(data, "MM\0+", 4) == 0))
      status = decodeTiff(data, size, *decoded);
    else if (size >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 1 && data[3] == 0)
      status = decodeIco(data, size, *decoded);
    if (status != Ok) return status;
    state().bitmaps.insert(decoded.get());
    *bitmap = decoded.release();
    return Ok;
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
}

}  // namespace x11::gdiplus

using namespace x11::gdiplus;

// --- GDI+ flat API -------------------------------------------------------------------------------

extern "C" {

// There is no background thread to suppress and no debug hook to call, so the output block is
// never written.
GpStatus WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                               GdiplusStartupOutput*) {
  if (token == nullptr || input == nullptr) return InvalidParameter;
  if (input->GdiplusVersion < 1 || input->GdiplusVersion > 3) return UnsupportedGdiplusVersion;
  try {
    GdiplusState& s = state();
    const ULONG_PTR issued = s.nextToken++;
    s.tokens.insert(issued);
    *token = issued;
    return Ok;
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
}

VOID WINAPI GdiplusShutdown(ULONG_PTR token) { state().tokens.erase(token); }

GpStatus WINAPI GdipCreateBitmapFromFile(const WCHAR* filename, GpBitmap** bitmap) {
  if (bitmap == nullptr) return InvalidParameter;
  *bitmap = nullptr;
  if (filename == nullptr) return InvalidParameter;
  if (state().tokens.empty()) return GdiplusNotInitialized;
  try {
    std::string path;
    if (!toFileSystemPath(filename, path)) return InvalidParameter;
    std::unique_ptr<BYTE[], FreePixels> bytes;
    std::size_t size = 0;
    const GpStatus status = readFile(path, bytes, size);
    if (status != Ok) return status;
    return decodeBitmapFromMemory(bytes.get(), size, bitmap);
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
}

GpStatus WINAPI GdipImageRotateFlip(GpImage* image, RotateFlipType type) {
  Bitmap* bitmap = findBitmap(image);
  if (bitmap == nullptr) return InvalidParameter;
  if (bitmap->locked) return WrongState;
  switch (type) {
    case RotateNoneFlipNone:
      return Ok;
    case RotateNoneFlipY:
      bitmap->reversed = !bitmap->reversed;
      return Ok;
  }
  return NotImplemented;
}

GpStatus WINAPI GdipGetImageWidth(GpImage* image, UINT* width) {
  const Bitmap* bitmap = findBitmap(image);
  if (bitmap == nullptr || width == nullptr) return InvalidParameter;
  *width = bitmap->width;
  return Ok;
}

GpStatus WINAPI GdipGetImageHeight(GpImage* image, UINT* height) {
  const Bitmap* bitmap = findBitmap(image);
  if (bitmap == nullptr || height == nullptr) return InvalidParameter;
  *height = bitmap->height;
  return Ok;
}

// The lock hands out the bitmap's own rows: they already are 32bppARGB, top row first with a
// positive stride, so there is nothing to convert and nothing to write back.
GpStatus WINAPI GdipBitmapLockBits(GpBitmap* image, const GpRect* rect, UINT flags,
                                   PixelFormat format, BitmapData* lockedData) {
  Bitmap* bitmap = findBitmap(image);
  if (bitmap == nullptr || lockedData == nullptr) return InvalidParameter;
  if ((flags & (ImageLockModeRead | ImageLockModeWrite)) == 0) return InvalidParameter;
  if ((flags & ImageLockModeUserInputBuf) != 0 || format != PixelFormat32bppARGB)
    return NotImplemented;
  GpRect area = {0, 0, static_cast<INT>(bitmap->width), static_cast<INT>(bitmap->height)};
  if (rect != nullptr) {
    area = *rect;
    if (area.X < 0 || area.Y < 0 || area.Width <= 0 || area.Height <= 0 ||
        std::int64_t{area.X} + area.Width > std::int64_t{bitmap->width} ||
        std::int64_t{area.Y} + area.Height > std::int64_t{bitmap->height}) {
      return InvalidParameter;
    }
  }
  if (bitmap->locked) return WrongState;
  if (bitmap->reversed) {
    reverseRows(*bitmap);
    bitmap->reversed = false;
  }
  bitmap->locked = true;
  lockedData->Width = static_cast<UINT>(area.Width);
  lockedData->Height = static_cast<UINT>(area.Height);
  lockedData->Stride = static_cast<INT>(bitmap->stride());
  lockedData->PixelFormat = PixelFormat32bppARGB;
  lockedData->Scan0 = bitmap->row(static_cast<UINT>(area.Y)) + std::size_t(area.X) * 4;
  lockedData->Reserved = 0;
  return Ok;
}

GpStatus WINAPI GdipBitmapUnlockBits(GpBitmap* image, BitmapData* lockedData) {
  Bitmap* bitmap = findBitmap(image);
  if (bitmap == nullptr || lockedData == nullptr) return InvalidParameter;
  if (!bitmap->locked) return WrongState;
  bitmap->locked = false;
  return Ok;
}

GpStatus WINAPI GdipDisposeImage(GpImage* image) {
  Bitmap* bitmap = findBitmap(image);
  if (bitmap == nullptr) return InvalidParameter;
  state().bitmaps.erase(image);
  delete bitmap;
  return Ok;
}

}  // extern "C"
