// libFuzzer target for the image path the texture loader takes: the bytes become a file, which
// is decoded with GdipCreateBitmapFromFile, flipped, measured, locked as 32bppARGB, read to the
// last pixel, unlocked and disposed of.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gdiplus.h"

namespace {

// One memory-backed file for the whole run: nothing lands on disk, and it is a regular file to
// the decoder, reached by a path as the loader's file is.
int g_file = -1;
std::basic_string<WCHAR> g_path;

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
