// What the GDI+ files of the X11 platform share: the bitmap object the flat API hands out, the
// decoders that fill one from a file's bytes, and the entry point that turns bytes into a
// registered bitmap (used for files and for streams alike).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/gdiplus.h"

namespace x11::gdiplus {

// Decodes a whole JPEG, PNG, BMP, GIF, TIFF or ICO file held in memory (the content decides, never
// a name) into a new bitmap that the flat API then accepts. On failure *bitmap is null. Needs a
// running GdiplusStartup, as every decoding call of GDI+ does. The bytes are only read during the
// call.
GpStatus decodeBitmapFromMemory(const unsigned char* data, std::size_t size, GpBitmap** bitmap);

struct FreePixels {
  void operator()(BYTE* pixels) const { std::free(pixels); }
};

struct Bitmap : GpBitmap {
  UINT width = 0;
  UINT height = 0;
  std::unique_ptr<BYTE[], FreePixels> pixels;  // height rows of 4 * width bytes, no padding
  // Memory holds the rows in the reverse of the image's current order. The decoders write the
  // bottom row first, so that the RotateNoneFlipY every texture loader asks for costs nothing:
  // it only clears this flag, and the lock hands out the rows where they already are.
  bool reversed = false;
  bool locked = false;

  std::size_t stride() const { return std::size_t{width} * 4; }
  BYTE* row(UINT y) { return pixels.get() + std::size_t{y} * stride(); }
  // Where the decoders put picture row y (0 = top): rows are stored bottom-up.
  BYTE* pictureRow(UINT y) { return row(height - 1 - y); }
};

// Sets the bitmap's size and its rows, not initialised (each decoder writes every byte or
// clears them first). OutOfMemory for an empty size or one that memory cannot hold.
GpStatus allocatePixels(Bitmap& bitmap, std::uint64_t width, std::uint64_t height);

// Each decoder is handed the whole file, its signature already recognised.
GpStatus decodeJpeg(const BYTE* data, std::size_t size, Bitmap& bitmap);
GpStatus decodePng(const BYTE* data, std::size_t size, Bitmap& bitmap);
GpStatus decodeBmp(const BYTE* data, std::size_t size, Bitmap& bitmap);
GpStatus decodeGif(const BYTE* data, std::size_t size, Bitmap& bitmap);
GpStatus decodeTiff(const BYTE* data, std::size_t size, Bitmap& bitmap);
GpStatus decodeIco(const BYTE* data, std::size_t size, Bitmap& bitmap);

}  // namespace x11::gdiplus
