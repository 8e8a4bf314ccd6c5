// libFuzzer target for the image path the texture loader takes: the bytes become a file, which
// is decoded with GdipCreateBitmapFromFile, flipped, measured, locked as 32bppARGB, read to the
// last pixel, unlocked and disposed of.
#include <sys/mman.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gdiplus.h"

namespace {

// One memory-backed file for the whole run: nothing lands on disk, and it is a regular file to
// the decoder, reached by a path as the loader's file is.
int g_file = -1;
std::basic_string<WCHAR> g_path;

// A few bytes may describe a picture of any size in three places: RLE deltas (the pixels they
// skip are transparent), a GIF's logical screen (where its frames do not reach it is
// transparent) and CCITT group 4 or two-dimensional group 3 rows (a row like the one above is a
// single bit, however wide). The fuzzer's memory limit does not bound those valid inputs by
// their length; those claiming more pixels than the densest other format can describe in the
// longest input (a 1-bit PNG at deflate's best ratio, 1032 * 8 pixels a byte; see
// scripts/fuzz.sh) are passed over. A GIF screen or a fax picture is held to what the input's
// own length could describe so: a few bytes reach any size there, and one near the memory
// limit takes 20 s to decode and read under the sanitizers, which the fuzzer reports as slow.
// The texture loader bounds them all by the GL's size.
constexpr std::uint64_t kMaxInput = 16384;
constexpr std::uint64_t kMostPixels = kMaxInput * 1032 * 8;

std::uint32_t le32(const std::uint8_t* p) {
  return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

bool gifBeyondTheLimit(const std::uint8_t* data, std::size_t size) {
  if (size < 10 || std::memcmp(data, "GIF", 3) != 0) return false;
  const std::uint64_t width = data[6] | (data[7] << 8), height = data[8] | (data[9] << 8);
  return width * height > std::min<std::uint64_t>(kMostPixels, size * 1032 * 8);
}

struct Memory {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at;
};

tmsize_t memoryRead(thandle_t h, void* out, tmsize_t n) {
  Memory* m = static_cast<Memory*>(h);
  const std::size_t got = std::min<std::size_t>(n < 0 ? 0 : std::size_t(n), m->size - m->at);
  std::memcpy(out, m->data + m->at, got);
  m->at += got;
  return static_cast<tmsize_t>(got);
}
tmsize_t memoryWrite(thandle_t, void*, tmsize_t) { return 0; }
toff_t memorySeek(thandle_t h, toff_t offset, int whence) {
  Memory* m = static_cast<Memory*>(h);
  const std::uint64_t base = whence == SEEK_CUR ? m->at : whence == SEEK_END ? m->size : 0;
  m->at = static_cast<std::size_t>(std::min<std::uint64_t>(base + offset, m->size));
  return base + offset;
}
int memoryClose(thandle_t) { return 0; }
toff_t memorySize(thandle_t h) { return static_cast<Memory*>(h)->size; }
int quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

bool faxBeyondTheLimit(const std::uint8_t* data, std::size_t size) {
  if (size < 8 || !((data[0] == 'I' && data[1] == 'I') || (data[0] == 'M' && data[1] == 'M')))
    return false;
  Memory memory{data, size, 0};
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(options, quiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, quiet, nullptr);
  TIFF* tiff = TIFFClientOpenExt("fuzz", "rm", &memory, memoryRead, memoryWrite, memorySeek,
                                 memoryClose, memorySize, nullptr, nullptr, options);
  TIFFOpenOptionsFree(options);
  if (tiff == nullptr) return false;
  std::uint32_t width = 0, height = 0;
  std::uint16_t compression = COMPRESSION_NONE;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  TIFFClose(tiff);
  const bool fax = compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTFAX3 ||
                   compression == COMPRESSION_CCITTFAX4;
  return fax &&
         std::uint64_t{width} * height > std::min<std::uint64_t>(kMostPixels, size * 1032 * 8);
}

bool rleBeyondTheLimit(const std::uint8_t* data, std::size_t size) {
  if (size < 34 || data[0] != 'B' || data[1] != 'M' || le32(data + 14) < 40) return false;
  const std::uint32_t compression = le32(data + 30);
  if (compression != 1 && compression != 2) return false;
  const std::int64_t width = static_cast<std::int32_t>(le32(data + 18));
  const std::int64_t height = static_cast<std::int32_t>(le32(data + 22));
  return std::uint64_t(width < 0 ? -width : width) * std::uint64_t(height < 0 ? -height : height) >
         kMostPixels;
}

void fail(const char* what) {
  std::fprintf(stderr, "fuzz_image: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_file = memfd_create("image", MFD_CLOEXEC);
  if (g_file < 0) fail("memfd_create failed");
  for (const char c : "/proc/self/fd/" + std::to_string(g_file))
    g_path.push_back(static_cast<WCHAR>(c));
  GdiplusStartupInput input = {};
  input.GdiplusVersion = 1;
  ULONG_PTR token = 0;
  if (GdiplusStartup(&token, &input, nullptr) != Ok) fail("GdiplusStartup failed");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (rleBeyondTheLimit(data, size) || gifBeyondTheLimit(data, size) ||
      faxBeyondTheLimit(data, size))
    return 0;
  if (ftruncate(g_file, 0) != 0) fail("ftruncate failed");
  for (std::size_t done = 0; done < size;) {
    const ssize_t wrote = pwrite(g_file, data + done, size - done, static_cast<off_t>(done));
    if (wrote <= 0) fail("pwrite failed");
    done += static_cast<std::size_t>(wrote);
  }

  GpBitmap* bitmap = nullptr;
  if (GdipCreateBitmapFromFile(g_path.c_str(), &bitmap) != Ok) {
    if (bitmap != nullptr) fail("a failed decode handed out a bitmap");
    return 0;
  }
  if (bitmap == nullptr) fail("a decode reported Ok without a bitmap");
  if (GdipImageRotateFlip(bitmap, RotateNoneFlipY) != Ok) fail("the flip failed");
  UINT width = 0, height = 0;
  if (GdipGetImageWidth(bitmap, &width) != Ok || GdipGetImageHeight(bitmap, &height) != Ok)
    fail("the size queries failed");
  if (width == 0 || height == 0) fail("a decoded picture is empty");

  GpRect rect = {0, 0, static_cast<INT>(width), static_cast<INT>(height)};
  BitmapData locked = {};
  if (GdipBitmapLockBits(bitmap, &rect, ImageLockModeRead, PixelFormat32bppARGB, &locked) != Ok)
    fail("the lock failed");
  if (locked.Width != width || locked.Height != height || locked.Stride < 4 * INT(width))
    fail("the lock describes another picture");
  // Every byte read, so that the sanitizers see any that lies outside the bitmap.
  unsigned sum = 0;
  const BYTE* rows = static_cast<const BYTE*>(locked.Scan0);
  for (UINT y = 0; y < height; ++y) {
    const BYTE* row = rows + static_cast<std::ptrdiff_t>(y) * locked.Stride;
    for (UINT x = 0; x < 4 * width; ++x) sum += row[x];
  }
  volatile unsigned sink = sum;
  (void)sink;
  if (GdipBitmapUnlockBits(bitmap, &locked) != Ok) fail("the unlock failed");
  if (GdipDisposeImage(bitmap) != Ok) fail("the disposal failed");
  return 0;
}
